// The shop registry dialog and its entry editor, driven offscreen.
#include "core/channel/ConnectionSettings.h"
#include "core/shell/ui/UnitReestrDB.h"
#include "core/shell/ui/UnitReestrEdit.h"
#include "core/shopdb/OpenShop.h"
#include "core/shopdb/ShopRegistry.h"
#include "core/shopdb/UnitDMMain.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::MessageKind;
using testsupport::child;
using testsupport::responder;

namespace {

// Shown whenever an entry whose folder is missing becomes current or is chosen; the tests count
// how often it appears.
const QString kWrongPath = u"Неверно задан путь к базе данных магазина!"_s;

// Each test runs with a fresh XDG_DATA_HOME, an empty data folder and an in-memory secret store.
// The dialog is parented to main, so it is destroyed with main, and the raw pointer must not be
// used after TearDown.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can restore the variable.
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", testsupport::freshDir(u"user"_s).toLocal8Bit());
        // No sample shop unless a test brings one.
        platform::Paths::setDataDirOverride(testsupport::freshDir(u"data"_s));
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        main = std::make_unique<QWidget>();
        data = std::make_unique<TDMMain>();
        // Owned by main through Qt parenting, which is why no unique_ptr holds it.
        dialog = new core::TFReestrDB(main.get());
    }

    void TearDown() override
    {
        // The data module goes first, then main takes the dialog with it, and only after that are
        // the overrides cleared.
        data.reset();
        main.reset();
        // An empty string clears the data folder override.
        platform::Paths::setDataDirOverride(QString());
        platform::setSecretStore(nullptr);
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    // Opens the registry table before adding to it. The entry goes in with id 0, and the value
    // add() returns is what tests use as its id.
    int addShop(const QString &name, const QString &path, bool passSave = true)
    {
        data->TableDB().open();
        return data->registry()->add({0, name, path, passSave});
    }

    QPushButton *button(const char *name) const { return child<QPushButton>(dialog, name); }
    QListWidget *shopList() const { return child<QListWidget>(dialog, "DBLookupListBox"); }

    void select(const QString &name)
    {
        // Exactly one item must match the name; otherwise the helper fails the test before
        // changing anything.
        const auto items = shopList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // Moving the current entry runs the check by itself.
        shopList()->setCurrentItem(items[0]);
    }

    core::OpenShop shop;
    std::unique_ptr<QWidget> main;
    std::unique_ptr<TDMMain> data;
    core::TFReestrDB *dialog = nullptr;

private:
    QByteArray m_oldDataHome;
};

// Fills the entry editor, the folder pasted as a user would, and presses "&ОК".
auto typeEntry(const QString &name, const QString &path)
{
    // Returns a callback for responder().onModal that fills the entry editor when it opens.
    return [name, path](QDialog *d) {
        auto *edit = qobject_cast<core::TFReestrEdit *>(d);
        ASSERT_NE(edit, nullptr);
        testsupport::child<QLineEdit>(edit, "EName")->setText(name);
        // Selecting everything and then inserting replaces the folder text the way a paste does.
        testsupport::child<QLineEdit>(edit, "EPath")->selectAll();
        testsupport::child<QLineEdit>(edit, "EPath")->insert(path);
        testsupport::child<QPushButton>(edit, "BOk")->click();
    };
}

} // namespace

TEST_F(RegistryTest, AnEmptyRegistryWithoutTheSampleTellsHowToStartAndCannotBeClosed)
{
    // Showing an empty registry gives one information message, and with no entry the open button
    // is off.
    dialog->show();
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].kind, MessageKind::Information);
    EXPECT_EQ(responder().messages()[0].text, u"На данный момент реестр магазинов пуст. Чтобы создать первый "
                                              u"магазин, нажмите на кнопку \"Добавить\"."_s);
    EXPECT_FALSE(button("BSelect")->isEnabled());
    // On an empty registry reject is refused, and the dialog stays visible.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());

    // Two levels below a fresh folder, so the editor must create both.
    const QString folder = testsupport::freshDir(u"shops"_s) + u"/Новый/База"_s;
    // Trailing separators, both "/" and "\\", that the registry is expected to strip.
    responder().onModal(typeEntry(u"Цветы"_s, folder + u"/\\/"_s));
    button("BCreate")->click();
    // Confirms the entry editor actually opened and ran the script.
    ASSERT_TRUE(responder().scriptUsed());
    // The folder was made, stored without its trailing separators, and selected.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const QList<core::ShopEntry> entries = data->registry()->entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].path, folder);
    EXPECT_EQ(dialog->selectedId(), entries[0].id);
    EXPECT_TRUE(button("BSelect")->isEnabled());
    // Once an entry exists and is selected, reject closes the dialog.
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(RegistryTest, OpeningHandsTheChosenEntryBack)
{
    const QString folder = testsupport::freshDir(u"shop"_s);
    addShop(u"Первый"_s, testsupport::freshDir(u"first"_s));
    const int id = addShop(u"Второй"_s, folder, false);
    // The default OpenShop means no shop is open.
    dialog->setShop(shop);
    dialog->show();
    select(u"Второй"_s);
    button("BSelect")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->chosen().id, id);
    EXPECT_EQ(dialog->chosen().path, folder);
    EXPECT_EQ(dialog->chosen().name, u"Второй"_s);
    // The passSave flag given to addShop comes back unchanged.
    EXPECT_FALSE(dialog->chosen().passSave);
}

TEST_F(RegistryTest, AnEntryWhoseFolderIsGoneCanBeChangedButNotOpenedHoweverItBecomesCurrent)
{
    // Three ways for the entry with the missing folder to become current: it is the open shop, it
    // is reached by the arrow key, or it is clicked.
    enum class Move { FirstShow, ArrowKey, MouseClick };
    for (const Move move : {Move::FirstShow, Move::ArrowKey, Move::MouseClick}) {
        SCOPED_TRACE(int(move));
        // Each pass starts from a fresh environment and a new dialog, because the registry and the
        // dialog keep state between moves.
        TearDown();
        SetUp();
        responder().reset();
        const QString kept = testsupport::freshDir(u"kept"_s);
        addShop(u"Живой"_s, kept);
        // "/gone" is never created under the fresh folder.
        const int goneId = addShop(u"Пропавший"_s, testsupport::freshDir(u"x"_s) + u"/gone"_s);
        shop = {};
        // Only in the FirstShow case is the missing entry the open shop, so it is current as soon
        // as the dialog shows.
        shop.id = move == Move::FirstShow ? goneId : 0;
        dialog->setShop(shop);
        dialog->show();
        QListWidget *list = shopList();
        if (move == Move::ArrowKey) {
            select(u"Живой"_s);
            EXPECT_TRUE(button("BSelect")->isEnabled());
            // The test expects Down from "Живой" to land on the missing entry.
            QTest::keyClick(list, Qt::Key_Down);
        } else if (move == Move::MouseClick) {
            const auto items = list->findItems(u"Пропавший"_s, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            // Clicks the viewport at the centre of the item's rectangle, as a mouse would.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        }
        ASSERT_EQ(dialog->selectedId(), goneId);
        // Whichever way the entry became current, the wrong-path message appears exactly once.
        EXPECT_EQ(responder().messageTexts(), QStringList{kWrongPath});
        EXPECT_FALSE(button("BSelect")->isEnabled());
        EXPECT_TRUE(button("BChange")->isEnabled());
        EXPECT_TRUE(button("BRemove")->isEnabled());

        // Enter does not open it, and neither does the action itself.
        QTest::keyClick(list, Qt::Key_Return);
        // The button is forced on so that the action itself has to refuse.
        button("BSelect")->setEnabled(true);
        dialog->ASelectExecute();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->chosen().id, 0) << "nothing was chosen";
        EXPECT_EQ(responder().messageTexts().count(kWrongPath), 2);
        // The refused attempt runs the check again, and the check turns the forced button back
        // off.
        EXPECT_FALSE(button("BSelect")->isEnabled());
    }
}

TEST_F(RegistryTest, AFolderHoldingADatabaseIsQuestionedOnlyWhenTheFolderChanges)
{
    const QString question =
        u"Внимание! Данный каталог уже содержит базу данных какого-то магазина! Продолжить?"_s;
    const QString taken = testsupport::freshDir(u"taken"_s);
    // A Tables subfolder is what makes the folder count as holding a shop database.
    QDir(taken).mkdir(u"Tables"_s);
    const int id = addShop(u"Старое имя"_s, taken);
    dialog->show();
    select(u"Старое имя"_s);

    // Renaming only: no question.
    responder().onModal([](QDialog *d) {
        auto *edit = qobject_cast<core::TFReestrEdit *>(d);
        testsupport::child<QLineEdit>(edit, "EName")->setText(u"Новое имя"_s);
        testsupport::child<QPushButton>(edit, "BOk")->click();
    });
    button("BChange")->click();
    EXPECT_FALSE(responder().messageTexts().contains(question));
    EXPECT_EQ(data->registry()->find(id)->name, u"Новое имя"_s);

    // The folder edited, even to the one it was: asked; Cancel keeps the editor open.
    const auto typedAndCancelled = [&](const QString &name) {
        return [&, name](QDialog *d) {
            typeEntry(name, taken)(d);
            EXPECT_TRUE(d->isVisible());
        };
    };
    // The next question is answered Cancel.
    responder().expectAnswer(Answer::Cancel);
    responder().onModal(typedAndCancelled(u"Другое имя"_s));
    button("BChange")->click();
    EXPECT_EQ(responder().messageTexts().count(question), 1);
    // Cancelled, so the name from the rename step stays.
    EXPECT_EQ(data->registry()->find(id)->name, u"Новое имя"_s);

    // A new shop in that folder: asked (OK/Cancel); Cancel keeps the editor open and adds nothing.
    responder().expectAnswer(Answer::Cancel);
    responder().onModal(typedAndCancelled(u"Двойник"_s));
    button("BCreate")->click();
    EXPECT_EQ(responder().messageTexts().count(question), 2);
    EXPECT_EQ(responder().messages().last().kind, platform::MessageKind::OkCancel);
    EXPECT_EQ(data->registry()->entries().size(), 1);
}

TEST_F(RegistryTest, RemovingAShopForgetsItsPasswordsAndKeepsItsFolder)
{
    const QString folder = testsupport::freshDir(u"shop"_s);
    QDir(folder).mkdir(u"Tables"_s);
    const int id = addShop(u"Уходящий"_s, folder);
    const QString otherFolder = testsupport::freshDir(u"other"_s);
    const int other = addShop(u"Остающийся"_s, otherFolder);
    // Both shops save their passwords to the secret store, so removing one can be checked against
    // the other.
    const core::channel::ShopConnectionStore removed(id, folder, true);
    const core::channel::ShopConnectionStore kept(other, otherFolder, true);
    ASSERT_TRUE(removed.save({u"http://a"_s, u"pass"_s, {}, {}, u"login"_s, u"proxy"_s, {}}));
    ASSERT_TRUE(kept.save({u"http://b"_s, u"other-pass"_s, {}, {}, {}, {}, {}}));

    dialog->show();
    select(u"Уходящий"_s);
    // Answering No leaves the entry in place.
    responder().expectAnswer(Answer::No);
    button("BRemove")->click();
    EXPECT_TRUE(data->registry()->find(id).has_value());

    // The entry is selected again before the second attempt.
    select(u"Уходящий"_s);
    responder().expectAnswer(Answer::Yes);
    button("BRemove")->click();
    // The confirmation was asked both times.
    EXPECT_EQ(responder().messageTexts().count(u"Удалить интернет-магазин из реестра?"_s), 2);
    EXPECT_FALSE(data->registry()->find(id).has_value());
    EXPECT_FALSE(button("BSelect")->isEnabled());
    // Removal leaves the shop's folder and its Tables subfolder on disk.
    EXPECT_TRUE(QFileInfo(folder + u"/Tables"_s).isDir());
    platform::SecretStore &store = platform::secretStore();
    // Every secret of the removed shop is gone, while the other shop's password can still be read.
    for (const QString &name : {u"Password"_s, u"ProxyLogin"_s, u"ProxyPass"_s})
        EXPECT_FALSE(store.read(removed.secretKey(name)).has_value()) << name.toStdString();
    EXPECT_EQ(store.read(kept.secretKey(u"Password"_s)), std::optional<QString>(u"other-pass"_s));
}
