#pragma once

// "Автоформирователь расширенного описания товара" (TFDescrAuto): edits one
// goods' extended description: its pictures with their comments, the text
// block and the page layout; previews the rendered page and saves it. Drives
// catalog/descriptions (DescrDocument, DescrStore, DescrRenderer, DescrPage).
//
// Run through edit(): the dialog loads the description when shown and closes
// after a save (also when there was nothing to save). A failed save keeps it
// open with the user's edits. Deleted pictures' files go only with a
// successful save.

#include "catalog/descriptions/DescrDocument.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace core::htmleditor {
class HtmlEditorPane;
}

class TFDescrAuto : public QDialog
{
    Q_OBJECT
public:
    explicit TFDescrAuto(QWidget *parent = nullptr);
    ~TFDescrAuto() override;

    // Runs the editor modally on one goods of the shop; true when a
    // description was saved.
    bool edit(const core::OpenShop &shop, qint64 goodsId);

    // Forms a picture: kind (icons.name_table), owner, the offered code; true
    // with the code used when the user saved one. The picture maker by default.
    using PictureMaker = std::function<bool(const QString &kind, qint64 elemId, QString &code)>;
    void setPictureMaker(PictureMaker maker) { m_pictureMaker = std::move(maker); }

    // Handlers, by their names in the program's texts.
    void FormActivate();
    void LoadDataXMLExecute();
    void ChangeImgExecute();
    void LoadImgPreviewExecute();
    void AddBigImgExecute();
    void AddSmallImgExecute();
    void AddLargeImgExecute();
    void EditImgExecute();
    void DelImgExecute();
    void UpImgExecute();
    void DownImgExecute();
    void SwitchModelExecute();
    void ApendixPreviewExecute();
    void BSaveClick();

    // The document as the controls hold it (pictures, text, layout).
    catalog::descriptions::DescrDocument AMakeXMLApendixExecute();
    int ModelNumber() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    core::htmleditor::HtmlEditorPane *Editor = nullptr;
    QTabWidget *PCMain = nullptr;
    QTreeWidget *TVImg = nullptr;
    QPlainTextEdit *MImgDescr = nullptr;
    QLabel *IIcon = nullptr;
    QAction *AddBigImg = nullptr;
    QAction *AddSmallImg = nullptr;
    QAction *AddLargeImg = nullptr;
    QAction *EditImg = nullptr;
    QAction *DelImg = nullptr;
    QAction *UpImg = nullptr;
    QAction *DownImg = nullptr;
    QLineEdit *ETitle = nullptr;
    QRadioButton *RB[5] = {};
    QComboBox *CBTemplate = nullptr;
    QComboBox *CBFontTitle = nullptr;
    QComboBox *CBSizeTitle = nullptr;
    QComboBox *CBFontImg = nullptr;
    QComboBox *CBSizeImg = nullptr;
    QSpinBox *SEBigCol = nullptr;
    QSpinBox *SESmallCol = nullptr;
    QRadioButton *RGApendixType[2] = {};
    QLineEdit *EXpos = nullptr;
    QLineEdit *EYPos = nullptr;
    QLineEdit *EW = nullptr;
    QLineEdit *EH = nullptr;
    QPushButton *BPreview = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BClose = nullptr;

    void setShop(const core::OpenShop &shop);
    QWidget *buildPicturesPage();
    QWidget *buildLayoutPage();
    void addPicture(int type);
    QTreeWidgetItem *newNode(int type, const QString &code, const QString &text);
    void apendixTypeChanged();
    QString filesFolder() const;

    QSqlDatabase m_db;
    QString m_shopDir;
    qint64 m_goodsId = 0;
    int m_model = 1;
    bool m_saved = false;
    bool m_loading = false;
    QStringList m_deletedCodes;
    PictureMaker m_pictureMaker;
};
