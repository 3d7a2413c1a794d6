// The main window's frame: its widgets, status bar, timer, close and the grid
// layouts. The start-up sequence is in UnitMainStartup.cpp, the calls into the
// catalogue's section area in UnitMainTree.cpp.
#include "core/shell/ui/UnitMain.h"

#include "core/base/ProgramIni.h"
#include "core/frame/ProgramFrame.h"
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/ShopCommands.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/UnitCalc.h"
#include "core/widgets/UnitLogWindow.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/OwnedWindows.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>

#include <string>

using namespace Qt::StringLiterals;

namespace core {

namespace {

constexpr int kPanelWidths[] = {200, 150, 150, 150, 200, 50};
const QString kLayoutSection = u"TFMain"_s;

} // namespace

TFMain::TFMain(core::Program &program, QWidget *parent) : QMainWindow(parent), m_program(program)
{
    setObjectName(u"FMain"_s);
    setWindowIcon(QIcon(vendbaseLogo(64)));
    // The programs' scratch folder "Temp" exists from the start.
    platform::Paths::userTempDir();
    buildWindow();
    resize(1180, 760);

    // The menus, tool bars, context menus and shortcuts (core/MainActions.h).
    m_hub = core::installMainActions(this);

    // Clears the message panel every 3 seconds.
    auto *timer = new QTimer(this);
    timer->setInterval(3000);
    connect(timer, &QTimer::timeout, this, &TFMain::TimerTimer);
    timer->start();

    // The program's windows, as children of this window, and the about box
    // the "Справка" menu shows; the server buttons drop down this window's
    // server menu.
    program.setServerMenu(m_hub->serverMenu());
    program.setAboutText(core::vendbaseAboutText());
    m_frame = new core::ProgramFrame(*this, program);
    ConnectParam = program.connectParam();
    LogView = program.logView();
    enterWindow();
    m_data = std::make_unique<TDMMain>();
    platform::KeptWindows &kept = keptWindows();
    kept.keepAcrossShops(core::TFCalc::kept(kept));
    kept.keepAcrossShops(core::TFLogWindow::kept(kept));
}

// The windows and pages that hold the shop's connection go before the data
// module, which closes the connection last.
TFMain::~TFMain()
{
    platform::deleteOwnedWindows(this);
    m_data.reset();
}

platform::KeptWindows &TFMain::keptWindows()
{
    return *m_program.keptWindows();
}

void TFMain::buildWindow()
{
    // The section tree on the left, the section pages on the right: empty
    // panes until the catalogue gives its section area.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"SMain"_s);
    m_splitter->addWidget(new QWidget(m_splitter));
    m_splitter->addWidget(new QWidget(m_splitter));
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({280, 900});
    setCentralWidget(m_splitter);

    buildStatusBar();
}

void TFMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(u"StatusPanel%1"_s.arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setContentsMargins(4, 0, 4, 0);
        if (i < 5) {
            // At least the designed width; a longer text (large counts, a
            // larger font) widens its panel instead of being cut off.
            panel->setMinimumWidth(kPanelWidths[i]);
            bar->addWidget(panel);
        } else {
            panel->setMinimumWidth(kPanelWidths[i]);
            bar->addWidget(panel, 1);
        }
        m_panels.append(panel);
    }
    ProgressBar = new QProgressBar(m_panels.at(1));
    ProgressBar->setObjectName(u"ProgressBar"_s);
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
}

QLabel *TFMain::statusPanel(int index) const
{
    return m_panels.value(index);
}

platform::LongJob TFMain::statusBarJob(platform::LongJobOptions options)
{
    options.bar = ProgressBar;
    return platform::LongJob(std::move(options));
}

void TFMain::placeProgressBar()
{
    // Over panel 1, inside its bevel.
    QLabel *panel = m_panels.at(1);
    ProgressBar->setGeometry(1, 1, qMax(0, panel->width() - 2), qMax(0, panel->height() - 2));
    ProgressBar->hide();
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(50);
}

void TFMain::TimerTimer()
{
    m_panels.at(5)->clear();
}

void TFMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    // Queued: the start-up runs modal windows, which belong inside the
    // program's event loop rather than inside this event.
    QMetaObject::invokeMethod(this, &TFMain::FormShow, Qt::QueuedConnection);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    // The windows showing close first, with their own questions, while the
    // shop they work on is still open; one that stays open keeps the program
    // running with its shop.
    if (!m_closed && !keptWindows().closeShowingWindows(platform::KeptWindows::Leaving::Program)) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TFMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_terminated || !m_shopOpen)
        return;
    // Each step on its own: one that fails is shown and the others still run.
    const auto step = [this](const std::function<void()> &work) { platform::guarded(this, work); };
    step([this] { SaveOpenSectionPage(); });
    step([this] { core::WriteShopIni(m_shop.folder, u"System"_s, u"Logout"_s, u"Status"_s); });
    step([this] { saveLayouts(); });
    m_shopOpen = false;
    // The pages read the shop's database: they let go before the shop closes.
    // The connection's name goes with the data module, after the windows.
    step([this] {
        ReleaseSectionPages();
        m_shop.database = QSqlDatabase();
        if (DMMain)
            DMMain->closeShopAtExit();
    });
}

// --- the binder ---------------------------------------------------------------------

void TFMain::bind(QStringView actionName, std::function<void()> handler)
{
    core::installMainActions(this)->bind(actionName, std::move(handler));
}

void TFMain::setSectionArea(const core::SectionAreaWidgets &area)
{
    if (!area.treePanel || !area.pageArea)
        throw core::BindError("the section area is given without its panes");
    if (m_sectionArea.treePanel)
        throw core::BindError("the section area is given twice");
    m_sectionArea = area;
    // The area's panels take the places of the empty panes; the tree width
    // the splitter had is kept.
    delete m_splitter->replaceWidget(0, area.treePanel);
    delete m_splitter->replaceWidget(1, area.pageArea);
    m_splitter->setCollapsible(1, false);
    m_splitter->setSizes({280, 900});
    core::placeSectionAreaBars(this);
}

void TFMain::setHook(core::MainHook hook, std::function<void()> handler)
{
    // A hook added to core::MainHook after the last one counted here is refused
    // loudly at start, not dropped.
    const auto index = std::size_t(hook);
    const std::string name = core::mainHookName(hook).toStdString();
    if (index >= m_hooks.size())
        throw core::BindError("the main window has no such hook");
    if (!handler)
        throw core::BindError("the hook " + name + " is given no handler");
    if (m_hooks[index])
        throw core::BindError("the hook " + name + " is given twice");
    m_hooks[index] = std::move(handler);
}

void TFMain::runHook(core::MainHook hook) const
{
    const auto index = std::size_t(hook);
    if (index < m_hooks.size() && m_hooks[index])
        m_hooks[index]();
}

TFEnter *TFMain::enterWindow()
{
    TFEnter *enter = m_enter.get([this] {
        auto *made = new TFEnter(this);
        // The caption, the message boxes' caption and the connection of the
        // shop picked, before it is opened: every field is set from that
        // shop, so the shop left before does not lend its password to this
        // shop's server when this one keeps none.
        connect(made, &TFEnter::shopPicked, this, [this](const core::OpenShop &shop, const QString &caption) {
            setWindowTitle(caption);
            // Message boxes without an owner take the main window's caption.
            platform::Messages::setProgramCaption(caption);
            loadShopConnection(shop);
        });
        // The registry entry chosen is held whatever the pass's outcome.
        connect(made, &TFEnter::passEnded, this, &TFMain::setOpenShop);
        return made;
    });
    keepAcrossShops(enter);
    return enter;
}

void TFMain::showShopOptions(int page)
{
    core::AOptionsExecute(*this, page);
}

void TFMain::showProgress(qint64 done, qint64 total)
{
    if (!ProgressBar)
        return;
    if (total < 0) {
        ProgressBar->hide();
        return;
    }
    ProgressBar->setRange(0, int(total));
    ProgressBar->setValue(int(done));
    ProgressBar->show();
}

void TFMain::showStatus(int panel, const QString &text)
{
    QLabel *label = statusPanel(panel);
    if (!label)
        throw core::BindError("the status bar has no panel " + std::to_string(panel));
    label->setText(text);
}

void TFMain::enableAction(QStringView actionName, bool enabled)
{
    QAction *action = core::findMainAction(actionName) ? m_hub->action(actionName) : nullptr;
    if (!action)
        throw core::BindError("no action of the main window is named \"" + actionName.toUtf8().toStdString() +
                              '"');
    action->setEnabled(enabled);
}

core::ListWindowHost TFMain::listWindowHost()
{
    core::ListWindowHost host;
    host.mainWindow = this;
    host.openTables = [](const QStringList &tables) {
        if (DMMain)
            for (const QString &table : tables)
                DMMain->table(table).open();
    };
    host.closeSharedTables = [this] { ACloseTablesExecute(); };
    return host;
}

void TFMain::ACloseTablesExecute()
{
    if (DMMain)
        DMMain->closeSharedTables();
}

// --- grid layouts ----------------------------------------------------------------

void TFMain::registerGridLayout(const QString &name, core::DataGrid *grid)
{
    m_gridLayouts.append({name, grid});
}

void TFMain::loadLayouts()
{
    if (m_shop.folder.isEmpty())
        return;
    const core::WindowLayout layout(m_shop.folder, kLayoutSection);
    const int treeWidth = layout.readWidth(u"PTree.Width"_s);
    if (treeWidth > 0) {
        const int total = qMax(m_splitter->width(), treeWidth + 200);
        m_splitter->setSizes({treeWidth, total - treeWidth});
    }
    for (const auto &[name, grid] : std::as_const(m_gridLayouts))
        layout.loadGrid(name, *grid);
}

void TFMain::saveLayouts()
{
    if (m_shop.folder.isEmpty())
        return;
    const core::WindowLayout layout(m_shop.folder, kLayoutSection);
    layout.writeWidth(u"PTree.Width"_s, m_splitter->sizes().value(0));
    for (const auto &[name, grid] : std::as_const(m_gridLayouts))
        layout.saveGrid(name, *grid);
}

} // namespace core
