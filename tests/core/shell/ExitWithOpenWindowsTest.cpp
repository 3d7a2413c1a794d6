// Leaving Vendbase, or its shop, while windows over the shop are showing: the
// windows close first, each with its own questions, while the shop is still
// open; one that stays open keeps the program and its shop as they were.
#include "core/base/ProgramIni.h"
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/ShopRegistry.h"
#include "core/sql/Sql.h"
#include "orders/ui/OrdersWindows.h"
#include "platform/IniFile.h"
#include "platform/ui/KeptWindow.h"
#include "tests/core/shell/ProgramWindowFixture.h"
#include "tests/core/shell/StartupFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::MessageKind;
using startuptest::waitUntilClosed;
using testsupport::child;
using testsupport::responder;

namespace {

const QString kStatusQuestion = u"Были установлены новые статусы для заказов, передать их на сервер?"_s;

// A window that keeps itself open while `refuse` is set, as a window does
// whose user chose not to leave its work.
class StubbornWindow : public QDialog
{
public:
    explicit StubbornWindow(QWidget *owner) : QDialog(owner) { setWindowTitle(u"Окно с работой"_s); }

    bool refuse = true;
    int closeAsked = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeAsked;
        if (refuse)
            event->ignore();
        else
            QDialog::closeEvent(event);
    }
};

// Vendbase's main window over its program object, with the order file bound,
// and a shop open whose order file holds a status not yet sent.
class ExitWithOpenWindows : public shelltest::ProgramWindowTest
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        core::bindShellActions(*main);
        orders::bindMainWindow(*main);
        child<QTimer>(main->enterWindow(), "TimerEnter")->setInterval(0);

        shop = startuptest::makeShop(u"shop"_s);
        // Order 7 was set "accepted" here; the storefront still has it new.
        startuptest::execOnShop(shop,
                                u"INSERT INTO archive_order (id, date_time, status, status_was, get_payment, "
                                u"payment_was) VALUES (7, ?, 1, 0, 1, 1)"_s,
                                {QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s)});
        core::ShopRegistry registry(core::ShopRegistry::defaultFile());
        const int id = registry.add({0, u"Чайная"_s, shop, false});
        core::WriteProgramIni(u"Database"_s, QString::number(id), u"DBShopID"_s);
        core::WriteProgramIni(u"Database"_s, shop, u"DBShopPath"_s);
        core::WriteProgramIni(u"Database"_s, u"Чайная"_s, u"DBShopName"_s);

        responder().onModal(waitUntilClosed);
        main->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return main->shopOpen(); }, 20000))
            << responder().describe().toStdString();
        responder().reset();
    }

    QAction *action(QStringView name) const { return main->actionHub()->action(name); }

    QString loginStatus() const
    {
        return platform::IniFile(shop + u"/Shop.ini"_s).read(u"System"_s, u"Status"_s);
    }

    // The shop's database still answers through the handle the windows receive.
    int placedOrders() const
    {
        QSqlQuery query =
            core::db::runSql(main->openShop().database, u"SELECT COUNT(*) FROM archive_order"_s);
        return query.next() ? query.value(0).toInt() : -1;
    }

    QStringList errors() const
    {
        QStringList texts;
        for (const auto &message : responder().messages())
            if (message.kind == MessageKind::Error)
                texts.append(message.text);
        return texts;
    }

    QString shop;
};

} // namespace

TEST_F(ExitWithOpenWindows, TheOrderFileAsksItsQuestionBeforeTheShopClosesAndCancelKeepsTheProgram)
{
    // Fault: the main window closed the shop first; the order file, closed
    // afterwards, failed on the closed database ("database not open") and its
    // question about unsent statuses never came.
    const struct
    {
        const char *exit;
        Answer answer;
    } cases[] = {
        {"Выход", Answer::Cancel},
        {"close box", Answer::Cancel},
        {"Выход", Answer::No},
        {"close box", Answer::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.exit) + (c.answer == Answer::Cancel ? ", Отмена" : ", Нет"));
        TearDown();
        SetUp();
        const bool stays = c.answer == Answer::Cancel;
        QPointer<QDialog> orderFile;
        responder().expectAnswer(c.answer);
        responder().onModal([&](QDialog *dialog) {
            orderFile = dialog;
            ASSERT_EQ(dialog->objectName(), u"TFArchiveOrders"_s);
            if (std::string_view(c.exit) == "Выход")
                action(u"CloseShop")->trigger();
            else
                main->close();
            ASSERT_EQ(responder().messages().size(), 1) << responder().describe().toStdString();
            EXPECT_EQ(responder().messages()[0].kind, MessageKind::YesNoCancel);
            EXPECT_EQ(responder().messages()[0].text, kStatusQuestion);
            EXPECT_EQ(responder().messages()[0].caption, u"Картотека заказов"_s);
            EXPECT_EQ(dialog->isVisible(), stays);
            EXPECT_EQ(main->isVisible(), stays);
            EXPECT_EQ(main->shopOpen(), stays);
            if (!stays)
                return;
            // The program and its shop go on: the order file still works on it.
            EXPECT_EQ(placedOrders(), 1);
            EXPECT_EQ(loginStatus(), u"Login"_s);
            responder().expectAnswer(Answer::No);
            child<QPushButton>(dialog, "BClose")->click();
        });
        action(u"AArchiveOrders")->trigger();

        EXPECT_TRUE(errors().isEmpty()) << responder().describe().toStdString();
        ASSERT_FALSE(orderFile.isNull());
        EXPECT_FALSE(orderFile->isVisible());
        EXPECT_EQ(main->isVisible(), stays);
        EXPECT_EQ(main->shopOpen(), stays);
        EXPECT_EQ(loginStatus(), stays ? u"Login"_s : u"Logout"_s);
        if (stays) {
            EXPECT_EQ(placedOrders(), 1);
        }
    }
}

TEST_F(ExitWithOpenWindows, AWindowThatStaysOpenStopsTheExitAndTheShopSwitch)
{
    // Any window of the program, not only the order file: the exits ask them all.
    const QPointer<StubbornWindow> window =
        main->keptWindows().get<StubbornWindow>([](QWidget *owner) { return new StubbornWindow(owner); });
    const struct
    {
        const char *exit;
        bool modal;
        std::function<void()> leave;
    } cases[] = {
        {"Выход", false, [this] { action(u"CloseShop")->trigger(); }},
        {"Выход", true, [this] { action(u"CloseShop")->trigger(); }},
        {"close box", false, [this] { main->close(); }},
        {"close box", true, [this] { main->close(); }},
        {"Реестр магазинов", false, [this] { action(u"ReestrShops")->trigger(); }},
        {"Реестр магазинов", true, [this] { action(u"ReestrShops")->trigger(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.exit) + (c.modal ? ", modal" : ""));
        responder().reset();
        window->refuse = true;
        window->closeAsked = 0;
        window->setWindowModality(c.modal ? Qt::ApplicationModal : Qt::NonModal);
        window->show();

        c.leave();
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(window->closeAsked, 1);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->shopOpen());
        EXPECT_EQ(placedOrders(), 1);
        EXPECT_EQ(loginStatus(), u"Login"_s);
        EXPECT_TRUE(responder().modals().isEmpty())
            << "no shop registry: " << responder().describe().toStdString();

        window->refuse = false;
        window->close();
        ASSERT_FALSE(window->isVisible());
    }

    // Once the window lets go, the same exit goes on past it.
    window->closeAsked = 0;
    window->setWindowModality(Qt::NonModal);
    window->show();
    main->close();
    EXPECT_EQ(window->closeAsked, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(loginStatus(), u"Logout"_s);
}
