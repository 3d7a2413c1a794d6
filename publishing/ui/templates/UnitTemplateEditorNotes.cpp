// The notes pane of the template editor: HTML notes per template, read-only
// until Ctrl+Shift+F10 shows the formatting tool bar.
#include "publishing/ui/templates/UnitTemplateEditor.h"

#include "platform/ui/ColorBox.h"
#include "platform/ui/MessageService.h"
#include "publishing/templates/TemplateNotes.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QIcon>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace publishing::templates;

namespace publishing {

namespace {

// Left margin added or removed per indent step, in the text document's margin units; the indent
// lambda never lets the margin go below 0.
constexpr qreal kIndentStep = 10;

// The desktop theme's picture when it has one, else a short sign.
QAction *formatAction(QToolBar *bar, const QString &name, const QString &text, const QString &tip,
                      bool checkable, const QString &themeIcon = {})
{
    // An empty theme name and an icon the theme lacks both leave the action as text only, showing
    // the short sign.
    const QIcon icon = themeIcon.isEmpty() ? QIcon() : QIcon::fromTheme(themeIcon);
    QAction *a = icon.isNull() ? bar->addAction(text) : bar->addAction(icon, text);
    a->setObjectName(name);
    a->setToolTip(tip);
    a->setCheckable(checkable);
    return a;
}

} // namespace

void TFTemplateEditor::buildNotes(QWidget *parent)
{
    auto *layout = new QVBoxLayout(parent);
    TBNotes = new QToolBar(parent);
    TBNotes->setObjectName(u"TBNotes"_s);
    TBNotes->setIconSize(QSize(16, 16));
    RENotes = new QTextEdit(parent);
    RENotes->setObjectName(u"RENotes"_s);
    RENotes->setReadOnly(true);
    RENotes->setAcceptRichText(true);
    layout->addWidget(TBNotes);
    layout->addWidget(RENotes, 1);
    // The tool bar starts hidden and the editor starts read-only; ToggleNotesEditing switches both
    // together.
    TBNotes->hide();

    QAction *save = TBNotes->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), u"Сохранить"_s);
    save->setObjectName(u"ASaveNote"_s);
    connect(save, &QAction::triggered, this, &TFTemplateEditor::SaveNote);
    TBNotes->addSeparator();
    connect(formatAction(TBNotes, u"ACopyNote"_s, u"Коп."_s, u"Копировать"_s, false, u"edit-copy"_s),
            &QAction::triggered, RENotes, &QTextEdit::copy);
    connect(formatAction(TBNotes, u"ACutNote"_s, u"Выр."_s, u"Вырезать"_s, false, u"edit-cut"_s),
            &QAction::triggered, RENotes, &QTextEdit::cut);
    connect(formatAction(TBNotes, u"APasteNote"_s, u"Вст."_s, u"Вставить"_s, false, u"edit-paste"_s),
            &QAction::triggered, RENotes, &QTextEdit::paste);
    TBNotes->addSeparator();

    m_fontSize = new QComboBox(TBNotes);
    m_fontSize->setObjectName(u"CBFontSize"_s);
    // The item data is the point size itself, so notesFormatChanged can look a size up with
    // findData.
    for (int size = 1; size <= 20; ++size)
        m_fontSize->addItem(QString::number(size), size);
    TBNotes->addWidget(m_fontSize);
    // activated fires only on a user's choice, not when notesFormatChanged sets the index, so
    // following the cursor never changes the text's size.
    connect(m_fontSize, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat format;
        format.setFontPointSize(m_fontSize->itemData(index).toInt());
        RENotes->mergeCurrentCharFormat(format);
    });
    m_color = new platform::ColorBox(TBNotes);
    m_color->setObjectName(u"CBColor"_s);
    m_color->setMaximumWidth(150);
    TBNotes->addWidget(m_color);
    connect(m_color, &platform::ColorBox::colorChosen, this, [this](const QColor &color) {
        QTextCharFormat format;
        format.setForeground(color);
        RENotes->mergeCurrentCharFormat(format);
    });
    TBNotes->addSeparator();

    m_bold = formatAction(TBNotes, u"ABold"_s, u"Ж"_s, u"Полужирный"_s, true, u"format-text-bold"_s);
    m_italic = formatAction(TBNotes, u"AItalic"_s, u"К"_s, u"Курсив"_s, true, u"format-text-italic"_s);
    m_underline =
        formatAction(TBNotes, u"AUnderline"_s, u"Ч"_s, u"Подчеркнутый"_s, true, u"format-text-underline"_s);
    QFont boldFont = font();
    boldFont.setBold(true);
    m_bold->setFont(boldFont);
    QFont italicFont = font();
    italicFont.setItalic(true);
    m_italic->setFont(italicFont);
    QFont underlineFont = font();
    underlineFont.setUnderline(true);
    m_underline->setFont(underlineFont);
    // triggered comes only from user action, not from setChecked, so notesFormatChanged can update
    // these checks without reformatting the text.
    connect(m_bold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        RENotes->mergeCurrentCharFormat(format);
    });
    connect(m_italic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        RENotes->mergeCurrentCharFormat(format);
    });
    connect(m_underline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        RENotes->mergeCurrentCharFormat(format);
    });
    TBNotes->addSeparator();

    // The group makes the three alignment actions exclusive, so only one is checked at a time.
    auto *alignment = new QActionGroup(this);
    m_left = formatAction(TBNotes, u"ALeft"_s, u"◧"_s, u"По левому краю"_s, true, u"format-justify-left"_s);
    m_centre = formatAction(TBNotes, u"ACenter"_s, u"◫"_s, u"По центру"_s, true, u"format-justify-center"_s);
    m_right =
        formatAction(TBNotes, u"ARight"_s, u"◨"_s, u"По правому краю"_s, true, u"format-justify-right"_s);
    for (QAction *a : {m_left, m_centre, m_right})
        alignment->addAction(a);
    // AlignAbsolute keeps left and right literal in right-to-left text.
    connect(m_left, &QAction::triggered, this,
            [this] { RENotes->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(m_centre, &QAction::triggered, this, [this] { RENotes->setAlignment(Qt::AlignHCenter); });
    connect(m_right, &QAction::triggered, this,
            [this] { RENotes->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    TBNotes->addSeparator();

    m_bullet = formatAction(TBNotes, u"ABullet"_s, u"•"_s, u"Маркированный список"_s, true,
                            u"format-list-unordered"_s);
    connect(m_bullet, &QAction::triggered, this, [this](bool on) {
        QTextCursor cursor = RENotes->textCursor();
        if (on) {
            cursor.createList(QTextListFormat::ListDisc);
        } else if (QTextList *list = cursor.currentList()) {
            // After the block leaves the list, its indent is set back to 0 so the former item
            // lines up with plain text.
            list->remove(cursor.block());
            QTextBlockFormat format = cursor.blockFormat();
            format.setIndent(0);
            cursor.setBlockFormat(format);
        }
    });
    // Example: a left margin of 5 outdented by 10 becomes 0, not -5.
    const auto indent = [this](qreal by) {
        QTextCursor cursor = RENotes->textCursor();
        QTextBlockFormat format = cursor.blockFormat();
        format.setLeftMargin(std::max<qreal>(0, format.leftMargin() + by));
        cursor.setBlockFormat(format);
    };
    connect(
        formatAction(TBNotes, u"AIndent"_s, u"⇥"_s, u"Увеличить отступ"_s, false, u"format-indent-more"_s),
        &QAction::triggered, this, [indent] { indent(kIndentStep); });
    connect(
        formatAction(TBNotes, u"AOutdent"_s, u"⇤"_s, u"Уменьшить отступ"_s, false, u"format-indent-less"_s),
        &QAction::triggered, this, [indent] { indent(-kIndentStep); });

    connect(RENotes, &QTextEdit::currentCharFormatChanged, this, &TFTemplateEditor::notesFormatChanged);
    connect(RENotes, &QTextEdit::cursorPositionChanged, this, &TFTemplateEditor::notesCursorMoved);

    // The shortcut has window context, so it works whichever pane has focus.
    auto *toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), this);
    toggle->setContext(Qt::WindowShortcut);
    connect(toggle, &QShortcut::activated, this, &TFTemplateEditor::ToggleNotesEditing);
}

void TFTemplateEditor::ToggleNotesEditing()
{
    // Read-only now means editing starts: the pane becomes editable and the tool bar shows. The
    // same keys reverse both.
    const bool editing = RENotes->isReadOnly();
    RENotes->setReadOnly(!editing);
    TBNotes->setVisible(editing);
}

void TFTemplateEditor::notesFormatChanged(const QTextCharFormat &format)
{
    // A point size of 0 means the character format sets none, so the document's default size is
    // shown. Example: the default Arial 10 selects item 10; a size of 24 is not in the list, so
    // findData gives -1 and the box shows nothing.
    const int size = qRound(format.fontPointSize() > 0 ? format.fontPointSize()
                                                       : RENotes->document()->defaultFont().pointSizeF());
    m_fontSize->setCurrentIndex(m_fontSize->findData(size));
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    // The colour box's signals are blocked while it follows the text, so any colorChosen it emits
    // is not merged back into the selection.
    const QSignalBlocker quiet(m_color);
    // No foreground brush means the text has no colour of its own, and the box shows black.
    m_color->setColor(format.foreground().style() == Qt::NoBrush ? QColor(Qt::black)
                                                                 : format.foreground().color());
}

void TFTemplateEditor::notesCursorMoved()
{
    const Qt::Alignment align = RENotes->alignment();
    m_left->setChecked(align & Qt::AlignLeft);
    m_centre->setChecked(align & Qt::AlignHCenter);
    m_right->setChecked(align & Qt::AlignRight);
    m_bullet->setChecked(RENotes->textCursor().currentList() != nullptr);
}

void TFTemplateEditor::showNote(const QString &shownPath, const std::optional<QString> &name)
{
    // The path shows first and stays when there is no note to read.
    RENotes->setPlainText(shownPath);
    m_noteName = name;
    if (name) {
        if (const std::optional<QString> html = readNote(*name))
            RENotes->setHtml(*html);
    }
    // Loading a note is not an edit; the flag is cleared so askSaveNote does not offer to save it.
    RENotes->document()->setModified(false);
}

void TFTemplateEditor::showRootNote()
{
    askSaveNote();
    // The root note's name also serves as its shown path.
    showNote(kRootNote.toString(), kRootNote.toString());
}

void TFTemplateEditor::askSaveNote()
{
    // Nothing is asked when no note name is set, since there is no file to save to.
    if (m_noteName && RENotes->document()->isModified() &&
        platform::Messages::show(this, platform::MessageKind::WarningYesNo, u"Сохранить изменения?"_s,
                                 u"Внимание"_s) == platform::Answer::Yes)
        SaveNote();
}

void TFTemplateEditor::SaveNote()
{
    // A note that cannot be written is let go: the notes are a help, not data.
    if (m_noteName)
        writeNote(*m_noteName, RENotes->toHtml());
    // The flag is cleared even with no note name, so the question is not asked again for the same
    // text.
    RENotes->document()->setModified(false);
}

} // namespace publishing
