// The partner catalogue as a user drives it against the stand-in: the search
// and "Запрос всех", the marks and their send, a cut list, the question
// before marks are replaced, the mailing and the addresses handed to the desktop.
#include "tests/content/ui/partners/PartnerFixture.h"

#include "platform/ui/GridSelection.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using partnertest::StoreRows;
using platform::Answer;

namespace {

// Fixture for the catalogue tests. It adds seeding of three storefront partners, a search run
// through the dialog's "all" button, and the partner keys in the order the grid shows them.
class PartnerCatalog : public partnertest::PartnerWindowTest
{
protected:
    // Store partners 7, 9 and 12; 7 pays both ways.
    void seedPartners()
    {
        seed({{u"partner"_s,
               StoreRows{{u"id"_s, u"login"_s, u"name"_s, u"email"_s, u"reg_date"_s, u"mult_proc"_s,
                          u"mult_click"_s, u"active"_s, u"status"_s, u"work_regime"_s, u"account"_s},
                         {{7, u"ivan"_s, u"Иван"_s, u"ivan@example.ru"_s, u"2024-01-10"_s, u"1.00"_s,
                           u"1.00"_s, 1, 0, 2, u"150.50"_s},
                          {9, u"olga"_s, u"Ольга"_s, u"olga@example.ru"_s, u"2024-02-01"_s, u"1.00"_s,
                           u"1.00"_s, 1, 0, 0, u"0"_s},
                          {12, u"spam"_s, u"Спам"_s, u"x@example.ru?attach=/etc/passwd"_s, u"2024-03-01"_s,
                           u"1.00"_s, u"1.00"_s, 0, 3, 0, u"0"_s}}}}});
    }
    void searchAll()
    {
        // The handler is registered before the action runs because the action opens the search
        // dialog modally and waits for it to close.
        responder().onModal([](QDialog *d) {
            QTest::mouseClick(testsupport::child<QPushButton>(d, "BAll"), Qt::LeftButton);
        });
        trigger(u"APartnerSearch"_s);
    }
    // The keys come in the grid's display order, so comparing lists also checks the sort.
    QList<qint64> listed() { return grid("DBPartners")->gridModel()->keys(); }
};

TEST_F(PartnerCatalog, AnEmptySearchSendsItsPairsAndAllPartnersFillTheList)
{
    seedPartners();
    openWindow();
    // BSearch is pressed with every field left untouched, so the request carries each search field
    // at its default.
    responder().onModal(
        [](QDialog *d) { QTest::mouseClick(testsupport::child<QPushButton>(d, "BSearch"), Qt::LeftButton); });
    trigger(u"APartnerSearch"_s);
    const auto requests = standIn().requests();
    ASSERT_EQ(requests.size(), 1);
    // The two date fields default to today, so the expected body is built from the current date in
    // the same yyyy.MM.dd form.
    const QString today = QDate::currentDate().toString(u"yyyy.MM.dd"_s);
    // The three choice fields go as -1, the empty operators as nothing, and each decimal value as
    // 0,00 with its comma percent-encoded as %2C.
    EXPECT_EQ(
        QString::fromLatin1(*requests[0].someData),
        u"id=&login=&name=&email=&site=&town=&active=-1&work_regime=-1&status=-1&mult_proc_oper=&"
        u"mult_click_oper=&mult_proc_value=0%2C00&mult_click_value=0%2C00&account_oper=&account_value=0%2C00&"
        u"reg_date_oper=&reg_date_value="_s +
            today + u"&last_date_oper=&last_date_value="_s + today);
    // The registration dates are 12 in March, 9 in February and 7 in January, which gives the
    // order 12, 9, 7.
    EXPECT_EQ(listed(), (QList<qint64>{12, 9, 7})) << "newest registration first";
    // The name column's footer counts the listed rows.
    EXPECT_EQ(grid("DBPartners")->footerText(grid("DBPartners")->gridModel()->columnOf(u"name"_s)),
              u"Всего партнеров: 3"_s);
    // The account column's footer sums the accounts: 150.50 + 0 + 0 is shown as 150,50 with a
    // decimal comma.
    EXPECT_EQ(grid("DBPartners")->footerText(grid("DBPartners")->gridModel()->columnOf(u"account"_s)),
              u"150,50"_s);

    // The second search uses BAll, whose request has only the code and command parts and no search
    // fields.
    searchAll();
    ASSERT_EQ(standIn().requests().size(), 2);
    EXPECT_EQ(standIn().requests()[1].partNames(), (QList<QByteArray>{"code", "command"}));
    // Neither search shows a message.
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

TEST_F(PartnerCatalog, MarkedPartnersAreSentThenSettledAndNoMarksSendNothing)
{
    seedPartners();
    openWindow();
    searchAll();
    // Requests are counted from this point on, and the store is seeded again after the reset.
    standIn().reset();
    seedPartners();
    // Nothing is marked yet, so saving reports that there is no data and sends no request.
    trigger(u"APartnerSave"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Нет данных для обновления!"_s});
    EXPECT_TRUE(standIn().requests().isEmpty());

    // Parameters for 7 (its type "both" cannot change), removal of 12.
    core::DataGrid *partners = grid("DBPartners");
    // Partner 7 is made both the current row and the only selection, so the parameters dialog acts
    // on 7 alone.
    partners->setCurrentKey(7);
    partners->selectKeys({7});
    responder().onModal([](QDialog *d) {
        EXPECT_FALSE(testsupport::child<QCheckBox>(d, "CBWorkRegime")->isEnabled());
        auto *proc = testsupport::child<QLineEdit>(d, "EMultProc");
        proc->clear();
        // Typing into EMultProc ticks its check box by itself, as the next line asserts.
        QTest::keyClicks(proc, u"1,5"_s);
        EXPECT_TRUE(testsupport::child<QCheckBox>(d, "CBMultProc")->isChecked());
        testsupport::child<QCheckBox>(d, "CBStatus")->setChecked(true);
        d->findChild<QWidget *>(u"RGStatus"_s)->findChild<QAbstractButton *>(u"RB1"_s)->click();
        testsupport::child<QCheckBox>(d, "CBLastDate")->setChecked(true);
        d->findChild<QDateEdit *>(u"DELastDate"_s)->setDate(QDate(2024, 3, 5));
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"APartnerParam"_s);
    // With the selection cleared, removal acts on the current row, 12.
    partners->setCurrentKey(12);
    partners->selection()->clearSelection();
    // The removal question is answered Yes so the mark is set.
    responder().expectAnswer(Answer::Yes);
    trigger(u"APartnerRemove"_s);
    // The marks live in the local "do" column: 1 for a parameter change (7) and 2 for a removal
    // (12).
    EXPECT_EQ(texts(u"SELECT id || ':' || \"do\" FROM partner WHERE \"do\" > 0 ORDER BY id"_s),
              (QStringList{u"7:1"_s, u"12:2"_s}));
    // The removal mark also shows as "x" in column 2 of partner 12's grid row.
    EXPECT_EQ(partners->gridModel()
                  ->data(partners->gridModel()->index(partners->gridModel()->findKey(12), 2))
                  .toString(),
              u"x"_s);

    responder().reset();
    // A single save request carries every marked partner.
    trigger(u"APartnerSave"_s);
    ASSERT_EQ(standIn().requests().size(), 1);
    // There is one record per marked partner, each ending in ';' with fields split by '|'. Record
    // 7 carries the typed 1,5 and the chosen date as 05.03.2024. Record 12 leaves the date empty.
    EXPECT_EQ(*standIn().requests()[0].someData, QByteArray("7|1|1,5|1|1|1|05.03.2024|2;12|2|1|1|0|3||0;"));
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Обновление параметров партнеров выполнено!"_s});
    // After the save succeeds, the removed 12 leaves the list.
    EXPECT_EQ(listed(), (QList<qint64>{9, 7}));
    // Partner 7's mark goes back to 0.
    EXPECT_EQ(value(u"SELECT \"do\" FROM partner WHERE id = 7"_s).toInt(), 0);
    // In the store, 7 now has mult_proc 1.5 written with a dot, status 1 and the new date. Partner
    // 9 is unchanged and has no last_date. Partner 12 is gone.
    EXPECT_EQ(storeRows(u"partner"_s, {u"id"_s, u"mult_proc"_s, u"status"_s, u"last_date"_s}),
              (QStringList{u"7|1.5|1|2024-03-05"_s, u"9|1.00|0|"_s}));
}

TEST_F(PartnerCatalog, ASearchOverMarkedPartnersAsksFirstYesSendsNoDiscards)
{
    seedPartners();
    openWindow();
    searchAll();
    // Setting "do" straight in the local table stands for a pending removal that the next search
    // has to notice.
    ASSERT_TRUE(exec(db, u"UPDATE partner SET \"do\" = 2 WHERE id = 12"_s));
    responder().reset();
    standIn().reset();
    seedPartners();
    // With No, the pending mark is discarded and only the fetch goes out.
    responder().expectAnswer(Answer::No);
    searchAll();
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Сохранить изменения?"_s});
    // commands() gives the command of each recorded request, in order.
    EXPECT_EQ(commands(), QStringList{u"GET_ALL_PARTNERS"_s});
    EXPECT_EQ(listed().size(), 3) << "the mark was dropped with the old list";

    // The mark is set again because the reload dropped it together with the old list.
    ASSERT_TRUE(exec(db, u"UPDATE partner SET \"do\" = 2 WHERE id = 12"_s));
    standIn().reset();
    seedPartners();
    // With Yes, the save is sent before the fetch, so the new list comes back without 12.
    responder().expectAnswer(Answer::Yes);
    searchAll();
    EXPECT_EQ(commands(), (QStringList{u"SAVE_PARTNER_PARAM"_s, u"GET_ALL_PARTNERS"_s}));
    EXPECT_EQ(listed(), (QList<qint64>{9, 7})) << "the removal reached the storefront first";
}

TEST_F(PartnerCatalog, ACutListWarnsAndKeepsWhatArrivedAFailedOneKeepsTheOldRows)
{
    // The 1200 rows hold only id, login and registration date.
    StoreRows many{{u"id"_s, u"login"_s, u"reg_date"_s}, {}};
    for (int id = 1; id <= 1200; ++id)
        many.rows.append(QVariantList{id, u"p%1"_s.arg(id), u"2024-01-01"_s});
    seed({{u"partner"_s, many}});
    setCut(1000);
    openWindow();
    searchAll();
    // The warning gives both the total found and the number loaded.
    EXPECT_EQ(responder().messageTexts(),
              QStringList{
                  u"Найдено партнеров по вашему запросу: 1200. Удалось загрузить: 1000. Рекомендуем уточнить "
                  u"поисковый запрос."_s});
    // Only the 1000 loaded rows reach the local table.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM partner"_s).toInt(), 1000);

    // A reply that is no XML: the rows stay, listed, and the user is told why.
    responder().reset();
    // This is a zipped reply whose content starts with HTML, not XML.
    standIn().queue(testsupport::ScriptedReply::zipResult("partner_result_00000000000000000", "<html>Fatal"));
    searchAll();
    ASSERT_EQ(responder().messages().size(), 1);
    // Only the mention of XML is checked, not the rest of the message.
    EXPECT_TRUE(responder().messages()[0].text.contains(u"XML"_s));
    EXPECT_EQ(listed().size(), 1000);
    // The main tab widget is enabled again after the failed load.
    EXPECT_TRUE(testsupport::child<QTabWidget>(window.get(), "PCMain")->isEnabled());

    // A failed request: the list is shown again as it stands.
    responder().reset();
    // The reply is a bare text instead of a result, so the request fails.
    standIn().queue(testsupport::ScriptedReply::raw("SHOP_IS_LOCK"));
    searchAll();
    EXPECT_EQ(listed().size(), 1000);
    EXPECT_TRUE(testsupport::child<QTabWidget>(window.get(), "PCMain")->isEnabled());
}

TEST_F(PartnerCatalog, TheMailingGoesOutWithSubjectAndText)
{
    openWindow();
    auto *subject = testsupport::child<QLineEdit>(window.get(), "EMailSubject");
    // The ampersand in the subject must be percent-encoded so that it does not split the form
    // fields.
    subject->setText(u"Новости & акции"_s);
    testsupport::child<QPlainTextEdit>(window.get(), "MMailText")->setPlainText(u"<p>Скидки</p>"_s);
    QTest::mouseClick(testsupport::child<QPushButton>(window.get(), "BMailSend"), Qt::LeftButton);
    ASSERT_EQ(standIn().requests().size(), 1);
    // Both fields are form-encoded. A space goes as '+', '&' as %26 and '<' as %3C, and each
    // Cyrillic letter is sent as a single percent-encoded byte.
    EXPECT_EQ(
        *standIn().requests()[0].someData,
        QByteArray(
            "subject=%CD%EE%E2%EE%F1%F2%E8+%26+%E0%EA%F6%E8%E8&content=%3Cp%3E%D1%EA%E8%E4%EA%E8%3C%2Fp%3E"));
    ASSERT_EQ(responder().messages().size(), 1);
    // The confirmation comes as a Warning kind of message.
    EXPECT_EQ(responder().messages()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(responder().messages()[0].text, u"Сообщение было разослано!"_s);
    EXPECT_EQ(subject->text(), u"Новости & акции"_s) << "the fields keep their text";
}

TEST_F(PartnerCatalog, OnlyPlainAddressesReachTheDesktop)
{
    openWindow();
    struct Case
    {
        QString email;
        QString opened; // empty: refused
    };
    // Only a plain address is opened, with a mailto: prefix. A query part, an added &cc field, an
    // encoded @, a space or a control character each leads to a refusal with one message.
    const Case cases[] = {
        {u"ivan@example.ru"_s, u"mailto:ivan@example.ru"_s},
        {u"x@example.ru?attach=/etc/passwd"_s, {}},
        {u"a@b.ru&cc=c@d.ru"_s, {}},
        {u"a%40b@c.ru"_s, {}},
        {u"a b@c.ru"_s, {}},
        {u"a@b.ru\u0007"_s, {}},
    };
    for (const Case &c : cases) {
        // Each case replaces the whole local table with a single row, so that row's address is the
        // one used.
        ASSERT_TRUE(exec(db, u"DELETE FROM partner"_s));
        ASSERT_TRUE(
            exec(db, u"INSERT INTO partner (id, email, reg_date) VALUES (1, ?, '2024-01-01')"_s, {c.email}));
        opened.clear();
        responder().reset();
        // The grid is reloaded so it shows the row that was just inserted.
        window->AInitExecute();
        trigger(u"APartnerMailTo"_s);
        // opened holds the addresses handed to the desktop during the case.
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList{} : QStringList{c.opened})
            << c.email.toStdString();
        // A refused address gives exactly one message, and an opened one gives none.
        EXPECT_EQ(responder().messages().size(), c.opened.isEmpty() ? 1 : 0) << c.email.toStdString();
    }
}

// The details window stays while the user moves to another tab of the main
// window and goes when the main window closes.
TEST_F(PartnerCatalog, TheDetailsWindowOutlivesATabChangeAndGoesWithTheWindow)
{
    // The partner is inserted straight into the local table, so no search is needed.
    ASSERT_TRUE(exec(
        db, u"INSERT INTO partner (id, login, name, email) VALUES (7, 'ivan', 'Иван', 'ivan@example.ru')"_s));
    openWindow();
    trigger(u"APartnerDescr"_s);
    // The details window is a child of the catalogue window, which is why findChild reaches it.
    auto *details = window->findChild<QWidget *>(u"FPartnerDescr"_s);
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    // Tabs 1 to 4 of PCMain are visited one after another, with the details window checked after
    // each change.
    for (int tab = 1; tab < 5; ++tab) {
        testsupport::child<QTabWidget>(window.get(), "PCMain")->setCurrentIndex(tab);
        EXPECT_TRUE(details->isVisible()) << "tab " << tab;
    }
    // Closing the main window with reject hides the details window too.
    window->reject();
    EXPECT_FALSE(details->isVisible());
}

} // namespace
