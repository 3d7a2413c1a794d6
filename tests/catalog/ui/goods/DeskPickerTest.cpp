// The order desk's goods picker driven offscreen over a small shop standing
// for the desk's mirror, its preview pointed at the storefront stand-in. The
// preview's timer is one the test fires, so nothing waits for 500 ms.
#include "tests/catalog/CatalogRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include "catalog/ui/goods/UnitGoodsSelect.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/PagePreview.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// The picker's timer as the test's clock: it runs until the test fires it.
class ManualTimer : public platform::PreviewTimer
{
public:
    void start() override
    {
        if (!m_active)
            ++starts;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void fire()
    {
        if (m_active)
            emit timeout();
    }
    int starts = 0;

private:
    bool m_active = false;
};

class DeskPickerTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standIn.isRunning()) << standIn.startError().toStdString();
        shop = newShop();
        db = open(shop);
        layoutFolder = testsupport::freshDir(u"desk"_s);
        // Section 1 "Чайники" with goods 101..112 (102 not shown on the site),
        // section 2 "Пустой" without goods.
        ASSERT_TRUE(catalogrows::twelveKettlesAndAnEmptySection(db));
    }
    void TearDown() override
    {
        picker.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // A picker made as the desk makes it (again after close(): the program's next run).
    void make()
    {
        picker = std::make_unique<catalog::TFGoodsSelect>(nullptr, catalog::GoodsSelectVariant::Desk);
        timer = new ManualTimer;
        picker->setPreviewTimer(timer);
        picker->setPreviewSite(site);
        picker->setLayoutFolder(layoutFolder);
    }
    void show()
    {
        if (!picker)
            make();
        picker->setShop({.folder = shop, .database = db});
        picker->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    }
    void close()
    {
        picker->reject();
        picker.reset();
    }

    platform::PagePreview *preview() const
    {
        return testsupport::child<platform::PagePreview>(picker.get(), "WebBrowser");
    }
    QWebEnginePage *previewPage() const { return preview()->findChild<QWebEngineView *>()->page(); }
    QWidget *pane() const { return testsupport::child<QWidget>(picker.get(), "PView"); }
    QCheckBox *box(const char *name) const { return testsupport::child<QCheckBox>(picker.get(), name); }
    core::DataGrid *grid() const { return testsupport::child<core::DataGrid>(picker.get(), "DBGoods"); }

    // Ticks the preview box as the user does (its click runs the tick at once).
    void setPreview(bool on)
    {
        if (box("CBPreview")->isChecked() != on)
            box("CBPreview")->click();
    }
    void focusRow(int row) { grid()->selection()->setCurrentRow(row); }

    QString page(const char *script, int id) const
    {
        return standIn.baseUrl() + QLatin1String(script) + QString::number(id);
    }

    // The GET targets that reached the storefront, in order.
    QStringList requested() const
    {
        QStringList targets;
        for (const auto &request : standIn.documentRequests())
            targets.append(request.target);
        return targets;
    }
    // Waits until the preview shows the page whose title is `title`.
    bool showsTitle(const QString &title) const
    {
        return QTest::qWaitFor([&] { return previewPage() && previewPage()->title() == title; }, 15000);
    }

    testsupport::StandIn standIn;
    QString site = standIn.baseUrl();
    QString shop;
    QString layoutFolder;
    QSqlDatabase db;
    std::unique_ptr<catalog::TFGoodsSelect> picker;
    ManualTimer *timer = nullptr;
};

} // namespace

// The desk's grid: its columns and status texts over the mirror's rows, the
// search above it, no quantity panel; a search hit is focused and OK hands it
// to the caller.
TEST_F(DeskPickerTest, DeskGridColumnsSearchAndOk)
{
    ASSERT_TRUE(catalogrows::addProvider(db, 5, u"Поставщик А"_s));
    ASSERT_TRUE(catalogrows::setGoodsStatusAndProvider(db, 104, 2, 5, 7.5));
    show();
    EXPECT_EQ(picker->findChild<QWidget *>(u"PHow"_s), nullptr);
    const QAbstractItemModel *model = grid()->model();
    auto titleOf = [&](int column) {
        const QString group =
            model->headerData(column, Qt::Horizontal, core::db::SqlGridModel::GroupTitleRole).toString();
        const QString sub = model->headerData(column, Qt::Horizontal).toString();
        return group.isEmpty() ? sub : group + u'|' + sub;
    };
    QStringList shown;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!grid()->isColumnHidden(column))
            shown.append(titleOf(column));
    }
    EXPECT_EQ(shown, (QStringList{u"Артикул"_s, u"Наименование"_s, u"Статус"_s, u"Цена"_s, u"Распродажа"_s,
                                  u"Кол-во"_s, u"Поставщик|Цена"_s, u"Поставщик|Имя"_s, u"*"_s}));
    auto cell = [&](int row, const char16_t *title) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (titleOf(column) == QStringView(title))
                return model->index(row, column).data().toString();
        }
        return u"<no column>"_s;
    };
    EXPECT_EQ(cell(0, u"Статус"), u"Есть на складе"_s);
    EXPECT_EQ(cell(3, u"Статус"), u"Ожидается"_s);
    EXPECT_EQ(cell(3, u"Поставщик|Имя"), u"Поставщик А"_s);

    auto *search = testsupport::child<QLineEdit>(picker.get(), "ESearch");
    EXPECT_LT(search->mapTo(picker.get(), QPoint()).y(), grid()->mapTo(picker.get(), QPoint()).y());
    search->setFocus();
    QTest::keyClicks(search, u"kt-108"_s);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(picker->focusedGoodsId(), 108);
    EXPECT_TRUE(picker->isVisible()) << "Enter in the search field searches";
    EXPECT_TRUE(testsupport::responder().messageTexts().isEmpty());
    // The user clicks the row found and presses Enter.
    const QRect rect = grid()->visualRect(model->index(grid()->currentRow(), 1));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(picker->focusedGoodsId(), 108);
}

// The address each goods gives and what the preview then loads.
TEST_F(DeskPickerTest, PreviewAddressFollowsShownOnSiteAndPageChoice)
{
    struct Case
    {
        int row;
        bool goodsPage;
        QString site; // empty: the stand-in's own address
        QString expected;
        QString title; // empty: nothing is loaded from the site
    };
    const QString hostPort = site.mid(int(qstrlen("http://")));
    const Case cases[] = {
        {0, false, {}, page("/descr.php?id=", 101), u"Description 101"_s},
        {0, true, {}, page("/goods.php?id=", 101), u"Goods page 101"_s},
        {1, true, {}, u"about:blank"_s, {}}, // 102 is not shown on the site
        {1, false, {}, u"about:blank"_s, {}},
        // The address as typed without a scheme is normalised as the connection does.
        {2, true, hostPort, page("/goods.php?id=", 103), u"Goods page 103"_s},
        // An address that ends with "/" gets no second one before the page.
        {0, true, site + u'/', page("/goods.php?id=", 101), u"Goods page 101"_s},
        // Anything but a web address shows a blank page.
        {2, true, u"javascript:alert('http')"_s, u"about:blank"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString() + " from " + c.site.toStdString());
        standIn.reset();
        make();
        picker->setPreviewSite(c.site.isEmpty() ? site : c.site);
        show();
        setPreview(true);
        if (box("CBGoodsPage")->isChecked() != c.goodsPage)
            box("CBGoodsPage")->click();
        focusRow(c.row);
        timer->fire();
        EXPECT_EQ(picker->focusedGoodsId(), 101 + c.row);
        EXPECT_EQ(picker->previewUrl(), c.expected);
        EXPECT_EQ(preview()->requestedAddress(), QUrl(c.expected));
        if (!c.title.isEmpty()) {
            EXPECT_TRUE(showsTitle(c.title));
            const QString target = QUrl(c.expected).path() + u'?' + QUrl(c.expected).query();
            EXPECT_TRUE(requested().contains(target)) << requested().join(u' ').toStdString();
        } else {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return previewPage()->url() == QUrl(u"about:blank"_s); }, 15000));
        }
        close();
    }
    // Pages only ever went to the two scripts of the shop's own address.
    for (const QString &target : requested())
        EXPECT_TRUE(target.startsWith(u"/goods.php?id="_s) || target.startsWith(u"/descr.php?id="_s));
}

// Unticked, the picker requests nothing and keeps the pane hidden however the
// cursor moves; ticking shows the pane at once with the focused goods.
TEST_F(DeskPickerTest, UntickedPreviewRequestsNothingAndTickingShowsThePaneAtOnce)
{
    show();
    ASSERT_FALSE(box("CBPreview")->isChecked());
    QSignalSpy navigations(preview(), &platform::PagePreview::navigationStarted);
    for (int row : {3, 4, 5}) {
        focusRow(row);
        timer->fire();
    }
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_EQ(navigations.count(), 0);
    EXPECT_TRUE(preview()->requestedAddress().isEmpty());
    EXPECT_TRUE(requested().isEmpty());

    box("CBPreview")->click();
    EXPECT_TRUE(pane()->isVisible());
    ASSERT_EQ(navigations.count(), 1);
    EXPECT_EQ(navigations.at(0).at(0).toUrl(), QUrl(page("/descr.php?id=", 106)));
    EXPECT_GT(pane()->height(), 40);
    EXPECT_TRUE(showsTitle(u"Description 106"_s));

    // Unticked again, the next tick hides the pane and loads nothing.
    box("CBPreview")->click();
    EXPECT_FALSE(pane()->isVisible());
    focusRow(7);
    timer->fire();
    EXPECT_EQ(navigations.count(), 1);
}

// Moving quickly through the grid starts the timer once; its tick loads one
// page, the last row's, and the next move starts it again.
TEST_F(DeskPickerTest, QuickMovesGiveOneNavigationPerTickEndingOnTheLastRow)
{
    show();
    setPreview(true);
    QSignalSpy navigations(preview(), &platform::PagePreview::navigationStarted);
    const int startsBefore = timer->starts;
    grid()->setFocus();
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(picker->focusedGoodsId(), 111);
    EXPECT_EQ(timer->starts, startsBefore + 1);
    EXPECT_EQ(navigations.count(), 0);
    timer->fire();
    ASSERT_EQ(navigations.count(), 1);
    EXPECT_EQ(navigations.at(0).at(0).toUrl(), QUrl(page("/descr.php?id=", 111)));
    EXPECT_TRUE(showsTitle(u"Description 111"_s));
    timer->fire(); // not running: nothing more
    EXPECT_EQ(navigations.count(), 1);
    EXPECT_EQ(requested().filter(u"/descr.php"_s), QStringList{u"/descr.php?id=111"_s});

    // The page choice switches the focused goods' page with the next tick.
    box("CBGoodsPage")->click();
    EXPECT_TRUE(timer->isActive());
    timer->fire();
    EXPECT_EQ(preview()->requestedAddress(), QUrl(page("/goods.php?id=", 111)));
}

// A section without goods leaves the page shown; a link or a form inside the
// page loads nothing.
TEST_F(DeskPickerTest, EmptySectionKeepsThePageAndThePageLeadsNowhere)
{
    show();
    setPreview(true);
    ASSERT_TRUE(showsTitle(u"Description 101"_s));
    QSignalSpy navigations(preview(), &platform::PagePreview::navigationStarted);

    auto *tree = testsupport::child<QTreeWidget>(picker.get(), "TVTopic");
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(picker->topicId(), 2);
    EXPECT_EQ(picker->focusedGoodsId(), 0);
    EXPECT_EQ(picker->previewUrl(), u"about:blank"_s);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(navigations.count(), 0);
    EXPECT_TRUE(pane()->isVisible());
    EXPECT_EQ(previewPage()->title(), u"Description 101"_s);

    // The user clicks the page's link, then its form's button. (The engine
    // asks for the site's icon on its own, whenever it likes: not a page.)
    const auto pagesRequested = [this] {
        QStringList pages = requested();
        pages.removeAll(u"/favicon.ico"_s);
        return pages;
    };
    const qsizetype before = pagesRequested().size();
    for (const QString &script :
         {u"document.getElementById('next').click();"_s, u"document.getElementById('buy').click();"_s}) {
        QSignalSpy loads(previewPage(), &QWebEnginePage::loadFinished);
        previewPage()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
        // A refused navigation still reports its end, as a failed load.
        loads.wait(3000);
    }
    EXPECT_EQ(pagesRequested().size(), before) << requested().join(u' ').toStdString();
    EXPECT_EQ(previewPage()->title(), u"Description 101"_s);
    EXPECT_EQ(previewPage()->url(), QUrl(page("/descr.php?id=", 101)));
}

// A window closed maximised comes back, as the kept window it is, in normal
// state filling the work area; the check boxes and the pane's height outlive
// the program's run in the layout folder's "FormDesign.ini".
TEST_F(DeskPickerTest, MaximisedWindowReopensAtTheWorkAreaAndStateIsKept)
{
    show();
    setPreview(true);
    box("CBGoodsPage")->click();
    auto *splitter = testsupport::child<QSplitter>(picker.get(), "SplitterBottom");
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    splitter->setSizes({total - 180, 180});
    emit splitter->splitterMoved(total - 180, 1);
    const int paneHeight = splitter->sizes().value(1);
    picker->resize(500, 400);
    picker->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isMaximized(); }));
    picker->reject();

    // Opened again in the same run.
    show();
    const QRect work = picker->screen()->availableGeometry();
    EXPECT_FALSE(picker->isMaximized());
    EXPECT_EQ(picker->size(), work.size());
    close();

    const QString ini = QDir(layoutFolder).filePath(u"FormDesign.ini"_s);
    ASSERT_TRUE(QFile::exists(ini));
    EXPECT_FALSE(QFile::exists(QDir(shop).filePath(u"FormDesign.ini"_s)));

    // The program's next run.
    make();
    show();
    EXPECT_FALSE(picker->isMaximized());
    EXPECT_EQ(picker->size(), work.size());
    EXPECT_TRUE(box("CBPreview")->isChecked());
    EXPECT_TRUE(box("CBGoodsPage")->isChecked());
    timer->fire();
    EXPECT_TRUE(pane()->isVisible());
    EXPECT_EQ(preview()->requestedAddress(), QUrl(page("/goods.php?id=", 101)));
    EXPECT_EQ(testsupport::child<QSplitter>(picker.get(), "SplitterBottom")->sizes().value(1), paneHeight);
}
