// The shared grid's layout settles: at any window size and row count, a resize
// lays the grid out once and the event loop goes idle, with frozen columns, a
// filter row, footers and fit to width; the scroll bars, the footer and the
// frozen columns then stand where the rows are, nothing hidden under another.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/sql/Transaction.h"
#include "core/widgets/DataGrid.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace dbtest;
using Column = core::db::GridColumn;

namespace {

// How the grid is dressed, as the windows that use it dress it.
enum class Dress {
    OrderList, // the order file: two frozen columns, a filter row, footers, grouped titles
    GoodsList, // an order's goods: a frozen column and footers
    Fitted,    // fit to width with a footer (a partner's account)
};

// How many rows it lists, for the window's size.
enum class Rows {
    None,
    Few,
    // As many as the titles alone leave room for: they fit a viewport that
    // forgets the filter row and the footer, but not the one the grid has.
    AllButFooter,
    Screens, // three screenfuls
};

struct SettleCase
{
    QSize size;
    Rows rows;
    Dress dress;
};

void PrintTo(const SettleCase &c, std::ostream *os)
{
    *os << c.size.width() << 'x' << c.size.height() << " rows " << int(c.rows) << " dress " << int(c.dress);
}

// A resize that sets off more viewport resizes than this has no end: the
// watch hides the window to stop it and the test fails.
constexpr int kRunaway = 40;

// Counts what layout passes do to the grid and its children.
class LayoutWatch : public QObject
{
public:
    LayoutWatch(QWidget *window, core::DataGrid *grid) : m_window(window), m_grid(grid)
    {
        grid->installEventFilter(this);
        for (QWidget *child : grid->findChildren<QWidget *>())
            child->installEventFilter(this);
        const auto count = [this] { ++changes; };
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, count);
        connect(grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, count);
        connect(grid->horizontalScrollBar(), &QScrollBar::rangeChanged, this, count);
    }

    void reset()
    {
        changes = 0;
        viewportResizes = 0;
    }

    int changes = 0;
    int viewportResizes = 0;
    bool runaway = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
            ++changes;
            break;
        default:
            break;
        }
        if (event->type() == QEvent::Resize && watched == m_grid->viewport() &&
            ++viewportResizes > kRunaway && !runaway) {
            runaway = true;
            m_window->hide();
        }
        return false;
    }

private:
    QWidget *m_window;
    core::DataGrid *m_grid;
};

// One pass of the event loop, and the one its own posted work asks for.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class DataGridSettles : public ShopDbTest, public testing::WithParamInterface<SettleCase>
{
protected:
    void SetUp() override
    {
        db = open(newShop());
        ASSERT_TRUE(exec(db, u"DELETE FROM store"_s));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    void addRows(int count)
    {
        core::db::Transaction transaction(db);
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, name, price, how) VALUES (?,?,?,?,?)"_s,
                             {i, u"C%1"_s.arg(i), u"Товар %1"_s.arg(i), i * 1.5, i % 3}));
        transaction.commit();
    }

    QSqlDatabase db;
};

QList<Column> columnsFor(Dress dress)
{
    const Column count{.field = u"code"_s,
                       .title = u"Код"_s,
                       .width = 160,
                       .footer = Column::Footer::Count,
                       .footerText = u"Число: ###"_s};
    const Column price{.field = u"price"_s,
                       .title = u"Товар|Цена"_s,
                       .width = 300,
                       .kind = Column::Kind::Money,
                       .footer = Column::Footer::Sum};
    if (dress == Dress::Fitted)
        return {count, {.field = u"name"_s, .title = u"Наименование"_s, .width = 200}, price};
    return {{.field = u"how"_s, .title = u"Статус"_s, .width = 92, .kind = Column::Kind::Picture},
            {.field = u"id"_s, .title = u"Номер"_s, .width = 96},
            count,
            {.field = u"name"_s,
             .title = u"Товар|Наименование"_s,
             .width = 300,
             .footer = Column::Footer::Current,
             .footerText = u"ID: ###"_s,
             .footerField = u"id"_s},
            price};
}

void dress(core::DataGrid &grid, Dress dress)
{
    switch (dress) {
    case Dress::OrderList:
        grid.setFrozenColumns(2);
        grid.setFilterRow(true);
        grid.setTitleSort(true);
        break;
    case Dress::GoodsList:
        grid.setFrozenColumns(1);
        grid.setTitleSort(true);
        break;
    case Dress::Fitted:
        grid.setFitToWidth(true);
        break;
    }
}

TEST_P(DataGridSettles, AResizeLaysTheGridOutOnceAndLeavesNothingHidden)
{
    const SettleCase c = GetParam();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new core::DataGrid(&window);
    layout->addWidget(grid);
    auto *model = new core::db::SqlGridModel;
    model->setColumns(columnsFor(c.dress));
    grid->setGridModel(model);
    dress(*grid, c.dress);
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int screenful = (c.size.height() - grid->horizontalHeader()->height()) / rowHeight;
    const int rows = c.rows == Rows::None           ? 0
                     : c.rows == Rows::Few          ? 3
                     : c.rows == Rows::AllButFooter ? screenful
                                                    : 3 * screenful;
    addRows(rows);
    model->setQuery(db, u"SELECT id, code, name, price, how FROM store ORDER BY id"_s, {}, u"id"_s);
    ASSERT_EQ(model->rowCount(), rows);
    settle();

    LayoutWatch watch(&window, grid);
    window.resize(c.size);
    settle();
    EXPECT_FALSE(watch.runaway) << "the layout did not settle: " << watch.viewportResizes
                                << " viewport resizes for one window resize";
    ASSERT_TRUE(window.isVisible());
    ASSERT_EQ(window.size(), c.size);
    watch.reset();
    settle();
    EXPECT_EQ(watch.changes, 0) << "the event loop does not go idle after the pass";

    // The bars are there exactly when the rows or the columns need them.
    const QWidget *viewport = grid->viewport();
    EXPECT_EQ(grid->verticalScrollBar()->isVisible(), grid->verticalHeader()->length() > viewport->height());
    EXPECT_EQ(grid->horizontalScrollBar()->isVisible(),
              grid->horizontalHeader()->length() > viewport->width());
    // The footer stands right under the rows, inside the grid.
    const auto *footer = grid->findChild<QWidget *>(u"gridFooter"_s);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->geometry().top(), viewport->geometry().bottom() + 1);
    EXPECT_EQ(footer->width(), viewport->width());
    EXPECT_LE(footer->geometry().bottom(), grid->rect().bottom());
    // The frozen columns' rows start and end where the grid's do.
    const auto *pane = grid->findChild<QTableView *>(u"frozenColumns"_s);
    if (c.dress != Dress::Fitted) {
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->viewport()->mapTo(grid, QPoint(0, 0)).y(), viewport->y());
        EXPECT_EQ(pane->geometry().bottom(), viewport->geometry().bottom());
    }
    if (rows == 0)
        return;
    // Scrolled to the end, the last row shows whole, in the frozen columns too.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    settle();
    const QRect last = grid->visualRect(model->index(rows - 1, model->columnCount() - 1));
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), viewport->height() - 1);
    if (pane) {
        EXPECT_EQ(pane->visualRect(model->index(rows - 1, 0)).top(), last.top());
    }
}

std::string settleCaseName(const testing::TestParamInfo<SettleCase> &info)
{
    static const char *const rows[] = {"NoRows", "FewRows", "AllButFooter", "Screens"};
    static const char *const dresses[] = {"OrderList", "GoodsList", "Fitted"};
    const SettleCase &c = info.param;
    return std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + "_" + rows[int(c.rows)] +
           "_" + dresses[int(c.dress)];
}

std::vector<SettleCase> settleCases()
{
    // Maximised windows on common screens, and odd sizes between them.
    const QList<QSize> sizes{{1600, 1000}, {1500, 950}, {1280, 1024}, {1200, 800},
                             {1366, 705},  {1023, 767}, {797, 613},   {501, 333}};
    std::vector<SettleCase> all;
    for (const QSize &size : sizes)
        for (Rows rows : {Rows::None, Rows::Few, Rows::AllButFooter, Rows::Screens})
            for (Dress dress : {Dress::OrderList, Dress::GoodsList, Dress::Fitted})
                all.push_back({size, rows, dress});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DataGridSettles, testing::ValuesIn(settleCases()), settleCaseName);

} // namespace
