#include "core/maintenance/StagedFiles.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/support/NeverDestroyed.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace core::maintenance;
using maintenancetest::TestShop;

namespace {

// A shop whose run staged a shop picture over an older one, a source picture
// into the user's folder and a description page, then was killed: before its
// commit, or between its commit and the renames. A kill runs no destructor,
// so the run is left alive.
struct KilledRun
{
    explicit KilledRun(bool committed)
    {
        user = testsupport::freshDir(u"user-pictures"_s);
        shop.writeFile(u"Files/store1.jpg"_s, "old picture");
        shop.writeFile(u"photo.jpg"_s, "new picture");
        // The user's own files beside the places the run chose.
        testsupport::writeFile(user + u"/src.jpg.part"_s, "the user's part");
        testsupport::writeFile(user + u"/mine.jpg"_s, "the user's picture");

        auto *run = testsupport::neverDestroyed<StagedRun>(shop.shopDir());
        run->copy(shop.shopDir() + u"/photo.jpg"_s, shop.filesDir() + u"/store1.jpg"_s, Replacing::Allowed);
        run->copy(shop.shopDir() + u"/photo.jpg"_s, user + u"/src.jpg"_s, Replacing::Never);
        run->note(shop.filesDir() + u"/apendix1.htm"_s);
        testsupport::writeFile(shop.filesDir() + u"/apendix1.htm.part"_s, "page");
        core::db::Transaction transaction(shop.db());
        shop.exec(u"INSERT INTO store (id, name) VALUES (1, 'Стол')"_s);
        run->markCommitted(shop.db());
        if (committed)
            transaction.commit();
    }

    TestShop shop;
    QString user;
};

std::string contentOf(const QString &path)
{
    return QFileInfo::exists(path) ? testsupport::readFile(path).toStdString() : std::string("(none)");
}

} // namespace

TEST(StagedFiles, AKilledCommittedRunIsFinishedAtTheNextOpeningAndAnUncommittedOneUndone)
{
    struct Case
    {
        bool committed;
        const char *picture, *source, *page;
    };
    for (const Case c : {Case{true, "new picture", "new picture", "page"},
                         Case{false, "old picture", "(none)", "(none)"}}) {
        SCOPED_TRACE(c.committed ? "committed" : "not committed");
        KilledRun killed(c.committed);
        const TestShop &shop = killed.shop;
        // Before the opening the committed records point at files not yet in place.
        EXPECT_EQ(contentOf(shop.filesDir() + u"/store1.jpg"_s), "old picture");

        EXPECT_EQ(finishStagedRuns(shop.shopDir(), shop.db()), 1);
        EXPECT_EQ(shop.count(u"store"_s), c.committed ? 1 : 0);
        EXPECT_EQ(contentOf(shop.filesDir() + u"/store1.jpg"_s), c.picture);
        EXPECT_EQ(contentOf(killed.user + u"/src.jpg"_s), c.source);
        EXPECT_EQ(contentOf(shop.filesDir() + u"/apendix1.htm"_s), c.page);
        // Every staging file went; the user's own files are as they were.
        EXPECT_EQ(QDir(shop.filesDir()).entryList({u"*.part"_s}, QDir::Files), QStringList());
        EXPECT_EQ(QDir(killed.user).entryList(QDir::Files, QDir::Name),
                  (c.committed ? QStringList{u"mine.jpg"_s, u"src.jpg"_s, u"src.jpg.part"_s}
                               : QStringList{u"mine.jpg"_s, u"src.jpg.part"_s}));
        EXPECT_EQ(contentOf(killed.user + u"/src.jpg.part"_s), "the user's part");
        EXPECT_EQ(QDir(shop.shopDir() + u"/Temp"_s).entryList({u"staged-*"_s}, QDir::Files), QStringList());
        EXPECT_EQ(shop.count(u"sqlite_master WHERE name = 'staged_run'"_s), 0);
        // Done once: the next opening finds nothing.
        EXPECT_EQ(finishStagedRuns(shop.shopDir(), shop.db()), 0);
    }
}

TEST(StagedFiles, AFileNeverReplacesOneThatTookItsPlaceMeanwhile)
{
    TestShop shop;
    const QString user = testsupport::freshDir(u"user-pictures"_s);
    shop.writeFile(u"photo.jpg"_s, "new picture");
    {
        StagedRun run(shop.shopDir());
        run.copy(shop.shopDir() + u"/photo.jpg"_s, user + u"/src.jpg"_s, Replacing::Never);
        testsupport::writeFile(user + u"/src.jpg"_s, "the user's picture");
        core::db::Transaction transaction(shop.db());
        run.markCommitted(shop.db());
        transaction.commit();
        EXPECT_THROW(run.place(shop.db()), platform::Failure);
    }
    EXPECT_EQ(contentOf(user + u"/src.jpg"_s), "the user's picture");
    EXPECT_EQ(QDir(user).entryList(QDir::Files), QStringList{u"src.jpg"_s});
}

TEST(StagedFiles, AFailedCopyLeavesNoStagingFile)
{
    TestShop shop;
    StagedRun run(shop.shopDir());
    EXPECT_THROW(run.copy(shop.shopDir() + u"/missing.jpg"_s, shop.filesDir() + u"/store1.jpg"_s, Replacing::Allowed),
                 platform::Failure);
    EXPECT_EQ(QDir(shop.filesDir()).entryList({u"*.part"_s}, QDir::Files), QStringList());
    EXPECT_TRUE(isStagingName(u"store1.jpg.part"_s));
    EXPECT_FALSE(isStagingName(u"store1.jpg"_s));
}
