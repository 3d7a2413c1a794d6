#pragma once

// The component editor "Редактирование комплектующего": a slot's name, short
// description and picture. The configurator writes the name and description
// after OK; the dialog itself writes only the picture (the picture maker).

#include "catalog/configurations/Configurations.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace platform {
class KeptWindows;
}

namespace catalog {

class TFConfUnit : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, where the HTML editor is kept.
    explicit TFConfUnit(platform::KeptWindows &kept, QWidget *parent = nullptr);
    void setShop(const core::OpenShop &shop);

    // The slot whose picture is shown and made (set before each showing).
    void setUnitId(qint64 id) { m_unitId = id; }
    qint64 unitId() const { return m_unitId; }
    // The slot's name and description as the editor holds them.
    catalog::SlotText slotText() const;
    void setSlotText(const catalog::SlotText &text);

public Q_SLOTS:
    void LoadIconPreviewExecute();
    void IconEditExecute();
    void IconDelExecute();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    platform::KeptWindows &m_kept;
    QLineEdit *EName = nullptr;
    QLabel *IIcon = nullptr;
    QPushButton *BIconEdit = nullptr;
    QPushButton *BIconDel = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QToolButton *BBHTML = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BClose = nullptr;

    core::OpenShop m_shop;
    qint64 m_unitId = 0;
};

} // namespace catalog
