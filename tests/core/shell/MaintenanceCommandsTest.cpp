// The maintenance commands as the main window runs them.
#include "core/shell/ui/MaintenanceCommands.h"
#include "core/widgets/UnitLogWindow.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using maintenancetest::TestShop;
using platform::Answer;
using testsupport::responder;

namespace {

// The line a failed step ends the log with; the tests compare log text against this exact wording,
// so it must match what the commands write.
const QString kAbort = u"!!!!!!! Error here. Operation Aborted !!!!!!!!!!!!!!"_s;

// Each test starts from the same seeded shop: section 100 holds goods 1, goods 2 is in no section,
// both goods have an icon row and a picture file, and one more picture file has no row at all. The
// context points the commands at that shop, the log window and a progress recorder.
class CommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Because goods 2 has no topic_store row, the data optimisation is expected to delete it,
        // together with its icon row and its picture file.
        shop.execAll({
            u"INSERT INTO topic (id, name) VALUES (100, 's')"_s,
            u"INSERT INTO store (id, name) VALUES (1, 'g1'), (2, 'g2')"_s,
            u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (100, 1, 1)"_s, // goods 2 in no
                                                                                       // section
            u"INSERT INTO icons (code, name_table, elem_id) VALUES ('store1', 'store', 1), ('store2', 'store', 2)"_s,
        });
        shop.writeFile(u"Files/store1.jpg"_s);
        shop.writeFile(u"Files/store2.jpg"_s);
        // No icon row refers to this file, so the optimisation is expected to remove it.
        shop.writeFile(u"Files/descr_img9.jpg"_s);
        context.owner = &owner;
        context.db = shop.db();
        context.shopDir = shop.shopDir();
        context.log = &log;
        // Records every (done, total) call in order; the tests read the last pair to see how the
        // bar was left.
        context.progress = [this](qint64 done, qint64 total) { progress.append({done, total}); };
        // Messages take the owner's title as their caption; the first test checks the caption
        // against this text.
        owner.setWindowTitle(u"Vendbase [тест]"_s);
    }

    TestShop shop{u"commands"_s};
    QWidget owner;
    core::TFLogWindow log;
    core::MaintenanceContext context;
    QList<std::pair<qint64, qint64>> progress;
};

TEST_F(CommandsTest, DataOptimisationOnASeededShopShowsOnlyTheCompletion)
{
    // Runs synchronously: once it returns, only goods 1, its icon and its picture remain, and the
    // loose picture file is gone.
    core::AOptimizeDataRunExecute(context);
    EXPECT_EQ(shop.rows(u"SELECT id FROM store"_s), (QStringList{u"1"_s}));
    EXPECT_EQ(shop.rows(u"SELECT code FROM icons"_s), (QStringList{u"store1"_s}));
    EXPECT_TRUE(shop.fileExists(u"Files/store1.jpg"_s));
    EXPECT_FALSE(shop.fileExists(u"Files/store2.jpg"_s));
    EXPECT_FALSE(shop.fileExists(u"Files/descr_img9.jpg"_s));

    // A clean run opens no modal window, so the log is never shown; describe() is printed only
    // when this check fails.
    EXPECT_TRUE(responder().modals().isEmpty()) << responder().describe().toStdString();
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages().first().kind, platform::MessageKind::Information);
    EXPECT_EQ(responder().messages().first().text, u"Оптимизация данных завершена!"_s);
    EXPECT_EQ(responder().messages().first().caption, u"Vendbase [тест]"_s);
    ASSERT_FALSE(progress.isEmpty());
    // A total of -1 is how the command hides the bar, and it must be the final progress call.
    EXPECT_EQ(progress.last().second, -1); // the bar is hidden at the end
}

TEST_F(CommandsTest, FailingDataCheckShowsTheLogAndNoCompletion)
{
    shop.exec(u"DROP TABLE conf_topic"_s); // statement 43 cannot run
    QString shown;
    // The callback runs while the log window is up as a modal, so it captures the log text as the
    // user would see it.
    responder().onModal([&](QDialog *) { shown = log.text(); });
    core::AOptimizeDataRunExecute(context);
    ASSERT_EQ(responder().modals().size(), 1);
    EXPECT_EQ(responder().modals().first().className, u"core::TFLogWindow"_s);
    // The log names each statement it runs with a "+ SQL: " prefix, so the failing DELETE appears
    // just before the abort line.
    EXPECT_TRUE(shown.contains(u"+ SQL: DELETE FROM conf_topic"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(kAbort));
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
    // The statements before the failing one and the file cleanups did their work.
    EXPECT_EQ(shop.count(u"store"_s), 1);
    EXPECT_FALSE(shop.fileExists(u"Files/store2.jpg"_s));
}

TEST_F(CommandsTest, AFailureNoJobExpectsEndsTheStepInTheLogToo)
{
    // A library's exception (here out of the progress bar) is not the job's
    // own failure: it still ends the step with the abort line and its text.
    context.progress = [](qint64, qint64 total) {
        // A negative total, which hides the bar, passes through; only real progress reports throw,
        // so the exception comes from inside the running step.
        if (total >= 0)
            throw std::runtime_error("disk full");
    };
    QString shown;
    responder().onModal([&](QDialog *) { shown = log.text(); });
    // The table check returns false when its step ends in failure.
    EXPECT_FALSE(core::ARepeatTablesExecute(context));
    ASSERT_EQ(responder().modals().size(), 1);
    EXPECT_EQ(responder().modals().first().className, u"core::TFLogWindow"_s);
    // The abort line is followed on the next line by the exception's own message, and nothing
    // comes after it.
    EXPECT_TRUE(shown.endsWith(kAbort + u"\ndisk full"_s)) << shown.toStdString();
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

TEST_F(CommandsTest, TableCheckShowsNothingOnASoundShop)
{
    // On a sound shop the check returns true and stays silent: no log window and no message.
    EXPECT_TRUE(core::ARepeatTablesExecute(context));
    EXPECT_TRUE(responder().modals().isEmpty());
    EXPECT_TRUE(responder().messages().isEmpty());
    // The log's first line is the step heading.
    EXPECT_EQ(log.text().section(u'\n', 0, 0), u"== Проверка целостности таблиц =="_s);
}

TEST_F(CommandsTest, CollectionCancelledAtTheFolderChoiceEndsSilentlyAfterTheChecks)
{
    // No file name is queued, so the scripted folder dialog counts as cancelled; the data and file
    // checks have already run by then.
    core::AUnionImgExecute(context, QDir::homePath());
    ASSERT_EQ(responder().fileDialogs().size(), 1);
    EXPECT_TRUE(responder().messages().isEmpty());
    EXPECT_EQ(shop.count(u"store"_s), 1);                 // the data check ran
    EXPECT_FALSE(shop.fileExists(u"Files/store2.jpg"_s)); // so did the file optimisation
}

TEST_F(CommandsTest, CollectionCopiesAsksAndDeletesTheSources)
{
    // The source picture sits outside the shop, and icon store1's base_url is pointed at it.
    const QString sources = testsupport::freshDir(u"src"_s);
    QFile source(sources + u"/one.jpg"_s);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("picture");
    source.close();
    shop.exec(u"UPDATE icons SET base_url = ? WHERE code = 'store1'"_s, {source.fileName()});
    // The target is two levels below a fresh folder and does not exist yet.
    const QString target = testsupport::freshDir(u"target"_s) + u"/new/sub"_s;
    // The folder dialog returns the target, and the question about deleting the sources is
    // answered Yes.
    responder().queueFileName(target);
    responder().expectAnswer(Answer::Yes);

    core::AUnionImgExecute(context, QDir::homePath());
    // Section 100 and goods g1 with id 1 give the path Goods/s_100/g1_1/Icon.jpg beneath the
    // chosen folder.
    EXPECT_EQ(shop.scalar(u"SELECT base_url FROM icons WHERE code = 'store1'"_s).toString(),
              target + u"/Goods/s_100/g1_1/Icon.jpg"_s);
    // Answering Yes deleted the original file.
    EXPECT_FALSE(QFileInfo::exists(source.fileName()));
    // Two messages, in order: the delete question, then the completion notice.
    ASSERT_EQ(responder().messages().size(), 2) << responder().describe().toStdString();
    EXPECT_EQ(responder().messages().at(0).text, u"Исходные изображения были скопированы в указанное место. "
                                                 u"Удалить их из предыдущего месторасположения?"_s);
    EXPECT_EQ(responder().messages().at(1).text, u"Сбор исходных изображений завершен!"_s);
}

} // namespace
