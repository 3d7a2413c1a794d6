#include "core/widgets/htmleditor/UnitEditor.h"
#include "core/widgets/ShopCheck.h"

#include "core/widgets/ListWindow.h"
#include "core/widgets/htmleditor/HtmlEditorPane.h"
#include "platform/Failure.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

TFEditor::TFEditor(platform::KeptWindows &kept, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FEditor"_s);
    setWindowTitle(u"HTML-редактор"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(700, 500);

    core::htmleditor::PaneOptions options;
    Pane = new core::htmleditor::HtmlEditorPane(options, kept, this);
    Pane->setObjectName(u"Pane"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(Pane, 1);
    // Enter belongs to the text being edited, so no button takes it.
    BOk = skeleton->addButton(u"Готово"_s, platform::ButtonRole::Plain, u"BOk"_s);
    BClose = skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    layout()->setContentsMargins(3, 3, 3, 3);
    connect(BOk, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { BOkClick(); }); });
}

TFEditor::~TFEditor() = default;

TFEditor *TFEditor::kept(platform::KeptWindows &windows)
{
    return windows.get<TFEditor>([&windows](QWidget *owner) { return new TFEditor(windows, owner); });
}

bool TFEditor::Edit(platform::KeptWindows &kept, const core::OpenShop &shop,
                    const core::GoodsPicker &pickGoods, QString &text, bool absoluteLinks)
{
    return TFEditor::kept(kept)->run(shop, pickGoods, text, absoluteLinks);
}

bool TFEditor::run(const core::OpenShop &shop, const core::GoodsPicker &pickGoods, QString &text,
                   bool absoluteLinks)
{
    setShop(shop, pickGoods);
    m_text = text;
    m_absoluteLinks = absoluteLinks;
    platform::Messages::runModal(this);
    if (!m_accepted)
        return false;
    text = m_text;
    return true;
}

void TFEditor::setShop(const core::OpenShop &shop, const core::GoodsPicker &pickGoods)
{
    m_shop = shop;
    Pane->setGoodsPicker(pickGoods);
}

void TFEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_accepted = false;
    // A text that could not be loaded is not edited: the dialog closes at
    // once, so no stale document can be stored over the caller's text.
    if (!platform::guarded(this, [&] { LoadHtml(); })) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // The user types into the text at once.
    Pane->focusText();
}

void TFEditor::LoadHtml()
{
    core::openShopFolder(m_shop);
    core::openShopDatabase(m_shop);
    Pane->setShop(m_shop);
    Pane->setAbsoluteLinks(m_absoluteLinks);
    Pane->loadText(m_text);
}

void TFEditor::BOkClick()
{
    // Accepted only once the text could be read: a failure keeps the dialog
    // open, with the caller's text untouched.
    m_text = Pane->storedText();
    m_accepted = true;
    accept();
}

void TFEditor::done(int result)
{
    m_absoluteLinks = false;
    Pane->setAbsoluteLinks(false);
    QDialog::done(result);
}

} // namespace core
