// What reaches the desktop from addresses typed by others, and the print
// dialog run through the message service.
#include "platform/ui/DesktopOpener.h"
#include "platform/Failure.h"
#include "platform/ui/PrintDialog.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class DesktopOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setDesktopOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override { platform::setDesktopOpener({}); }

    QList<QUrl> opened;
};

TEST_F(DesktopOpenerTest, MailGoesOutOnlyForAPlainAddress)
{
    const struct
    {
        QString address;
        bool opens;
    } cases[] = {
        {u"shop@example.ru"_s, true},   {u"иван@пример.рф"_s, true}, {u"a@b.ru?attach=/etc/passwd"_s, false},
        {u"a@b.ru&cc=x@y.ru"_s, false}, {u"a%40b.ru"_s, false},      {u"a @b.ru"_s, false},
        {u"a@b.ru\n"_s, false},         {u"a@b\u0001.ru"_s, false},  {QString(), false},
    };
    for (const auto &c : cases) {
        opened.clear();
        EXPECT_EQ(platform::openMailTo(c.address), c.opens) << c.address.toStdString();
        ASSERT_EQ(opened.size(), c.opens ? 1 : 0) << c.address.toStdString();
        if (c.opens) {
            EXPECT_EQ(opened[0].scheme(), u"mailto"_s);
            EXPECT_EQ(opened[0].path(), c.address);
            EXPECT_FALSE(opened[0].hasQuery());
        }
    }
}

TEST_F(DesktopOpenerTest, OnlyWebPagesOpenInTheBrowser)
{
    const struct
    {
        QString address;
        bool opens;
    } cases[] = {
        {u"https://example.ru/page?q=1"_s, true},
        {u"http://example.ru"_s, true},
        {u"HTTP://EXAMPLE.RU/"_s, true},
        {u"javascript:alert(1)"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"ftp://example.ru"_s, false},
        {u"example.ru/page"_s, false},
        {u"http://"_s, false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        opened.clear();
        EXPECT_EQ(platform::openWebPage(c.address), c.opens) << c.address.toStdString();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address.toStdString();
    }
}

TEST(DesktopOpener, AFileTheDesktopCannotOpenIsNamedWithItsFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Отчет.pdf"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QList<QUrl> opened;
    bool desktopOpens = true;
    platform::setDesktopOpener([&](const QUrl &url) {
        opened.append(url);
        return desktopOpens;
    });
    platform::openLocalFile(path);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});

    desktopOpens = false;
    QString said;
    try {
        platform::openLocalFile(path);
    } catch (const platform::Failure &failure) {
        said = failure.message();
    }
    platform::setDesktopOpener({});
    EXPECT_TRUE(said.contains(u"Не удалось открыть файл \"Отчет.pdf\""_s)) << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(dir.path()))) << said.toStdString();
}

TEST(DesktopOpener, AnAddressTheDesktopCannotOpenIsShownForTheUserToCopy)
{
    platform::setDesktopOpener([](const QUrl &) { return false; });
    const auto said = [](const std::function<void()> &open) {
        try {
            open();
        } catch (const platform::Failure &failure) {
            return failure.message();
        }
        return QString();
    };
    const QString page = said([] { platform::openWebPage(u"https://shop.example/goods.php?id=12"_s); });
    const QString letter = said([] { platform::openMailTo(u"buyer@example.ru"_s); });
    const QString guarded =
        said([] { platform::openAddress(QUrl(u"http://admin:Secret7@shop.example/dir.php?id=3"_s)); });
    platform::setDesktopOpener({});

    EXPECT_TRUE(page.startsWith(u"Не удалось открыть адрес \"https://shop.example/goods.php?id=12\""_s))
        << page.toStdString();
    EXPECT_TRUE(letter.startsWith(u"Не удалось написать письмо по адресу \"buyer@example.ru\""_s))
        << letter.toStdString();
    EXPECT_TRUE(guarded.contains(u"\"http://admin@shop.example/dir.php?id=3\""_s)) << guarded.toStdString();
    EXPECT_FALSE(guarded.contains(u"Secret7"_s));
}

TEST(PrintDialog, TheAnsweredDialogPrintsIntoTheChosenFileAndACancelPrintsNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"out.pdf"_s);
    testsupport::ScriptedResponder &responder = testsupport::responder();
    responder.onModal([&](QDialog *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        ASSERT_NE(print, nullptr);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(file);
        // done() keeps the printer as set here; accept() would take the
        // dialog's own fields over it, as a user's click does.
        dialog->done(QDialog::Accepted);
    });
    responder.onModal([](QDialog *dialog) { dialog->reject(); });

    QPrinter printer;
    ASSERT_TRUE(platform::choosePrinter(printer, nullptr));
    {
        QPainter painter(&printer);
        painter.drawText(100, 100, u"Заказ"_s);
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

    QPrinter second;
    EXPECT_FALSE(platform::choosePrinter(second, nullptr));
}

// Printing to a file starts in the folder the program's file dialogs used
// last, named after the document, and its "..." chooser is the program's own
// file dialog (Russian, answered through the message service), whose choice
// the next dialogs start from.
TEST(PrintDialog, TheOutputFileStartsAndIsChosenInTheFolderUsedLast)
{
    using testsupport::child;
    testsupport::ScriptedResponder &responder = testsupport::responder();
    QTemporaryDir used;
    QTemporaryDir other;
    responder.queueFileName(used.filePath(u"goods.zip"_s));
    platform::Messages::openFileName(nullptr, u"Импортировать архив товаров"_s, {}, u"*.zip|*.zip"_s);

    const QString chosen = other.filePath(u"Выписка.pdf"_s);
    QString proposed;
    responder.queueFileName(chosen);
    responder.onModal([&](QDialog *dialog) {
        proposed = child<QLineEdit>(dialog, "filename")->text();
        // A file dialog of Qt's own would wait for a user the test does not
        // have: it is closed, and the test fails.
        QTimer::singleShot(0, dialog, [] {
            if (auto *own = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the chooser did not ask through the message service";
                own->reject();
            }
        });
        child<QAbstractButton>(dialog, "fileBrowser")->click();
        EXPECT_EQ(child<QLineEdit>(dialog, "filename")->text(), chosen);
        auto *printers = child<QComboBox>(dialog, "printers");
        EXPECT_EQ(printers->currentIndex(), printers->count() - 1);
        dialog->accept(); // takes the dialog's fields, as the user's click does
    });
    QPrinter printer;
    printer.setDocName(u"Реестр: заказы"_s);
    ASSERT_TRUE(platform::choosePrinter(printer, nullptr)) << responder.describe().toStdString();
    EXPECT_EQ(proposed, used.filePath(u"Реестр_ заказы.pdf"_s));
    ASSERT_EQ(responder.fileDialogs().size(), 2);
    const platform::FileDialogRequest &asked = responder.fileDialogs().last().request;
    EXPECT_EQ(asked.mode, platform::FileDialogRequest::Mode::SaveFile);
    EXPECT_EQ(asked.caption, u"Печать в файл"_s);
    EXPECT_EQ(asked.directory, proposed);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), chosen);

    // The next print starts where the chooser was answered.
    responder.onModal([&](QDialog *dialog) { proposed = child<QLineEdit>(dialog, "filename")->text(); });
    QPrinter next;
    next.setDocName(u"Остатки"_s);
    EXPECT_FALSE(platform::choosePrinter(next, nullptr));
    EXPECT_EQ(proposed, other.filePath(u"Остатки.pdf"_s));
}

} // namespace
