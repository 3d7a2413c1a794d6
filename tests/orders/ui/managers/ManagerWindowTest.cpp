// The managers window driven offscreen: the dialog's checks keep it open, a
// duplicate is refused by the list, the password edit is masked and the
// password goes to the secret store only.
#include "tests/core/channel/QtPrinters.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/orders/ui/managers/ManagerRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/shopdb/ManagerPasswords.h"
#include "core/widgets/DataGrid.h"
#include "orders/ui/managers/UnitManager.h"
#include "platform/SecretStore.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testsupport::child;

namespace {

// selectAll first, so the event's text replaces what the edit held instead of being added to it.
void typeInto(QLineEdit *edit, const QString &text)
{
    // One key press carrying the text, as an input method gives it (QTest types ASCII only).
    edit->selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

// A null field is left as the dialog shows it; a default-constructed QString ({} in the cases) is
// null.
struct Typed
{
    QString name, login, password, charsetShort;
};

class ManagerWindowTest : public ShopDbTest
{
protected:
    // The memory store goes to platform::setSecretStore, which takes ownership. m_store keeps a
    // raw pointer so tests can read what the window stored.
    void SetUp() override
    {
        testsupport::responder().reset();
        auto store = std::make_unique<platform::MemorySecretStore>();
        m_store = store.get();
        platform::setSecretStore(std::move(store));
        db = openNewShop();
        window = std::make_unique<orders::TFManager>(core::ListWindowHost{});
        window->setShop(core::OpenShop{.database = db});
    }
    // The window is destroyed before the database handle and the secret store it was given are
    // dropped.
    void TearDown() override
    {
        window.reset();
        db = QSqlDatabase();
        platform::setSecretStore(nullptr);
        ShopDbTest::TearDown();
    }
    // Waits until the window is exposed so that key clicks and actions reach it.
    void show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Fills the dialog and presses OK; a refusal keeps it open, so it is cancelled then.
    void fill(const Typed &typed, QStringList *refusals = nullptr)
    {
        // Captures by value: the handler runs later, when the Add or Edit action opens the dialog,
        // after fill has returned.
        testsupport::responder().onModal([=](QDialog *dialog) {
            // Marks where the message list stood, so that only messages raised by this OK press
            // are taken as refusals.
            const qsizetype before = testsupport::responder().messages().size();
            if (!typed.name.isNull())
                typeInto(child<QLineEdit>(dialog, "EName"), typed.name);
            if (!typed.login.isNull())
                typeInto(child<QLineEdit>(dialog, "ELogin"), typed.login);
            if (!typed.password.isNull())
                typeInto(child<QLineEdit>(dialog, "EPass"), typed.password);
            if (!typed.charsetShort.isNull())
                child<QComboBox>(dialog, "CBCharsetShort")->setCurrentText(typed.charsetShort);
            QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
            // A dialog still visible after OK was refused; each message shown meanwhile is kept as
            // "caption: text".
            if (dialog->isVisible() && refusals) {
                const auto &messages = testsupport::responder().messages();
                for (qsizetype i = before; i < messages.size(); ++i)
                    *refusals << messages.at(i).caption + u": "_s + messages.at(i).text;
            }
        });
    }
    core::DataGrid *grid() { return child<core::DataGrid>(window.get(), "DBTable"); }
    QAction *action(const char *name) { return child<QAction>(window.get(), name); }

    platform::MemorySecretStore *m_store = nullptr;
    QSqlDatabase db;
    std::unique_ptr<orders::TFManager> window;
};

TEST_F(ManagerWindowTest, TheDialogsChecksKeepItOpenUntilTheFieldsPass)
{
    show();
    EXPECT_TRUE(action("AAdd")->isEnabled());
    EXPECT_FALSE(action("AEdit")->isEnabled());
    EXPECT_FALSE(action("ADel")->isEnabled());
    struct Case
    {
        Typed typed;
        QString refusal; // empty: stored
    };
    const QString dialog = u"Параметры менеджера: "_s;
    // Both "admin" and empty fields are refused, but "Admin" and "admin " with a trailing space
    // are stored, so the reserved-login check matches the exact text. The two stored cases add the
    // two rows checked below.
    const Case cases[] = {
        {{u"Иван"_s, u"admin"_s, u"x"_s, {}}, dialog + u"Поле логин не может иметь значение \"admin\"!"_s},
        {{u"Иван"_s, u""_s, u""_s, {}}, dialog + u"Поле логин не может быть пустым!"_s},
        {{u"Иван"_s, u"ivan"_s, u""_s, {}}, dialog + u"Поле пароль не может быть пустым!"_s},
        {{u"Иван"_s, u"Admin"_s, u"пароль"_s, {}}, {}},
        {{u"Иван"_s, u"admin "_s, u"пароль"_s, u"UTF-8"_s}, {}},
    };
    for (const Case &c : cases) {
        QStringList refusals;
        // The count before each case lets a case expect exactly one more row, or none.
        const int before = rowCount(db, u"manager"_s);
        fill(c.typed, &refusals);
        action("AAdd")->trigger();
        if (c.refusal.isEmpty()) {
            EXPECT_THAT(refusals, testing::IsEmpty());
            EXPECT_EQ(rowCount(db, u"manager"_s), before + 1);
        } else {
            EXPECT_EQ(refusals, QStringList{c.refusal});
            EXPECT_EQ(rowCount(db, u"manager"_s), before);
        }
    }
    // Ordered by pos: both charsets stay Windows-1251 where none was chosen, and the short one is
    // UTF-8 where the case set it.
    EXPECT_EQ(managerrows::loginsAndCharsets(db),
              (QVariantList{u"Admin|Windows-1251|Windows-1251"_s, u"admin |Windows-1251|UTF-8"_s}));
    // The pass column holds only a reference; the typed password sits in the store under the key
    // derived from that reference.
    for (const QVariant &stored : managerrows::storedPasswords(db)) {
        ASSERT_TRUE(core::passwords::isPasswordReference(stored.toString()));
        EXPECT_EQ(m_store->read(core::passwords::managerSecretKey(stored.toString())), u"пароль"_s);
    }
    // The new manager is current.
    EXPECT_EQ(grid()->currentKey(), managerrows::newestManagerId(db));
}

TEST_F(ManagerWindowTest, ADuplicateIsRefusedByTheListAndEditingUnchangedIsAccepted)
{
    show();
    // A login with the same password as an existing manager is refused by the list with the
    // window's own caption. The same login with a different password is accepted, which leaves two
    // rows.
    fill({u"Иван"_s, u"ivan"_s, u"один"_s, {}});
    action("AAdd")->trigger();
    fill({u"Петр"_s, u"ivan"_s, u"один"_s, {}});
    action("AAdd")->trigger();
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Менеджер с таким логином и паролем уже существует!"_s});
    EXPECT_EQ(testsupport::responder().messages().last().caption, u"Менеджеры магазина"_s);
    fill({u"Петр"_s, u"ivan"_s, u"два"_s, {}});
    action("AAdd")->trigger();
    EXPECT_EQ(rowCount(db, u"manager"_s), 2);

    // The edit shows the password masked, and OK without a change stores it as it was.
    const QString reference = managerrows::managerColumnByName(db, u"Петр"_s, u"pass"_s).toString();
    // The edit dialog fills the password from the store but shows it masked.
    testsupport::responder().onModal([](QDialog *dialog) {
        QLineEdit *password = child<QLineEdit>(dialog, "EPass");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(password->text(), u"два"_s);
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    grid()->setCurrentKey(managerrows::managerColumnByName(db, u"Петр"_s, u"id"_s).toLongLong());
    // Return on the grid opens the edit dialog for the current row.
    QTest::keyClick(grid(), Qt::Key_Return);
    // Four dialogs in all: three Add dialogs and this Edit one. The only message is still the
    // duplicate refusal.
    EXPECT_EQ(testsupport::responder().modals().size(), 4);
    EXPECT_EQ(managerrows::managerColumnByName(db, u"Петр"_s, u"pass"_s).toString(), reference);
    EXPECT_EQ(testsupport::responder().messages().size(), 1);
}

TEST_F(ManagerWindowTest, OpeningMovesAnOlderShopsPasswordsAndDeletingNeedsASelection)
{
    // Manager 1 (olga) holds a password in the clear, as an older shop kept it.
    ASSERT_TRUE(managerrows::insertOlgaAndIvan(db, u"тоже"_s));
    show();
    // Showing the window has moved the plain password into the store and left a reference in the
    // column.
    const QString reference = managerrows::managerColumn(db, 1, u"pass"_s).toString();
    ASSERT_TRUE(core::passwords::isPasswordReference(reference));
    EXPECT_EQ(m_store->read(core::passwords::managerSecretKey(reference)), u"открыто"_s);

    // With only a current row, the question comes and nothing goes.
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Действительно удалить выбранных менеджеров?"_s});
    EXPECT_EQ(rowCount(db, u"manager"_s), 2);

    // Only an explicit selection is deleted. Deleting the manager also removes his secret from the
    // store.
    grid()->selectKeys({1});
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    action("ADel")->trigger();
    EXPECT_EQ(managerrows::managerIds(db), QVariantList{2});
    EXPECT_FALSE(m_store->read(core::passwords::managerSecretKey(reference)));
}

// Where no keyring runs the window opens and works: it says once that new
// passwords last until exit (and nothing about changes not saved, though the
// shop holds a plain password), a name is edited without retyping a password
// it cannot read, and that password stays as it was.
TEST_F(ManagerWindowTest, WithoutAKeyringEveryAddAndEditWorks)
{
    // Replaces the store made in SetUp with the no-keyring case described above.
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    // Ivan's column holds a reference that this store has no secret for, so his password cannot be
    // read.
    const QString lost = core::passwords::newPasswordReference();
    ASSERT_TRUE(managerrows::insertOlgaAndIvan(db, lost));
    show();
    // Lets the window's one-time message come before it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{core::passwords::passwordsForThisRunMessage()});
    // With no keyring the plain password is not moved and stays in the column.
    EXPECT_EQ(managerrows::managerColumn(db, 1, u"pass"_s).toString(), u"открыто"_s);

    // The unreadable password shows empty, yet OK with only the name changed is accepted and
    // closes the dialog.
    testsupport::responder().onModal([](QDialog *dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "EPass")->text(), QString());
        typeInto(child<QLineEdit>(dialog, "EName"), u"Иван Петров"_s);
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    });
    grid()->setCurrentKey(2);
    action("AEdit")->trigger();
    EXPECT_EQ(managerrows::managerColumn(db, 2, u"name"_s).toString(), u"Иван Петров"_s);
    EXPECT_EQ(managerrows::managerColumn(db, 2, u"pass"_s).toString(), lost);

    // Adding a manager works too, and raises no second message.
    fill({u"Анна"_s, u"anna"_s, u"пароль"_s, {}});
    action("AAdd")->trigger();
    EXPECT_EQ(rowCount(db, u"manager"_s), 3);
    EXPECT_EQ(testsupport::responder().messages().size(), 1);

    // Said once a run.
    window->close();
    show();
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::responder().messages().size(), 1);
}

} // namespace
