#include "catalog/ui/sections/UnitTopicText.h"

#include "catalog/sections/SectionText.h"
#include "catalog/ui/GoodsWindows.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/htmleditor/HtmlEditorPane.h"
#include "platform/Failure.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/HtmlEditArea.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

TFTopicText::TFTopicText(platform::KeptWindows &kept, const core::OpenShop &shop, QWidget *parent)
    : SectionPageWidget(parent), m_kept(kept), m_shop(shop)
{
    setObjectName(u"TSText"_s);
    core::htmleditor::PaneOptions options;
    options.contextMenu = true;
    options.sourceTab = true;
    Pane = new core::htmleditor::HtmlEditorPane(options, kept, this);
    Pane->setObjectName(u"Pane"_s);

    SaveHTML = new QAction(QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton),
                           u"Сохранить текст"_s, this);
    SaveHTML->setObjectName(u"SaveHTML"_s);
    SaveHTML->setToolTip(SaveHTML->text());
    // "Очистить", "Сохранить текст", "Импортировать текст из файла".
    Pane->insertToolAction(1, SaveHTML);
    connect(SaveHTML, &QAction::triggered, this,
            [this] { platform::guarded(this, [this] { SaveHTMLExecute(); }); });
    // An imported text counts as unchanged until it is edited.
    connect(Pane, &core::htmleditor::HtmlEditorPane::imported, this, [this] { takeSavedState(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pane);
}

TFTopicText::~TFTopicText() = default;

void TFTopicText::takeSavedState()
{
    m_savedState = Pane->documentHtml();
}

bool TFTopicText::isChanged()
{
    // Edits typed into "HTML-код" count too: the tab goes back to the editor,
    // which takes the memo's text as its document.
    if (!Pane->hasPage())
        return false; // never shown: nothing typed
    Pane->leaveSourceTab();
    return Pane->documentHtml() != m_savedState;
}

void TFTopicText::loadSection(qint64 topicId)
{
    LoadHtmlExecute(topicId);
}

void TFTopicText::saveSection(qint64 topicId)
{
    // The edits belong to the section they were loaded for, whatever the caller
    // thinks is selected now.
    (void)topicId;
    VerifySaveHTMLExecute();
}

void TFTopicText::LoadHtmlExecute(qint64 topicId)
{
    // Until the new text is in, nothing may be saved under either section.
    m_topicId = 0;
    Pane->setShop(m_shop);
    Pane->setGoodsPicker(goodsLinkPicker(m_kept, m_shop));
    Pane->loadText(topicId > 0 ? readSectionText(m_shop.folder, topicId) : QString());
    m_topicId = topicId;
    takeSavedState();
}

void TFTopicText::releaseShop()
{
    SectionPageWidget::releaseShop();
    Pane->setShop({});
    Pane->setGoodsPicker({});
}

void TFTopicText::SaveHTMLExecute()
{
    if (m_topicId <= 0)
        return;
    writeSectionText(m_shop.folder, m_topicId, Pane->storedText());
    // storedText() shows the copied-in pictures from "Files": the saved state is
    // what the editor holds now.
    takeSavedState();
}

void TFTopicText::VerifySaveHTMLExecute()
{
    if (m_topicId <= 0 || !isChanged())
        return;
    if (platform::Messages::askYesNo(this, u"Сохранить изменения в тексте?"_s))
        SaveHTMLExecute();
}

void TFTopicText::clearText()
{
    m_topicId = 0;
    // An editor never shown already holds a new document; making its page
    // here would start the web engine with the program.
    if (!Pane->hasPage()) {
        m_savedState.clear();
        return;
    }
    Pane->newDocument();
    takeSavedState();
}

} // namespace catalog
