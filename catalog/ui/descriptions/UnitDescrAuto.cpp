// TFDescrAuto: the frame over its pages, opening and loading a description,
// the page preview, saving.

#include "catalog/ui/descriptions/UnitDescrAuto.h"

#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrRenderer.h"
#include "catalog/descriptions/DescrSettings.h"
#include "catalog/descriptions/DescrStore.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/descriptions/DescrLayoutPage.h"
#include "catalog/ui/descriptions/DescrPicturesPage.h"
#include "core/htmltext/Pictures.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "core/widgets/htmleditor/HtmlEditorPane.h"
#include "core/widgets/htmleditor/UnitHTMLView.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;

namespace catalog {

namespace {

bool formPicture(platform::KeptWindows &kept, const QSqlDatabase &db, const QString &shopDir,
                 const QString &kind, qint64 elemId, const QString &code)
{
    // True only when the kept icon maker's form returns a value; the shop is rebuilt from the
    // folder and database the caller passes.
    return core::TFIconAuto::kept(kept)
        ->form(core::OpenShop{.folder = shopDir, .database = db}, {kind, elemId, code})
        .has_value();
}

} // namespace

TFDescrAuto::TFDescrAuto(platform::KeptWindows &kept, QWidget *parent) : QDialog(parent), m_kept(kept)
{
    setObjectName(u"FDescrAuto"_s);
    setWindowTitle(u"Автоформирователь расширенного описания товара"_s);
    platform::DialogSkeleton skeleton(this);

    PCMain = new QTabWidget(this);
    PCMain->setObjectName(u"PCMain"_s);
    m_pictures = new catalog::DescrPicturesPage(this);
    PCMain->addTab(m_pictures, u"Изображения товара"_s);
    core::htmleditor::PaneOptions options;
    options.storedForm = core::htmltext::StoredForm::BareName;
    options.descriptionLink = false;
    options.import = false;
    options.contextMenu = true;
    options.sourceTab = true;
    Editor = new core::htmleditor::HtmlEditorPane(options, kept, this);
    Editor->setObjectName(u"DHTMLSDPane"_s);
    PCMain->addTab(Editor, u"Текстовый блок"_s);
    m_layout = new catalog::DescrLayoutPage(this);
    PCMain->addTab(m_layout, u"Компоновка страницы"_s);
    skeleton.body()->addWidget(PCMain, 1);

    BPreview = skeleton.addButton(u"Просмотреть / задать размер окна"_s, platform::ButtonRole::Leading,
                                  u"BPreview"_s);
    BSave = skeleton.addButton(u"Готово"_s, platform::ButtonRole::Default, u"BSave"_s);
    BClose = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BPreview, &QPushButton::clicked, this, &TFDescrAuto::ApendixPreviewExecute);
    connect(BSave, &QPushButton::clicked, this, &TFDescrAuto::BSaveClick);
    resize(820, 600);
}

TFDescrAuto::~TFDescrAuto() = default;

void TFDescrAuto::setPictureMaker(PictureMaker maker)
{
    m_pictures->setPictureMaker(std::move(maker));
}

int TFDescrAuto::ModelNumber() const
{
    return m_layout->ModelNumber();
}

void TFDescrAuto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: its
    // unsaved edits (and the pictures added for them) stay.
    if (!event->spontaneous())
        FormActivate();
}

// setShop must come first: it sets m_db and m_shopDir, which setGoods hands to the pictures page
// and FormActivate reads when runModal shows the dialog. The result is m_saved, which FormActivate
// clears at each showing and BSaveClick sets only on SaveResult::Saved.
bool TFDescrAuto::edit(const core::OpenShop &shop, qint64 goodsId)
{
    setShop(shop);
    m_goodsId = goodsId;
    m_pictures->setGoods(m_db, m_shopDir, m_goodsId);
    platform::Messages::runModal(this);
    return m_saved;
}

void TFDescrAuto::setShop(const core::OpenShop &shop)
{
    m_db = shop.database;
    m_shopDir = shop.folder;
    Editor->setShop(shop);
    Editor->setGoodsPicker(catalog::goodsLinkPicker(m_kept, shop));
    // The default maker is installed only when none was set, so one given through setPictureMaker
    // stays; the lambda reads m_db and m_shopDir when called, so a later setShop is seen.
    if (!m_pictures->hasPictureMaker())
        m_pictures->setPictureMaker([this](const QString &kind, qint64 elemId, QString &code) {
            return formPicture(m_kept, m_db, m_shopDir, kind, elemId, code);
        });
}

void TFDescrAuto::FormActivate()
{
    m_saved = false;
    // Codes from an earlier session are dropped, since their files go only with a successful save
    // and that session ended without one.
    m_pictures->forgetDeleted();
    platform::guarded(this, [&] {
        // Templates load before LoadDataXMLExecute, whose defaults take the layout page's current
        // templateName().
        m_layout->loadTemplates(m_shopDir);
        m_layout->loadDisplay(descr::loadGoodsRow(m_db, m_goodsId).display);
        PCMain->setCurrentIndex(0);
        LoadDataXMLExecute();
        m_pictures->ChangeImgExecute();
    });
}

void TFDescrAuto::LoadDataXMLExecute()
{
    // A goods with no stored document yields an empty string, so readForEditor builds on the
    // defaults: the shop's settings, the goods name as title and the chosen template.
    const QString stored = descr::storedDocument(m_db, m_goodsId).value_or(QString());
    descr::DescrDocument defaults = descr::readApendixDefaults(m_shopDir);
    defaults.title = descr::loadGoodsRow(m_db, m_goodsId).name;
    defaults.templateName = m_layout->templateName();
    const descr::DescrDocument d = descr::readForEditor(stored, defaults);

    m_pictures->load(d);
    m_layout->load(d);
    Editor->loadText(d.description);
}

descr::DescrDocument TFDescrAuto::AMakeXMLApendixExecute()
{
    // A fresh document each time: the pictures, text and layout pages each write their own fields
    // into it.
    descr::DescrDocument d;
    m_pictures->save(d);
    d.description = Editor->storedText();
    m_layout->save(d);
    return d;
}

void TFDescrAuto::ApendixPreviewExecute()
{
    platform::guarded(this, [&] {
        pugi::xml_document xml;
        descr::buildDocument(AMakeXMLApendixExecute(), xml);
        descr::DescrRenderer renderer(m_shopDir);
        QString page = renderer.render(xml.document_element());
        // The {INFO} mark left by the renderer is replaced before previewPage wraps the result.
        page.replace(u"{INFO}"_s, descr::infoMark());
        const QString html = descr::previewPage(m_shopDir, page);

        core::TFHTMLView *view = core::TFHTMLView::kept(m_kept);
        view->setViewGeometry(m_layout->popupRect());
        // Shown from the text with "Files" as its base: the preview writes
        // nothing into the folder the upload publishes.
        view->ShowText(html, core::htmltext::filesFolder(m_shopDir));
        platform::Messages::runModal(view);
        // The size and place the user gives the preview window become the layout page's popup
        // rectangle, saved with the description.
        m_layout->setPopupRect(view->viewGeometry());
    });
}

void TFDescrAuto::BSaveClick()
{
    // m_saved is set only when saveDescription reports Saved, while the dialog accepts whenever
    // the guarded block finishes without failing.
    const bool ok = platform::guarded(this, [&] {
        descr::EditorSave save;
        save.goodsId = m_goodsId;
        save.document = AMakeXMLApendixExecute();
        save.apendixType = m_layout->apendixType();
        save.displayTexts = m_layout->displayTexts();
        save.deletedCodes = m_pictures->deletedCodes();
        if (descr::saveDescription(m_db, m_shopDir, save) == descr::SaveResult::Saved)
            m_saved = true;
    });
    if (ok) {
        // The deleted codes were passed to saveDescription in save.deletedCodes, so they are
        // dropped only after that call returned.
        m_pictures->forgetDeleted();
        accept();
    }
}

} // namespace catalog
