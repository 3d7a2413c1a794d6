#pragma once

#include "core/shopdb/ShopRegistry.h"
#include "platform/ui/KeptWindow.h"

#include <QDialog>

class QListWidget;
class QPushButton;
namespace core {
class TFReestrEdit;
}
namespace core {
struct OpenShop;
}

namespace core {

// The shop registry dialog ("Реестр интернет-магазинов"): the shops the user
// keeps, and the one to open. Works on the data module's registry table, which
// the caller has opened. On "&Открыть" the dialog closes with OK and chosen()
// holds the entry (id, name, folder, password flag); closed otherwise, there
// is no choice. An entry whose folder is gone
// cannot be opened: the check follows the current entry however it changes
// (click, keys, the first showing). While the registry is empty the dialog
// cannot be closed without adding a shop.
class TFReestrDB : public QDialog
{
    Q_OBJECT
public:
    explicit TFReestrDB(QWidget *parent = nullptr);
    // The shop open now, set before each run: its entry is the one selected
    // when the dialog shows.
    void setShop(const core::OpenShop &shop);
    // The entry opened with "&Открыть" in the last run (id 0 when none was).
    const core::ShopEntry &chosen() const { return m_chosen; }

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
    QListWidget *DBLookupListBox = nullptr;
    QPushButton *BCreate = nullptr;
    QPushButton *BChange = nullptr;
    QPushButton *BRemove = nullptr;
    QPushButton *BSelect = nullptr;

    void reloadList(int selectId);
    // The entry's folder exists; shows the error and disables "&Открыть" otherwise.
    bool checkFolder(int id);
    void setButtons(bool change, bool remove, bool open);
    TFReestrEdit *editor();

    int m_openShopId = 0;
    core::ShopEntry m_chosen;
    bool m_reloading = false; // the list is being rebuilt: no check per row
    platform::KeptWindow<TFReestrEdit> m_editor;
};

} // namespace core
