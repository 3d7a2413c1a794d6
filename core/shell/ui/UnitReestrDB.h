#pragma once

#include "platform/ui/KeptWindow.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class TFReestrEdit;
namespace core {
struct OpenShop;
}

// The shop registry dialog ("Реестр интернет-магазинов"): the shops the user
// keeps, and the one to open. Works on the data module's registry table, which
// the caller has opened. On "&Открыть" the chosen entry goes into the given
// shop's id, folder, name and password flag and the dialog closes with OK;
// closed otherwise, the shop stays as it was. An entry whose folder is gone
// cannot be opened: the check follows the current entry however it changes
// (click, keys, the first showing). While the registry is empty the dialog
// cannot be closed without adding a shop.
class TFReestrDB : public QDialog
{
    Q_OBJECT
public:
    // `shop` receives the pick; its id is the entry selected when the dialog shows.
    explicit TFReestrDB(core::OpenShop *shop, QWidget *parent = nullptr);
    void setShop(core::OpenShop *shop) { m_shop = shop; }

    QListWidget *DBLookupListBox = nullptr;
    QPushButton *BCreate = nullptr;
    QPushButton *BChange = nullptr;
    QPushButton *BRemove = nullptr;
    QPushButton *BSelect = nullptr;

    void FormShow();
    void AGetListShops();
    void ACreateExecute();
    void AChangeExecute();
    void ARemoveExecute();
    void ASelectExecute();

    // The selected entry's id, 0 for none.
    int selectedId() const;

    // The folder proposed for a new shop: the documents folder (the home folder
    // when there is none) + "/Мой интернет-магазин/База данных".
    static QString proposedShopFolder();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reloadList(int selectId);
    // The entry's folder exists; shows the error and disables "&Открыть" otherwise.
    bool checkFolder(int id);
    void setButtons(bool change, bool remove, bool open);
    TFReestrEdit *editor();

    core::OpenShop *m_shop;
    bool m_reloading = false; // the list is being rebuilt: no check per row
    platform::KeptWindow<TFReestrEdit> m_editor;
};
