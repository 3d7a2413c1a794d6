/*
 * Dialog for editing a report template's source next to a live preview of it. open() stores the
 * template path and the report data, loads the source, lists the available tags and fills the
 * preview. BPreviewClick() fills the template with the data and hands the result to a ReportPage;
 * a template error is shown in a red label instead, with the cursor moved to the failing line.
 * BSaveClick() writes the source and then refreshes the preview. done() asks about unsaved edits
 * before the dialog closes, and saved() lets the caller know whether any save succeeded since
 * open().
 */
#include "platform/ui/web/WebReportEditor.h"

#include "platform/ReportTemplate.h"
#include "platform/SaveFile.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/web/ReportPage.h"
#include "platform/ui/web/WebView.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Also the start of the window title; open() appends the template's file name to it.
const QString kEditorCaption = u"Редактор шаблона отчета"_s;
// Role that holds the text a double-click inserts; group headers never set it, so
// TVFieldsDblClick() ignores them.
constexpr int kTagRole = Qt::UserRole;

// Makes a child item of parent that shows text, and stores tag both under kTagRole and as the
// item's tooltip.
QTreeWidgetItem *tagItem(QTreeWidgetItem *parent, const QString &text, const QString &tag)
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kTagRole, tag);
    item->setToolTip(0, tag);
    return item;
}

// Lists one data set under parent: its fields, its aliases and, recursively, the detail sets of
// its rows. The set's own tag is a section pair, with the opening tag and the closing tag on
// separate lines.
void listSet(QTreeWidgetItem *parent, const ReportDataSet &set, const ReportDataSet *rowSample)
{
    const QString name = set.names.value(0);
    QStringList also = set.names.mid(1);
    // The first name is shown first and the others go in parentheses; for example, names
    // {"Orders", "O"} show as "Orders (O)".
    auto *setItem = tagItem(parent, also.isEmpty() ? name : name + u" ("_s + also.join(u", "_s) + u')',
                            u"{{#"_s + name + u"}}\n{{/"_s + name + u"}}"_s);
    for (const QString &field : set.fields)
        tagItem(setItem, field, u"{{"_s + field + u"}}"_s);
    // An alias is shown as "alias = field" and inserts {{alias}}.
    for (const auto &[alias, field] : set.fieldAliases)
        tagItem(setItem, alias + u" = "_s + field, u"{{"_s + alias + u"}}"_s);
    // The detail sets of a row, as the first row shows them.
    if (rowSample && !rowSample->rows.empty()) {
        // Only the first row is sampled, so a detail set that appears only on later rows is not
        // listed; each detail set is then its own sample for the next level down.
        for (const ReportDataSet &detail : rowSample->rows.front().details)
            listSet(setItem, detail, &detail);
    }
}

} // namespace

// Builds the source editor on the left, with the tag tree above the error label and preview on the
// right, and the Preview, Save and Close buttons below.
WebReportEditor::WebReportEditor(QWidget *parent) : ReportEditor(parent)
{
    setObjectName(u"ReportEditor"_s);
    setWindowTitle(kEditorCaption);
    resize(1100, 760);
    DialogSkeleton skeleton(this);

    auto *split = new QSplitter(Qt::Horizontal, this);
    MSource = new QPlainTextEdit(split);
    MSource->setObjectName(u"MSource"_s);
    MSource->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab types a tab character into the template instead of moving focus.
    MSource->setTabChangesFocus(false);
    auto *side = new QSplitter(Qt::Vertical, split);
    TVFields = new QTreeWidget(side);
    TVFields->setObjectName(u"TVFields"_s);
    TVFields->setHeaderLabel(u"Поля и переменные (двойной щелчок вставляет)"_s);
    auto *previewBox = new QWidget(side);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    LError = new QLabel(previewBox);
    LError->setObjectName(u"LError"_s);
    LError->setWordWrap(true);
    LError->setStyleSheet(u"color: #a00000"_s);
    // Stays hidden until BPreviewClick() catches a template error.
    LError->hide();
    WBPreview = newWebView(previewBox);
    WBPreview->setObjectName(u"WBPreview"_s);
    // The ReportPage is parented to the view, so it is destroyed along with it.
    m_page = new ReportPage(WBPreview);
    WBPreview->setPage(m_page);
    previewLayout->addWidget(LError);
    previewLayout->addWidget(WBPreview, 1);
    side->addWidget(TVFields);
    side->addWidget(previewBox);
    side->setSizes({300, 400});
    split->addWidget(MSource);
    split->addWidget(side);
    // The source editor takes 3 parts of extra width and the side column takes 2.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    skeleton.body()->addWidget(split, 1);

    QPushButton *preview = skeleton.addButton(u"Просмотр"_s, ButtonRole::Leading, u"BPreview"_s);
    QPushButton *save = skeleton.addButton(u"Сохранить"_s, ButtonRole::Plain, u"BSave"_s);
    skeleton.addButton(u"Закрыть"_s, ButtonRole::Cancel, u"BClose"_s);
    connect(preview, &QPushButton::clicked, this, [this] { guarded(this, [this] { BPreviewClick(); }); });
    connect(save, &QPushButton::clicked, this, [this] { BSaveClick(); });
    // A double-click inserts the item's tag at the cursor in the source.
    connect(TVFields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { TVFieldsDblClick(item); });
}

WebReportEditor::~WebReportEditor() = default;

// Loads the template, or starts with empty text when no file exists at the path yet. It also
// resets the saved flag, hides any earlier error, rebuilds the tag tree and fills the preview.
void WebReportEditor::open(const QString &templatePath, ReportData data)
{
    m_path = templatePath;
    m_data = std::move(data);
    m_saved = false;
    setWindowTitle(kEditorCaption + u" - "_s + QFileInfo(templatePath).fileName());
    MSource->setPlainText(QFileInfo::exists(templatePath) ? readReportTemplate(templatePath) : QString());
    // Marked unmodified, so done() asks only about edits made after opening.
    MSource->document()->setModified(false);
    LError->hide();
    listFields();
    BPreviewClick();
}

// Rebuilds the tag tree from m_data: variables, data sets and, when the data has any, the parts
// that can be hidden, each inserting a section pair.
void WebReportEditor::listFields()
{
    TVFields->clear();
    auto *variables = new QTreeWidgetItem(TVFields, {u"Переменные"_s});
    for (const auto &[name, value] : m_data.variables)
        tagItem(variables, name + u" = "_s + value, u"{{"_s + name + u"}}"_s);
    auto *sets = new QTreeWidgetItem(TVFields, {u"Наборы данных"_s});
    for (const ReportDataSet &set : m_data.sets)
        listSet(sets, set, &set);
    if (!m_data.objects.isEmpty()) {
        auto *parts = new QTreeWidgetItem(TVFields, {u"Скрываемые части"_s});
        for (const auto &[name, shown] : m_data.objects)
            tagItem(parts, name, u"{{#"_s + name + u"}}\n{{/"_s + name + u"}}"_s);
    }
    variables->setExpanded(true);
    sets->setExpanded(true);
}

void WebReportEditor::TVFieldsDblClick(QTreeWidgetItem *item)
{
    const QString tag = item ? item->data(0, kTagRole).toString() : QString();
    if (tag.isEmpty())
        return;
    // Replaces any selected text with the tag.
    MSource->textCursor().insertText(tag);
    MSource->setFocus();
}

// Fills the current source with m_data and shows the result, resolving the page against the
// template's folder. Only ReportTemplateError is caught here; any other exception goes to the
// caller.
void WebReportEditor::BPreviewClick()
{
    try {
        QString page = fillReportTemplate(MSource->toPlainText(), m_data);
        LError->hide();
        markReportSections(page);
        m_page->showFilled(page, QFileInfo(m_path).absolutePath());
    } catch (const ReportTemplateError &error) {
        // Shown beside the source, the cursor on the line at fault: the user is
        // in the middle of editing, a message box would only get in the way.
        LError->setText(error.message());
        LError->show();
        if (error.line() > 0) {
            QTextCursor cursor(MSource->document()->findBlockByNumber(error.line() - 1));
            MSource->setTextCursor(cursor);
        }
    }
}

// Creates the template's folder when needed and writes the source through QSaveFile, so a failed
// write leaves any earlier file intact. It returns guarded()'s result, which done() uses to decide
// whether to stay open.
bool WebReportEditor::BSaveClick()
{
    return guarded(this, [this] {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(folder))
            throw Failure(u"Не удается создать папку "_s + QDir::toNativeSeparators(folder));
        QSaveFile file(m_path);
        const QByteArray bytes = MSource->toPlainText().toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !platform::commitSaveFile(file))
            throw Failure(u"Не удается сохранить шаблон "_s + QDir::toNativeSeparators(m_path) + u": "_s +
                          file.errorString());
        // Clearing the flag stops done() from asking again about text that is already saved.
        MSource->document()->setModified(false);
        m_saved = true;
        BPreviewClick();
    });
}

// Closes the dialog only after unsaved edits are settled: Yes saves and stays open if the save
// fails, No drops the edits, and any other answer keeps the dialog open.
void WebReportEditor::done(int result)
{
    if (MSource->document()->isModified()) {
        switch (Messages::askYesNoCancel(this, u"Сохранить изменения в шаблоне отчета?"_s)) {
        case Answer::Yes:
            if (!BSaveClick())
                return;
            break;
        case Answer::No:
            // The flag is cleared so a later done() on the same dialog does not ask again.
            MSource->document()->setModified(false);
            break;
        default:
            return;
        }
    }
    QDialog::done(result);
}

} // namespace platform
