// Vendbase as the program runs it: the frame made as main() makes it, every
// subsystem bound, a shop opened by the start-up. What the binder lends
// reaches the windows, and a shop switch reaches the windows kept from before.
#include "catalog/ui/sections/UnitTopicAdverts.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shell/ui/UnitReestrDB.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/htmleditor/HtmlEditorPane.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/HtmlEditArea.h"
#include "tests/support/FindChild.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/ShortcutClashes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/vendbase/BoundProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::child;
using testsupport::responder;

namespace {

using vendbasetest::makeShop;

// Runs a script in the editing area's isolated world and waits for its answer.
QVariant runScript(platform::HtmlEditArea *area, const QString &script)
{
    struct Answer
    {
        QVariant value;
        bool done = false;
        QEventLoop *loop = nullptr;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    area->findChild<QWebEngineView *>()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                                               [answer](const QVariant &value) {
                                                                   answer->value = value;
                                                                   answer->done = true;
                                                                   if (answer->loop)
                                                                       answer->loop->quit();
                                                               });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!answer->done)
        loop.exec();
    answer->loop = nullptr;
    EXPECT_TRUE(answer->done) << script.toStdString();
    return answer->value;
}

class BoundProgram : public vendbasetest::BoundProgram
{
protected:
    // The shop switch through the registry, picking the entry named `name`.
    void switchTo(const QString &name, const std::function<void(QDialog *)> &look = {})
    {
        responder().onModal(waitUntilClosed);
        responder().onModal([name, look](QDialog *dialog) {
            auto *registry = qobject_cast<core::TFReestrDB *>(dialog);
            ASSERT_NE(registry, nullptr);
            if (look)
                look(registry);
            const auto items =
                child<QListWidget>(registry, "DBLookupListBox")->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            child<QListWidget>(registry, "DBLookupListBox")->setCurrentItem(items[0]);
            child<QPushButton>(registry, "BSelect")->click();
        });
        action(u"ReestrShops")->trigger();
        ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
    }

    // Opens each window and closes it again, as by Esc; returns the failures
    // the windows showed, one a line.
    QString openEvery(const QList<QAction *> &openers)
    {
        responder().reset();
        for (QAction *opener : openers) {
            for (int i = 0; i < 3; ++i)
                responder().onModal([](QDialog *dialog) { dialog->reject(); });
            opener->trigger();
            const auto closeAll = [this] {
                bool closed = true;
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (window != main.get() && window->isVisible() && !qobject_cast<QMenu *>(window)) {
                        window->close();
                        closed = closed && !window->isVisible();
                    }
                }
                return closed;
            };
            // A window with a request under way (the server backup asking for
            // its sizes) stays until the request ends, as the user would wait.
            if (!closeAll()) {
                EXPECT_TRUE(QTest::qWaitFor(closeAll, 20000)) << opener->objectName().toStdString();
            }
        }
        QString shown = failuresShown();
        responder().reset();
        return shown;
    }

    // The failures shown since the last reset, one a line.
    static QString failuresShown()
    {
        QStringList failures;
        for (const testsupport::RecordedMessage &message : responder().messages()) {
            if (message.kind == platform::MessageKind::Error)
                failures.append(message.caption + u": "_s + message.text);
        }
        return failures.join(u'\n');
    }

    // The section text page, made the open page, and its editor.
    core::htmleditor::HtmlEditorPane *openTextPage()
    {
        auto *pages = main->findChild<QTabWidget *>(u"PCTopic"_s);
        QWidget *textPage = main->findChild<QWidget *>(u"TSText"_s);
        EXPECT_NE(pages, nullptr);
        EXPECT_NE(textPage, nullptr);
        if (!pages || !textPage)
            return nullptr;
        pages->setCurrentWidget(textPage);
        return textPage->findChild<core::htmleditor::HtmlEditorPane *>(u"Pane"_s);
    }

    // Types a text into the page's document and selects its word, as the user would.
    static void selectTypedWord(core::htmleditor::HtmlEditorPane *pane)
    {
        auto *area = pane->findChild<platform::HtmlEditArea *>(u"DHTMLSD"_s);
        ASSERT_NE(area, nullptr);
        runScript(area, u"(function(){document.body.innerHTML='<p>Смотрите <b>здесь</b></p>';"
                        "var r=document.createRange();r.selectNodeContents(document.querySelector('b'));"
                        "var s=document.getSelection();s.removeAllRanges();s.addRange(r);})()"_s);
        pane->refreshState();
    }

    // Answers the goods picker with its first goods row, noting the names it listed.
    void answerGoodsPicker(QStringList *listed)
    {
        responder().onModal([listed](QDialog *dialog) {
            auto *grid = dialog->findChild<core::DataGrid *>(u"DBGoods"_s);
            ASSERT_NE(grid, nullptr) << dialog->metaObject()->className();
            ASSERT_TRUE(
                QTest::qWaitFor([grid] { return grid->model() && grid->model()->rowCount() > 0; }, 5000));
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                for (int column = 0; column < grid->model()->columnCount(); ++column)
                    *listed << grid->model()->index(row, column).data().toString();
            grid->setCurrentIndex(grid->model()->index(0, 0));
            dialog->findChild<QPushButton *>(u"BOk"_s)->click();
        });
    }
};

TEST_F(BoundProgram, TheSectionTextsGoodsLinksOpenTheGoodsPickerAndLinkTheGoods)
{
    rememberShop(makeShop(u"shop"_s, u"Стол"_s, u"грн"_s), u"Мебельный"_s);
    startUp();
    core::htmleditor::HtmlEditorPane *pane = openTextPage();
    ASSERT_NE(pane, nullptr);
    QAction *goodsLink = pane->findChild<QAction *>(u"SetLinkGoods"_s);
    QAction *descriptionLink = pane->findChild<QAction *>(u"SetLinkGoodsDescr"_s);
    ASSERT_NE(goodsLink, nullptr);
    ASSERT_NE(descriptionLink, nullptr);

    selectTypedWord(pane);
    EXPECT_TRUE(goodsLink->isEnabled()) << "the catalogue's goods picker reaches the editor";
    EXPECT_TRUE(descriptionLink->isEnabled());

    QStringList listed;
    answerGoodsPicker(&listed);
    goodsLink->trigger();
    ASSERT_EQ(responder().modals().size(), 2) << responder().describe().toStdString();
    EXPECT_EQ(responder().modals().last().className, u"catalog::TFGoodsSelect"_s);
    EXPECT_TRUE(listed.contains(u"Стол"_s)) << listed.join(u", "_s).toStdString();
    auto *area = pane->findChild<platform::HtmlEditArea *>(u"DHTMLSD"_s);
    const QString href =
        runScript(area,
                  u"(function(){var a=document.querySelector('a');return a?a.getAttribute('href'):'';})()"_s)
            .toString();
    // A goods link in the form the storefront serves: by id, or by the
    // goods' own address name.
    EXPECT_TRUE(QRegularExpression(u"^\\./(goods\\.php\\?id=7|goods_[^/]+\\.htm)$"_s).match(href).hasMatch())
        << href.toStdString();
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

TEST_F(BoundProgram, AShopSwitchGivesTheKeptWindowsTheNewShop)
{
    const QString second = makeShop(u"second"_s, u"Кресло"_s, u"руб"_s);
    rememberShop(second, u"Второй"_s);
    rememberShop(makeShop(u"first"_s, u"Стол"_s, u"грн"_s), u"Первый"_s);
    startUp();

    // The shop options, a window kept for the program's run.
    QString currencyShown;
    const auto readOptions = [&currencyShown](QDialog *dialog) {
        currencyShown = dialog->findChild<QLineEdit *>(u"EBaseCurr"_s)->text();
        dialog->reject();
    };
    responder().onModal(readOptions);
    action(u"AOptions")->trigger();
    EXPECT_EQ(currencyShown, u"грн"_s);
    // The goods picker behind the section text's goods links, kept as well.
    QStringList listed;
    selectTypedWord(openTextPage());
    answerGoodsPicker(&listed);
    openTextPage()->findChild<QAction *>(u"SetLinkGoods"_s)->trigger();
    EXPECT_TRUE(listed.contains(u"Стол"_s)) << listed.join(u", "_s).toStdString();

    // The picture former's crop hint, shown once per opened shop.
    core::TFIconAuto::CropHintShown = true;
    {
        // The section text's editor held the shop it was given.
        const testsupport::QtWarnings warnings;
        switchTo(u"Второй"_s);
        EXPECT_EQ(warnings.containing(u"still in use"_s), QStringList{});
    }
    EXPECT_EQ(main->openShop().folder, second);
    EXPECT_EQ(main->openShop().baseCurrencyName, u"руб"_s);
    EXPECT_FALSE(core::TFIconAuto::CropHintShown) << "the crop hint shows again in the shop switched to";

    responder().onModal(readOptions);
    action(u"AOptions")->trigger();
    EXPECT_EQ(currencyShown, u"руб"_s) << "the kept options window shows the shop switched to";
    listed.clear();
    selectTypedWord(openTextPage());
    answerGoodsPicker(&listed);
    openTextPage()->findChild<QAction *>(u"SetLinkGoods"_s)->trigger();
    EXPECT_TRUE(listed.contains(u"Кресло"_s)) << listed.join(u", "_s).toStdString();
    EXPECT_FALSE(listed.contains(u"Стол"_s)) << "no goods of the shop left";
}

// The pages keep the main window up to date through what the binder hands
// over, not by looking its widgets up by name (a renamed widget left them
// silently doing nothing): the goods page its status panels and its actions'
// states, the section tree its actions', the advert page its drag hint; the
// goods tool bar stands on the goods page and its grid drops the goods menu down.
TEST_F(BoundProgram, ThePagesKeepTheMainWindowsStatusBarAndActionsAndShowItsGoodsBars)
{
    rememberShop(makeShop(u"shop"_s, u"Стол"_s, u"грн"_s), u"Мебельный"_s);
    startUp();
    QWidget *goodsPage = child<QWidget>(main.get(), "TSGoods");
    ASSERT_TRUE(goodsPage->isVisible()) << "the first section opens on its goods";
    EXPECT_EQ(main->statusPanel(0)->text(), u"Всего товаров: 1; в разделе: 1"_s);
    EXPECT_EQ(main->statusPanel(4)->text(), u"ID раздела: 1, ID товара: 7"_s);
    for (const QStringView name : {u"EditGoods", u"DelGoods", u"CopyGoods", u"DelTopic"})
        EXPECT_TRUE(action(name)->isEnabled()) << name.toString().toStdString();
    for (const QStringView name : {u"PasteGoods", u"UpTopic", u"DownTopic"})
        EXPECT_FALSE(action(name)->isEnabled()) << name.toString().toStdString();
    auto *goodsGrid = child<core::DataGrid>(goodsPage, "DBGoods");
    goodsGrid->selection()->selectAll();
    action(u"CopyGoods")->trigger();
    EXPECT_TRUE(action(u"PasteGoods")->isEnabled()) << "the buffer holds the goods";
    EXPECT_EQ(main->statusPanel(2)->text(), u"Товаров в буфере: 1"_s);

    emit child<catalog::TFTopicAdverts>(main.get(), "TSAdv")
        ->advertDragStarted(u"Копировать рекламные группы в ..."_s);
    EXPECT_EQ(main->statusPanel(0)->text(), u"Копировать рекламные группы в ..."_s);

    EXPECT_TRUE(child<QToolBar>(goodsPage, "TBGoods")->isVisible());
    auto *goodsMenu = child<QMenu>(main.get(), "PMGoods");
    emit goodsGrid->customContextMenuRequested(QPoint(4, 4));
    EXPECT_TRUE(goodsMenu->isVisible());
    goodsMenu->hide();
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

// Fault: every exit said "removeDatabase: connection 'Korvex Shop' is still in
// use": the connection was removed while the section pages still held it.
// The file is free once the window has closed; the connection goes last.
TEST_F(BoundProgram, TheProgramClosesTheShopsConnectionLast)
{
    const QString shop = makeShop(u"shop"_s, u"Стол"_s, u"грн"_s);
    rememberShop(shop, u"Первый"_s);
    startUp();
    const testsupport::QtWarnings warnings;
    main->close();
    {
        // Another program may open the shop at once.
        const QString other = u"bound-program-after-close"_s;
        EXPECT_NO_THROW((void)core::db::openShopDatabase(core::db::shopDatabaseFile(shop), other));
        core::db::closeShopDatabase(other);
    }
    main.reset();
    EXPECT_EQ(warnings.containing(u"still in use"_s), QStringList{});
}

// A key two actions answer in one window runs neither ("Ambiguous shortcut
// overload"): Ctrl+F2 sets the status "В процессе доставки" in the order file
// and opens the connection parameters in the main window, each only there.
// Fault: the server button's drop-down (the main window's server menu) brought
// the main window's Ctrl+F2 into the order file, where it clashed once the
// request log had been shown. The main window and every window its actions
// open are checked; the shop registry is checked as a shop switch shows it.
TEST_F(BoundProgram, NoKeyIsTakenTwiceInTheMainWindowOrAnyWindowItOpens)
{
    rememberShop(makeShop(u"shortcuts"_s, u"Стол"_s, u"руб."_s), u"Магазин"_s);
    startUp();
    QStringList clashes;
    switchTo(u"Магазин"_s,
             [&clashes](QDialog *registry) { clashes += testsupport::shortcutClashes(registry); });
    const QList<QAction *> openers = windowOpeners();
    int checked = 0;
    clashes += testsupport::shortcutClashesThrough(main.get(), openers, &checked);
    // Most windows are modal dialogs, a few are shown beside the main window;
    // a few openers show a window another opener showed before.
    EXPECT_GE(checked, openers.size() * 3 / 4) << "the windows were reached";
    EXPECT_EQ(clashes, QStringList{}) << clashes.join(u'\n').toStdString();
}

// Fault: a shop switch and a restore said "removeDatabase: connection
// 'Korvex Shop' is still in use, all queries will cease to work": the windows
// opened before still held the old shop's connection when it was removed,
// and a window kept from before then failed with "Driver not loaded".
TEST_F(BoundProgram, AShopSwitchOrARestoreClosesTheOldShopAfterEveryWindowLetGoOfIt)
{
    const QString second = makeShop(u"second"_s, u"Кресло"_s, u"руб"_s);
    rememberShop(second, u"Второй"_s);
    rememberShop(makeShop(u"first"_s, u"Стол"_s, u"грн"_s), u"Первый"_s);
    startUp();
    const QList<QAction *> openers = windowOpeners();
    const QString first = openEvery(openers);
    ASSERT_TRUE(first.isEmpty()) << first.toStdString();

    const testsupport::QtWarnings warnings;
    switchTo(u"Второй"_s);
    ASSERT_EQ(main->openShop().folder, second) << responder().describe().toStdString();
    EXPECT_EQ(warnings.containing(u"still in use"_s), QStringList{}) << "the shop switch";
    const QString switched = openEvery(openers);
    EXPECT_TRUE(switched.isEmpty()) << "the windows kept from before work on the new shop: "
                                    << switched.toStdString();

    const QString archive = testsupport::freshDir(u"archives"_s) + u"/Local.zip"_s;
    responder().reset();
    responder().queueFileName(archive);
    responder().onModal([](QDialog *dialog) { dialog->findChild<QPushButton *>(u"BSave"_s)->click(); });
    action(u"ADBMakeBackup")->trigger();
    ASSERT_TRUE(responder().messageTexts().contains(u"Резервное копирование завершено"_s))
        << responder().describe().toStdString();
    responder().reset();
    responder().expectAnswer(platform::Answer::Yes);
    responder().queueFileName(archive);
    responder().onModal(waitUntilClosed);
    action(u"ADBRestore")->trigger();
    ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
    EXPECT_EQ(warnings.containing(u"still in use"_s), QStringList{}) << "the restore";
    const QString restored = openEvery(openers);
    EXPECT_TRUE(restored.isEmpty()) << "the windows work on the restored shop: " << restored.toStdString();
}

} // namespace
