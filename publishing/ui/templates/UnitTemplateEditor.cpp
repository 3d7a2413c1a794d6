/*
 * Dialog that edits the storefront's template files through one server script, showing a tree of
 * templates, one tab per open file, and a notes pane below. Every server call goes through
 * request, which marks the dialog busy and disables the four actions; each caller ends with
 * RefreshActions to enable them again from the current state. Open pages are kept in m_pages and
 * m_paths in the same order as the tabs, so one index addresses the tab, its Page and its path,
 * and every add or remove touches all three. Closing the dialog first closes each page, offering
 * to save changed ones, then stores the window layout in the program settings.
 */
#include "publishing/ui/templates/UnitTemplateEditor.h"

#include "core/base/ProgramIni.h"
#include "core/channel/ui/ServerButton.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "publishing/templates/TemplateNotes.h"
#include "publishing/templates/TemplateTree.h"
#include "publishing/ui/StorefrontRequest.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace publishing::templates;

namespace publishing {

namespace {

const QString kScript = u"/admin/templ.php"_s;
const QString kSection = u"TFTemplateEditor"_s;
// Item data roles on tree items hold the template's path and whether the entry is a folder;
// folders are never opened as files.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// Each action is also added to the owner widget, so its shortcut reaches the whole dialog and not
// only the tool bar.
QAction *action(QWidget *owner, const QString &name, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *a = new QAction(owner->style()->standardIcon(icon), caption, owner);
    a->setObjectName(name);
    owner->addAction(a);
    return a;
}

} // namespace

TFTemplateEditor::TFTemplateEditor(QWidget *parent, const core::StorefrontServices &storefront)
    : QDialog(parent), m_storefront(storefront)
{
    setObjectName(u"FTemplateEditor"_s);
    setWindowTitle(u"Редактор шаблонов магазина"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    buildWindow();
}

TFTemplateEditor::~TFTemplateEditor() = default;

void TFTemplateEditor::buildWindow()
{
    auto *skeleton = new platform::DialogSkeleton(this);

    AGetTree = action(this, u"AGetTree"_s, u"Обновить дерево шаблонов"_s, QStyle::SP_BrowserReload);
    AGetFile =
        action(this, u"AGetFile"_s, u"Открыть шаблон для редактирования"_s, QStyle::SP_DialogOpenButton);
    ASaveFile = action(this, u"ASaveFile"_s, u"Сохранить текущий шаблон"_s, QStyle::SP_DialogSaveButton);
    ASaveFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ACloseFile = action(this, u"ACloseFile"_s, u"Закрыть шаблон"_s, QStyle::SP_DialogCloseButton);
    ACloseFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(AGetTree, &QAction::triggered, this, [this] { AGetTreeExecute(); });
    connect(AGetFile, &QAction::triggered, this, [this] { AGetFileExecute(); });
    connect(ASaveFile, &QAction::triggered, this, [this] { ASaveFileExecute(); });
    connect(ACloseFile, &QAction::triggered, this, [this] { ACloseFileExecute(); });

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(u"ToolBar"_s);
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar->addAction(AGetTree);
    ToolBar->addAction(AGetFile);
    ToolBar->addSeparator();
    ToolBar->addAction(ASaveFile);
    ToolBar->addAction(ACloseFile);
    ToolBar->addSeparator();
    TBServer = core::channel::makeServerButton(ToolBar, m_storefront);
    ToolBar->addWidget(TBServer);
    skeleton->body()->addWidget(ToolBar);

    SplitterTree = new QSplitter(Qt::Horizontal, this);
    SplitterTree->setObjectName(u"SplitterTree"_s);
    SplitterTree->setChildrenCollapsible(false);
    skeleton->body()->addWidget(SplitterTree, 1);

    auto *treeBox = new QGroupBox(u"Структура шаблонов"_s, SplitterTree);
    auto *treeLayout = new QVBoxLayout(treeBox);
    TVTempl = new QTreeWidget(treeBox);
    TVTempl->setObjectName(u"TVTempl"_s);
    TVTempl->setHeaderHidden(true);
    TVTempl->setContextMenuPolicy(Qt::ActionsContextMenu);
    TVTempl->addAction(AGetTree);
    TVTempl->addAction(AGetFile);
    treeLayout->addWidget(TVTempl);
    connect(TVTempl, &QTreeWidget::currentItemChanged, this, [this] { TVTemplChange(); });
    connect(TVTempl, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // A double click opens files only; on a folder it does nothing here beyond the tree's own
        // handling.
        if (item && !item->data(0, kFolderRole).toBool())
            AGetFileExecute();
    });

    SplitterEditor = new QSplitter(Qt::Vertical, SplitterTree);
    SplitterEditor->setObjectName(u"SplitterEditor"_s);
    SplitterEditor->setChildrenCollapsible(false);

    PEditor = new QGroupBox(u"Редактирование шаблона"_s, SplitterEditor);
    PEditor->setObjectName(u"PEditor"_s);
    auto *editorLayout = new QVBoxLayout(PEditor);
    PCTempl = new QTabWidget(PEditor);
    PCTempl->setObjectName(u"PCTempl"_s);
    PCTempl->setDocumentMode(true);
    PCTempl->setUsesScrollButtons(true);
    SBTempl = new QStatusBar(PEditor);
    SBTempl->setObjectName(u"SBTempl"_s);
    SBTempl->setSizeGripEnabled(false);
    editorLayout->addWidget(PCTempl, 1);
    editorLayout->addWidget(SBTempl);
    connect(PCTempl, &QTabWidget::currentChanged, this, [this] { PCTemplChange(); });

    auto *notesBox = new QGroupBox(u"Пояснения"_s, SplitterEditor);
    buildNotes(notesBox);

    // The tree keeps its width when the window grows, and the editor side takes the extra space.
    SplitterTree->setStretchFactor(0, 0);
    SplitterTree->setStretchFactor(1, 1);
    SplitterTree->setSizes({240, 760});
    SplitterEditor->setSizes({420, 220});

    BClose = skeleton->addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    resize(1000, 680);
}

QPlainTextEdit *TFTemplateEditor::pageEditor(int index) const
{
    return qobject_cast<QPlainTextEdit *>(PCTempl->widget(index));
}

void TFTemplateEditor::showEvent(QShowEvent *event)
{
    // The stored layout is applied once, on the first program-made show, and before the base show
    // so the window appears at its restored geometry.
    if (!event->spontaneous() && !m_layoutRestored) {
        m_layoutRestored = true;
        restoreLayout();
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFTemplateEditor::FormShow()
{
    m_storefront.takeChannel(TBServer);
    RefreshActions();
    QFont font(u"Arial"_s, 10);
    RENotes->document()->setDefaultFont(font);
    RENotes->setTextColor(Qt::black);
    showRootNote();
    // The tree is fetched on every show, so it reflects the server at that moment.
    AGetTreeExecute();
}

core::channel::Reply TFTemplateEditor::request(const QString &command, const QString &values,
                                               const QByteArray &bytes)
{
    // Nothing here enables the actions again, so every caller finishes with RefreshActions.
    m_busy = true;
    for (QAction *a : {AGetTree, AGetFile, ASaveFile, ACloseFile})
        a->setEnabled(false);
    core::channel::Request request = publishing::storefrontRequest(kScript, command, values);
    // Only the save request carries file bytes; the tree and file requests pass none.
    request.fields.stringBytes = bytes;
    const core::channel::Reply reply = m_storefront.channel().send(request);
    m_busy = false;
    return reply;
}

void TFTemplateEditor::RefreshActions()
{
    const bool page = PCTempl->count() > 0;
    const QTreeWidgetItem *item = TVTempl->currentItem();
    AGetTree->setEnabled(!m_busy);
    ASaveFile->setEnabled(!m_busy && page);
    ACloseFile->setEnabled(!m_busy && page);
    AGetFile->setEnabled(!m_busy && item && !item->data(0, kFolderRole).toBool());
    PEditor->setVisible(page);
    // With no page open, the notes pane goes back to the root note unless it already shows it; an
    // unset note name also counts as different.
    if (!page && m_noteName != kRootNote.toString())
        showRootNote();
}

void TFTemplateEditor::AGetTreeExecute()
{
    // The actions are disabled while a request waits, but a double click or a
    // key handled during the wait may still arrive here.
    if (m_busy)
        return;
    const core::channel::Reply reply = request(u"GET_TREE_LIST"_s, {});
    if (!reply.ok()) {
        RefreshActions();
        return;
    }
    QList<TemplateEntry> entries;
    if (!platform::guarded(this, [&] { entries = parseTemplateTree(reply.answerBytes); })) {
        RefreshActions();
        return;
    }
    // templateParents gives each entry the index of its parent entry, or a negative value at top
    // level. Items are created in entry order and a child attaches to items[parents[i]], so a
    // parent must come before its children.
    const QList<int> parents = templateParents(entries);
    {
        // Signals are blocked so clearing and refilling the tree does not run TVTemplChange for
        // each item. The tree ends with no current item, so RefreshActions then disables opening a
        // file.
        const QSignalBlocker quiet(TVTempl);
        TVTempl->clear();
        QList<QTreeWidgetItem *> items;
        items.reserve(entries.size());
        const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
        const QIcon file = style()->standardIcon(QStyle::SP_FileIcon);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const TemplateEntry &entry = entries[i];
            QTreeWidgetItem *item =
                parents[i] < 0 ? new QTreeWidgetItem(TVTempl) : new QTreeWidgetItem(items[parents[i]]);
            item->setText(0, entry.name);
            item->setData(0, kPathRole, entry.path);
            item->setData(0, kFolderRole, entry.isFolder());
            item->setIcon(0, entry.isFolder() ? folder : file);
            items.append(item);
        }
    }
    RefreshActions();
}

void TFTemplateEditor::TVTemplChange()
{
    RefreshActions();
    const QTreeWidgetItem *item = TVTempl->currentItem();
    if (!item)
        return;
    const QString path = item->data(0, kPathRole).toString();
    // A changed note is offered for saving before the pane switches to this entry's note.
    askSaveNote();
    showNote(path, publishing::templates::noteName(path, NoteOf::TreeEntry));
}

void TFTemplateEditor::AGetFileExecute()
{
    if (m_busy)
        return;
    const QTreeWidgetItem *item = TVTempl->currentItem();
    if (!item || item->data(0, kFolderRole).toBool())
        return;
    const QString path = item->data(0, kPathRole).toString();
    const QString caption = item->text(0);
    // A file that is already open is brought to the front instead of being read again.
    const qsizetype open = m_paths.indexOf(path);
    if (open >= 0) {
        PCTempl->setCurrentIndex(static_cast<int>(open));
        RefreshActions();
        return;
    }
    const core::channel::Reply reply = request(u"GET_TEMPL_FILE"_s, path);
    if (!reply.ok()) {
        RefreshActions();
        return;
    }
    const QByteArray bytes = reply.answerBytes;
    const TemplateText text = decodeTemplate(bytes);

    auto *editor = new QPlainTextEdit(PCTempl);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(u"Courier New"_s, 9);
    font.setStyleHint(QFont::Monospace);
    editor->setFont(font);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, QColor(0, 0, 128));
    palette.setColor(QPalette::Text, Qt::yellow);
    editor->setPalette(palette);
    editor->setPlainText(text.text);
    editor->document()->setModified(false);

    // Page and path are appended before the tab is added, so the tab's index matches both lists.
    m_pages.append(Page{path, bytes, text.encoding, text.crlf});
    m_paths.append(path);
    const int index = PCTempl->addTab(editor, caption);
    // The " *" on a tab marks unsaved changes. closePage uses it to decide whether to ask about
    // saving, and savePage removes it.
    connect(editor->document(), &QTextDocument::modificationChanged, this, [this, editor](bool changed) {
        const int at = PCTempl->indexOf(editor);
        if (changed && at >= 0 && !PCTempl->tabText(at).endsWith(u" *"_s))
            PCTempl->setTabText(at, PCTempl->tabText(at) + u" *"_s);
    });
    PCTempl->setCurrentIndex(index);
    SBTempl->showMessage(path);
    RefreshActions();
}

bool TFTemplateEditor::savePage(int index)
{
    QPlainTextEdit *editor = pageEditor(index);
    if (!editor)
        return false;
    Page &page = m_pages[index];
    // Text the user did not change goes back exactly as it came.
    const QByteArray bytes = editor->document()->isModified()
                                 ? encodeTemplate(editor->toPlainText(), page.encoding, page.crlf)
                                 : page.bytes;
    // On failure the old bytes, the modified flag and the mark all stay, so the page still counts
    // as changed.
    const bool saved = request(u"SAVE_TEMPL_FILE"_s, page.path, bytes).ok();
    if (saved) {
        page.bytes = bytes;
        editor->document()->setModified(false);
        const QString caption = PCTempl->tabText(index);
        if (caption.endsWith(u" *"_s))
            PCTempl->setTabText(index, caption.chopped(2));
    }
    return saved;
}

void TFTemplateEditor::ASaveFileExecute()
{
    if (m_busy)
        return;
    if (PCTempl->count() > 0)
        savePage(PCTempl->currentIndex());
    RefreshActions();
}

bool TFTemplateEditor::closePage(int index)
{
    // The question is asked only for a marked tab. Answering no closes the page and drops its
    // changes; answering yes with a failed save keeps it open.
    if (PCTempl->tabText(index).endsWith(u" *"_s) &&
        platform::Messages::askYesNo(this, u"Сохранить изменения в шаблоне %1?"_s.arg(m_paths[index]),
                                     windowTitle()) &&
        !savePage(index))
        return false; // the save failed: the page stays with its text
    // The paths move up before the tab goes, so the page that becomes active
    // is shown with its own path, not with the path of the one closed.
    m_pages.removeAt(index);
    m_paths.removeAt(index);
    QWidget *editor = PCTempl->widget(index);
    {
        // removeTab runs with signals blocked so PCTemplChange does not run while the lists and
        // tabs disagree; it is called once below if another page remains.
        const QSignalBlocker quiet(PCTempl);
        PCTempl->removeTab(index);
    }
    // removeTab does not delete the page widget, so the editor is deleted here.
    delete editor;
    if (PCTempl->currentIndex() >= 0)
        PCTemplChange();
    else
        SBTempl->clearMessage();
    return true;
}

void TFTemplateEditor::ACloseFileExecute()
{
    if (m_busy)
        return;
    if (PCTempl->count() > 0)
        closePage(PCTempl->currentIndex());
    RefreshActions();
}

void TFTemplateEditor::PCTemplChange()
{
    const int index = PCTempl->currentIndex();
    if (index < 0 || index >= m_paths.size())
        return;
    const QString path = m_paths[index];
    SBTempl->showMessage(path);
    askSaveNote();
    showNote(path, publishing::templates::noteName(path, NoteOf::Page));
}

void TFTemplateEditor::done(int result)
{
    if (m_busy)
        return; // Esc while a file is being saved: the pages cannot be closed yet
    m_storefront.hideLog();
    // Pages are closed from the last one, each made current first so the user sees the page being
    // asked about; with three tabs the order is 2, 1, 0.
    while (PCTempl->count() > 0) {
        PCTempl->setCurrentIndex(PCTempl->count() - 1);
        if (!closePage(PCTempl->currentIndex())) {
            RefreshActions();
            return; // a page whose save failed keeps the window open
        }
    }
    askSaveNote();
    storeLayout();
    QDialog::done(result);
}

void TFTemplateEditor::restoreLayout()
{
    const QByteArray geometry =
        QByteArray::fromBase64(core::ReadProgramIni(kSection, u"Geometry"_s).toLatin1());
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // A missing or non-numeric value converts to 0 and leaves that splitter as built.
    const int tree = core::ReadProgramIni(kSection, u"TreeWidth"_s).toInt();
    const int editor = core::ReadProgramIni(kSection, u"EditorHeight"_s).toInt();
    if (tree > 0) {
        const QList<int> sizes = SplitterTree->sizes();
        // The second pane takes what the stored width leaves of the current total. Example: sizes
        // 240 and 760 with a stored width of 300 give 300 and 700; a stored width of 1200 gives
        // 1200 and 1.
        SplitterTree->setSizes({tree, std::max(1, sizes.value(0) + sizes.value(1) - tree)});
    }
    if (editor > 0) {
        const QList<int> sizes = SplitterEditor->sizes();
        SplitterEditor->setSizes({editor, std::max(1, sizes.value(0) + sizes.value(1) - editor)});
    }
}

void TFTemplateEditor::storeLayout()
{
    // A layout that cannot be kept is reported; the window closes all the same.
    platform::guarded(this, [&] {
        core::WriteProgramIni(kSection, QString::fromLatin1(saveGeometry().toBase64()), u"Geometry"_s);
        core::WriteProgramIni(kSection, QString::number(SplitterTree->sizes().value(0)), u"TreeWidth"_s);
        // The editor height is written only while the editor area is shown, so closing with no
        // page open keeps the height stored earlier.
        if (PEditor->isVisible())
            core::WriteProgramIni(kSection, QString::number(SplitterEditor->sizes().value(0)),
                                  u"EditorHeight"_s);
    });
}

} // namespace publishing
