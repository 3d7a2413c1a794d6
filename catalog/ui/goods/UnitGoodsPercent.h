#pragma once

// The percentage dialog "Расчет стоимости" (TFGoodsPercent): asks for one
// percentage and leaves parsing it to the caller. There is one instance for
// the program (the goods card and the basket line editor share it through
// catalog::askGoodsPercent), so the box keeps the text of its last use
// between showings, whoever showed it.

#include <QDialog>
#include <QString>

class QLineEdit;

namespace platform {
class KeptWindows;
}

class QPushButton;

namespace catalog {

class TFGoodsPercent : public QDialog
{
    Q_OBJECT
public:
    explicit TFGoodsPercent(QWidget *parent = nullptr);
    // The one instance, kept in the program's kept windows; `made` is set
    // when this call created it.
    static TFGoodsPercent *kept(platform::KeptWindows &windows, bool *made = nullptr);

    // The text in the box, as typed.
    QString percentText() const;
    void setPercentText(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *EValue = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
};

} // namespace catalog
