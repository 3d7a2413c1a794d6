// TFDescrAuto: opening and loading a description, the page preview, saving.

#include "catalog/ui/descriptions/UnitDescrAuto.h"

#include "catalog/ui/CatalogWindows.h"
#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrRenderer.h"
#include "catalog/descriptions/DescrSettings.h"
#include "catalog/descriptions/DescrStore.h"
#include "core/htmltext/Pictures.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "core/widgets/htmleditor/HtmlEditorPane.h"
#include "core/widgets/htmleditor/UnitHTMLView.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;

namespace {

// These match the roles in the pictures unit, so the nodes built there read back correctly here.
constexpr int CodeRole = Qt::UserRole;
constexpr int TypeRole = Qt::UserRole + 1;

// An editable box accepts any text. A fixed list switches only to one of its own items and
// otherwise keeps its current choice.
void selectText(QComboBox *box, const QString &text)
{
    if (box->isEditable()) {
        box->setCurrentText(text);
        return;
    }
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// Forms the picture in the shared TFIconAuto and returns true when form gives a value. The code is
// taken as const, so the caller's code stays as it was offered.
bool formPicture(QWidget *owner, const QSqlDatabase &db, const QString &shopDir, const QString &kind, qint64 elemId,
                 const QString &code)
{
    return TFIconAuto::instance(owner)
        ->form(core::OpenShop{.folder = shopDir, .database = db}, {kind, elemId, code})
        .has_value();
}

} // namespace

// setShop and m_goodsId must be set before the modal run, because loading on show reads m_db,
// m_shopDir and m_goodsId. The result is m_saved, which only a save reporting Saved sets.
bool TFDescrAuto::edit(const core::OpenShop &shop, qint64 goodsId)
{
    setShop(shop);
    m_goodsId = goodsId;
    platform::Messages::runModal(this);
    return m_saved;
}

void TFDescrAuto::setShop(const core::OpenShop &shop)
{
    m_db = shop.database;
    m_shopDir = shop.folder;
    Editor->setShop(shop);
    Editor->setGoodsPicker(catalog::goodsLinkPicker(shop));
    // The default maker is installed only when setPictureMaker gave none. It reads m_db and
    // m_shopDir when called, so a later setShop reaches it.
    if (!m_pictureMaker)
        m_pictureMaker = [this](const QString &kind, qint64 elemId, QString &code) {
            return formPicture(this, m_db, m_shopDir, kind, elemId, code);
        };
}

QString TFDescrAuto::filesFolder() const
{
    return core::htmltext::filesFolder(m_shopDir);
}

void TFDescrAuto::FormActivate()
{
    // Each opening resets the result and drops pending deletions, so files queued in a session
    // closed without saving stay on disk.
    m_saved = false;
    m_deletedCodes.clear();
    platform::guarded(this, [&] {
        // The template list is rebuilt from the subfolders of the shop's Templates folder. The
        // previous choice is kept when it still exists; otherwise the first entry is chosen.
        const QString previous = CBTemplate->currentText();
        CBTemplate->clear();
        CBTemplate->addItems(QDir(m_shopDir + u"/Templates"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
        const int index = CBTemplate->findText(previous);
        CBTemplate->setCurrentIndex(index >= 0 ? index : 0);

        const descr::GoodsDescrRow row = descr::loadGoodsRow(m_db, m_goodsId);
        // Any apendixType other than 1 checks the first button.
        RGApendixType[row.display.apendixType == 1 ? 1 : 0]->setChecked(true);
        EXpos->setText(QString::number(row.display.xpos));
        EYPos->setText(QString::number(row.display.ypos));
        EW->setText(QString::number(row.display.w));
        EH->setText(QString::number(row.display.h));
        apendixTypeChanged();
        PCMain->setCurrentIndex(0);
        // The template list must be filled first, because LoadDataXMLExecute takes CBTemplate's
        // current text as the default and matches the stored name against the list.
        LoadDataXMLExecute();
        ChangeImgExecute();
    });
}

void TFDescrAuto::LoadDataXMLExecute()
{
    // With no stored document, readForEditor falls back on the shop's defaults, titled with the
    // goods name and using the current template.
    const QString stored = descr::storedDocument(m_db, m_goodsId).value_or(QString());
    descr::DescrDocument defaults = descr::readApendixDefaults(m_shopDir);
    defaults.title = descr::loadGoodsRow(m_db, m_goodsId).name;
    defaults.templateName = CBTemplate->currentText();
    const descr::DescrDocument d = descr::readForEditor(stored, defaults);

    m_loading = true;
    TVImg->clear();
    QTreeWidgetItem *lastTop = nullptr;
    // Images are stored flat, and an enlarged one becomes the child of the last top-level picture
    // before it. For example, Big, Enlarged, Small, Enlarged gives two top nodes with one child
    // each. An enlarged image with no top node before it becomes top-level.
    for (const descr::DescrImage &image : d.images) {
        QTreeWidgetItem *node = newNode(image.type, image.code, image.descr);
        if (image.type == descr::EnlargedPicture && lastTop) {
            lastTop->addChild(node);
        } else {
            TVImg->addTopLevelItem(node);
            lastTop = node;
        }
    }
    TVImg->expandAll();
    if (TVImg->topLevelItemCount() > 0)
        TVImg->setCurrentItem(TVImg->topLevelItem(0));
    m_loading = false;

    ETitle->setText(d.title);
    // The template type is forced into 1..5, so 0 becomes 1 and 9 becomes 5.
    m_model = std::clamp(d.templateType, 1, 5);
    // A stored template name that is not among the folders leaves the current choice as it is.
    const int folder = CBTemplate->findText(d.templateName);
    if (folder >= 0)
        CBTemplate->setCurrentIndex(folder);
    SEBigCol->setValue(d.colBig);
    SESmallCol->setValue(d.colSmall);
    selectText(CBFontTitle, d.fontTitle);
    selectText(CBFontImg, d.fontImg);
    selectText(CBSizeTitle, d.sizeTitle);
    selectText(CBSizeImg, d.sizeImg);
    SwitchModelExecute();
    Editor->loadText(d.description);
}

// The tree is written in the order LoadDataXMLExecute reads it, each top node followed by its
// children, so a reload rebuilds the same tree. Each node's text becomes its comment.
descr::DescrDocument TFDescrAuto::AMakeXMLApendixExecute()
{
    descr::DescrDocument d;
    for (int i = 0; i < TVImg->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = TVImg->topLevelItem(i);
        d.images.append({top->data(0, TypeRole).toInt(), top->data(0, CodeRole).toString(), top->text(0)});
        for (int c = 0; c < top->childCount(); ++c) {
            const QTreeWidgetItem *child = top->child(c);
            d.images.append({child->data(0, TypeRole).toInt(), child->data(0, CodeRole).toString(), child->text(0)});
        }
    }
    d.description = Editor->storedText();
    d.title = ETitle->text();
    d.templateType = m_model;
    d.templateName = CBTemplate->currentText();
    d.colBig = SEBigCol->value();
    d.colSmall = SESmallCol->value();
    d.fontTitle = CBFontTitle->currentText();
    d.fontImg = CBFontImg->currentText();
    d.sizeTitle = CBSizeTitle->currentText();
    d.sizeImg = CBSizeImg->currentText();
    return d;
}

void TFDescrAuto::ApendixPreviewExecute()
{
    platform::guarded(this, [&] {
        pugi::xml_document xml;
        // The page is rendered from the built XML with the shop's templates, {INFO} is replaced by
        // descr::infoMark(), and the result is wrapped in the preview page.
        descr::buildDocument(AMakeXMLApendixExecute(), xml);
        descr::DescrRenderer renderer(m_shopDir);
        QString page = renderer.render(xml.document_element());
        page.replace(u"{INFO}"_s, descr::infoMark());
        const QString html = descr::previewPage(m_shopDir, page);

        TFHTMLView *view = TFHTMLView::instance(this);
        bool ok[4] = {};
        // The geometry comes from four text fields. If any of them is not an integer, all four are
        // reset to 1, 1, 500, 400 and written back.
        const int x = EXpos->text().toInt(&ok[0]), y = EYPos->text().toInt(&ok[1]);
        const int w = EW->text().toInt(&ok[2]), h = EH->text().toInt(&ok[3]);
        QRect rect(x, y, w, h);
        if (!(ok[0] && ok[1] && ok[2] && ok[3])) {
            rect = QRect(1, 1, 500, 400);
            EXpos->setText(u"1"_s);
            EYPos->setText(u"1"_s);
            EW->setText(u"500"_s);
            EH->setText(u"400"_s);
        }
        view->setViewGeometry(rect);
        // Shown from the text with "Files" as its base: the preview writes
        // nothing into the folder the upload publishes.
        view->ShowText(html, filesFolder());
        platform::Messages::runModal(view);
        // The preview's final geometry is written back, so moving or resizing the preview changes
        // the position saved with the description.
        const QRect after = view->viewGeometry();
        EXpos->setText(QString::number(after.x()));
        EYPos->setText(QString::number(after.y()));
        EW->setText(QString::number(after.width()));
        EH->setText(QString::number(after.height()));
    });
}

void TFDescrAuto::BSaveClick()
{
    // Pending deletions travel with the document into saveDescription. m_saved is set only for
    // SaveResult::Saved, but the dialog closes whenever the guarded block completes.
    const bool ok = platform::guarded(this, [&] {
        descr::EditorSave save;
        save.goodsId = m_goodsId;
        save.document = AMakeXMLApendixExecute();
        save.apendixType = RGApendixType[1]->isChecked() ? 1 : 0;
        save.displayTexts = {EXpos->text(), EYPos->text(), EW->text(), EH->text()};
        save.deletedCodes = m_deletedCodes;
        if (descr::saveDescription(m_db, m_shopDir, save) == descr::SaveResult::Saved)
            m_saved = true;
    });
    // On failure the dialog stays open, and m_deletedCodes is kept so a later save still removes
    // those files.
    if (ok) {
        m_deletedCodes.clear();
        accept();
    }
}
