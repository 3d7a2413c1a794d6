/*
 * Dialog that sends the SQL text typed into the editor to the storefront's terminal script and
 * shows the returned rows in a grid, with record, field and cell counts in a status bar under it.
 * The constructor builds a vertical splitter of editor and result pane, then borrows the server
 * button, progress bar and close button from a storefront footer. Each programmatic show runs
 * FormShow, which takes the channel, enables the buttons and clears the previous result. BRunClick
 * sends synchronously with Run and Close disabled, then either reports a plain execution or reads
 * the reply bytes into the model under a long job. done() refuses to close while Close is disabled
 * and otherwise clears the result through FormClose.
 */
#include "publishing/ui/terminal/UnitTerminal.h"

#include "core/channel/ui/StorefrontFooter.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "publishing/terminal/TerminalResult.h"
#include "publishing/ui/StorefrontRequest.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using publishing::terminal::TerminalResultModel;

namespace publishing {

namespace {

const QString kScript = u"/admin/terminal.php"_s;
// Column width in pixels, used both as the header's default section size and again for each column
// after every loaded result.
constexpr int kColumnWidth = 80;

// Builds a margin-free column with a caption above the content; the caption's buddy is the
// content, so its mnemonic focuses it. The content takes all the stretch and the optional extra
// widget sits below it at its natural height.
QWidget *labelled(QWidget *parent, const QString &label, QWidget *content, QWidget *extra = nullptr)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(label, box);
    caption->setBuddy(content);
    layout->addWidget(caption);
    layout->addWidget(content, 1);
    if (extra)
        layout->addWidget(extra);
    return box;
}

} // namespace

TFTerminal::TFTerminal(QWidget *parent, const core::StorefrontServices &storefront)
    : QDialog(parent), m_storefront(storefront)
{
    setObjectName(u"FTerminal"_s);
    setWindowTitle(u"Терминал базы данных"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    auto *skeleton = new platform::DialogSkeleton(this);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);

    // The editor's height is bounded to 50–300 so the splitter cannot let it crowd out the grid;
    // Tab moves focus instead of inserting a tab character.
    MSQL = new QPlainTextEdit(splitter);
    MSQL->setObjectName(u"MSQL"_s);
    MSQL->setMinimumHeight(50);
    MSQL->setMaximumHeight(300);
    MSQL->setTabChangesFocus(true);
    QFont mono(u"Courier New"_s, 10);
    mono.setStyleHint(QFont::Monospace);
    MSQL->setFont(mono);
    splitter->addWidget(labelled(splitter, u"SQL-запрос к базе данных на сервере"_s, MSQL));

    DBGrid = new core::DataGrid(splitter);
    DBGrid->setObjectName(u"DBGrid"_s);
    // The model is parented to the grid, so it is deleted along with it.
    m_model = new TerminalResultModel(DBGrid);
    // The shared grid's look (titles, row height, read-only, the selection
    // keys) over a model of its own: the result never was a local table.
    DBGrid->setModel(m_model);
    DBGrid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);

    SBResult = new QStatusBar(this);
    SBResult->setObjectName(u"SBResult"_s);
    SBResult->setSizeGripEnabled(false);
    LRecords = new QLabel(SBResult);
    LRecords->setObjectName(u"LRecords"_s);
    LFields = new QLabel(SBResult);
    LFields->setObjectName(u"LFields"_s);
    LCells = new QLabel(SBResult);
    LCells->setObjectName(u"LCells"_s);
    // Three status panels, each at least 140 px wide; showCounts fills their text.
    for (QLabel *panel : {LRecords, LFields, LCells}) {
        panel->setMinimumWidth(140);
        SBResult->addWidget(panel);
    }
    auto *resultBox = new QWidget(splitter);
    auto *resultLayout = new QVBoxLayout(resultBox);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->setSpacing(0);
    resultLayout->addWidget(DBGrid, 1);
    resultLayout->addWidget(SBResult);
    splitter->addWidget(labelled(splitter, u"Результат выполнения запроса"_s, resultBox));
    // Only the result pane grows when the dialog is resized; the starting split is 110 px for the
    // editor and 400 for the result.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({110, 400});
    skeleton->body()->addWidget(splitter, 1);

    auto *footer = new core::channel::StorefrontFooter(m_storefront, {.plainClose = true}, this);
    skeleton->body()->addWidget(footer);
    TBServer = footer->serverButton();
    // The rows of a result load under the footer's bar.
    PBLoad = footer->bar();
    PBLoad->setTextVisible(false);
    BRun = skeleton->addButton(u"Выполнить"_s, platform::ButtonRole::Plain, u"BRun"_s);
    footer->addButton(BRun);
    BClose = footer->closeButton();
    connect(footer, &core::channel::StorefrontFooter::closeClicked, this, &QDialog::reject);
    connect(BRun, &QPushButton::clicked, this, [this] { BRunClick(); });
    // Fills the panels before the first show; while the model has no columns they show their
    // captions without numbers.
    showCounts();
    resize(760, 560);
}

TFTerminal::~TFTerminal() = default;

void TFTerminal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only programmatic shows reset the dialog; a spontaneous show from the window system, such as
    // restoring a minimized window, keeps the current result.
    if (!event->spontaneous())
        FormShow();
}

void TFTerminal::FormShow()
{
    m_storefront.takeChannel(TBServer);
    BRun->setEnabled(true);
    BClose->setEnabled(true);
    m_model->clear();
    showCounts();
    MSQL->setFocus();
}

void TFTerminal::done(int result)
{
    // Esc and the close box while a statement runs would leave the request's
    // reply to a window that is gone.
    if (!BClose->isEnabled())
        return;
    FormClose();
    QDialog::done(result);
}

void TFTerminal::FormClose()
{
    m_storefront.hideLog();
    m_model->clear();
    showCounts();
}

void TFTerminal::BRunClick()
{
    // A click delivered while a send is still under way, with the button disabled, does nothing.
    if (!BRun->isEnabled())
        return;
    BRun->setEnabled(false);
    BClose->setEnabled(false);
    // The statement goes whole as the command: running it is the terminal's job.
    const core::channel::Reply answer =
        m_storefront.channel().send(publishing::storefrontRequest(kScript, MSQL->toPlainText()));
    // The buttons are re-enabled before the outcome is checked, so every reply leaves the window
    // usable; a reply that is not ok returns here with nothing shown by this method.
    BRun->setEnabled(true);
    BClose->setEnabled(true);
    if (!answer.ok())
        return;
    // This answer means the statement produced no result set: a success message is shown and the
    // grid keeps whatever it held.
    if (answer.answer == u"QUERY_EXECUTE"_s) {
        platform::Messages::information(this, u"Запрос был успешно выполнен"_s, windowTitle());
        return;
    }
    // The bytes are copied into a local before the guarded lambda, which captures by reference.
    const QByteArray reply = answer.answerBytes;
    platform::guarded(
        this,
        [&] {
            // Reading a large result takes a while: the bar shows it, and no
            // click or key gets through before the result is in.
            platform::LongJob job({.bar = PBLoad, .userInput = false});
            auto result = publishing::terminal::readTerminalReply(reply, job.reporter());
            // When the reader yields nothing, the model keeps its previous result and the counts
            // stay as they were.
            if (!result)
                return;
            m_model->setResult(std::move(*result));
            for (int column = 0; column < m_model->columnCount(); ++column)
                DBGrid->setColumnWidth(column, kColumnWidth);
            showCounts();
        },
        windowTitle());
}

void TFTerminal::showCounts()
{
    const auto &result = m_model->result();
    // With no columns the captions go without numbers, whatever the row count.
    if (result.columns.isEmpty()) {
        LRecords->setText(u"Записей:"_s);
        LFields->setText(u"Полей:"_s);
        LCells->setText(u"Ячеек:"_s);
        return;
    }
    const qsizetype rows = result.rows;
    const qsizetype columns = result.columns.size();
    LRecords->setText(u"Записей: %1"_s.arg(rows));
    LFields->setText(u"Полей: %1"_s.arg(columns));
    // Cells are rows times columns: 25 rows of 4 columns show "Записей: 25", "Полей: 4", "Ячеек:
    // 100".
    LCells->setText(u"Ячеек: %1"_s.arg(rows * columns));
}

} // namespace publishing
