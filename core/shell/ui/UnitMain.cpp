// The main window's frame: its widgets, status bar, timer, close and the grid
// layouts. The start-up sequence is in UnitMainStartup.cpp, the section tree and
// the goods page in UnitMainTree.cpp.
#include "core/shell/ui/UnitMain.h"

#include "core/shell/ui/MainActions.h"
#include "core/base/ProgramIni.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "platform/IniFile.h"
#include "platform/ui/Guarded.h"
#include "platform/Paths.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPanelWidths[] = {200, 150, 150, 150, 200, 50};
const QString kLayoutSection = u"TFMain"_s;

} // namespace

TFMain::TFMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"FMain"_s);
    setWindowIcon(QIcon(vendbaseLogo(64)));
    // The programs' scratch folder "Temp" exists from the start.
    platform::Paths::userTempDir();
    buildWindow();
    resize(1180, 760);

    // The menus, tool bars, context menus and shortcuts (core/MainActions.h).
    core::installMainActions(this);

    Timer = new QTimer(this);
    Timer->setInterval(3000);
    connect(Timer, &QTimer::timeout, this, &TFMain::TimerTimer);
    Timer->start();
}

TFMain::~TFMain() = default;

void TFMain::buildWindow()
{
    // The section tree on the left, the section pages on the right.
    PTree = new QWidget(this);
    auto *treeLayout = new QVBoxLayout(PTree);
    treeLayout->setContentsMargins(4, 4, 0, 4);
    auto *treeTitle = new QLabel(u"Разделы магазина"_s, PTree);
    treeTitle->setStyleSheet(u"font-weight: bold; padding: 2px;"_s);
    TVTopic = new QTreeWidget(PTree);
    TVTopic->setObjectName(u"TVTopic"_s);
    TVTopic->setHeaderHidden(true);
    TVTopic->setColumnCount(1);
    treeLayout->addWidget(treeTitle);
    treeLayout->addWidget(TVTopic, 1);
    connect(TVTopic, &QTreeWidget::currentItemChanged, this, [this] { TVTopicChange(); });

    PCTopic = new QTabWidget(this);
    PCTopic->setObjectName(u"PCTopic"_s);
    PCTopic->addTab(buildGoodsPage(), u"Товары"_s);
    PCTopic->addTab(new QWidget(PCTopic), u"Текст"_s);
    PCTopic->addTab(new QWidget(PCTopic), u"Рекламные группы товаров"_s);
    PCTopic->addTab(new QWidget(PCTopic), u"Выборка по характеристикам"_s);
    PCTopic->addTab(new QWidget(PCTopic), u"Настройки раздела"_s);
    connect(PCTopic, &QTabWidget::currentChanged, this, [this] { TVTopicChange(); });

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(PTree);
    m_splitter->addWidget(PCTopic);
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
            panel->setFixedWidth(kPanelWidths[i]);
            bar->addWidget(panel);
        } else {
            panel->setMinimumWidth(kPanelWidths[i]);
            bar->addWidget(panel, 1);
        }
        m_panels.append(panel);
    }
    ProgressBar = new QProgressBar(m_panels.at(1));
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
}

QLabel *TFMain::statusPanel(int index) const
{
    return m_panels.value(index);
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
    FormClose();
    event->accept();
}

void TFMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (Terminated || !ShopOpen)
        return;
    // Each step on its own: one that fails is shown and the others still run.
    const auto step = [this](const std::function<void()> &work) { platform::guarded(this, work); };
    step([this] { SaveOpenSectionPage(); });
    step([this] {
        core::WriteProgramIni(u"Options"_s, CBGoodsFastInfo->isChecked() ? u"True"_s : u"False"_s,
                              u"GoodsFastInfo"_s);
    });
    step([this] { core::WriteShopIni(Shop.folder, u"System"_s, u"Logout"_s, u"Status"_s); });
    step([this] { saveLayouts(); });
    ShopOpen = false;
    // The goods list reads the shop's database: it lets go before the shop closes.
    step([this] {
        m_goodsModel->clear();
        if (m_goodsPage)
            QMetaObject::invokeMethod(m_goodsPage, "loadSection", Q_ARG(qint64, 0));
        if (DMMain)
            DMMain->closeShop();
    });
}

// --- the binder ---------------------------------------------------------------------

void TFMain::bind(QStringView actionName, std::function<void()> handler)
{
    core::installMainActions(this)->bind(actionName, std::move(handler));
}

void TFMain::setSectionPage(int index, QWidget *page)
{
    if (index == 0 && page && !m_goodsPage && page->findChild<core::DataGrid *>(u"DBGoods"_s)) {
        // The catalogue's goods page replaces the frame's read-only list; the
        // frame reaches it through its slots and the controls it names.
        m_goodsPage = page;
        const QSignalBlocker quiet(PCTopic);
        QWidget *old = PCTopic->widget(0);
        PCTopic->removeTab(0);
        PCTopic->insertTab(0, page, u"Товары"_s);
        PCTopic->setCurrentIndex(0);
        old->hide();
        DBGoods = page->findChild<core::DataGrid *>(u"DBGoods"_s);
        ESearch = page->findChild<QLineEdit *>(u"ESearch"_s);
        CBGoodsFastInfo = page->findChild<QCheckBox *>(u"CBGoodsFastInfo"_s);
        PGoodsInfo = page->findChild<QWidget *>(u"PGoodsInfo"_s);
        m_gridLayouts.clear();
        for (core::DataGrid *grid : page->findChildren<core::DataGrid *>())
            registerGridLayout(grid->objectName(), grid);
        return;
    }
    if (index < 1 || index > 4)
        throw core::BindError("the main window has no section page " + std::to_string(index));
    if (!page)
        throw core::BindError("section page " + std::to_string(index) + " is given no widget");
    if (m_boundPages.contains(index))
        throw core::BindError("section page " + std::to_string(index) + " is given twice");
    m_boundPages.append(index);
    // The page takes the place (and the title) of its placeholder; the signals
    // of the tab widget stay quiet, the open page does not change.
    const QSignalBlocker quiet(PCTopic);
    const int current = PCTopic->currentIndex();
    const QString title = PCTopic->tabText(index);
    QWidget *placeholder = PCTopic->widget(index);
    PCTopic->removeTab(index);
    PCTopic->insertTab(index, page, title);
    PCTopic->setCurrentIndex(current);
    delete placeholder;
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
    return m_enter.get([this] { return new TFEnter(this, this); });
}

void TFMain::SaveOpenSectionPage()
{
    switch (PCTopic->currentIndex()) {
    case 1: VerifySaveHTMLExecute(); break;
    case 3: ASaveSelectParamsExecute(); break;
    case 4: SaveTopicParamsExecute(); break;
    default: break;
    }
}

void TFMain::showProgress(int value, int maximum)
{
    if (!ProgressBar)
        return;
    if (maximum < 0) {
        ProgressBar->hide();
        return;
    }
    ProgressBar->setRange(0, maximum);
    ProgressBar->setValue(value);
    ProgressBar->show();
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
    if (Shop.folder.isEmpty())
        return;
    const core::WindowLayout layout(Shop.folder, kLayoutSection);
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
    if (Shop.folder.isEmpty())
        return;
    const core::WindowLayout layout(Shop.folder, kLayoutSection);
    layout.writeWidth(u"PTree.Width"_s, m_splitter->sizes().value(0));
    for (const auto &[name, grid] : std::as_const(m_gridLayouts))
        layout.saveGrid(name, *grid);
}

void TFMain::runGroupOperation(const std::function<void(const core::GoodsGroupSelection &)> &dialog)
{
    core::GoodsGroupSelection group;
    if (DBGoods) {
        group.selectedIds = DBGoods->selectedKeys();
        if (group.selectedIds.isEmpty() && DBGoods->currentKey() != 0)
            group.selectedIds.append(DBGoods->currentKey());
    }
    group.sectionId = SelectedTopicId;
    core::runGroupOperation(*this, [&] {
        group.multiSelect = MultiSelect;
        dialog(group);
    });
}
