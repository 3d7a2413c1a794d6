#pragma once

// "Общие настройки магазина": the shop's general options (core/shopdb/ShopOptions.h)
// on four pages, and the three default pictures. The dialog loads the keys
// when it is shown, and "&Сохранить" checks every value first and writes them
// all in one transaction, so a bad value writes nothing and keeps the dialog
// open. The caller chooses the page (showPage) before running it.

#include "core/shopdb/OpenShop.h"
#include "core/shopdb/ShopOptions.h"
#include "core/widgets/MainServices.h"

#include <QDialog>
#include <QHash>
#include <QSqlDatabase>

#include <functional>

namespace platform {
class KeptWindows;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QCheckBox;

namespace core {

class TFOptions : public QDialog
{
    Q_OBJECT
public:
    // `pictureEditor` opens the picture maker for one default picture; without
    // one the "Редактировать" buttons are off.
    // `kept`: the program's kept windows (the section picker).
    TFOptions(QWidget *parent, platform::KeptWindows &kept, core::PictureEditor pictureEditor = {});
    ~TFOptions() override;

    // The shop whose options are shown, set before each run.
    void setShop(const core::OpenShop &shop) { m_shop = shop; }
    // That shop, with the base currency name saved last (the caller hands it
    // on to the open shop's handle).
    const core::OpenShop &shop() const { return m_shop; }
    // The page (0 to 3) the dialog opens on.
    void showPage(int page);

    // Fills the controls from the settings table and the pictures from the shop folder.
    void LoadOptions();
    // Checks and writes every key; closes with OK when written.
    void BSaveClick();
    void BFindPageClick();
    void BIndexCatRootClick();
    void EditPicture(int which);

    // The control of a key (QLineEdit, QCheckBox, QSpinBox, QComboBox).
    QWidget *control(const QString &key) const { return m_controls.value(key); }
    core::ShopOptionValues values() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTabWidget *PCOptions = nullptr;
    QLineEdit *EBaseCurr = nullptr;
    QCheckBox *CBPrecision = nullptr;
    QLineEdit *EMinSum = nullptr;
    QSpinBox *SEIndexCatRoot = nullptr;
    QLineEdit *EFindPageName = nullptr;
    QPushButton *BFindPage = nullptr;
    QPushButton *BIndexCatRoot = nullptr;
    QLabel *Pictures[3] = {};
    QPushButton *BPictures[3] = {};
    QPushButton *BSave = nullptr;
    QPushButton *BCancel = nullptr;

    void build();
    void LoadPicture(int which);
    QSqlDatabase database() const;

    core::OpenShop m_shop;
    platform::KeptWindows &m_kept;
    core::PictureEditor m_pictureEditor;
    QHash<QString, QWidget *> m_controls;
    qint64 m_findPageId = 0;
};

} // namespace core
