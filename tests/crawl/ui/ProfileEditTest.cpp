// The profile commands of the main window and the profile editor: adding,
// editing, removing and choosing a store, the editor's coupled controls and
// its test run.
#include "tests/crawl/ui/CrawlFixture.h"

#include "crawl/ui/PriceRowsModel.h"
#include "crawl/ui/UnitProfileEdit.h"
#include "platform/Xml.h"
#include "core/channel/ConnectionSettings.h"
#include "tests/core/channel/OldSettingsFiles.h"
#include "tests/core/channel/TypedCredentials.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <cstring>

using namespace Qt::StringLiterals;

namespace crawltest {
namespace {

class ProfileEditTest : public CrawlFixture
{
protected:
    crawl::TFProfileEdit *editor() const { return main->profileEdit(); }
    template <class W>
    W *field(const char *name) const
    {
        return testsupport::child<W>(editor(), name);
    }
    void click(QDialog *dialog, const char *name)
    {
        QTest::mouseClick(testsupport::child<QPushButton>(dialog, name), Qt::LeftButton);
    }
    void setName(QDialog *dialog, const QString &name)
    {
        // Typed as a whole: QTest types only Latin keys.
        testsupport::child<QLineEdit>(dialog, "EName")->setText(name);
    }
    // Types `url` as the current profile's shop address in the editor and
    // saves; gives whether the editor stayed open (it is then cancelled). The
    // responder keeps what was shown.
    bool saveAddress(const QString &url)
    {
        responder().reset();
        bool stayedOpen = false;
        responder().onModal([&](QDialog *dialog) {
            testsupport::child<QLineEdit>(dialog, "EUrl")->setText(url);
            click(dialog, "BSave");
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                click(dialog, "BCancel");
        });
        main->BEditClick();
        return stayedOpen;
    }
};

TEST_F(ProfileEditTest, AddingEditingAndRemovingProfiles)
{
    writeStore();
    start();
    profiles()->setCurrentIndex(1);
    main->CBProfileChange();
    const QByteArray before = testsupport::readFile(storePath);

    // A cancelled addition: the file untouched, the previous profile current.
    responder().onModal([&](QDialog *dialog) {
        EXPECT_EQ(testsupport::child<QLineEdit>(dialog, "EName")->text(), u"По умолчанию 4"_s);
        click(dialog, "BCancel");
    });
    main->BAddClick();
    EXPECT_EQ(testsupport::readFile(storePath), before);
    EXPECT_EQ(main->book().currentIndex(), 1);
    EXPECT_EQ(profiles()->count(), 3);

    // The name of a new profile must be new, letter case counting.
    responder().onModal([&](QDialog *dialog) {
        setName(dialog, u"Первый"_s);
        click(dialog, "BSave");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(responder().messageTexts(), QStringList{u"Профайл с таким именем уже существует!"_s});
        setName(dialog, u"первый"_s);
        click(dialog, "BSave");
    });
    main->BAddClick();
    EXPECT_EQ(main->book().names(), (QStringList{u"Первый"_s, u"Второй"_s, u"Третий"_s, u"первый"_s}));
    EXPECT_EQ(profiles()->currentIndex(), 3);
    EXPECT_TRUE(testsupport::readFile(storePath).contains("name=\"первый\""));

    // Editing may take a name already there; a cancelled edit still writes the store.
    profiles()->setCurrentIndex(0);
    main->CBProfileChange();
    responder().reset();
    responder().onModal([&](QDialog *dialog) {
        setName(dialog, u"Второй"_s);
        click(dialog, "BSave");
    });
    main->BEditClick();
    EXPECT_TRUE(responder().messageTexts().isEmpty());
    EXPECT_EQ(profiles()->itemText(0), u"Второй"_s);
    const QByteArray saved = testsupport::readFile(storePath);
    QFile::remove(storePath);
    responder().onModal([&](QDialog *dialog) { click(dialog, "BCancel"); });
    main->BEditClick();
    EXPECT_EQ(testsupport::readFile(storePath), saved);

    // Removing goes by place: of the two "Второй" the chosen second one goes.
    profiles()->setCurrentIndex(1);
    main->CBProfileChange();
    responder().expectAnswer(platform::Answer::No);
    main->BRemoveClick();
    EXPECT_EQ(main->book().count(), 4);
    responder().expectAnswer(platform::Answer::Yes);
    main->BRemoveClick();
    EXPECT_EQ(main->book().names(), (QStringList{u"Второй"_s, u"Третий"_s, u"первый"_s}));
    EXPECT_EQ(platform::Xml::attributeText(main->book().profile(0), "url"), standIn->baseUrl());
    EXPECT_EQ(profiles()->currentIndex(), 0);
    EXPECT_EQ(responder().messageTexts().mid(0, 2),
              (QStringList{u"Действительно удалить профайл?"_s, u"Действительно удалить профайл?"_s}));

    // The plain passwords of the hand-written store moved to the keyring.
    EXPECT_FALSE(testsupport::readFile(storePath).contains("secret"));
    EXPECT_EQ(main->book().secret(main->book().profile(0), "password"), u"secret"_s);

    // The last profile stays.
    writeStore(1);
    main->AProfileLoadExecute();
    ASSERT_EQ(main->book().count(), 1);
    responder().reset();
    main->BRemoveClick();
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Нельзя удалить последний профайл!"_s});
}

// The shop's address and the proxy's typed in the editor with a password that
// holds "/", "?", "#" or "@": the store file keeps neither, and the editor
// shows them as typed when opened again in the run.
TEST_F(ProfileEditTest, APasswordWithSlashQueryOrHashInAnAddressStaysOutOfTheStoreFile)
{
    writeStore(1);
    start();
    for (const char *editName : {"EUrl", "EProxy"}) {
        const bool isProxy = std::strcmp(editName, "EProxy") == 0;
        for (const channeltest::TypedCredentials &c :
             isProxy ? channeltest::proxyAddressesWithCredentials() : channeltest::shopAddressesWithCredentials()) {
            SCOPED_TRACE(std::string(editName) + ": " + c.label);
            responder().reset();
            responder().onModal([&](QDialog *dialog) {
                testsupport::child<QLineEdit>(dialog, editName)->setText(c.typed);
                testsupport::child<QLineEdit>(dialog, "EPLogin")->clear();
                testsupport::child<QLineEdit>(dialog, "EPPass")->clear();
                click(dialog, "BSave");
            });
            main->BEditClick();
            const QString written = QString::fromUtf8(testsupport::readFile(storePath));
            if (!c.secret.isEmpty()) {
                EXPECT_FALSE(written.contains(c.secret)) << written.toStdString();
            }
            EXPECT_TRUE(written.contains((isProxy ? u"proxy=\""_s : u"url=\""_s) + c.address + u'"'))
                << written.toStdString();
            QStringList shown;
            responder().onModal([&](QDialog *dialog) {
                for (const char *name : {editName, "EPLogin", "EPPass"})
                    shown.append(testsupport::child<QLineEdit>(dialog, name)->text());
                click(dialog, "BCancel");
            });
            main->BEditClick();
            // The proxy's login and password show in their own edits.
            const QStringList expected = isProxy ? QStringList{c.address, channeltest::proxyLoginOf(c), c.secret}
                                                 : QStringList{c.typed, QString(), QString()};
            EXPECT_EQ(shown, expected);
        }
    }
}

// An address typed without a scheme is kept as the site's http address, as
// the connection dialogs keep it (a user name and password typed into it
// still leave the file), and the run reaches the storefront through it; one
// typed with a scheme, in any letter case, stays as typed, and nothing typed
// stays nothing (the run names the address as not given).
TEST_F(ProfileEditTest, AnAddressTypedWithoutASchemeIsSavedAsTheSitesHttpAddress)
{
    writeStore(1);
    start();
    const QString hostAndPort = standIn->baseUrl().mid(QStringLiteral("http://").size());
    const struct
    {
        const char *label;
        QString typed;
        QString inFile;
        QString address;
        QString secret;
    } cases[] = {
        {"host and port", hostAndPort, u"http://"_s + hostAndPort, u"http://"_s + hostAndPort, {}},
        {"a login and a password holding '://'", u"admin:pa://x@"_s + hostAndPort, u"http://"_s + hostAndPort,
         u"http://admin:pa://x@"_s + hostAndPort, u"pa://x"_s},
        {"a scheme in capitals", u"HTTPS://shop.example/"_s, u"HTTPS://shop.example/"_s, u"HTTPS://shop.example/"_s,
         {}},
        {"nothing typed", QString(), QString(), QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        responder().reset();
        QString shownAfterSave;
        responder().onModal([&](QDialog *dialog) {
            field<QLineEdit>("EUrl")->setText(c.typed);
            click(dialog, "BSave");
            shownAfterSave = field<QLineEdit>("EUrl")->text();
        });
        main->BEditClick();
        EXPECT_TRUE(responder().messageTexts().isEmpty()) << responder().describe().toStdString();
        EXPECT_EQ(shownAfterSave, c.address);
        const QString written = QString::fromUtf8(testsupport::readFile(storePath));
        EXPECT_TRUE(written.contains(u"url=\""_s + c.inFile + u'"')) << written.toStdString();
        if (!c.secret.isEmpty()) {
            EXPECT_FALSE(written.contains(c.secret)) << written.toStdString();
        }
        EXPECT_EQ(main->book().address(main->book().current()), c.address);
    }

    // Saved empty last: the run says so.
    responder().reset();
    main->AStartUpdateExecute();
    const QStringList notGiven = responder().messageTexts();
    ASSERT_EQ(notGiven.size(), 1) << responder().describe().toStdString();
    EXPECT_TRUE(notGiven.front().startsWith(u"Обновление не запущено: не указан адрес интернет-магазина"_s))
        << notGiven.front().toStdString();

    // The address typed without a scheme reaches the storefront.
    responder().onModal([&](QDialog *) { field<QLineEdit>("EUrl")->setText(hostAndPort); click(editor(), "BSave"); });
    main->BEditClick();
    responder().reset();
    main->AStartUpdateExecute();
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Прайс-лист был успешно полностью обновлен."_s});
    EXPECT_FALSE(standIn->requests().isEmpty());
}

// Saved at a start without a keyring, while the address shows the site's
// login alone, the profile still wants the site's password: the run asks for
// it rather than send the login with an empty one.
TEST_F(ProfileEditTest, ASaveWhileTheSitesPasswordIsNotAtHandKeepsItWanted)
{
    writeStore(1);
    start();
    responder().onModal([&](QDialog *dialog) {
        field<QLineEdit>("EUrl")->setText(u"http://admin:P@#word1@shop.example/"_s);
        click(dialog, "BSave");
    });
    main->BEditClick();

    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false)); // the next start
    start();
    ASSERT_TRUE(main->book().sitePasswordUnread(main->book().current()));
    responder().reset();
    QString shown;
    responder().onModal([&](QDialog *dialog) {
        shown = field<QLineEdit>("EUrl")->text();
        click(dialog, "BSave");
    });
    main->BEditClick();
    EXPECT_EQ(shown, u"http://admin@shop.example/"_s);
    EXPECT_TRUE(responder().messageTexts().isEmpty()) << responder().describe().toStdString();
    EXPECT_TRUE(main->book().sitePasswordUnread(main->book().current()));
    EXPECT_EQ(main->book().profilesWithUnreadPassword().size(), 1);
}

// A shop's address that reads more than one way is not saved: the user is
// told how to type it, the editor stays open and the store file is as it was.
TEST_F(ProfileEditTest, AnAddressThatReadsMoreThanOneWayIsNotSaved)
{
    writeStore(1);
    start();
    for (const channeltest::TypedCredentials &c : channeltest::uncertainShopAddresses()) {
        SCOPED_TRACE(c.label);
        const QByteArray before = testsupport::readFile(storePath);
        EXPECT_TRUE(saveAddress(c.typed));
        EXPECT_EQ(responder().messageTexts(), QStringList{core::channel::uncertainAddressMessage()});
        EXPECT_EQ(testsupport::readFile(storePath), before);
        EXPECT_FALSE(channeltest::anyFileHolds(testsupport::homeDir(), c.secret));
    }
}

// The editor keeps to the connection dialogs' refusals, and refuses an
// address whose login or address (what the store file keeps of it) holds a
// character an XML 1.0 file cannot hold; the password, kept in the keyring,
// may hold any. A refused address leaves the editor open and the file as it was.
TEST_F(ProfileEditTest, AnAddressTheStoreCannotKeepWholeIsNotSaved)
{
    const QString xmlRefusal = u"Адрес интернет-магазина не сохранен: в имени пользователя или в самом адресе есть "
                               u"управляющие символы, которые нельзя записать в файл профайлов."_s;
    const struct
    {
        QString typed;
        QString refusal; // empty: saved
    } cases[] = {
        {u"http://ad\u0001min:pw@shop.example/"_s, xmlRefusal},
        {u"http://admin\uFFFE@shop.example/"_s, xmlRefusal},
        {u"http://shop.example/\u001B"_s, xmlRefusal},
        {u"https://admin:pw@shop.example:84430/"_s,
         u"Адрес интернет-магазина не сохранен: номер порта в нем больше 65535."_s},
        {u"http://:pw@shop.example/"_s, u"Адрес интернет-магазина не сохранен: в нем указан пароль сайта без имени "
                                        u"пользователя.\nЗапишите имя пользователя перед \":\" или уберите пароль "
                                        u"из адреса."_s},
        {u"http://admin:p\u0001w\uFFFE@shop.example/"_s, QString()},
        {u"http://ad\tmin@shop.example/"_s, QString()},
    };
    writeStore(1);
    start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QByteArray before = testsupport::readFile(storePath);
        EXPECT_EQ(saveAddress(c.typed), !c.refusal.isEmpty());
        EXPECT_EQ(responder().messageTexts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        const QByteArray after = testsupport::readFile(storePath);
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(after == before) << "the store file is as it was";
            continue;
        }
        EXPECT_TRUE(platform::Xml::holdsOnlyXmlCharacters(QString::fromUtf8(after))) << after.toStdString();
        EXPECT_FALSE(after.contains("&#1;")) << after.toStdString();
    }
}

TEST_F(ProfileEditTest, ChoosingAnotherXmlFileKeepsItAside)
{
    writeStore();
    start();
    const QString other = QDir(dir).filePath(u"other.xml"_s);
    testsupport::writeFile(other, "<Settings><Keep me=\"1\"/></Settings>");
    responder().queueFileName(other);
    main->BSelectClick();
    // The dialog opened in the store's own folder, the store's name proposed.
    ASSERT_EQ(responder().fileDialogs().size(), 1);
    EXPECT_EQ(responder().fileDialogs()[0].request.directory, storePath);
    EXPECT_EQ(testsupport::readFile(other + u".bak"_s), QByteArray("<Settings><Keep me=\"1\"/></Settings>"));
    EXPECT_EQ(main->book().names(), QStringList{u"По умолчанию"_s});
    EXPECT_TRUE(log().contains(u".bak"_s));
    EXPECT_EQ(testsupport::child<QLineEdit>(main.get(), "EProfileStore")->text(), other);
}

TEST_F(ProfileEditTest, CoupledControls)
{
    writeStore(1);
    start();
    struct Case
    {
        const char *rule;
        const char *box;
        const char *attribute;
    };
    const Case cases[] = {
        {"CBActiveHowNotNull", "CBActive", "active"},
        {"CBNoActiveHowNull", "CBActive", "active"},
        {"CBStatus0HowNotNull", "CBStatus", "status"},
        {"CBStatus1HowNull", "CBStatus", "status"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        responder().onModal([&](QDialog *) {
            QCheckBox *box = field<QCheckBox>(c.box);
            box->setChecked(true);
            field<QSpinBox>((std::string("SE") + (c.box + 2)).c_str())->setValue(4);
            field<QCheckBox>(c.rule)->setChecked(true);
            EXPECT_FALSE(box->isChecked());
            EXPECT_FALSE(box->isEnabled());
            click(editor(), "BSave");
        });
        main->BEditClick();
        EXPECT_EQ(platform::Xml::attributeText(main->book().current(), c.attribute), u"0"_s);
        // Unticking the rule gives the box back.
        responder().onModal([&](QDialog *) {
            field<QCheckBox>(c.rule)->setChecked(false);
            EXPECT_TRUE(field<QCheckBox>(c.box)->isEnabled());
            click(editor(), "BSave");
        });
        main->BEditClick();
    }

    // "Обновлять только, если новый файл" makes the period one minute.
    responder().onModal([&](QDialog *) {
        field<QLineEdit>("EUptime")->setText(u"45"_s);
        field<QCheckBox>("CBAsFileTime")->setChecked(true);
        EXPECT_FALSE(field<QLineEdit>("EUptime")->isEnabled());
        click(editor(), "BSave");
    });
    main->BEditClick();
    EXPECT_EQ(platform::Xml::attributeText(main->book().current(), "uptime"), u"1"_s);
    EXPECT_EQ(platform::Xml::attributeText(main->book().current(), "as_file_time"), u"True"_s);
}

TEST_F(ProfileEditTest, TheTestRunParsesTheFieldsAsTheyStandWithoutChangingTheProfile)
{
    writeStore(1);
    start();
    responder().reset();
    const QString other = QDir(dir).filePath(u"other.txt"_s);
    testsupport::writeFile(other, platform::Win1251::encode(u"X1\t1 234,5\r\nX2\tfree\r\nX3"_s));
    responder().onModal([&](QDialog *) {
        responder().queueFileName(other);
        QTest::mouseClick(field<QToolButton>("BUpdateFile"), Qt::LeftButton);
        EXPECT_EQ(field<QLineEdit>("EUpdateFile")->text(), other);
        click(editor(), "BTesting");
        EXPECT_EQ(field<QTabWidget>("PCProfile")->currentIndex(), 1);
        click(editor(), "BCancel");
    });
    main->BEditClick();
    const crawl::PriceRowsModel &rows = editor()->priceRows();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.index(0, 1).data().toString(), u"X1"_s);
    EXPECT_EQ(rows.index(0, 8).data().toString(), u"1 234,50"_s);
    EXPECT_EQ(rows.index(1, 9).data().toString(), u"free"_s);
    EXPECT_FALSE(rows.index(2, 8).data().isValid());
    EXPECT_EQ(rows.headerData(8, Qt::Horizontal).toString(), u"Сумма"_s);
    EXPECT_EQ(editor()->currencyRows().index(0, 2).data().toString(), u"28,5000"_s);
    // The profile still names its own file.
    EXPECT_EQ(platform::Xml::attributeText(main->book().current(), "update_file"), priceFile);

    // A missing currency file: the message, titled with the editor's caption.
    QFile::remove(currencyFile);
    responder().reset();
    responder().onModal([&](QDialog *) {
        click(editor(), "BTesting");
        click(editor(), "BCancel");
    });
    main->BEditClick();
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].caption, u"Настройки профайла"_s);
    EXPECT_TRUE(responder().messages()[0].text.contains(u"для обновления курса валют!"_s));
}

TEST_F(ProfileEditTest, TheTestRunMarksTheRowsTheRunWillNotSend)
{
    writeStore(1);
    testsupport::writeFile(currencyFile, "USD\t28,5\r\nEUR\tEUR\r\n");
    start();
    responder().onModal([&](QDialog *) {
        click(editor(), "BTesting");
        click(editor(), "BCancel");
    });
    main->BEditClick();
    const crawl::CurrencyRowsModel &currencies = editor()->currencyRows();
    ASSERT_EQ(currencies.rowCount(), 2);
    EXPECT_FALSE(currencies.index(0, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(currencies.index(1, 2).data().toString(), u"0,0000"_s);
    EXPECT_TRUE(currencies.index(1, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(currencies.index(1, 0).data(Qt::ToolTipRole).toString(),
              u"Строка не будет отправлена: курс валюты не больше нуля."_s);

    // A count out of range, in the price grid.
    crawl::PriceProfile profile;
    profile.code = 1;
    profile.how = 2;
    crawl::PriceRowsModel prices;
    prices.setRows(*crawl::parsePriceLists("A\t5\r\nB\t99999999999\r\n", "USD\t1\r\n", profile).prices);
    EXPECT_FALSE(prices.index(0, 1).data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(prices.index(1, 1).data(Qt::ToolTipRole).toString(),
              u"Строка не будет отправлена: количество вне допустимых пределов."_s);
}

TEST_F(ProfileEditTest, EmptyResultGridsShowWholeColumnTitles)
{
    writeStore(1);
    start();
    responder().reset();
    responder().onModal([&](QDialog *) {
        for (const char *name : {"DGMain", "DGCurr"}) {
            auto *grid = testsupport::child<QTableView>(editor(), name);
            ASSERT_GT(grid->model()->columnCount(), 0) << name;
            for (int column = 0; column < grid->model()->columnCount(); ++column)
                EXPECT_GE(grid->columnWidth(column), grid->horizontalHeader()->sectionSizeHint(column))
                    << name << " column " << column;
        }
        click(editor(), "BCancel");
    });
    main->BEditClick();
}

TEST_F(ProfileEditTest, PriceColumnNumbersStandInOneLine)
{
    writeStore(1);
    start();
    responder().reset();
    responder().onModal([&](QDialog *) {
        field<QTabWidget>("PCProfile")->setCurrentIndex(1);
        QApplication::processEvents();
        const QSpinBox *code = field<QSpinBox>("SECode");
        const QRect first(code->mapTo(editor(), QPoint(0, 0)), code->size());
        for (const char *name : {"SEHow", "SEActive", "SEStatus", "SEPartProc", "SEProvPrice", "SEPrice", "SEDiscPrice"}) {
            const QSpinBox *spin = field<QSpinBox>(name);
            const QRect r(spin->mapTo(editor(), QPoint(0, 0)), spin->size());
            EXPECT_EQ(r.left(), first.left()) << name;
            EXPECT_EQ(r.width(), first.width()) << name;
        }
        click(editor(), "BCancel");
    });
    main->BEditClick();
}

} // namespace
} // namespace crawltest
