/*
 * Builds a shop with one topic and one item on disk, records it as the program's remembered shop,
 * and runs the bound main window against it. SetUp binds the main window after the base fixture's
 * setup and zeroes the entry timer's interval. startUp shows the window and waits until it reports
 * a shop open, while action and windowOpeners reach the main actions through the window's action
 * hub.
 */
#include "tests/vendbase/BoundProgramFixture.h"

#include "core/base/ProgramIni.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopRegistry.h"
#include "core/sql/Sql.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"
#include "vendbase/BindMainWindow.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using testsupport::child;
using testsupport::responder;

namespace vendbasetest {

QString makeShop(const QString &hint, const QString &goodsName, const QString &currency)
{
    const QString dir = testsupport::freshDir(hint);
    QDir().mkpath(dir + u"/Tables"_s);
    const QString connection = u"bound-program-fixture"_s;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(dir), connection);
        core::db::createMissingTables(db);
        // Clearing these tables first leaves exactly one topic, holding the item with id 7 at
        // position 1.
        for (const QString &sql :
             {u"DELETE FROM topic"_s, u"DELETE FROM store"_s, u"DELETE FROM topic_store"_s})
            core::db::runSql(db, sql).finish();
        core::db::runSql(db, u"INSERT INTO topic (id, name, tlevel, absindex, tindex, active) "
                             u"VALUES (1, 'Мебель', 0, 1, 1, 1)"_s)
            .finish();
        core::db::runSql(db, u"INSERT INTO store (id, name) VALUES (7, ?)"_s, {goodsName}).finish();
        core::db::runSql(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (1, 7, 1)"_s)
            .finish();
        core::db::runSql(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'main_base_curr'"_s,
                         {currency})
            .finish();
    }
    core::db::closeShopDatabase(connection);
    return dir;
}

void BoundProgram::SetUp()
{
    ProgramWindowTest::SetUp();
    vendbase::bindMainWindow(*main);
    // With interval 0, the timer fires on the event loop's next pass once started.
    child<QTimer>(main->enterWindow(), "TimerEnter")->setInterval(0);
}

void BoundProgram::rememberShop(const QString &shopDir, const QString &name)
{
    core::ShopRegistry registry(core::ShopRegistry::defaultFile());
    // The registry returns the new entry's id, which the ini stores as text beside the shop's path
    // and name.
    const int id = registry.add({0, name, shopDir, false});
    core::WriteProgramIni(u"Database"_s, QString::number(id), u"DBShopID"_s);
    core::WriteProgramIni(u"Database"_s, shopDir, u"DBShopPath"_s);
    core::WriteProgramIni(u"Database"_s, name, u"DBShopName"_s);
    core::WriteProgramIni(u"Database"_s, u"False"_s, u"DBShopPassSave"_s);
}

void BoundProgram::startUp()
{
    // Each modal shown during start must close by itself; waitUntilClosed only waits and never
    // answers it.
    responder().onModal(waitUntilClosed);
    main->show();
    // ASSERT ends only this function; to stop the test too, wrap startUp in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->shopOpen(); }, 20000))
        << responder().describe().toStdString();
}

QAction *BoundProgram::action(QStringView name)
{
    return main->actionHub()->action(name);
}

QList<QAction *> BoundProgram::windowOpeners()
{
    static const QStringList opensNoWindow = {
        u"ReestrShops"_s,     u"CloseShop"_s,                                         // switch, end
        u"UpTopic"_s,         u"DownTopic"_s,        u"CopyGoods"_s,  u"CutGoods"_s,  // in place
        u"PasteGoods"_s,      u"DoubGoods"_s,        u"UpGoods"_s,    u"DownGoods"_s, //
        u"ASortAZ"_s,         u"ASortZA"_s,          u"ASort01"_s,    u"ASort10"_s,   //
        u"FlushBuf"_s,        u"AOptimizeDataRun"_s,                                  //
        u"DelTopic"_s,        u"DelGoods"_s,         u"ADBRestore"_s,                 // a question
        u"AEditPriceTempl"_s, u"AHomeSite"_s,        u"ALicense"_s,   u"AHelp"_s,     // the desktop
        u"ASupport"_s};
    QList<QAction *> openers;
    for (const core::MainActionDef &def : core::mainActions()) {
        if (opensNoWindow.contains(def.name.toString()))
            continue;
        openers.append(action(def.name));
        // A null action is reported but still appended, so the list keeps one entry per remaining
        // action, in mainActions order.
        EXPECT_NE(openers.last(), nullptr) << def.name.toString().toStdString();
    }
    return openers;
}

void BoundProgram::waitUntilClosed(QDialog *dialog)
{
    // The dialog is not closed here, so after the 20 s failure it stays open.
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 20000))
        << qPrintable(dialog->windowTitle()) << " stayed open";
}

} // namespace vendbasetest
