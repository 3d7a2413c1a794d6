/*
 * Wraps an HtmlEditArea as a complete editing pane: two tool bars of actions, plus an optional
 * source tab and context menu chosen by PaneOptions at construction. Every user-triggered handler
 * runs through runGuarded. loadText and storedText are the pair a host uses. loadText turns stored
 * picture addresses into editing ones and remembers in m_notCopied the local ones outside "Files".
 * storedText converts the addresses back through the shop database and then restores the editing
 * addresses. refreshState syncs the actions with the editing area's state after each
 * displayChanged signal and each command.
 */
#include "core/widgets/htmleditor/HtmlEditorPane.h"
#include "core/widgets/ShopCheck.h"

#include "core/channel/ConnectionSettings.h"
#include "core/htmltext/EditorControls.h"
#include "core/htmltext/HtmlTexts.h"
#include "core/htmltext/LinkAddresses.h"
#include "core/widgets/UnitTopicSelect.h"
#include "core/widgets/htmleditor/EditorIcons.h"
#include "core/widgets/htmleditor/HtmlFileDialogs.h"
#include "core/widgets/htmleditor/LinkAddressDialog.h"
#include "core/widgets/htmleditor/UnitPropImage.h"
#include "platform/Failure.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/HtmlEditArea.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::HtmlEditArea;
using Command = platform::HtmlEditArea::Command;

namespace core::htmleditor {

namespace {

// A dynamic property on each command action holds its Command as an int, so refreshState can look
// up that command's status.
const char *const kCommandProperty = "vbCommand";

// The largest file the editor takes: a page of tens of megabytes stalls the
// editing area for minutes and takes gigabytes of memory.
constexpr qint64 kMaxHtmlFileBytes = 8 * 1024 * 1024;

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Failure(u"Не удалось прочитать файл \"%1\": %2"_s.arg(path, file.errorString()));
    // The size is checked after opening. A file one byte over 8 MB reports (8388609 + 1048575) /
    // 1048576 = 9 MB, since the size is rounded up.
    if (file.size() > kMaxHtmlFileBytes)
        throw platform::Failure(
            u"Файл \"%1\" слишком велик для HTML-редактора (%2 МБ): можно открыть файл не больше %3 МБ."_s
                .arg(path)
                .arg((file.size() + 1024 * 1024 - 1) / (1024 * 1024))
                .arg(kMaxHtmlFileBytes / (1024 * 1024)));
    // Only here, within the limit, are the file's bytes read and decoded to text.
    return htmltext::decodeImportedFile(file.readAll());
}

} // namespace

HtmlEditorPane::HtmlEditorPane(const PaneOptions &options, platform::KeptWindows &kept, QWidget *parent)
    : QWidget(parent), m_options(options), m_kept(kept)
{
    setObjectName(u"HtmlEditorPane"_s);
    DHTMLSD = new HtmlEditArea(this);
    DHTMLSD->setObjectName(u"DHTMLSD"_s);
    // The actions must exist before buildToolBars places them; both use DHTMLSD, which is created
    // first.
    buildActions();
    buildToolBars();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ToolBar2);
    // With a source tab the editing area is tab 0 and MHTML tab 1; leaveSourceTab, storedText and
    // PCDescChange rely on these indices. Without it, PCDesc and MHTML are never created, and the
    // code checks them for null.
    if (m_options.sourceTab) {
        PCDesc = new QTabWidget(this);
        PCDesc->setObjectName(u"PCDesc"_s);
        MHTML = new QPlainTextEdit(PCDesc);
        MHTML->setObjectName(u"MHTML"_s);
        PCDesc->addTab(DHTMLSD, u"Редактор"_s);
        PCDesc->addTab(MHTML, u"HTML-код"_s);
        connect(PCDesc, &QTabWidget::currentChanged, this,
                [this](int index) { runGuarded([&] { PCDescChange(index); }); });
        layout->addWidget(PCDesc, 1);
    } else {
        layout->addWidget(DHTMLSD, 1);
    }
    if (m_options.contextMenu)
        buildContextMenu();

    // Every change of the editing area's display brings the buttons up to date.
    connect(DHTMLSD, &HtmlEditArea::displayChanged, this, [this] { runGuarded([&] { refreshState(); }); });
}

HtmlEditorPane::~HtmlEditorPane() = default;

void HtmlEditorPane::runGuarded(const std::function<void()> &work)
{
    // The pane is the parent under which platform::guarded runs each handler.
    platform::guarded(this, work);
}

QAction *HtmlEditorPane::makeAction(const QString &name, const QString &caption, EditorIcon icon,
                                    void (HtmlEditorPane::*work)())
{
    auto *action = new QAction(editorIcon(icon), caption, this);
    action->setObjectName(name);
    action->setToolTip(caption);
    // Calls the given member function on this pane when the action fires.
    connect(action, &QAction::triggered, this, [this, work] { runGuarded([&] { (this->*work)(); }); });
    return action;
}

QAction *HtmlEditorPane::makeCommand(const QString &name, const QString &caption, EditorIcon icon,
                                     Command command, bool toggle)
{
    auto *action = new QAction(editorIcon(icon), caption, this);
    action->setObjectName(name);
    action->setToolTip(caption);
    action->setCheckable(toggle);
    // Read back in refreshState to ask the editing area for this command's status.
    action->setProperty(kCommandProperty, int(command));
    connect(action, &QAction::triggered, this, [this, command] {
        runGuarded([&] {
            DHTMLSD->execute(command);
            // The button shows the command's state, not the click's toggle.
            refreshState();
        });
    });
    return action;
}

void HtmlEditorPane::buildActions()
{
    using I = EditorIcon;
    AClearAll = makeAction(u"AClearAll"_s, u"Очистить"_s, I::ClearAll, &HtmlEditorPane::AClearAllExecute);
    // Without the import option ImportHTML stays null; buildToolBars adds it only when it exists.
    if (m_options.import)
        ImportHTML = makeAction(u"ImportHTML"_s, u"Импортировать текст из файла"_s, I::Import,
                                &HtmlEditorPane::ImportHTMLExecute);
    SetCopy = makeCommand(u"SetCopy"_s, u"Копировать"_s, I::Copy, Command::Copy, false);
    SetCut = makeCommand(u"SetCut"_s, u"Вырезать"_s, I::Cut, Command::Cut, false);
    SetPaste = makeCommand(u"SetPaste"_s, u"Вставить"_s, I::Paste, Command::Paste, false);
    SetBold = makeCommand(u"SetBold"_s, u"Полужирный"_s, I::Bold, Command::Bold, true);
    SetItalic = makeCommand(u"SetItalic"_s, u"Курсив"_s, I::Italic, Command::Italic, true);
    SetUnder = makeCommand(u"SetUnder"_s, u"Подчеркнутый"_s, I::Underline, Command::Underline, true);
    SetNumber =
        makeCommand(u"SetNumber"_s, u"Нумерованный список"_s, I::NumberedList, Command::OrderedList, true);
    SetMarker =
        makeCommand(u"SetMarker"_s, u"Маркированный список"_s, I::BulletedList, Command::UnorderedList, true);
    SetLeft =
        makeCommand(u"SetLeft"_s, u"Выравнивание по левому краю"_s, I::AlignLeft, Command::JustifyLeft, true);
    SetCenter = makeCommand(u"SetCenter"_s, u"Выравнивание по центру"_s, I::AlignCenter,
                            Command::JustifyCenter, true);
    SetRight = makeCommand(u"SetRight"_s, u"Выравнивание по правому краю"_s, I::AlignRight,
                           Command::JustifyRight, true);
    SetTabLeft = makeCommand(u"SetTabLeft"_s, u"Уменьшить отступ"_s, I::Outdent, Command::Outdent, false);
    SetTabRight = makeCommand(u"SetTabRight"_s, u"Увеличить отступ"_s, I::Indent, Command::Indent, false);

    SetImage = makeAction(u"SetImage"_s, u"Вставить рисунок"_s, I::Picture, &HtmlEditorPane::SetImageExecute);
    PropImg = makeAction(u"PropImg"_s, u"Свойства рисунка"_s, I::PictureProperties,
                         &HtmlEditorPane::PropImgExecute);
    // Enabled only by refreshState, when an IMG element is the selected control.
    PropImg->setEnabled(false);
    SetLinkGoods = makeAction(u"SetLinkGoods"_s, u"Назначить ссылку на товар"_s, I::LinkGoods,
                              &HtmlEditorPane::SetLinkGoodsExecute);
    if (m_options.descriptionLink)
        SetLinkGoodsDescr =
            makeAction(u"SetLinkGoodsDescr"_s, u"Назначить ссылку на расширенное описание товара"_s,
                       I::LinkGoodsDescription, &HtmlEditorPane::SetLinkGoodsDescrExecute);
    SetLinkTopic = makeAction(u"SetLinkTopic"_s, u"Назначить ссылку на раздел"_s, I::LinkSection,
                              &HtmlEditorPane::SetLinkTopicExecute);
    SetLink = makeAction(u"SetLink"_s, u"Ссылка"_s, I::Link, &HtmlEditorPane::SetLinkExecute);
    SetLink->setCheckable(true);
    ASetStyle =
        makeAction(u"ASetStyle"_s, u"Установить стиль"_s, I::SetStyle, &HtmlEditorPane::ASetStyleExecute);
    AUnsetStyle =
        makeAction(u"AUnsetStyle"_s, u"Сбросить стиль"_s, I::UnsetStyle, &HtmlEditorPane::AUnsetStyleExecute);
    // Links wait for a selection; goods links also for the catalogue's picker.
    for (QAction *link : {SetLinkGoods, SetLinkGoodsDescr, SetLinkTopic, SetLink}) {
        if (link)
            link->setEnabled(false);
    }

    // The drop-down of SetImage's tool button, set in buildToolBars.
    PMHTMLImage = new QMenu(this);
    PMHTMLImage->setObjectName(u"PMHTMLImage"_s);
    PMHTMLImage->addAction(SetImage);
    PMHTMLImage->addAction(PropImg);
}

void HtmlEditorPane::buildToolBars()
{
    auto toolBar = [this](const QString &name) {
        auto *bar = new QToolBar(this);
        bar->setObjectName(name);
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setFloatable(false);
        bar->setMovable(false);
        return bar;
    };
    ToolBar1 = toolBar(u"ToolBar1"_s);
    ToolBar1->addAction(AClearAll);
    if (ImportHTML)
        ToolBar1->addAction(ImportHTML);
    ToolBar1->addSeparator();

    CBFont = new QComboBox(this);
    CBFont->setObjectName(u"CBFont"_s);
    CBFont->setEditable(true);
    CBFont->setInsertPolicy(QComboBox::NoInsert);
    CBFont->addItems({u"Arial"_s, u"Courier New"_s, u"Times New Roman"_s, u"Geneva"_s, u"Georgia"_s,
                      u"Helvetica"_s, u"Verdana"_s, u"Tahoma"_s});
    // Wide enough for the usual font list of a shop text ("Verdana, Arial,
    // sans-serif").
    CBFont->setMinimumContentsLength(26);
    CBFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The "Default Font" entry is passed on as an empty name.
    auto applyFont = [this] {
        runGuarded([&] {
            const QString name = CBFont->currentText();
            DHTMLSD->setFontName(name == u"Default Font"_s ? QString() : name);
        });
    };
    // A font applies both when picked from the list and when typed and confirmed with Enter.
    connect(CBFont, &QComboBox::textActivated, this, applyFont);
    connect(CBFont->lineEdit(), &QLineEdit::returnPressed, this, applyFont);
    ToolBar1->addWidget(CBFont);

    CBSize = new QComboBox(this);
    CBSize->setObjectName(u"CBSize"_s);
    // Entries 1 to 7: index i applies size i + 1, and the initial index 2 shows size 3.
    for (int size = 1; size <= 7; ++size)
        CBSize->addItem(QString::number(size));
    CBSize->setCurrentIndex(2);
    connect(CBSize, &QComboBox::activated, this,
            [this](int index) { runGuarded([&] { DHTMLSD->setFontSize(index + 1); }); });
    ToolBar1->addWidget(CBSize);
    ToolBar1->addSeparator();
    ToolBar1->addActions({SetCopy, SetCut, SetPaste});
    ToolBar1->addSeparator();
    ToolBar1->addActions({SetBold, SetItalic, SetUnder});
    ToolBar1->addSeparator();
    ToolBar1->addActions({SetNumber, SetMarker});
    ToolBar1->addSeparator();
    ToolBar1->addActions({SetLeft, SetCenter, SetRight});

    ToolBar2 = toolBar(u"ToolBar2"_s);
    ToolBar2->addAction(SetImage);
    // The tool button exists only after addAction, so the menu is attached here. With
    // MenuButtonPopup a click inserts a picture and the arrow opens the menu.
    if (QToolButton *picture = button(SetImage)) {
        picture->setMenu(PMHTMLImage);
        picture->setPopupMode(QToolButton::MenuButtonPopup);
    }
    ToolBar2->addSeparator();
    ToolBar2->addAction(SetLinkGoods);
    if (SetLinkGoodsDescr)
        ToolBar2->addAction(SetLinkGoodsDescr);
    ToolBar2->addAction(SetLinkTopic);
    ToolBar2->addAction(SetLink);
    ToolBar2->addSeparator();
    ToolBar2->addActions({SetTabLeft, SetTabRight});
    ToolBar2->addSeparator();

    CBColor = new platform::ColorBox(this);
    CBColor->setObjectName(u"CBColor"_s);
    connect(CBColor, &platform::ColorBox::colorChosen, this,
            [this](const QColor &color) { runGuarded([&] { DHTMLSD->setForeColor(color); }); });
    ToolBar2->addWidget(CBColor);
    ToolBar2->addWidget(new QLabel(u"   Стиль: "_s, this));
    CBStyle = new QComboBox(this);
    CBStyle->setObjectName(u"CBStyle"_s);
    CBStyle->setMinimumContentsLength(12);
    CBStyle->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ToolBar2->addWidget(CBStyle);
    ToolBar2->addActions({ASetStyle, AUnsetStyle});

    // The tool buttons carry the names the toggles have in the rest of the program.
    const std::pair<QAction *, const char16_t *> names[] = {
        {SetBold, u"TBBold"},       {SetItalic, u"TBItalic"},     {SetUnder, u"TBUnder"},
        {SetNumber, u"TBNumber"},   {SetMarker, u"TBMarker"},     {SetLeft, u"TBLeft"},
        {SetCenter, u"TBCenter"},   {SetRight, u"TBRight"},       {SetLink, u"TBLink"},
        {SetTabLeft, u"TBTabLeft"}, {SetTabRight, u"TBTabRight"},
    };
    // Each listed action was added to ToolBar1 or ToolBar2 above, so button() finds a tool button
    // for each.
    for (const auto &[action, name] : names)
        button(action)->setObjectName(QString::fromUtf16(name));
}

void HtmlEditorPane::buildContextMenu()
{
    PMDHTML = new QMenu(this);
    PMDHTML->setObjectName(u"PMDHTML"_s);
    PMDHTML->addActions({SetCopy, SetCut, SetPaste});
    PMDHTML->addSeparator();
    QMenu *format = PMDHTML->addMenu(u"Форматирование"_s);
    format->addActions({SetBold, SetItalic, SetUnder});
    QMenu *align = PMDHTML->addMenu(u"Выравнивание"_s);
    align->addActions({SetLeft, SetCenter, SetRight});
    QMenu *list = PMDHTML->addMenu(u"Список"_s);
    list->addActions({SetNumber, SetMarker});
    // The pane's own menu replaces the editing area's default one, popped up where the user asked.
    DHTMLSD->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DHTMLSD, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PMDHTML->popup(DHTMLSD->mapToGlobal(at)); });
}

// Looks in both tool bars; an action on neither gives nullptr.
QToolButton *HtmlEditorPane::button(QAction *action) const
{
    for (QToolBar *bar : {ToolBar1, ToolBar2}) {
        if (auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            return tool;
    }
    return nullptr;
}

void HtmlEditorPane::insertToolAction(int position, QAction *action)
{
    // A position past the end gives a null action from value(), and the new action is appended.
    ToolBar1->insertAction(ToolBar1->actions().value(position), action);
}

QString HtmlEditorPane::documentHtml()
{
    return DHTMLSD->documentHtml();
}

bool HtmlEditorPane::hasPage() const
{
    return DHTMLSD->hasPage();
}

void HtmlEditorPane::newDocument()
{
    DHTMLSD->newDocument();
}

void HtmlEditorPane::leaveSourceTab()
{
    // Switching back emits currentChanged, so PCDescChange applies the source text to the editor.
    if (PCDesc && PCDesc->currentIndex() == 1)
        PCDesc->setCurrentIndex(0);
}

void HtmlEditorPane::focusText()
{
    DHTMLSD->setFocus();
}

QSqlDatabase HtmlEditorPane::database() const
{
    // Each call runs openShopFolder on m_shop and then returns openShopDatabase's connection.
    core::openShopFolder(m_shop);
    return core::openShopDatabase(m_shop);
}

void HtmlEditorPane::attachStyleSheet()
{
    const QString path = QDir(m_shop.folder).filePath(u"HTMLStyle.css"_s);
    // A shop without its style sheet still edits; it only has no classes to offer.
    DHTMLSD->attachStyleSheet(QFileInfo(path).isFile() ? readText(path) : QString());
}

void HtmlEditorPane::refillStyles()
{
    CBStyle->clear();
    CBStyle->addItems(htmltext::classSelectors(DHTMLSD->styleSelectors()));
    // The first class is selected, or -1 when there is none, which ASetStyleExecute checks before
    // applying.
    CBStyle->setCurrentIndex(CBStyle->count() > 0 ? 0 : -1);
}

void HtmlEditorPane::loadText(const QString &stored)
{
    // The busy cursor lasts until the function returns.
    const platform::BusyCursor busy; // while a document is loaded, saved or imported
    if (PCDesc) {
        // Signals are blocked so the switch does not run PCDescChange, which would apply MHTML's
        // old text over the document being loaded.
        const QSignalBlocker blocker(PCDesc);
        PCDesc->setCurrentIndex(0);
    }
    // The fresh document is what an empty stored text leaves on screen.
    DHTMLSD->newDocument();
    if (!stored.isEmpty())
        DHTMLSD->setDocumentHtml(stored);
    attachStyleSheet();
    const QStringList addresses = DHTMLSD->pictureAddresses();
    const QStringList editing = htmltext::editingAddresses(addresses, m_shop.folder, m_options.storedForm);
    // The addresses are written only when the conversion changed some.
    if (editing != addresses)
        DHTMLSD->setPictureAddresses(editing);
    // Local files the stored text names outside "Files" are not the user's
    // choice in this editing: saving leaves their addresses as they are.
    m_notCopied = htmltext::outsideAddresses(editing, m_shop.folder, m_options.storedForm);
    // The classes are read after attachStyleSheet, since they come from the shop's style sheet.
    refillStyles();
    refreshState();
}

void HtmlEditorPane::rewriteAddresses(const htmltext::AddressRewrite &rewrite, const QStringList &before)
{
    // Only a changed list is written back; the failures are shown together, one per line.
    if (rewrite.addresses != before)
        DHTMLSD->setPictureAddresses(rewrite.addresses);
    if (!rewrite.failures.isEmpty())
        platform::Messages::error(this, rewrite.failures.join(u'\n'));
}

QString HtmlEditorPane::storedText()
{
    // Unapplied edits in the HTML tab are applied first, so they are what gets saved. The blocker
    // keeps PCDescChange from applying them a second time.
    if (PCDesc && PCDesc->currentIndex() == 1) {
        const QSignalBlocker blocker(PCDesc);
        PCDesc->setCurrentIndex(0);
        applySource();
    }
    const platform::BusyCursor busy; // while a document is loaded, saved or imported
    const QStringList editing = DHTMLSD->pictureAddresses();
    const htmltext::AddressRewrite stored =
        htmltext::storedAddresses(database(), m_shop.folder, m_options.storedForm, editing, m_notCopied);
    rewriteAddresses(stored, editing);
    // The body is read while the stored addresses are in place, before the editing ones are
    // restored.
    const QString body = DHTMLSD->bodyHtml();
    // The editor goes on showing the pictures from "Files", copies included, so
    // a second save neither copies them again nor loses them.
    const QStringList shown =
        htmltext::editingAddresses(stored.addresses, m_shop.folder, m_options.storedForm);
    if (shown != stored.addresses)
        DHTMLSD->setPictureAddresses(shown);
    // Text that isEmptyText judges empty is saved as an empty string.
    return htmltext::isEmptyText(body) ? QString() : body;
}

void HtmlEditorPane::refreshState()
{
    const HtmlEditArea::State state = DHTMLSD->state();
    using htmltext::isCommandEnabled;
    using htmltext::isCommandPressed;

    // A control selection that is not an IMG leaves PropImg as it was. While a picture is
    // selected, indenting and colour are off.
    if (state.selectionType != HtmlEditArea::SelectionType::Control)
        PropImg->setEnabled(false);
    else if (state.tag == u"IMG"_s)
        PropImg->setEnabled(true);
    for (QAction *action : {SetTabLeft, SetTabRight})
        action->setEnabled(!PropImg->isEnabled());
    CBColor->setEnabled(!PropImg->isEnabled());

    for (QAction *action : {SetCopy, SetCut, SetPaste, SetBold, SetItalic, SetUnder, SetNumber, SetMarker,
                            SetLeft, SetCenter, SetRight}) {
        // The command comes from the property makeCommand stored on the action.
        const int status = state.status(Command(action->property(kCommandProperty).toInt()));
        action->setEnabled(isCommandEnabled(status));
        if (action->isCheckable())
            action->setChecked(isCommandPressed(status));
    }

    const int fontStatus = state.status(Command::FontName);
    CBFont->setEnabled(isCommandEnabled(fontStatus));
    if (isCommandEnabled(fontStatus)) {
        CBFont->setEditText(state.fontName);
        // A long list shows its beginning, the font that applies.
        CBFont->lineEdit()->setCursorPosition(0);
    }
    const int sizeStatus = state.status(Command::FontSize);
    CBSize->setEnabled(isCommandEnabled(sizeStatus));
    if (isCommandEnabled(sizeStatus))
        CBSize->setCurrentIndex(htmltext::fontSizeEntry(state.fontSize));

    const int linkStatus = state.status(Command::Hyperlink);
    const bool links = isCommandEnabled(linkStatus);
    SetLink->setEnabled(links);
    SetLink->setChecked(isCommandPressed(linkStatus));
    // A section link needs only the Hyperlink command to be enabled.
    SetLinkTopic->setEnabled(links);
    // Goods links need the catalogue's picker, which the host hands over.
    const bool goods = links && bool(m_pickGoods);
    SetLinkGoods->setEnabled(goods);
    if (SetLinkGoodsDescr)
        SetLinkGoodsDescr->setEnabled(goods);
}

void HtmlEditorPane::AClearAllExecute()
{
    if (!platform::Messages::askWarningYesNo(this, u"Действительно очистить все содержимое?"_s))
        return;
    DHTMLSD->newDocument();
    // As in loadText and applySource, the style sheet is attached again after a new document.
    attachStyleSheet();
}

void HtmlEditorPane::ImportHTMLExecute()
{
    // The warning is asked only when the current body is not empty.
    if (!htmltext::isEmptyText(DHTMLSD->bodyHtml()) &&
        !platform::Messages::askWarningYesNo(this, u"Внимание! Текущий текст будет уничтожен! Продолжить?"_s))
        return;
    const QString path = chooseHtmlFile(this);
    if (path.isEmpty())
        return;
    // readText throws before the document is touched, so a file that is too large or unreadable
    // leaves the current text.
    const QString text = readText(path);
    const platform::BusyCursor busy; // while a document is loaded, saved or imported
    DHTMLSD->setDocumentHtml(text);
    attachStyleSheet();
    const QStringList addresses = DHTMLSD->pictureAddresses();
    const htmltext::AddressRewrite rewrite =
        htmltext::importedAddresses(database(), m_shop.folder, QFileInfo(path).absolutePath(), addresses);
    rewriteAddresses(rewrite, addresses);
    // A picture the import refused (a private file named by the imported text)
    // keeps its address when the text is saved: it is never copied in.
    m_notCopied = htmltext::outsideAddresses(rewrite.addresses, m_shop.folder, m_options.storedForm);
    // Emitted only after the text, its style sheet and its picture addresses are all in place.
    emit imported();
}

void HtmlEditorPane::SetImageExecute()
{
    const QString path = chooseHtmlImage(this);
    if (path.isEmpty())
        return;
    // A file that is no picture, or a copy that fails, throws: nothing is inserted.
    const QString copy = htmltext::copyPictureIn(database(), m_shop.folder, path);
    // The tag is given the copy's editing address, the same kind of address loadText produces.
    DHTMLSD->replaceSelection(htmltext::pictureTag(htmltext::editingUrl(copy)));
}

void HtmlEditorPane::PropImgExecute()
{
    // Properties are edited only while a control is selected and it is a picture.
    if (DHTMLSD->state().selectionType != HtmlEditArea::SelectionType::Control)
        return;
    const std::optional<HtmlEditArea::PictureAttributes> picture = DHTMLSD->selectedPicture();
    if (!picture)
        return;
    // The kept dialog is reused; only an accepted dialog writes its attributes back.
    TFPropImage *dialog = TFPropImage::kept(m_kept);
    dialog->setPicture(*picture);
    if (platform::Messages::runModal(dialog) != QDialog::Accepted)
        return;
    DHTMLSD->setSelectedPicture(dialog->picture());
}

void HtmlEditorPane::SetLinkExecute()
{
    // A caret alone has nothing to become a link: the browser would insert the
    // address itself as the link's text.
    if (DHTMLSD->state().selectionType != HtmlEditArea::SelectionType::Text) {
        // SetLink is checkable, so a click toggles it; refreshState puts its check back to the
        // Hyperlink command's state.
        refreshState();
        return;
    }
    const QString address = askLinkAddress(this);
    // An empty address means the user gave none, and no link is made.
    if (!address.isEmpty())
        DHTMLSD->createLink(address);
    refreshState();
}

bool HtmlEditorPane::linkAllowed()
{
    // Only over selected text that is no link yet.
    return DHTMLSD->state().status(Command::Hyperlink) == htmltext::StatusEnabled;
}

QString HtmlEditorPane::shopAddress() const
{
    // The address alone: a user name and password typed into it stay in the
    // keyring and never reach a published text.
    return core::channel::ShopConnectionStore::shopAddress(m_shop.folder);
}

QString HtmlEditorPane::linkPrefix() const
{
    // Absolute links get the shop's address; relative ones get an empty one.
    return htmltext::linkPrefix(m_absoluteLinks, m_absoluteLinks ? shopAddress() : QString());
}

void HtmlEditorPane::SetLinkTopicExecute()
{
    if (!linkAllowed())
        return;
    TFTopicSelect *picker = TFTopicSelect::kept(m_kept);
    // No section chosen, or no link row found for it, and no link is made.
    const auto section = picker->choose(database());
    if (!section)
        return;
    if (const auto row = htmltext::readSectionLinkRow(database(), section->id))
        DHTMLSD->createLink(htmltext::sectionLink(*row, linkPrefix()));
}

void HtmlEditorPane::SetLinkGoodsExecute()
{
    if (!m_pickGoods || !linkAllowed())
        return;
    // An id of 0 means nothing was chosen.
    const qint64 id = m_pickGoods(this);
    if (id == 0)
        return;
    if (const auto row = htmltext::readGoodsLinkRow(database(), id))
        DHTMLSD->createLink(htmltext::goodsLink(*row, linkPrefix()));
}

void HtmlEditorPane::SetLinkGoodsDescrExecute()
{
    if (!m_pickGoods || !linkAllowed())
        return;
    const qint64 id = m_pickGoods(this);
    if (id == 0)
        return;
    if (const auto row = htmltext::readGoodsLinkRow(database(), id))
        DHTMLSD->createLink(htmltext::goodsDescriptionLink(*row, m_absoluteLinks,
                                                           m_absoluteLinks ? shopAddress() : QString()));
}

void HtmlEditorPane::ASetStyleExecute()
{
    // A style applies only with a class selected in CBStyle and text selected in the editor.
    if (CBStyle->currentIndex() < 0 || DHTMLSD->state().selectionType != HtmlEditArea::SelectionType::Text)
        return;
    // The selected HTML is replaced by itself wrapped in a span of the chosen class.
    DHTMLSD->replaceSelection(htmltext::styleSpan(CBStyle->currentText(), DHTMLSD->selectionHtml()));
}

void HtmlEditorPane::AUnsetStyleExecute()
{
    DHTMLSD->removeSpan();
}

void HtmlEditorPane::applySource()
{
    const QString text = MHTML->toPlainText();
    // An empty source gives a blank document rather than an empty one set as HTML.
    if (text.isEmpty())
        DHTMLSD->newDocument();
    else
        DHTMLSD->setDocumentHtml(text);
    attachStyleSheet();
}

void HtmlEditorPane::PCDescChange(int index)
{
    // Without a source tab there is no HTML text to exchange.
    if (!MHTML)
        return;
    // Entering tab 1 shows the body's HTML; any other tab applies the source text back to the
    // editor.
    if (index == 1)
        MHTML->setPlainText(DHTMLSD->bodyHtml());
    else
        applySource();
}

} // namespace core::htmleditor
