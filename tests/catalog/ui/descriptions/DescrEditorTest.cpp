// The description editor, the batch maker's window and the bulk options
// panel, driven offscreen.

#include "tests/catalog/CatalogRows.h"
#include "tests/catalog/descriptions/LayoutFixture.h"

#include "catalog/descriptions/DescrDocument.h"
#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrStore.h"
#include "catalog/ui/descriptions/UnitAutoCalcDescriptions.h"
#include "catalog/ui/descriptions/UnitDescrAuto.h"
#include "catalog/ui/descriptions/UnitDescrMaker.h"
#include "core/base/ProgramIni.h"
#include "core/widgets/UnitTopicSelect.h"
#include "core/widgets/htmleditor/HtmlEditorPane.h"
#include "core/widgets/htmleditor/UnitHTMLView.h"
#include "platform/ui/HtmlEditArea.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest/qtestspontaneevent.h>

using namespace Qt::StringLiterals;
using namespace catalog::descriptions;
using dbtest::exec;
using dbtest::scalar;
using testsupport::child;
using testsupport::responder;

namespace {

// Each test gets two layout folders, goods 21 with a description, and the big-picture counter set
// to 4, so the first picture code offered is store_apendix_big21_5.
class DescrWindows : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        responder().reset();
        shop = newShop();
        db = open(shop);
        QDir().mkpath(shop + u"/Files"_s);
        descrtest::writeLayout(shop + u"/Templates/Template1"_s, u"М1"_s);
        descrtest::writeLayout(shop + u"/Templates/Gallery"_s, u"Г"_s);
        ASSERT_TRUE(descrtest::addDescribedGoods(db, u"Чай «Утро»"_s));
        // "values" is quoted because VALUES is an SQL keyword.
        ASSERT_TRUE(
            exec(db, u"UPDATE \"values\" SET key_value = '4' WHERE key_name = 'store_apendix_big_num'"_s));
    }
    void TearDown() override
    {
        editor.reset();
        db = {};
        dbtest::ShopDbTest::TearDown();
    }

    // Opens the editor on goods 21 and runs `work` while it is shown; true
    // when a description was saved.
    bool runEditor(const std::function<void(catalog::TFDescrAuto &)> &work)
    {
        // The editor is made once and reused, so a second runEditor call in a test opens the same
        // window again.
        if (!editor) {
            editor = std::make_unique<catalog::TFDescrAuto>(kept);
            // Stands in for the picture maker: every offered code is recorded; when refusing it
            // returns false, otherwise it writes a 40 by 30 JPEG under Files with that code and
            // returns true.
            editor->setPictureMaker([this](const QString &kind, qint64 elemId, QString &code) {
                offered.append(code);
                if (!acceptPictures)
                    return false;
                QImage(40, 30, QImage::Format_RGB32).save(shop + u"/Files/"_s + code + u".jpg"_s, "JPEG");
                (void)kind, (void)elemId;
                return true;
            });
        }
        // The work runs while edit() shows the editor modally; the call returns only after the
        // dialog closes.
        responder().onModal([&](QDialog *) { work(*editor); });
        return editor->edit({.folder = shop, .database = db}, 21);
    }

    QString shop;
    QSqlDatabase db;
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<catalog::TFDescrAuto> editor;
    QStringList offered;
    bool acceptPictures = true;
};

// A new description takes the goods name as its title and opens with no pictures, layout 1, the
// shop's sizes and a width of 600; choosing appendix type 1 turns off the X position.
TEST_F(DescrWindows, EditorOpensANewDescriptionWithTheShopDefaults)
{
    runEditor([&](catalog::TFDescrAuto &e) {
        EXPECT_EQ(child<QLineEdit>(&e, "ETitle")->text(), u"Чай «Утро»"_s);
        EXPECT_EQ(child<QTreeWidget>(&e, "TVImg")->topLevelItemCount(), 0);
        EXPECT_TRUE(child<QRadioButton>(&e, "RB1")->isChecked());
        EXPECT_EQ(child<QComboBox>(&e, "CBSizeTitle")->currentText(), u"4"_s);
        EXPECT_EQ(child<QComboBox>(&e, "CBSizeImg")->currentText(), u"3"_s);
        EXPECT_EQ(child<QComboBox>(&e, "CBTemplate")->count(), 2);
        EXPECT_FALSE(child<QComboBox>(&e, "CBTemplate")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(&e, "EW")->text(), u"600"_s);
        EXPECT_TRUE(child<QAction>(&e, "AddBigImg")->isEnabled());
        EXPECT_FALSE(child<QAction>(&e, "DelImg")->isEnabled());
        EXPECT_FALSE(child<QAction>(&e, "AddLargeImg")->isEnabled());
        child<QRadioButton>(&e, "RGApendixType1")->click();
        EXPECT_FALSE(child<QLineEdit>(&e, "EXpos")->isEnabled());
        child<QPushButton>(&e, "BClose")->click();
    });
}

// A refused picture still uses up a code: the refused attempt took store_apendix_big21_5 and the
// accepted one store_apendix_big21_6.
TEST_F(DescrWindows, EditorPicturesTakeCodesAndMoveWithTheirEnlargement)
{
    runEditor([&](catalog::TFDescrAuto &e) {
        acceptPictures = false;
        child<QAction>(&e, "AddBigImg")->trigger();
        EXPECT_EQ(child<QTreeWidget>(&e, "TVImg")->topLevelItemCount(), 0)
            << "a cancelled maker adds no node";
        acceptPictures = true;
        child<QAction>(&e, "AddBigImg")->trigger();
        EXPECT_EQ(offered, (QStringList{u"store_apendix_big21_5"_s, u"store_apendix_big21_6"_s}));
        EXPECT_EQ(child<QTreeWidget>(&e, "TVImg")->currentItem()->text(0), u"Фото товара"_s);
        child<QAction>(&e, "AddLargeImg")->trigger();
        // The enlarged picture is selected: adding and moving are off.
        EXPECT_FALSE(child<QAction>(&e, "AddBigImg")->isEnabled());
        EXPECT_FALSE(child<QAction>(&e, "UpImg")->isEnabled());
        EXPECT_FALSE(child<QAction>(&e, "DownImg")->isEnabled());
        // The first picture owns an enlargement, so it cannot get a second one.
        child<QTreeWidget>(&e, "TVImg")->setCurrentItem(child<QTreeWidget>(&e, "TVImg")->topLevelItem(0));
        EXPECT_FALSE(child<QAction>(&e, "AddLargeImg")->isEnabled()) << "it already has one";
        child<QAction>(&e, "AddSmallImg")->trigger();
        child<QAction>(&e, "AddBigImg")->trigger();
        child<QTreeWidget>(&e, "TVImg")->setCurrentItem(child<QTreeWidget>(&e, "TVImg")->topLevelItem(0));
        child<QPlainTextEdit>(&e, "MImgDescr")->setPlainText(u"Первое"_s);
        // Two moves down bring the first picture to index 2 with its enlargement still under it;
        // the document then lists types 1, 0, 0, 2.
        child<QAction>(&e, "DownImg")->trigger();
        child<QAction>(&e, "DownImg")->trigger();
        EXPECT_EQ(child<QTreeWidget>(&e, "TVImg")->topLevelItem(2)->text(0), u"Первое"_s);
        EXPECT_EQ(child<QTreeWidget>(&e, "TVImg")->topLevelItem(2)->childCount(), 1);
        EXPECT_FALSE(child<QAction>(&e, "DownImg")->isEnabled());
        EXPECT_TRUE(child<QAction>(&e, "UpImg")->isEnabled());
        const DescrDocument d = e.AMakeXMLApendixExecute();
        QList<int> types;
        for (const DescrImage &i : d.images)
            types.append(i.type);
        EXPECT_EQ(types, (QList<int>{1, 0, 0, 2}));
        child<QPushButton>(&e, "BClose")->click();
    });
}

// Picture files named by the stored description are removed only when a save succeeds, not on
// cancel and not on a save refused for a bad field.
TEST_F(DescrWindows, EditorDeletesPictureFilesOnlyWithASuccessfulSave)
{
    DescrDocument old;
    old.title = u"Старое"_s;
    old.images = {{0, u"store_apendix_big21_1"_s, u"Фото"_s},
                  {2, u"store_apendix_large21_1"_s, u"Большое"_s}};
    storeDocument(db, 21, writeDocument(old));
    for (const QString &code : {u"store_apendix_big21_1"_s, u"store_apendix_large21_1"_s})
        QImage(20, 20, QImage::Format_RGB32).save(shop + u"/Files/"_s + code + u".jpg"_s, "JPEG");
    const auto exists = [&](const QString &code) {
        return QFile::exists(shop + u"/Files/"_s + code + u".jpg"_s);
    };

    // "Отмена" after a delete keeps the files the stored description names.
    runEditor([&](catalog::TFDescrAuto &e) {
        EXPECT_EQ(child<QTreeWidget>(&e, "TVImg")->topLevelItem(0)->childCount(), 1);
        child<QAction>(&e, "DelImg")->trigger();
        EXPECT_EQ(child<QTreeWidget>(&e, "TVImg")->topLevelItemCount(), 0);
        child<QPushButton>(&e, "BClose")->click();
    });
    EXPECT_TRUE(exists(u"store_apendix_big21_1"_s));
    EXPECT_TRUE(exists(u"store_apendix_large21_1"_s));

    // A bad field: the message, the dialog stays open with the edits, nothing written.
    const bool wasSaved = runEditor([&](catalog::TFDescrAuto &e) {
        child<QAction>(&e, "DelImg")->trigger();
        child<QLineEdit>(&e, "ETitle")->setText(u"Новое"_s);
        child<core::htmleditor::HtmlEditorPane>(&e, "DHTMLSDPane")->loadText(u"<p>Текст</p>"_s);
        // A height that is not a number is refused with the message below, and the dialog stays
        // open with the edits.
        child<QLineEdit>(&e, "EH")->setText(u"высоко"_s);
        child<QPushButton>(&e, "BSave")->click();
        EXPECT_TRUE(e.isVisible());
        ASSERT_EQ(responder().messages().size(), 1);
        EXPECT_EQ(responder().messages()[0].text, u"Неправильное значение в поле \"Высота окна\""_s);
        EXPECT_EQ(child<QLineEdit>(&e, "ETitle")->text(), u"Новое"_s);
        // The stored document still has the old title, so nothing was written by the refused save.
        EXPECT_EQ(readForEditor(storedDocument(db, 21).value(), {}).title, u"Старое"_s);
        EXPECT_TRUE(exists(u"store_apendix_big21_1"_s));

        child<QLineEdit>(&e, "EH")->setText(u"300"_s);
        child<QPushButton>(&e, "BSave")->click();
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_TRUE(wasSaved);
    const DescrDocument saved = readForEditor(storedDocument(db, 21).value(), {});
    EXPECT_EQ(saved.title, u"Новое"_s);
    EXPECT_TRUE(saved.images.isEmpty());
    EXPECT_EQ(saved.description, u"<p>Текст</p>"_s);
    // The saved height reaches the goods row, and the page file is written.
    EXPECT_EQ(scalar(db, u"SELECT h FROM store WHERE id = 21"_s).toInt(), 300);
    EXPECT_TRUE(QFile::exists(pagePath(shop, 21)));
    EXPECT_FALSE(exists(u"store_apendix_big21_1"_s));
    EXPECT_FALSE(exists(u"store_apendix_large21_1"_s));
}

// Deleting the only picture and saving with nothing else counts as no save: edit() returns false,
// the stored document is unchanged and its file is kept.
TEST_F(DescrWindows, EditorEmptySaveKeepsTheOldDescription)
{
    DescrDocument old;
    old.title = u"Старое"_s;
    old.images = {{0, u"store_apendix_big21_1"_s, u"Фото"_s}};
    storeDocument(db, 21, writeDocument(old));
    QImage(20, 20, QImage::Format_RGB32).save(shop + u"/Files/store_apendix_big21_1.jpg"_s, "JPEG");
    const bool wasSaved = runEditor([&](catalog::TFDescrAuto &e) {
        child<QAction>(&e, "DelImg")->trigger();
        child<QPushButton>(&e, "BSave")->click();
    });
    EXPECT_FALSE(wasSaved);
    EXPECT_EQ(readForEditor(storedDocument(db, 21).value(), {}), old);
    EXPECT_TRUE(QFile::exists(shop + u"/Files/store_apendix_big21_1.jpg"_s));
}

// The preview frame's {STYLE} and {MAIN} are filled in. The width "abc" is replaced, so the view
// opens at 1,1 with size 500 by 400, and the place the view is moved to comes back into the four
// position and size fields.
TEST_F(DescrWindows, PreviewResetsABadSizeAndTakesTheWindowsPlace)
{
    QFile frame(shop + u"/Templates/Preview.htm"_s);
    ASSERT_TRUE(frame.open(QIODevice::WriteOnly));
    frame.write("<html><style>{STYLE}</style><body>{MAIN}</body></html>");
    frame.close();
    runEditor([&](catalog::TFDescrAuto &e) {
        child<QLineEdit>(&e, "EW")->setText(u"abc"_s);
        responder().onModal([](QDialog *view) {
            auto *html = static_cast<core::TFHTMLView *>(view);
            EXPECT_EQ(html->viewGeometry(), QRect(1, 1, 500, 400));
            html->setViewGeometry(QRect(30, 40, 640, 480));
            view->accept();
        });
        e.ApendixPreviewExecute();
        EXPECT_EQ(child<QLineEdit>(&e, "EXpos")->text(), u"30"_s);
        EXPECT_EQ(child<QLineEdit>(&e, "EYPos")->text(), u"40"_s);
        EXPECT_EQ(child<QLineEdit>(&e, "EW")->text(), u"640"_s);
        EXPECT_EQ(child<QLineEdit>(&e, "EH")->text(), u"480"_s);
        child<QPushButton>(&e, "BClose")->click();
    });
    EXPECT_EQ(responder().messages().size(), 0);
    EXPECT_FALSE(QFile::exists(shop + u"/Files/TempView.htm"_s))
        << "previews stay out of the published folder";
}

// The system shows a window again when it is restored from the task bar.
void restoreFromTaskBar(QWidget &window)
{
    QShowEvent shown;
    // Marked spontaneous so the window treats the event like one from the window system, not one
    // caused by its own show().
    QSpontaneKeyEvent::setSpontaneous(&shown);
    // Delivered as the system delivers it (sendEvent would clear the mark).
    QCoreApplication::instance()->notify(&window, &shown);
}

// Both the editor and the batch maker receive a show from the task bar while open; the title, the
// added picture, the width and the tick set before it must remain.
TEST_F(DescrWindows, RestoringTheWindowsKeepsWhatTheUserChanged)
{
    runEditor([&](catalog::TFDescrAuto &e) {
        child<QLineEdit>(&e, "ETitle")->setText(u"Новый заголовок"_s);
        child<QAction>(&e, "AddBigImg")->trigger();
        ASSERT_EQ(child<QTreeWidget>(&e, "TVImg")->topLevelItemCount(), 1);
        restoreFromTaskBar(e);
        EXPECT_EQ(child<QLineEdit>(&e, "ETitle")->text(), u"Новый заголовок"_s);
        EXPECT_EQ(child<QTreeWidget>(&e, "TVImg")->topLevelItemCount(), 1)
            << "the picture added stays in the document";
    });
    catalog::TFDescrMaker maker(kept);
    maker.setShop({.folder = shop, .database = db});
    responder().onModal([&](QDialog *) {
        child<QSpinBox>(&maker, "SEWidth")->setValue(77);
        child<QCheckBox>(&maker, "CBForNew")->setChecked(true);
        restoreFromTaskBar(maker);
        EXPECT_EQ(child<QSpinBox>(&maker, "SEWidth")->value(), 77);
        EXPECT_TRUE(child<QCheckBox>(&maker, "CBForNew")->isChecked());
    });
    // The maker runs modally, and the script above runs while it is shown.
    platform::Messages::runModal(&maker);
}

// Ticking "only a section" with no section chosen opens the section picker on BDo; cancelling the
// picker starts nothing and asks nothing.
TEST_F(DescrWindows, MakerWithASectionTickedButNoneChosenAsksForOne)
{
    catalog::TFDescrMaker maker(kept);
    maker.setShop({.folder = shop, .database = db});
    responder().onModal([&](QDialog *) {
        child<QCheckBox>(&maker, "CBOnlyTopic")->setChecked(true);
        // The picker is cancelled: nothing runs.
        responder().onModal([](QDialog *picker) { picker->reject(); });
        child<QPushButton>(&maker, "BDo")->click();
        EXPECT_EQ(responder().messages().size(), 0) << "no question, no run";
        EXPECT_FALSE(storedDocument(db, 21));
        child<QPushButton>(&maker, "BExit")->click();
    });
    platform::Messages::runModal(&maker);
    // The recorded modals are the maker first and then the section picker.
    ASSERT_GE(responder().modals().size(), 2);
    EXPECT_EQ(responder().modals()[1].className, u"core::TFTopicSelect"_s);
    // The kept picker gets an empty database handle, so it holds no connection to this test's
    // shop.
    core::TFTopicSelect::kept(kept)->setDatabase({});
}

// BDo asks first; after Yes each goods item appears in the log as " [code] name", with goods 22's
// markup kept as plain text, and goods 21 receives a stored description with size title 4.
TEST_F(DescrWindows, MakerRunsForTheWholeShopAfterTheQuestion)
{
    core::WriteShopIni(shop, u"Apendix"_s, u"3"_s, u"SizeTitle"_s);
    ASSERT_TRUE(catalogrows::addGoods(db, 22, u"K-22"_s, u"<b>Кофе</b> & сливки"_s));
    catalog::TFDescrMaker maker(kept);
    maker.setShop({.folder = shop, .database = db});
    responder().onModal([&](QDialog *) {
        EXPECT_EQ(child<QComboBox>(&maker, "CBSizeTitle")->currentText(), u"4"_s);
        EXPECT_EQ(child<QSpinBox>(&maker, "SEWidth")->value(), 50) << "no example picture";
        responder().expectAnswer(platform::Answer::Yes);
        child<QPushButton>(&maker, "BDo")->click();
        EXPECT_TRUE(child<QTextEdit>(&maker, "RELog")->toPlainText().contains(u" [T-21] Чай «Утро»"_s));
        EXPECT_TRUE(
            child<QTextEdit>(&maker, "RELog")->toPlainText().contains(u" [K-22] <b>Кофе</b> & сливки"_s))
            << "a name is shown as typed";
        child<QPushButton>(&maker, "BUseAuto")->click();
        child<QPushButton>(&maker, "BExit")->click();
    });
    platform::Messages::runModal(&maker);
    const QStringList texts = responder().messageTexts();
    EXPECT_TRUE(texts.contains(u"Формирование завершено!"_s));
    // The responder's messages include both the completion notice and the notice that there are no
    // icons of the chosen kind.
    EXPECT_TRUE(texts.contains(u"Нет иконок заданной категории!"_s));
    const DescrDocument d = readForEditor(storedDocument(db, 21).value(), {});
    EXPECT_EQ(d.title, u"Чай «Утро»"_s);
    EXPECT_EQ(d.sizeTitle, u"4"_s);
}

// A change to a value ticks only its own box: the text limit ticks its box, a title font typed in
// ticks its box, and a comment font typed in does not. reset() clears every tick again.
TEST_F(DescrWindows, BulkPanelTicksWhatTheUserChanges)
{
    core::WriteShopIni(shop, u"Apendix"_s, u"2"_s, u"ModelID"_s);
    catalog::AutoCalcDescriptions panel;
    panel.reset(shop);
    EXPECT_TRUE(child<QRadioButton>(&panel, "RGTemplate1")->isChecked());
    EXPECT_FALSE(panel.options().any());
    // HTML conversion stays off until the appendix copy box is ticked below.
    EXPECT_FALSE(child<QCheckBox>(&panel, "CBConvertHTML")->isEnabled());

    child<QSpinBox>(&panel, "SEMaxText")->setValue(300);
    EXPECT_TRUE(child<QCheckBox>(&panel, "CBMaxText")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&panel, "CBCTemplate")->isChecked() ||
                 child<QCheckBox>(&panel, "CBCFontTitle")->isChecked() ||
                 child<QCheckBox>(&panel, "CBBigCol")->isChecked());

    child<QComboBox>(&panel, "CBFontImg")->setEditText(u"Courier"_s);
    EXPECT_FALSE(child<QCheckBox>(&panel, "CBCFontImg")->isChecked())
        << "typing the comment font does not tick";
    child<QComboBox>(&panel, "CBFontTitle")->setEditText(u"Courier"_s);
    EXPECT_TRUE(child<QCheckBox>(&panel, "CBCFontTitle")->isChecked());

    child<QCheckBox>(&panel, "CBAppendixCopy")->setChecked(true);
    child<QCheckBox>(&panel, "CBConvertHTML")->setChecked(true);
    EXPECT_TRUE(child<QSpinBox>(&panel, "SEMaxText")->isEnabled());
    const BulkDescriptionOptions o = panel.options();
    EXPECT_TRUE(o.setFontTitle && o.convertHtml && o.maxText);
    EXPECT_EQ(o.maxTextLength, 300);
    // The template type of 2 comes from the shop ini written at the start of the test.
    EXPECT_EQ(o.templateType, 2);
    // The chosen layout name is the combo's first item.
    EXPECT_EQ(o.templateName, child<QComboBox>(&panel, "CBTemplate")->itemText(0))
        << "the list's folder goes with every layout";

    panel.reset(shop);
    EXPECT_FALSE(panel.options().any());
}

} // namespace
