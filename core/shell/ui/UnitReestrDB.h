#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class TFMain;
class TFReestrEdit;

// The shop registry dialog ("Реестр интернет-магазинов"): the shops the user
// keeps, and the one to open. Works on the data module's registry table, which
// the caller has opened. On "&Открыть" the chosen entry goes into the main
// window's ShopId, ShopDir, ShopName and SavePassword and the dialog closes with
// OK; closed otherwise, the main window's fields stay as they were. While the
// registry is empty the dialog cannot be closed without adding a shop.
class TFReestrDB : public QDialog
{
    Q_OBJECT
public:
    explicit TFReestrDB(TFMain *main, QWidget *parent = nullptr);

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
    void setButtons(bool change, bool remove, bool open);
    TFReestrEdit *editor();

    TFMain *m_main;
    TFReestrEdit *m_editor = nullptr;
};
