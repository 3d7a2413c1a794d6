#pragma once

// The goods card's picture "Иконка" and extended description on its main
// page: each shown as it is in the shop's files, made in its editor and
// deleted at once (the card's Cancel does not undo either).

#include <QWidget>

class QLabel;
class QPushButton;

namespace catalog {

struct GoodsCardContext;

class GoodsFilesPanel : public QWidget
{
    Q_OBJECT
public:
    GoodsFilesPanel(const GoodsCardContext &card, QWidget *parent);

public Q_SLOTS:
    void LoadIconPreviewExecute();
    void IconMakeExecute();
    void IconDelExecute();
    void LoadApendixExecute();
    void ApendixMakeExecute();
    void ApendixDelExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const GoodsCardContext &m_card;
    QLabel *IconPreview = nullptr; // a click edits the picture
    QPushButton *BIconMake = nullptr;
    QPushButton *BIconDel = nullptr;
    QLabel *ApendixIndicator = nullptr; // a click edits the description
    QPushButton *BApendixMake = nullptr;
    QPushButton *BApendixDel = nullptr;
};

} // namespace catalog
