// The server settings window against the stand-in storefront: loading, the
// flags of the reply, the save flow and its refusals, the table commands and
// the template archive, and that no password reaches the request log.
#include "tests/publishing/ui/ServerWindowFixture.h"

#include "publishing/ui/server/UnitServerSetup.h"
#include "tests/support/FindChild.h"
#include "tests/support/OnceSent.h"

#include "core/channel/RequestChannel.h"
#include "platform/Zip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;
using testsupport::child;
using testsupport::ScriptedReply;

namespace {

// The message each table or template button shows while mustSave() holds; the "NEWCWD TRUE" case
// expects it five times, once per button, with nothing sent.
const QString kNotSaved =
    QStringLiteral("Необходимо сначала сохранить настройки, так как путь к магазину не был верным.");
// The only message expected when the two new password boxes differ; in that case no save is sent
// and the window stays open.
const QString kMismatch = QStringLiteral("Ошибка! Пароли не совпадают!");

// A settings reply: the stand-in's fresh settings with some elements replaced.
QByteArray settingsReply(const QMap<QString, QString> &changes = {})
{
    // A list of pairs rather than a QMap keeps the elements in this order in the reply, since a
    // QMap would sort them by name.
    const QList<QPair<QString, QString>> defaults = {
        {u"MYIP"_s, u"127.0.0.1"_s},
        {u"SEC_ENTER_IP"_s, QString()},
        {u"DB_HOST_NAME"_s, u"localhost"_s},
        {u"DB_USER_NAME"_s, u"shop"_s},
        {u"DB_USER_PASS"_s, u"db-pass"_s},
        {u"DB_NAME"_s, u"shop"_s},
        {u"DB_NICK"_s, u"ks_"_s},
        {u"DB_TYPE"_s, u"MySQL 3.x"_s},
        {u"SHOP_GMT"_s, u"3"_s},
        {u"SHOP_CWD"_s, u"/var/www/shop"_s},
        {u"TEMPLATES"_s, u"templates"_s},
        {u"AGENT_PASS"_s, u"agent-pass"_s},
        {u"SPIDER_PASS"_s, u"spider-pass"_s},
        {u"LOCK_SHOP"_s, u"False"_s},
        {u"NEWCWD"_s, u"FALSE"_s},
        {u"SCRIPT_VERSION"_s, u"5.4.0"_s},
    };
    // Each element is written as <NAME>value</NAME>, taking the value from changes when it names
    // that element and the default otherwise. For example, {LOCK_SHOP: "True"} puts
    // <LOCK_SHOP>True</LOCK_SHOP> in place of False. A key in changes that is not among the
    // defaults is ignored.
    QString xml = u"<KORVEXSHOP>"_s;
    for (const auto &[name, value] : defaults)
        xml += u'<' + name + u'>' + changes.value(name, value) + u"</"_s + name + u'>';
    // The "RETURN_VALUE\n" line comes before the XML body. AFailedOrUnreadableLoad sends the same
    // line with a cut-off body to get an unreadable reply, and sends "PHP_ERROR ..." in its place
    // to get a failed load.
    return "RETURN_VALUE\n" + (xml + u"</KORVEXSHOP>"_s).toUtf8();
}

class ServerSetup : public publishingtest::ServerWindowFixture
{
protected:
    // The window is destroyed before the base teardown runs, so it is gone before the fixture
    // takes down the services and channel it was built with.
    void TearDown() override
    {
        window.reset();
        ServerWindowFixture::TearDown();
    }

    // Shows the window and waits until it has loaded, closed or said something.
    publishing::TFServerSetup &open()
    {
        // The window is built only once, so a later open() shows the same window again; tests that
        // keep the reference returned by an earlier open() rely on this.
        if (!window)
            window = std::make_unique<publishing::TFServerSetup>(nullptr, services(menu.get()));
        window->show();
        // Waits up to 10 s for one of three outcomes: the settings loaded, the window hidden (a
        // failed load closes it), or any message shown (an unreadable reply). If none comes, the
        // check fails but the window is still returned.
        const bool settled = QTest::qWaitFor(
            [&] { return window->loaded() || !window->isVisible() || !responder().messages().isEmpty(); },
            10000);
        EXPECT_TRUE(settled);
        // The extra 20 ms lets events queued after the condition was met run before the caller
        // inspects the window.
        QTest::qWait(20);
        return *window;
    }

    // Resets the stand-in and the answers between the cases of one test.
    void nextCase()
    {
        // Only a visible window is rejected; a window already closed by a save or a failed load is
        // left as it is.
        if (window && window->isVisible())
            window->reject();
        // Returns the scripted storefront and the responder to their reset state and zeroes
        // connectRuns, so each case counts only its own commands, messages and connection dialogs.
        standIn().reset();
        responder().reset();
        connectRuns = 0;
    }

    // Kept in the fixture so open() can reuse it across cases and TearDown can destroy it first.
    std::unique_ptr<publishing::TFServerSetup> window;
};

TEST_F(ServerSetup, NoPasswordReachesTheLogOrTheMonitorAfterLoadAndSave)
{
    view->showBeside();
    window = std::make_unique<publishing::TFServerSetup>(nullptr, services(menu.get()));
    publishing::TFServerSetup &w = *window;
    w.show(); // takes the channel, which shows the dialogue page
    // The monitor is shown before the load finishes, so the load reply, which holds every
    // password, passes through it.
    showMonitor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.loaded(); }, 10000));
    // Both pages must show the secret-answer marker in place of the reply text.
    EXPECT_TRUE(monitorPage()->toPlainText().contains(core::channel::kSecretAnswerMarker))
        << monitorPage()->toPlainText().toStdString();
    EXPECT_TRUE(logPage()->toPlainText().contains(core::channel::kSecretAnswerMarker));
    // The password boxes still receive the real values; only what is displayed in the log and
    // monitor is masked.
    EXPECT_EQ(child<QLineEdit>(&w, "EUserPass")->text(), u"db-pass"_s);
    EXPECT_EQ(child<QLineEdit>(&w, "EAgentPass")->text(), u"agent-pass"_s);
    for (const char *box : {"EUserPass", "EAgentPass", "ESpiderPass", "EPassword", "EPassword2"})
        EXPECT_EQ(child<QLineEdit>(&w, box)->echoMode(), QLineEdit::Password) << box;

    child<QLineEdit>(&w, "EUserPass")->setText(u"db-Changed-1"_s);
    child<QLineEdit>(&w, "EPassword")->setText(u"adm-New-9"_s);
    child<QLineEdit>(&w, "EPassword2")->setText(u"adm-New-9"_s);
    // The monitor is shown again so the save request passes through it as well.
    showMonitor();
    QTest::mouseClick(child<QPushButton>(&w, "BSave"), Qt::LeftButton);

    EXPECT_FALSE(w.isVisible()) << "a successful save closes the window";
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(
        responder().messageTexts(),
        QStringList{u"Вы произвели смену пароля!\nТеперь укажите его в параметрах подключения к серверу."_s});
    // connectRuns counts how often the connection-parameters dialog ran; a new admin password
    // opens it exactly once.
    EXPECT_EQ(connectRuns, 1) << "the connection parameters open after a new password";
    EXPECT_TRUE(child<QLineEdit>(&w, "EPassword")->text().isEmpty());
    // SEC_PASSWORD is appended only when a new admin password was entered;
    // SavingAsksRefusesOrKeepsTheWindowOpen checks that it is absent otherwise.
    EXPECT_TRUE(
        valuesOf(u"SAVE_SERVER_PARAMS"_s).endsWith("<SEC_PASSWORD>adm-New-9</SEC_PASSWORD></KORVEXSHOP>"));

    // The log and monitor texts are joined and checked against every secret, both the loaded
    // values and the newly typed ones.
    const QString shown = logPage()->toPlainText() + monitorPage()->toPlainText();
    for (const QString &secret :
         {u"db-pass"_s, u"db-Changed-1"_s, u"adm-New-9"_s, u"agent-pass"_s, u"spider-pass"_s})
        EXPECT_FALSE(shown.contains(secret)) << secret.toStdString();
    // The command name is still logged, so the masking covers only the values.
    EXPECT_TRUE(logPage()->toPlainText().contains(u"Command: [SAVE_SERVER_PARAMS]"_s));

    // The storefront now takes the new password, and only it.
    core::channel::Request load = request(u"GET_SERVER_PARAMS"_s);
    load.scriptPath = u"/admin/server.php"_s;
    EXPECT_EQ(send(load).errorCode, u"WrongPassword"_s);
    // send() uses the fixture's connection, so setting its password here makes the next request
    // authenticate with the new one.
    connection.password = u"adm-New-9"_s;
    const core::channel::Reply loaded = send(load);
    ASSERT_EQ(loaded.errorCode, QString());
    // The changed database password was stored by the same save.
    EXPECT_TRUE(loaded.answer.contains(u"<DB_USER_PASS>db-Changed-1</DB_USER_PASS>"_s));
}

TEST_F(ServerSetup, TheReplysFlagsAreReadExactly)
{
    // Each case has a name for SCOPED_TRACE, the reply elements that replace the defaults, the
    // exact message texts expected after loading, and a check run on the loaded window.
    struct Case
    {
        const char *name;
        QMap<QString, QString> reply;
        QStringList messages;
        std::function<void(publishing::TFServerSetup &)> check;
    };
    const QString version =
        u"Внимание! Версия программы Vendbase не совпадает с версией скриптов установленных на сервере!"_s;
    const QString corrected =
        u"Текущий путь к магазину не был верным, поэтому он был исправлен на правильный.\n"
        u"Чтобы изменения вступили в силу, необходимо нажать кнопку \"Сохранить\"."_s;
    // The flags are compared by exact spelling. Only "True" ticks the lock box; "true" does not.
    // NEWCWD "True" leaves mustSave() off, while only "TRUE" sets it and shows the corrected-path
    // message. A SCRIPT_VERSION of "5.4" against "5.4.0" shows the version warning but still
    // loads.
    const Case cases[] = {
        {"lower-case true",
         {{u"LOCK_SHOP"_s, u"true"_s}},
         {},
         [](publishing::TFServerSetup &w) { EXPECT_FALSE(child<QCheckBox>(&w, "CBLockShop")->isChecked()); }},
        {"True",
         {{u"LOCK_SHOP"_s, u"True"_s}},
         {},
         [](publishing::TFServerSetup &w) { EXPECT_TRUE(child<QCheckBox>(&w, "CBLockShop")->isChecked()); }},
        {"NEWCWD True",
         {{u"NEWCWD"_s, u"True"_s}},
         {},
         [](publishing::TFServerSetup &w) { EXPECT_FALSE(w.mustSave()); }},
        {"version 5.4",
         {{u"SCRIPT_VERSION"_s, u"5.4"_s}},
         {version},
         [](publishing::TFServerSetup &w) { EXPECT_TRUE(w.loaded()); }},
        {"unknown DB_TYPE",
         {{u"DB_TYPE"_s, u"PostgreSQL"_s}, {u"SHOP_GMT"_s, u"-4"_s}},
         {},
         [this](publishing::TFServerSetup &w) {
             // An unknown DB_TYPE falls back to the combo's MySQL 3.x entry, and the save sends
             // that entry.
             EXPECT_EQ(child<QComboBox>(&w, "CBDBType")->currentText(), u"MySQL 3.x"_s);
             EXPECT_EQ(child<publishing::GmtHoursBox>(&w, "EGMT")->value(), -4);
             // stepUp on -4 gives -5, as the expected save body shows.
             child<publishing::GmtHoursBox>(&w, "EGMT")
                 ->stepUp(); // the time zone's arrows count the other way
             QTest::mouseClick(child<QPushButton>(&w, "BSave"), Qt::LeftButton);
             EXPECT_TRUE(valuesOf(u"SAVE_SERVER_PARAMS"_s)
                             .contains("<DB_TYPE>MySQL 3.x</DB_TYPE><SHOP_GMT>-5</SHOP_GMT>"));
         }},
        {"NEWCWD TRUE",
         {{u"NEWCWD"_s, u"TRUE"_s}},
         {corrected},
         [this](publishing::TFServerSetup &w) {
             EXPECT_TRUE(w.mustSave());
             // Clears the corrected-path message, so only the five refusals below are counted.
             responder().reset();
             for (const char *b : {"BTest", "BInstall", "BRepair", "BDownload", "BUpload"})
                 QTest::mouseClick(child<QPushButton>(&w, b), Qt::LeftButton);
             EXPECT_EQ(responder().messageTexts(), QStringList(5, kNotSaved));
             // All five buttons are refused without sending; Save is exempt and goes out as the
             // second command.
             EXPECT_EQ(commands(), QStringList{u"GET_SERVER_PARAMS"_s}) << "nothing else was sent";
             QTest::mouseClick(child<QPushButton>(&w, "BSave"), Qt::LeftButton);
             EXPECT_EQ(commands().value(1), u"SAVE_SERVER_PARAMS"_s) << "Save still works";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets first and then queues its reply before open(), so the window's load
        // request receives it.
        nextCase();
        standIn().queue(ScriptedReply::raw(settingsReply(c.reply)));
        publishing::TFServerSetup &w = open();
        // ASSERT ends the loop, so a case that does not load stops the remaining cases.
        ASSERT_TRUE(w.loaded());
        EXPECT_EQ(responder().messageTexts(), c.messages);
        c.check(w);
    }
}

TEST_F(ServerSetup, SavingAsksRefusesOrKeepsTheWindowOpen)
{
    struct Case
    {
        const char *name;
        QString addresses;
        QString password;
        QString password2;
        // Empty means no question is expected; when set, the responder is given the answer in
        // advance.
        std::optional<platform::Answer> answer; // to the address question
        bool failSave;
        QStringList messages;
        bool saved; // a save was sent
        bool stillOpen;
    };
    const QString question =
        u"Среди указанных IP-адресов отсутствует ваш. Сохранив такую настройку, вы не сможете "
        u"управлять магазином с данного компьютера.\n\nДействительно выполнить сохранение?"_s;
    const Case cases[] = {
        {"empty address list", {}, {}, {}, {}, false, {}, true, false},
        {"own address listed", u"10.0.0.2 127.0.0.1"_s, {}, {}, {}, false, {}, true, false},
        {"a longer address is not ours",
         u"127.0.0.15 10.0.0.2"_s,
         {},
         {},
         platform::Answer::No,
         false,
         {question},
         false,
         true},
        {"saved despite the warning",
         u"127.0.0.15"_s,
         {},
         {},
         platform::Answer::Yes,
         false,
         {question},
         true,
         false},
        {"only the second box", {}, {}, u"x1"_s, {}, false, {}, true, false},
        {"mismatched passwords", {}, u"x1"_s, u"x2"_s, {}, false, {kMismatch}, false, true},
        {"failed save",
         {},
         u"x1"_s,
         u"x1"_s,
         {},
         true,
         {u"Ошибка при выполнении скрипта: disk full"_s},
         true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nextCase();
        publishing::TFServerSetup &w = open();
        ASSERT_TRUE(w.loaded());
        child<QLineEdit>(&w, "EEnterIP")->setText(c.addresses);
        child<QLineEdit>(&w, "EHostName")->setText(u"db.edited"_s);
        child<QLineEdit>(&w, "EPassword")->setText(c.password);
        child<QLineEdit>(&w, "EPassword2")->setText(c.password2);
        if (c.answer)
            responder().expectAnswer(*c.answer);
        // No reply is queued for the load here, so this queued error answers the next request,
        // which is the save.
        if (c.failSave)
            standIn().queue(ScriptedReply::raw("PHP_ERROR disk full"));
        // The Enter key goes to an ordinary edit, not to the button, and the dialog treats it as
        // pressing Save.
        QTest::keyClick(child<QLineEdit>(&w, "EHostName"), Qt::Key_Return); // Enter anywhere presses Save
        EXPECT_EQ(responder().messageTexts(), c.messages);
        EXPECT_EQ(commands().contains(u"SAVE_SERVER_PARAMS"_s), c.saved);
        EXPECT_EQ(w.isVisible(), c.stillOpen);
        if (c.saved && !c.failSave) {
            // Every case that saves successfully leaves the first new-password box empty, so no
            // SEC_PASSWORD may be sent, even when the second box holds text.
            EXPECT_FALSE(valuesOf(u"SAVE_SERVER_PARAMS"_s).contains("SEC_PASSWORD"));
        }
        if (c.stillOpen) {
            // A window that stays open keeps the edits, including the typed password.
            EXPECT_EQ(child<QLineEdit>(&w, "EHostName")->text(), u"db.edited"_s) << "the edits stay";
            EXPECT_EQ(child<QLineEdit>(&w, "EPassword")->text(), c.password);
        }
        EXPECT_EQ(connectRuns, 0);
    }
}

TEST_F(ServerSetup, NothingIsSavedBeforeTheSettingsAreLoaded)
{
    ScriptedReply slow = ScriptedReply::raw(settingsReply());
    // A 400 ms delay holds back the load reply, so the presses below fall within the load.
    slow.delayMs = 400;
    standIn().queue(slow);
    window = std::make_unique<publishing::TFServerSetup>(nullptr, services(menu.get()));
    window->show();
    // Save is disabled before the load, yet both the Enter key and a direct BSaveClick() call are
    // tried.
    EXPECT_FALSE(child<QPushButton>(window.get(), "BSave")->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Return);
    window->BSaveClick();
    // And once more while the settings are being requested: as soon as the
    // request has gone out, its answer held back by the stand-in.
    bool pressedWhileLoading = false;
    // The callback runs once, right after the load request has gone out. isBusy() records that the
    // channel was still waiting, which proves the press came during the load.
    testsupport::onceSent(*requestChannel, window.get(), [&] {
        pressedWhileLoading = requestChannel->isBusy();
        QTest::keyClick(child<QLineEdit>(window.get(), "EHostName"), Qt::Key_Return);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->loaded(); }, 10000));
    EXPECT_TRUE(pressedWhileLoading);
    // Only the load command reached the storefront, and the window is still open.
    EXPECT_EQ(commands(), QStringList{u"GET_SERVER_PARAMS"_s});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ServerSetup, AFailedOrUnreadableLoad)
{
    // A "PHP_ERROR" reply becomes the script-error message, and the window closes.
    standIn().queue(ScriptedReply::raw("PHP_ERROR no database"));
    publishing::TFServerSetup &w = open();
    EXPECT_FALSE(w.isVisible()) << "a failed load closes the window";
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Ошибка при выполнении скрипта: no database"_s});

    nextCase();
    // A cut-off body is unreadable. The window stays open on its PWait page with Save disabled,
    // and open() returns because exactly one message was shown.
    standIn().queue(ScriptedReply::raw("RETURN_VALUE\n<KORVEXSHOP><MYIP>"));
    // nextCase() keeps the window, so open() shows the same one again and w remains valid.
    open();
    EXPECT_TRUE(w.isVisible()) << "an unreadable reply leaves the window waiting";
    EXPECT_EQ(responder().messages().size(), 1);
    EXPECT_FALSE(w.loaded());
    EXPECT_FALSE(child<QPushButton>(&w, "BSave")->isEnabled());
    EXPECT_TRUE(child<QWidget>(&w, "PWait")->isVisible());
}

TEST_F(ServerSetup, NewPasswordBoxesAreEmptiedOnEveryShowing)
{
    publishing::TFServerSetup &w = open();
    child<QLineEdit>(&w, "EPassword")->setText(u"typed"_s);
    child<QLineEdit>(&w, "EPassword2")->setText(u"typed"_s);
    // BClose only hides the window. Showing it again through open() must empty both new-password
    // boxes.
    QTest::mouseClick(child<QPushButton>(&w, "BClose"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    open();
    EXPECT_TRUE(child<QLineEdit>(&w, "EPassword")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(&w, "EPassword2")->text().isEmpty());
}

TEST_F(ServerSetup, TableCommandsSendTheirDocumentsOutOfTheLog)
{
    publishing::TFServerSetup &w = open();
    QTest::mouseClick(child<QPushButton>(&w, "BTest"), Qt::LeftButton);
    // Both Install presses ask the question, so it appears twice in the messages. Only the second,
    // answered Yes, sends INSTALL_TABLES.
    responder().expectAnswer(platform::Answer::No);
    QTest::mouseClick(child<QPushButton>(&w, "BInstall"), Qt::LeftButton);
    responder().expectAnswer(platform::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(&w, "BInstall"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&w, "BRepair"), Qt::LeftButton);
    // Test sends the boxes' current values rather than the loaded ones, and the storefront rejects
    // the wrong password with an SQL error.
    child<QLineEdit>(&w, "EUserPass")->setText(u"wrong"_s);
    QTest::mouseClick(child<QPushButton>(&w, "BTest"), Qt::LeftButton);

    const QString install =
        u"Внимание! Инсталляция таблиц магазина производится поверх текущих таблиц (если таковые "
        u"имеются), что влечет необратимую потерю данных.\n\nДействительно выполнить инсталляцию?"_s;
    EXPECT_EQ(responder().messageTexts(),
              (QStringList{u"Тест выполнен! Настройки подключения к базе данных верны."_s, install, install,
                           u"Инсталляция таблиц магазина успешно завершена!"_s,
                           u"Починка таблиц магазина успешно выполнена!"_s,
                           u"Ошибка в SQL-запросе: Cannot connect: DB_USER_PASS is wrong"_s}));
    EXPECT_EQ(commands(), (QStringList{u"GET_SERVER_PARAMS"_s, u"TEST_SERVER_PARAMS"_s, u"INSTALL_TABLES"_s,
                                       u"REPAIR_TABLES"_s, u"TEST_SERVER_PARAMS"_s}));
    // The table commands carry the connection settings as their document, starting at
    // DB_HOST_NAME.
    EXPECT_TRUE(
        valuesOf(u"REPAIR_TABLES"_s).startsWith("<KORVEXSHOP><DB_HOST_NAME>localhost</DB_HOST_NAME>"));
    // The documents contain the database password, but the log does not show it.
    EXPECT_FALSE(logPage()->toPlainText().contains(u"db-pass"_s));
    for (const char *b : {"BSave", "BTest", "BInstall", "BRepair", "BDownload", "BUpload"})
        EXPECT_TRUE(child<QPushButton>(&w, b)->isEnabled()) << b << " enabled again after the requests";
}

TEST_F(ServerSetup, TemplatesGoBothWaysAsZipArchives)
{
    QTemporaryDir folder;
    publishing::TFServerSetup &w = open();

    // Download: the channel offers the folder's name and writes the archive.
    const QString saved = folder.path() + u"/templates.zip"_s;
    // The queued name is the answer to the next file dialog.
    responder().queueFileName(saved);
    QTest::mouseClick(child<QPushButton>(&w, "BDownload"), Qt::LeftButton);
    ASSERT_EQ(responder().fileDialogs().size(), 1);
    // The suggested path is the TEMPLATES folder name followed by .zip.
    EXPECT_TRUE(responder().fileDialogs()[0].request.directory.endsWith(u"templates.zip"_s));
    QFile archive(saved);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_EQ(platform::Zip::readEntry(archive.readAll(), u"catalog/goods.htm"_s),
              QByteArray("<div class=\"goods\">{GOODS_NAME} {GOODS_PRICE}</div>"));
    // The values of the download command are the folder name, and they are logged in the clear.
    EXPECT_TRUE(logPage()->toPlainText().contains(u"Values: [templates]"_s)) << "the folder name is logged";

    // Upload: a new file lands in the template folder.
    const QString upload = folder.path() + u"/mine.zip"_s;
    QFile out(upload);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Each entry is a name, its data, and a third field left empty.
    out.write(platform::Zip::zipToMemory({{u"news/item.htm"_s, QByteArray("<p>news</p>"), {}}}));
    out.close();
    responder().reset();
    responder().queueFileName(upload);
    QTest::mouseClick(child<QPushButton>(&w, "BUpload"), Qt::LeftButton);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Архив с шаблонами был успешно загружен!"_s});
    EXPECT_EQ(responder().fileDialogs().value(0).request.caption, u"Выбор архива с шаблонами"_s);
    // Reads a single template back. Its path is relative to the template folder and starts with a
    // slash.
    core::channel::Request read = request(u"GET_TEMPL_FILE"_s);
    read.scriptPath = u"/admin/templ.php"_s;
    read.fields.values = u"/news/item.htm"_s;
    EXPECT_EQ(send(read).answer, u"<p>news</p>"_s);

    // An archive with an entry that would leave the folder is refused whole.
    const QString hostile = folder.path() + u"/hostile.zip"_s;
    QFile bad(hostile);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(platform::Zip::zipToMemory(
        {{u"fine.htm"_s, QByteArray("ok"), {}}, {u"../evil.htm"_s, QByteArray("x"), {}}}));
    bad.close();
    responder().reset();
    responder().queueFileName(hostile);
    QTest::mouseClick(child<QPushButton>(&w, "BUpload"), Qt::LeftButton);
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Ошибка при выполнении скрипта: Unsafe entry: ../evil.htm"_s});
    // fine.htm came before the bad entry in the archive, yet it cannot be read either, so the
    // whole archive was refused.
    read.fields.values = u"/fine.htm"_s;
    read.silent = true;
    EXPECT_EQ(send(read).errorCode, u"PHPError"_s) << "nothing of it was unpacked";

    // A cancelled file dialog sends nothing.
    responder().reset();
    // After reset no file name is queued, so the dialog returns none, and the command count must
    // not grow.
    const qsizetype before = commands().size();
    QTest::mouseClick(child<QPushButton>(&w, "BUpload"), Qt::LeftButton);
    EXPECT_EQ(commands().size(), before);
}

} // namespace
