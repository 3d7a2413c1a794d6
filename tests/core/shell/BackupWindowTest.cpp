// The local backup dialog and the restore command, run in the main window on
// the sample shop, with the user's answers scripted.
#include "catalog/ui/sections/SectionArea.h"
#include "core/base/ProgramIni.h"
#include "core/maintenance/ShopRestore.h"
#include "core/shell/ShopOpening.h"
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/ShopCommands.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shell/ui/UnitMakeBackup.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/sql/Sql.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "platform/Zip.h"
#include "tests/core/shell/ProgramWindowFixture.h"
#include "tests/core/shell/StartupFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using startuptest::waitUntilClosed;
using testsupport::child;
using testsupport::responder;

namespace {

// Every file of the shop but its database and its settings file, with a digest of its bytes.
QString shopDigest(const QString &folder)
{
    // Builds one line per file, the path relative to the shop folder, a space, then the hex SHA-1
    // of its bytes, so two digests match only when the same names hold the same bytes; hidden
    // files and all subfolders count.
    QStringList lines;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = QDir(folder).relativeFilePath(it.filePath());
        // The database is compared through queries instead, and Shop.ini carries the login status,
        // which differs between an open and a closed shop, so neither belongs in a byte
        // comparison.
        if (name == u"Tables/shop.db"_s || name == u"Shop.ini"_s)
            continue;
        lines.append(name + u' ' +
                     QString::fromLatin1(QCryptographicHash::hash(testsupport::readFile(it.filePath()),
                                                                  QCryptographicHash::Sha1)
                                             .toHex()));
    }
    // QDirIterator gives no fixed order, so the lines are sorted to make the digest independent of
    // how the folder is walked.
    lines.sort();
    return lines.join(u'\n');
}

class BackupWindowTest : public shelltest::ProgramWindowTest
{
protected:
    void SetUp() override
    {
        // The shell actions and the section area are bound before FormShow, so the start-up that
        // opens the sample shop already finds the actions and the tree it fills.
        ProgramWindowTest::SetUp();
        core::bindShellActions(*main);
        area = &catalog::bindSectionArea(*main);
        // With interval 0 the step driven by this timer runs at once rather than after its delay.
        child<QTimer>(main->enterWindow(), "TimerEnter")->setInterval(0);
        responder().onModal(waitUntilClosed);
        main->FormShow();
        ASSERT_TRUE(main->shopOpen()) << responder().describe().toStdString();
        // Clears what the opening recorded, so each test's message and file-dialog checks see only
        // its own steps.
        responder().reset();
        archives = testsupport::freshDir(u"archives"_s);
    }
    void TearDown() override
    {
        // One test turns the atomic exchange off; turning it back on here keeps that setting from
        // carrying into the next test.
        core::maintenance::setAtomicExchangeDisabled(false);
        ProgramWindowTest::TearDown();
    }

    void trigger(QStringView action) { main->actionHub()->action(action)->trigger(); }

    // Runs the backup dialog with the first kind and saves under `file`.
    void backUp(const QString &file)
    {
        // The queued name answers the backup dialog's file request, and the modal handler presses
        // BSave as soon as the dialog runs, so the archive is written with the dialog's first
        // kind.
        responder().queueFileName(file);
        responder().onModal(
            [](QDialog *dialog) { QTest::mouseClick(child<QPushButton>(dialog, "BSave"), Qt::LeftButton); });
        trigger(u"ADBMakeBackup");
    }

    QVariant query(const QString &sql) const
    {
        // Yields the first column of the first row, or an invalid QVariant when the query returns
        // no row.
        QSqlQuery q = core::db::runSql(DMMain->Database(), sql);
        return q.next() ? q.value(0) : QVariant();
    }

    catalog::SectionArea *area = nullptr; // the main window's child
    QString archives;
};

} // namespace

TEST_F(BackupWindowTest, TheSampleShopSurvivesABackupAndARestoreUnchanged)
{
    const QString shop = main->openShop().folder;
    const QString archive = archives + u"/Local.zip"_s;
    backUp(archive);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Резервное копирование завершено"_s});
    ASSERT_TRUE(QFileInfo::exists(archive));
    const QString files = shopDigest(shop);
    const QVariant goods = query(u"SELECT count(*) FROM store"_s);

    // The shop is damaged after the backup in two ways, rows and a file, so the restore must bring
    // back both the database and the shop's files.
    core::db::runSql(DMMain->Database(), u"DELETE FROM store"_s);
    QFile::remove(shop + u"/Files/store1.jpg"_s);
    responder().reset();
    // Yes answers the restore question, which must then be the only message shown.
    responder().expectAnswer(Answer::Yes);
    responder().queueFileName(archive);
    responder().onModal(waitUntilClosed); // the start-up opens the restored shop
    trigger(u"ADBRestore");

    ASSERT_TRUE(main->shopOpen());
    // The restored shop was closed properly: no repair question, no message at all.
    EXPECT_EQ(responder().messageTexts(), QStringList{core::restoreQuestion()})
        << responder().describe().toStdString();
    EXPECT_EQ(query(u"SELECT count(*) FROM store"_s), goods);
    EXPECT_EQ(shopDigest(shop), files);
    // A non-zero selected topic shows the restored shop's tree was rebuilt.
    EXPECT_NE(area->SelectedTopicId(), 0) << "the restored shop's tree is built";
    EXPECT_FALSE(child<QProgressBar>(main.get(), "ProgressBar")->isVisible());
    // The old shop's files go in steps while the restored shop is in use.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(core::maintenance::restoreOldFolder(shop)); },
                                10000));
}

TEST_F(BackupWindowTest, TheDialogProposesTheDatedNameAndCancelOrNoWritesNothing)
{
    const QString existing = archives + u"/Local_2010_03_05.zip"_s;
    testsupport::writeFile(existing, "old");
    // The queue is consumed one file dialog per BSave click: the empty name acts as a cancel, and
    // the second name points at the file just written, which triggers the overwrite question.
    responder().queueFileName(QString()); // cancelled
    responder().queueFileName(existing);  // exists: the overwrite question, answered No
    responder().expectAnswer(Answer::No);
    responder().onModal([&](QDialog *dialog) {
        auto *backup = qobject_cast<core::TFMakeBackup *>(dialog);
        // The clock is fixed before the first click, so the name the dialog proposes is derived
        // from 5 March 2010, giving Local_2010_03_05.zip, which is checked through the first file
        // dialog's directory.
        backup->setClock([] { return QDate(2010, 3, 5); });
        QTest::mouseClick(child<QPushButton>(backup, "BSave"), Qt::LeftButton);
        EXPECT_TRUE(backup->isVisible());
        QTest::mouseClick(child<QPushButton>(backup, "BSave"), Qt::LeftButton);
        EXPECT_TRUE(backup->isVisible());
        QTest::mouseClick(child<QPushButton>(backup, "BClose"), Qt::LeftButton);
    });
    trigger(u"ADBMakeBackup");
    // Two file dialogs, one per BSave click; the dialog stayed open after each.
    ASSERT_EQ(responder().fileDialogs().size(), 2);
    EXPECT_EQ(QFileInfo(responder().fileDialogs()[0].request.directory).fileName(),
              u"Local_2010_03_05.zip"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Файл с таким именем уже существует перезаписать?"_s});
    EXPECT_EQ(testsupport::readFile(existing), "old");
    // The shop's settings still record the Login status, as they did before the dialog opened.
    EXPECT_EQ(core::ReadShopIni(main->openShop().folder, u"System"_s, u"Status"_s), u"Login"_s);
}

TEST_F(BackupWindowTest, AFailedBackupIsShownAndTheDialogStaysOpenAndUsable)
{
    // The folder "missing" is never created inside the fresh archives folder, so the archive
    // cannot be written.
    const QString unwritable = archives + u"/missing/b.zip"_s;
    responder().queueFileName(unwritable);
    responder().onModal([](QDialog *dialog) {
        auto *backup = qobject_cast<core::TFMakeBackup *>(dialog);
        QTest::mouseClick(child<QPushButton>(backup, "BSave"), Qt::LeftButton);
        EXPECT_TRUE(backup->isVisible());
        // After the failure the dialog is back in its ready state: progress bar hidden, BSave
        // enabled, and no override cursor left behind.
        EXPECT_TRUE(child<QProgressBar>(backup, "PBDo")->isHidden());
        EXPECT_TRUE(child<QPushButton>(backup, "BSave")->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        QTest::mouseClick(child<QPushButton>(backup, "BClose"), Qt::LeftButton);
    });
    trigger(u"ADBMakeBackup");
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].kind, platform::MessageKind::Error);
    EXPECT_FALSE(QFileInfo::exists(unwritable));
}

TEST_F(BackupWindowTest, ARefusedArchiveOrAFailedSwapLeavesTheShopOpenAndAsItWas)
{
    const QString shop = main->openShop().folder;
    const QString archive = archives + u"/Local.zip"_s;
    backUp(archive);
    const QString files = shopDigest(shop);

    // An archive of another program: refused before anything changes, the shop stays open.
    const QString foreign = archives + u"/foreign.zip"_s;
    // A zip holding only Tables/store.DB with non-database content, which the restore must refuse
    // after the question and before closing the shop.
    testsupport::writeFile(foreign, platform::Zip::zipToMemory({{u"Tables/store.DB"_s, "paradox"}}));
    responder().reset();
    responder().expectAnswer(Answer::Yes);
    responder().queueFileName(foreign);
    trigger(u"ADBRestore");
    EXPECT_EQ(
        responder().messageTexts(),
        (QStringList{core::restoreQuestion(), u"Архив неверного формата или не может быть прочитан!"_s}));
    EXPECT_TRUE(DMMain->isShopOpen());
    EXPECT_EQ(shopDigest(shop), files);

    // The swap fails (the place of the old folder is taken by a file that cannot be replaced).
    core::maintenance::setAtomicExchangeDisabled(true);
    // With the atomic exchange off, a plain file sitting where the old folder must go makes the
    // folder swap fail.
    testsupport::writeFile(core::maintenance::restoreOldFolder(shop), "in the way");
    responder().reset();
    responder().expectAnswer(Answer::Yes);
    responder().queueFileName(archive);
    responder().onModal(waitUntilClosed); // the shop opens again
    trigger(u"ADBRestore");
    ASSERT_TRUE(main->shopOpen());
    EXPECT_TRUE(DMMain->isShopOpen());
    EXPECT_EQ(shopDigest(shop), files);
    // The failed swap leaves no staging folder behind, and the original files are back in place.
    EXPECT_FALSE(QFileInfo::exists(core::maintenance::restoreStagingFolder(shop)));
    // The restore question comes first, then the error about the failed swap.
    ASSERT_EQ(responder().messages().size(), 2) << responder().describe().toStdString();
    EXPECT_EQ(responder().messages()[1].kind, platform::MessageKind::Error);
    // Removes the blocking file so it is not left in the shop's surroundings for later tests.
    QFile::remove(core::maintenance::restoreOldFolder(shop));
}
