// The batch picture maker driven offscreen on a real shop.
#include "core/pictures/ui/PictureWindows.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "core/pictures/ui/UnitIconMaker.h"
#include "core/widgets/UnitTopicSelect.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/KeptWindow.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/core/pictures/PictureFixtures.h"
#include "tests/support/FindChild.h"
#include "tests/support/RecordingBinder.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include "core/pictures/ui/SpinFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using maintenancetest::TestShop;
using testsupport::child;
using testsupport::responder;

namespace {

class IconMakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        photos = testsupport::freshDir(u"photos"_s);
        QDir().mkpath(shop.filesDir());
        dialog = std::make_unique<core::TFIconMaker>(kept, core::ListWindowHost{});
        dialog->setShop(core::OpenShop{.folder = shop.shopDir(), .database = shop.db()});
    }

    QString photo(const QString &name, QSize size = QSize(800, 600))
    {
        const QString path = photos + u'/' + name;
        picturetest::writeJpeg(path, size, Qt::red);
        return path;
    }

    // Inserts an icons row for the photo at full-photo origin, with a 150 by 120 result, centred
    // on white. base_h is always 0, and base_w defaults to 0, which counts as unformed.
    void icon(const QString &code, qint64 owner, const QString &source, int baseW = 0,
              const QString &kind = u"store"_s)
    {
        shop.exec(
            u"INSERT INTO icons (code, name_table, elem_id, base_url, base_x, base_y, base_w, base_h, "
            "icon_w, icon_h, pos_center, color_back) VALUES (?, ?, ?, ?, 0, 0, ?, 0, 150, 120, 1, 16777215)"_s,
            {code, kind, owner, source, baseW});
    }

    // The log as "colour:text" lines.
    QStringList log() const
    {
        QStringList lines;
        // Each block becomes "colour:text" with the colour of its first fragment. An empty line
        // has no fragment, so it is written as "-".
        for (QTextBlock block = child<QPlainTextEdit>(dialog.get(), "RELog")->document()->begin();
             block.isValid(); block = block.next()) {
            QString colour = u"-"_s;
            if (!block.text().isEmpty())
                colour = block.begin().fragment().charFormat().foreground().color().name();
            lines << colour + u':' + block.text();
        }
        return lines;
    }

    // True only after a run has ended and left the window at rest: both buttons enabled, gauge and
    // preview hidden, and the window still shown.
    bool idle() const
    {
        return child<QPushButton>(dialog.get(), "BDo")->isEnabled() &&
               child<QPushButton>(dialog.get(), "BExit")->isEnabled() &&
               !child<QProgressBar>(dialog.get(), "PBDo")->isVisible() &&
               !child<QGroupBox>(dialog.get(), "GBPreview")->isVisible() && dialog->isVisible() &&
               !dialog->running();
    }

    TestShop shop{u"iconmaker"_s};
    QString photos;
    // Plays the main window: the windows the maker opens are kept for it.
    QWidget mainWindow;
    platform::KeptWindows kept{&mainWindow};
    std::unique_ptr<core::TFIconMaker> dialog;
};

// The separator the log writes after each picture: 100 dashes.
const QString k_dashes = QString(100, u'-');

// There are 120 store rows, 15 of them unformed, all 170 by 130 without centring, and 8 topic
// rows, all unformed. Store is the first entry, so the fields show the first store row's settings.
TEST_F(IconMakerTest, KindListShowsAllAndUnformedPicturesAndTheFirstRowsSettings)
{
    shop.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120) "
              "INSERT INTO icons (code, name_table, elem_id, base_w, icon_w, icon_h, pos_center) "
              "SELECT 'store' || i, 'store', i, CASE WHEN i <= 15 THEN 0 ELSE 10 END, 170, 130, 0 FROM n"_s);
    shop.exec(
        u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8) "
        "INSERT INTO icons (code, name_table, elem_id, base_w) SELECT 'topic' || i, 'topic', i, 0 FROM n"_s);
    dialog->show();
    EXPECT_EQ(child<QComboBox>(dialog.get(), "CBType")->itemText(0), u"Иконка товара (120/15)"_s);
    EXPECT_EQ(child<QComboBox>(dialog.get(), "CBType")->itemText(1), u"Иконка раздела (8/8)"_s);
    EXPECT_EQ(child<QComboBox>(dialog.get(), "CBType")->itemText(2),
              u"Иконка значения характеристики (0/0)"_s);
    EXPECT_EQ(child<QComboBox>(dialog.get(), "CBType")->count(), 7);
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEWidth")->value(), 170);
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), "CBCenter")->isChecked());
    EXPECT_TRUE(child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEIconY")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), "CBApplyBorder")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), "CBApplyBack")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), "CBOnlyTopic")->isEnabled());

    // A kind with no rows shows 50 by 50 instead of the store row's 170 by 130, and its section
    // filter is disabled.
    child<QComboBox>(dialog.get(), "CBType")->setCurrentIndex(2); // a kind without pictures, not of goods
    EXPECT_EQ(QSize(child<QSpinBox>(dialog.get(), "SEWidth")->value(),
                    child<QSpinBox>(dialog.get(), "SEHeight")->value()),
              QSize(50, 50));
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), "CBOnlyTopic")->isEnabled());
    // A run on a kind with no rows stops with a message and never starts.
    child<QPushButton>(dialog.get(), "BDo")->click();
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Нет иконок заданной категории!"_s});

    // With CBAdjust on, width and height become maxima, and the labels say so.
    child<QCheckBox>(dialog.get(), "CBAdjust")->setChecked(true);
    EXPECT_EQ(child<QLabel>(dialog.get(), "LWidth")->text(), u"Макс. ширина"_s);
    EXPECT_EQ(child<QLabel>(dialog.get(), "LHeight")->text(), u"Макс. высота"_s);
}

// CBNew limits the run to unformed rows. store15 (base_w 0) is formed; store16 (base_w 800) is
// not. The counts are taken when the window is shown, so a second run in the same showing passes
// the empty check but finds nothing to form.
TEST_F(IconMakerTest, OnlyNewFormsTheUnformedOnceAndASecondRunInTheSameShowingFormsNothing)
{
    const QString source = photo(u"15.jpg"_s);
    icon(u"store15"_s, 15, source);
    icon(u"store16"_s, 16, photo(u"16.jpg"_s), 800);
    dialog->show();
    child<QCheckBox>(dialog.get(), "CBNew")->setChecked(true);
    child<QPushButton>(dialog.get(), "BDo")->click();
    EXPECT_EQ(log(), (QStringList{u"#000000:Иконка [store15]  успешно отформатирована из файла: "_s + source,
                                  u"#000000:"_s + k_dashes, u"-:"_s}));
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Форматирование завершено!"_s});
    // The gauge counts only the rows to form, one here, not both rows of the kind.
    EXPECT_EQ(child<QProgressBar>(dialog.get(), "PBDo")->maximum(), 1)
        << "the gauge counts the pictures to form";
    EXPECT_TRUE(idle());
    EXPECT_TRUE(QFileInfo::exists(shop.filesDir() + u"/store15.jpg"_s));
    EXPECT_FALSE(QFileInfo::exists(shop.filesDir() + u"/store16.jpg"_s));

    responder().reset();
    child<QPushButton>(dialog.get(), "BDo")->click();
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Форматирование завершено!"_s});
    EXPECT_EQ(log(), QStringList{u"-:"_s}) << "nothing formed, nothing logged";

    // Counted again at the next opening: nothing is left unformed.
    dialog->hide();
    dialog->show();
    child<QCheckBox>(dialog.get(), "CBNew")->setChecked(true);
    responder().reset();
    child<QPushButton>(dialog.get(), "BDo")->click();
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Нет иконок заданной категории!"_s});
}

// With CBRemove on, an unreadable source is logged as two dark red lines (the goods' code and
// name, then the error), then a red line and the separator. Its row is deleted, and the kind list
// is recounted to (1/0).
TEST_F(IconMakerTest, FailuresAreLoggedInRedAndTheRemovalRecountsTheKinds)
{
    // Goods 2 supplies the code and name that the failure lines show.
    shop.exec(u"INSERT INTO store (id, code, name) VALUES (2, 'A-2', 'Шарф')"_s);
    const QString good = photo(u"good.jpg"_s);
    const QString missing = photos + u"/missing.jpg"_s;
    icon(u"store1"_s, 1, good);
    icon(u"store2"_s, 2, missing);
    dialog->show();
    child<QCheckBox>(dialog.get(), "CBRemove")->setChecked(true);
    child<QPushButton>(dialog.get(), "BDo")->click();
    EXPECT_EQ(log(), (QStringList{
                         u"#000000:Иконка [store1]  успешно отформатирована из файла: "_s + good,
                         u"#000000:"_s + k_dashes,
                         u"-:"_s,
                         u"#800000:A-2; Шарф"_s,
                         u"#800000:Ошибка при чтении файла"_s,
                         u"#ff0000:Иконка [store2]  не отформатирована из файла: "_s + missing,
                         u"#000000:"_s + k_dashes,
                         u"-:"_s,
                     }));
    EXPECT_EQ(shop.rows(u"SELECT code FROM icons"_s), QStringList{u"store1"_s});
    EXPECT_EQ(child<QComboBox>(dialog.get(), "CBType")->itemText(0), u"Иконка товара (1/0)"_s);
    EXPECT_TRUE(idle());
}

TEST_F(IconMakerTest, AnUnwritableDestinationMidRunIsLoggedAndTheButtonsComeBack)
{
    const QString source = photo(u"a.jpg"_s);
    for (int goods = 1; goods <= 3; ++goods)
        icon(u"store"_s + QString::number(goods), goods, source);
    QDir().mkpath(shop.filesDir() + u"/store2.jpg"_s); // the second picture's place is taken
    dialog->show();
    child<QPushButton>(dialog.get(), "BDo")->click();
    const QStringList lines = log();
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[3].startsWith(u"#800000:Ошибка при записи файла"_s)) << lines[3].toStdString();
    EXPECT_EQ(lines[4], u"#ff0000:Иконка [store2]  не отформатирована из файла: "_s + source);
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Форматирование прервано из-за ошибки, подробности в протоколе."_s});
    EXPECT_TRUE(idle());
    EXPECT_EQ(shop.rows(u"SELECT code, base_w FROM icons ORDER BY code"_s),
              (QStringList{u"store1|800"_s, u"store2|0"_s, u"store3|0"_s}));
}

// The timer fires during the run, once events are let through after the first picture. At that
// point BExit is enabled and BDo is not. Clicking BExit stops the run after the current picture
// instead of closing the window, so only store1 is formed.
TEST_F(IconMakerTest, CloseDuringARunStopsItAfterTheCurrentPicture)
{
    const QString source = photo(u"a.jpg"_s);
    for (int goods = 1; goods <= 3; ++goods)
        icon(u"store"_s + QString::number(goods), goods, source);
    dialog->show();
    bool previewShown = false;
    // Runs in the events let through after the first picture.
    QTimer::singleShot(0, dialog.get(), [&] {
        previewShown = child<QGroupBox>(dialog.get(), "GBPreview")->isVisible() && dialog->running();
        EXPECT_TRUE(child<QPushButton>(dialog.get(), "BExit")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(dialog.get(), "BDo")->isEnabled());
        child<QPushButton>(dialog.get(), "BExit")->click();
    });
    child<QPushButton>(dialog.get(), "BDo")->click();
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Форматирование прервано пользователем!"_s});
    EXPECT_TRUE(idle()) << "the stop did not close the window";
    EXPECT_EQ(shop.rows(u"SELECT code, base_w FROM icons ORDER BY code"_s),
              (QStringList{u"store1|800"_s, u"store2|0"_s, u"store3|0"_s}));
    child<QPushButton>(dialog.get(), "BExit")->click();
    EXPECT_FALSE(dialog->isVisible()) << "after the run it closes";
}

// With CBAdjust on, each picture is fitted into 150 by 120 on its own: 800 by 600 gives 150 by
// 112, and 600 by 800 gives 90 by 120. CBApplyBack replaces each row's white with the window's
// blue, which is stored as 16711680 because blue sits in the third byte.
TEST_F(IconMakerTest, TheWindowsValuesReachEveryPicture)
{
    icon(u"store1"_s, 1, photo(u"wide.jpg"_s, QSize(800, 600)));
    icon(u"store2"_s, 2, photo(u"tall.jpg"_s, QSize(600, 800)));
    dialog->show();
    child<QSpinBox>(dialog.get(), "SEWidth")->setValue(150);
    child<QSpinBox>(dialog.get(), "SEHeight")->setValue(120);
    child<QCheckBox>(dialog.get(), "CBAdjust")->setChecked(true);
    child<QCheckBox>(dialog.get(), "CBApplyBack")->setChecked(true);
    child<platform::ColorBox>(dialog.get(), "CBBack")->setColor(QColor(0, 0, 255));
    child<QPushButton>(dialog.get(), "BDo")->click();
    // Each starts from the window's box, not from the picture before.
    EXPECT_EQ(QImageReader(shop.filesDir() + u"/store1.jpg"_s, "jpeg").size(), QSize(150, 112));
    EXPECT_EQ(QImageReader(shop.filesDir() + u"/store2.jpg"_s, "jpeg").size(), QSize(90, 120));
    EXPECT_EQ(shop.rows(u"SELECT color_back FROM icons ORDER BY code"_s),
              (QStringList{u"16711680"_s, u"16711680"_s}));
}

// Section 1 is a top section with subsections 2 and 3, and section 4 is another top section. Goods
// 10 lies in both subsections, 11 in section 3, and 12 only in section 4. Choosing section 1
// limits the run to goods 10 and 11, and goods 10 is formed only once.
TEST_F(IconMakerTest, TheSectionChosenLimitsTheRunToItsGoods)
{
    shop.execAll(
        {u"DELETE FROM topic"_s,
         u"INSERT INTO topic (id, name, tlevel, absindex) VALUES (1, 'Одежда', 0, 1), (2, 'Шапки', 1, 2), "
         "(3, 'Шарфы', 1, 3), (4, 'Посуда', 0, 4)"_s,
         u"INSERT INTO topic_store (topic_id, store_id) VALUES (2, 10), (3, 10), (3, 11), (4, 12)"_s});
    const QString source = photo(u"a.jpg"_s);
    for (int goods : {10, 11, 12})
        icon(u"store"_s + QString::number(goods), goods, source);
    // The responder runs this on the section picker when it is shown modally: it builds the tree,
    // selects the first top section and confirms.
    responder().onModal([](QDialog *picker) {
        static_cast<core::TFTopicSelect *>(picker)->BuildTree();
        auto *sections = child<QTreeWidget>(picker, "TVTopic");
        sections->setCurrentItem(sections->topLevelItem(0));
        child<QPushButton>(picker, "BOk")->click();
    });
    dialog->show();
    child<QPushButton>(dialog.get(), "BSectionSelect")->click();
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "ESectionName")->text(), u"Одежда"_s);
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), "CBOnlyTopic")->isChecked());
    child<QPushButton>(dialog.get(), "BDo")->click();
    EXPECT_EQ(shop.rows(u"SELECT code FROM icons WHERE base_w > 0 ORDER BY code"_s),
              (QStringList{u"store10"_s, u"store11"_s}));
    EXPECT_EQ(child<QProgressBar>(dialog.get(), "PBDo")->maximum(), 2)
        << "goods in two subsections are formed once";
}

// BUseAuto opens the single-picture maker modally on the kind's first row, store5, the lowest
// owner. The width 200 and border 3 saved there are copied back into the batch window, and
// store5.jpg comes out 200 by 120.
TEST_F(IconMakerTest, SettingsTunedInThePictureMakerAreTakenOver)
{
    const QString source = photo(u"a.jpg"_s);
    icon(u"store5"_s, 5, source, 800);
    icon(u"store9"_s, 9, source, 800);
    responder().onModal([](QDialog *shown) {
        auto *auto_ = static_cast<core::TFIconAuto *>(shown);
        EXPECT_EQ(auto_->target().iconCode, u"store5"_s);
        child<QSpinBox>(auto_, "SEWidth")->setValue(200);
        child<QSpinBox>(auto_, "SEBorderWidth")->setValue(3);
        child<QPushButton>(auto_, "BSave")->click();
    });
    dialog->show();
    child<QPushButton>(dialog.get(), "BUseAuto")->click();
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEWidth")->value(), 200);
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEBorderWidth")->value(), 3);
    EXPECT_EQ(QImageReader(shop.filesDir() + u"/store5.jpg"_s, "jpeg").size(), QSize(200, 120));
    // Confirms that the modal script ran, so the checks inside it were actually reached.
    EXPECT_TRUE(responder().scriptUsed());
}

// Stands for the main window: records what is bound, and the pictures bind
// no section area and no hook.
class ActionsOnlyBinder : public testsupport::RecordingBinder
{
public:
    void setSectionArea(const core::SectionAreaWidgets &) override
    {
        ADD_FAILURE() << "no section area expected";
    }
    void setHook(core::MainHook, std::function<void()>) override { ADD_FAILURE() << "no hook expected"; }
};

// bindMainWindow registers exactly one action, AIconMaker. Running it opens the batch maker
// modally with its caption.
TEST(PictureWindows, TheBatchMakerOpensModallyFromItsAction)
{
    ActionsOnlyBinder binder;
    core::pictures::bindMainWindow(binder);
    ASSERT_EQ(binder.actions.size(), 1u);
    ASSERT_TRUE(binder.actions.contains(u"AIconMaker"_s));
    binder.actions.at(u"AIconMaker"_s)();
    ASSERT_EQ(responder().modals().size(), 1);
    EXPECT_EQ(responder().modals()[0].className, u"core::TFIconMaker"_s);
    EXPECT_EQ(responder().modals()[0].caption, u"Переформатирование иконок"_s);
}

// The names among `names` in the order the keyboard reaches them from the first
// (a window's focus chain).
QStringList keyboardOrder(QWidget *root, const QStringList &names)
{
    // Starts at the first listed widget and follows nextInFocusChain once around the loop,
    // recording each listed name the first time it appears. A widget off the chain never appears,
    // so the comparison also catches missing widgets. If the first name is not found, the result
    // is empty.
    QStringList reached;
    QWidget *start = root->findChild<QWidget *>(names.constFirst());
    if (!start)
        return reached;
    QWidget *widget = start;
    do {
        if (names.contains(widget->objectName()) && !reached.contains(widget->objectName()))
            reached << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget != start);
    return reached;
}

TEST_F(IconMakerTest, TheKeyboardGoesThroughTheFormattingFieldsAsTheyAreLaidOut)
{
    const QStringList fields = {u"SEWidth"_s,        u"SEHeight"_s,      u"SEIconX"_s,       u"SEIconY"_s,
                                u"EBack"_s,          u"BBOpenBack"_s,    u"BBBackDel"_s,     u"CBTrans"_s,
                                u"SECompressJPEG"_s, u"CBApplyBorder"_s, u"SEBorderWidth"_s, u"CBApplyBack"_s,
                                u"CBBack"_s,         u"CBCenter"_s,      u"CBAdjust"_s,      u"BUseAuto"_s};
    EXPECT_EQ(keyboardOrder(dialog.get(), fields), fields);
}

TEST(IconAutoKeyboard, TheKeyboardGoesThroughTheFrameAndResultFieldsAsTheyAreLaidOut)
{
    // The single-picture maker is built here without a shop; its focus order comes from
    // construction alone.
    core::TFIconAuto maker;
    const QStringList fields = {u"EBack"_s,    u"BBOpenBack"_s,     u"BBBackDel"_s,     u"CBTrans"_s,
                                u"SEIconX"_s,  u"SEIconY"_s,        u"SEHeight"_s,      u"SEWidth"_s,
                                u"CBCenter"_s, u"SECompressJPEG"_s, u"SEBorderWidth"_s, u"CBBack"_s,
                                u"BCreate"_s};
    EXPECT_EQ(keyboardOrder(&maker, fields), fields);
}

} // namespace
