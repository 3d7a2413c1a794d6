#pragma once

// "Общие настройки магазина": the shop's general options (core/shopdb/ShopOptions.h)
// on four pages, and the three default pictures. The dialog loads the keys
// when it is shown, and "&Сохранить" checks every value first and writes them
// all in one transaction, so a bad value writes nothing and keeps the dialog
// open. The caller chooses the page (PCOptions) before running it.

#include "core/widgets/MainServices.h"
#include "core/shopdb/OpenShop.h"
#include "core/shopdb/ShopOptions.h"

#include <QDialog>
#include <QHash>
#include <QSqlDatabase>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QCheckBox;

class TFOptions : public QDialog
{
    Q_OBJECT
public:
    // `shop` is the open shop; saving gives it the new base currency name.
    // `pictureEditor` opens the picture maker for one default picture; without
    // one the "Редактировать" buttons are off.
    TFOptions(QWidget *parent, core::OpenShop *shop, core::PictureEditor pictureEditor = {});
    ~TFOptions() override;


    // The database read and written (the data module's shop by default).
    void setDatabase(const QSqlDatabase &db) { m_db = db; }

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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void LoadPicture(int which);
    QSqlDatabase database() const;

    core::OpenShop *m_shop;
    QSqlDatabase m_db;
    core::PictureEditor m_pictureEditor;
    QHash<QString, QWidget *> m_controls;
    qint64 m_findPageId = 0;
};
