#pragma once

// "Автоформирователь расширенного описания товара" (TFDescrAuto): edits one
// goods' extended description: a frame over its three pages, the pictures
// with their comments (catalog::DescrPicturesPage), the text block (the HTML
// editor pane) and the page layout (catalog::DescrLayoutPage); previews the
// rendered page and saves it. Drives catalog/descriptions (DescrDocument,
// DescrStore, DescrRenderer, DescrPage).
//
// Run through edit(): the dialog loads the description when shown and closes
// after a save (also when there was nothing to save). A failed save keeps it
// open with the user's edits. Deleted pictures' files go only with a
// successful save.

#include "catalog/descriptions/DescrDocument.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QPushButton;
class QTabWidget;

namespace catalog {
class DescrLayoutPage;
class DescrPicturesPage;
} // namespace catalog

namespace core::htmleditor {
class HtmlEditorPane;
}

namespace platform {
class KeptWindows;
}

namespace catalog {

class TFDescrAuto : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, where the picture maker, the
    // preview and the goods links' picker are kept.
    explicit TFDescrAuto(platform::KeptWindows &kept, QWidget *parent = nullptr);
    ~TFDescrAuto() override;

    // Runs the editor modally on one goods of the shop; true when a
    // description was saved.
    bool edit(const core::OpenShop &shop, qint64 goodsId);

    // Forms a picture: kind (icons.name_table), owner, the offered code; true
    // with the code used when the user saved one. The picture maker by default.
    using PictureMaker = std::function<bool(const QString &kind, qint64 elemId, QString &code)>;
    void setPictureMaker(PictureMaker maker);

    // Handlers, by their names in the program's texts.
    void FormActivate();
    void LoadDataXMLExecute();
    void ApendixPreviewExecute();
    void BSaveClick();

    // The document as the pages hold it (pictures, text, layout).
    catalog::descriptions::DescrDocument AMakeXMLApendixExecute();
    int ModelNumber() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setShop(const core::OpenShop &shop);

    platform::KeptWindows &m_kept;
    QTabWidget *PCMain = nullptr;
    catalog::DescrPicturesPage *m_pictures = nullptr;
    core::htmleditor::HtmlEditorPane *Editor = nullptr;
    catalog::DescrLayoutPage *m_layout = nullptr;
    QPushButton *BPreview = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BClose = nullptr;

    QSqlDatabase m_db;
    QString m_shopDir;
    qint64 m_goodsId = 0;
    bool m_saved = false;
};

} // namespace catalog
