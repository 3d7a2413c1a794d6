// The single-picture maker driven offscreen on a real shop.
#include "core/base/ProgramIni.h"
#include "core/pictures/ui/IconSourceView.h"
#include "core/pictures/ui/SpinFields.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "platform/Paths.h"
#include "platform/ui/ColorBox.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/core/pictures/PictureFixtures.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using core::pictures::IconSourceView;
using maintenancetest::TestShop;
using testsupport::child;
using testsupport::responder;

namespace {

// Each test starts with a new photos folder, an existing files folder, the crop hint flag reset,
// and the dialog open on store item 7 with picture code store7.
class IconAutoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        photos = testsupport::freshDir(u"photos"_s);
        QDir().mkpath(shop.filesDir());
        // CropHintShown is static and lasts for the whole run. Without this reset, a test clicking
        // BSelectCrop after an earlier test would get no hint message.
        core::TFIconAuto::CropHintShown = false;
        dialog = std::make_unique<core::TFIconAuto>();
        // The shop is set before the first setTarget call, which happens in open below.
        dialog->setShop(core::OpenShop{.folder = shop.shopDir(), .database = shop.db()});
        open(u"store7"_s, 7);
    }

    // Hides the dialog, retargets it and shows it again, so one dialog object serves successive
    // pictures in the tests below.
    void open(const QString &code, qint64 owner)
    {
        dialog->hide();
        dialog->setTarget({.nameTable = u"store"_s, .elemId = owner, .iconCode = code});
        dialog->show();
    }

    // Writes a one-colour JPEG of the given size into the photos folder and returns its path.
    QString photo(const QString &name, QSize size, const QColor &color = Qt::red)
    {
        const QString path = photos + u'/' + name;
        picturetest::writeJpeg(path, size, color);
        return path;
    }

    // Chooses the photo through the source file dialog.
    void choose(const QString &path)
    {
        // The responder answers the next file dialog with this path, so the click returns without
        // user input.
        responder().queueFileName(path);
        child<QToolButton>(dialog.get(), "BBOpenBase")->click();
    }

    // The source rectangle as the four spin boxes hold it: left, top, width and height, all in
    // source pixels.
    QRect fields() const
    {
        return QRect(child<QSpinBox>(dialog.get(), "SEX")->value(),
                     child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEY")->value(),
                     child<QSpinBox>(dialog.get(), "SEW")->value(),
                     child<QSpinBox>(dialog.get(), "SEH")->value());
    }

    void setFields(const QRect &r)
    {
        child<QSpinBox>(dialog.get(), "SEX")->setValue(r.x());
        child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEY")->setValue(r.y());
        child<QSpinBox>(dialog.get(), "SEW")->setValue(r.width());
        child<QSpinBox>(dialog.get(), "SEH")->setValue(r.height());
    }

    // Sends a synthetic move with no button pressed straight to the source view. The point is in
    // the view's own pixels, which may be a scaled-down copy of the photo.
    void moveMouse(const QPoint &at)
    {
        QMouseEvent move(
            QEvent::MouseMove, QPointF(at),
            child<core::pictures::IconSourceView>(dialog.get(), "IBase")->mapToGlobal(QPointF(at)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(child<core::pictures::IconSourceView>(dialog.get(), "IBase"), &move);
    }

    QString shopIni(const QString &key) const
    {
        return core::ReadShopIni(shop.shopDir(), u"IconAuto_store"_s, key, u"<none>"_s);
    }

    TestShop shop{u"iconauto"_s};
    QString photos;
    std::unique_ptr<core::TFIconAuto> dialog;
};

TEST_F(IconAutoTest, FirstUseTakesTheDefaultsAndSavingWritesFileRowAndDecimalDefaults)
{
    // Before any photo is chosen, the editing panel is hidden and saving is off, while the format
    // fields already show the kind's defaults.
    EXPECT_FALSE(child<QWidget>(dialog.get(), "PEdit")->isVisible());
    EXPECT_FALSE(child<QPushButton>(dialog.get(), "BSave")->isEnabled());
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEWidth")->value(), 150);
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEHeight")->value(), 120);
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), "CBCenter")->isChecked());
    EXPECT_FALSE(child<QSpinBox>(dialog.get(), "SEIconX")->isEnabled());
    EXPECT_EQ(child<platform::ColorBox>(dialog.get(), "CBBack")->color(), QColor(Qt::white));
    EXPECT_EQ(child<platform::ColorBox>(dialog.get(), "CBTrans")->color(), QColor(Qt::black));
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEBorderWidth")->value(), 0);
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SECompressJPEG")->value(), 80);
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), "CBAutoPreview")->isChecked());

    const QString source = photo(u"15.jpg"_s, QSize(800, 600));
    // The user's pictures folder, where the first choice starts (a folder that
    // does not exist would leave the dialog at the folder used last).
    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
    choose(source);
    ASSERT_EQ(responder().fileDialogs().size(), 1);
    EXPECT_EQ(responder().fileDialogs()[0].request.directory,
              QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    EXPECT_TRUE(child<QWidget>(dialog.get(), "PEdit")->isVisible());
    // An 800 by 600 photo fitted into 150 by 120 keeps its shape at 150 by 112. With centring on,
    // it sits (120 - 112) / 2 = 4 pixels down, which is the SEIconY value checked below.
    EXPECT_EQ(fields(), QRect(0, 0, 800, 600)) << "a new photo is taken whole";
    EXPECT_EQ(dialog->picture().size(), QSize(150, 120)) << "drawn at once: automatic redraw is on";
    EXPECT_EQ(child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEIconY")->value(), 4);

    child<QPushButton>(dialog.get(), "BSave")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
    // The picture is saved as the code plus .jpg in the shop's files folder.
    EXPECT_EQ(QImageReader(shop.filesDir() + u"/store7.jpg"_s, "jpeg").size(), QSize(150, 120));
    // The row holds the chosen photo's path, the whole-photo rectangle, the result size, offset
    // 0,4 and centring as 1. It has no frame, and its colours are decimal numbers: black 0, white
    // 16777215.
    EXPECT_EQ(
        shop.rows(
            u"SELECT code, name_table, elem_id, base_url, base_x, base_y, base_w, base_h, icon_w, icon_h, "
            "icon_x, icon_y, pos_center, border_url, color_trans, color_back, border_width FROM icons"_s),
        QStringList{u"store7|store|7|"_s + source + u"|0|0|800|600|150|120|0|4|1||0|16777215|0"_s});
    // Saving also writes the window's values as the kind's defaults, with numbers in decimal and
    // booleans as True or False.
    EXPECT_EQ(shopIni(u"BackColor"_s), u"16777215"_s);
    EXPECT_EQ(shopIni(u"TransColor"_s), u"0"_s);
    EXPECT_EQ(shopIni(u"IconCenter"_s), u"True"_s);
    EXPECT_EQ(shopIni(u"AutoPreview"_s), u"True"_s);
    EXPECT_EQ(shopIni(u"IconWidth"_s), u"150"_s);
    EXPECT_EQ(shopIni(u"CompressJPEG"_s), u"80"_s);
    // BasePath becomes the chosen photo's folder, so the next file dialog starts there.
    EXPECT_EQ(core::ReadShopIni(shop.shopDir(), u"IconAuto"_s, u"BasePath"_s), photos);
}

// A 946 by 314 photo is shown at half size, 473 by 157. The view's scale of 2.0 means source
// pixels per shown pixel, so the mouse at (100,50) maps to source (200,100).
TEST_F(IconAutoTest, LargePhotoIsShownAtHalfAndTheMousePicksInSourcePixels)
{
    choose(photo(u"wide.jpg"_s, QSize(946, 314)));
    EXPECT_DOUBLE_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->scale(), 2.0);
    EXPECT_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->size(), QSize(473, 157));

    // The first click shows the hint, then the view waits for a corner with a cross cursor.
    child<QPushButton>(dialog.get(), "BSelectCrop")->click();
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Для вырезки фрагмента, укажите его верхний левый, а затем нижний правый угол.\n"
                          "Выбор позиции - щелчек левой кнопкой мыши."_s});
    EXPECT_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->state(),
              IconSourceView::PickingCorner);
    EXPECT_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->cursor().shape(),
              Qt::CrossCursor);
    // While a corner is being picked, moving the mouse sets X and Y to the source point under it
    // and shows guide lines.
    moveMouse(QPoint(100, 50));
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEX")->value(), 200);
    EXPECT_EQ(child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEY")->value(), 100);
    EXPECT_TRUE(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->guidesShown());

    // The click fixes the corner at view (100,50) and switches to size picking: the cursor changes
    // and the guides disappear.
    QTest::mouseClick(child<core::pictures::IconSourceView>(dialog.get(), "IBase"), Qt::LeftButton, {},
                      QPoint(100, 50));
    EXPECT_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->state(),
              IconSourceView::PickingSize);
    EXPECT_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->cursor().shape(),
              Qt::SizeFDiagCursor);
    EXPECT_FALSE(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->guidesShown());
    moveMouse(QPoint(160, 90));
    // At (160,90) the size is 60 by 40 view pixels, which is 120 by 80 in the source. At (90,120)
    // the x lies left of the corner, so the width stays 120 while the height becomes 70 view
    // pixels, or 140 in the source.
    moveMouse(QPoint(90, 120)); // left of the corner: only the height follows
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEW")->value(), 120);
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEH")->value(), 140);

    QTest::mouseClick(child<core::pictures::IconSourceView>(dialog.get(), "IBase"), Qt::LeftButton, {},
                      QPoint(90, 120));
    // The second click ends the picking. The view's selection stays in its own pixels, while the
    // fields hold the doubled source values.
    EXPECT_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->state(), IconSourceView::Idle);
    EXPECT_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->selection(),
              QRect(100, 50, 60, 70));
    EXPECT_EQ(fields(), QRect(200, 100, 120, 140));
    EXPECT_EQ(dialog->picture().size(), QSize(150, 120)) << "the end of the picking redraws";

    child<QPushButton>(dialog.get(), "BSelectCrop")->click();
    // The single message is the hint from the first click.
    EXPECT_EQ(responder().messages().size(), 1) << "the hint is shown once per run";
}

// A 400 by 300 photo is shown at full size. Setting the top to 250 cuts the height from 100 to 50,
// so the rectangle ends at the photo's bottom edge, 300.
TEST_F(IconAutoTest, RectangleFieldsKeepInsideThePhotoAndSizeTheResult)
{
    choose(photo(u"small.jpg"_s, QSize(400, 300)));
    EXPECT_DOUBLE_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->scale(), 1.0);
    EXPECT_EQ(child<core::pictures::IconSourceView>(dialog.get(), "IBase")->size(), QSize(400, 300));
    child<QSpinBox>(dialog.get(), "SEH")->setValue(100);
    child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEY")->setValue(250);
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEH")->value(), 50);
    // TopEdgeSpinBox reverses its arrows: stepUp lowers the value, which moves the edge up on
    // screen.
    child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEY")->stepUp();
    EXPECT_EQ(child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEY")->value(), 249)
        << "the up arrow moves the top edge up";
    child<QCheckBox>(dialog.get(), "CBCenter")->setChecked(false);
    EXPECT_TRUE(child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEIconY")->isEnabled());
    child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEIconY")->setValue(5);
    // The result's top offset uses the same reversed arrow, going from 5 to 4.
    child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEIconY")->stepUp();
    EXPECT_EQ(child<core::pictures::TopEdgeSpinBox>(dialog.get(), "SEIconY")->value(), 4);
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEBorderWidth")->maximum(), 24)
        << "a margin never takes more than half the rectangle";

    // The presets size the result from the rectangle. CBLow index 2 turns 640 by 480 into 448 by
    // 336, which is 0.7 of it, and the picture is redrawn at that size. CBBig index 4 gives 960 by
    // 720, which is 1.5 times, and clears CBLow.
    choose(photo(u"vga.jpg"_s, QSize(640, 480)));
    child<QComboBox>(dialog.get(), "CBLow")->setCurrentIndex(2);
    EXPECT_EQ(QSize(child<QSpinBox>(dialog.get(), "SEWidth")->value(),
                    child<QSpinBox>(dialog.get(), "SEHeight")->value()),
              QSize(448, 336));
    EXPECT_EQ(dialog->picture().size(), QSize(448, 336));
    child<QComboBox>(dialog.get(), "CBBig")->setCurrentIndex(4);
    EXPECT_EQ(QSize(child<QSpinBox>(dialog.get(), "SEWidth")->value(),
                    child<QSpinBox>(dialog.get(), "SEHeight")->value()),
              QSize(960, 720));
    EXPECT_EQ(child<QComboBox>(dialog.get(), "CBLow")->currentIndex(), -1);
    // BToWidth keeps the rectangle's shape: 300 * 480 / 640 = 225 for the height. It also clears
    // the preset list.
    child<QSpinBox>(dialog.get(), "SEWidth")->setValue(300);
    child<QPushButton>(dialog.get(), "BToWidth")->click();
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEHeight")->value(), 225);
    EXPECT_EQ(child<QComboBox>(dialog.get(), "CBBig")->currentIndex(), -1);
    // BTransNormal sets the result to the rectangle's own size.
    child<QPushButton>(dialog.get(), "BTransNormal")->click();
    EXPECT_EQ(QSize(child<QSpinBox>(dialog.get(), "SEWidth")->value(),
                    child<QSpinBox>(dialog.get(), "SEHeight")->value()),
              QSize(640, 480));
}

// Choosing a 160 by 130 frame sets the result to that size and redraws. The frame dialog opens in
// the shipped IconMask data folder, and BackPath remembers the chosen frame's folder. BBBackDel
// empties the frame field.
TEST_F(IconAutoTest, FrameSetsTheResultsSize)
{
    QImage frame(160, 130, QImage::Format_RGB32);
    frame.fill(Qt::black);
    const QString frameFile = photos + u"/frame.bmp"_s;
    picturetest::writeBmp(frameFile, frame);
    choose(photo(u"a.jpg"_s, QSize(800, 600)));
    responder().queueFileName(frameFile);
    child<QToolButton>(dialog.get(), "BBOpenBack")->click();
    EXPECT_EQ(responder().fileDialogs().last().request.directory,
              platform::Paths::dataDir() + u"/IconMask"_s);
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "EBack")->text(), frameFile);
    EXPECT_EQ(QSize(child<QSpinBox>(dialog.get(), "SEWidth")->value(),
                    child<QSpinBox>(dialog.get(), "SEHeight")->value()),
              QSize(160, 130));
    EXPECT_EQ(dialog->picture().size(), QSize(160, 130));
    EXPECT_EQ(core::ReadShopIni(shop.shopDir(), u"IconAuto"_s, u"BackPath"_s), photos);
    child<QToolButton>(dialog.get(), "BBBackDel")->click();
    EXPECT_TRUE(child<QLineEdit>(dialog.get(), "EBack")->text().isEmpty());
}

// Within this dialog, rectangles are remembered per photo path. The first rectangle saved for a
// photo is what later pictures taking that photo start with, even after other saves.
TEST_F(IconAutoTest, TheFirstRectangleSavedForAPhotoComesBackForTheNextPicture)
{
    const QString source = photo(u"shared.jpg"_s, QSize(800, 600));
    choose(source);
    setFields(QRect(10, 20, 300, 200));
    child<QPushButton>(dialog.get(), "BSave")->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);

    open(u"store8"_s, 8);
    choose(source);
    EXPECT_EQ(fields(), QRect(10, 20, 300, 200));
    setFields(QRect(50, 50, 100, 100));
    child<QPushButton>(dialog.get(), "BSave")->click();

    open(u"store9"_s, 9);
    choose(source);
    EXPECT_EQ(fields(), QRect(10, 20, 300, 200)) << "the first rectangle is the one kept";

    // Opening a code that has a row brings back that row's own photo and rectangle, not the
    // remembered one.
    open(u"store8"_s, 8); // a stored picture opens with its own photo and rectangle
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "EBase")->text(), source);
    EXPECT_EQ(fields(), QRect(50, 50, 100, 100));

    // A zero base size in the row makes the whole photo the selection.
    shop.exec(u"UPDATE icons SET base_w = 0, base_h = 0 WHERE code = 'store8'"_s);
    open(u"store8"_s, 8);
    EXPECT_EQ(fields(), QRect(0, 0, 800, 600)) << "a row without a rectangle selects the whole photo";

    // A row with a size but no photo opens without messages and with saving off, yet its width
    // still reaches the fields.
    shop.exec(
        u"INSERT INTO icons (code, name_table, elem_id, icon_w, icon_h) VALUES ('store3', 'store', 3, 240, 240)"_s);
    responder().reset();
    open(u"store3"_s, 3);
    EXPECT_TRUE(responder().messages().isEmpty()) << "a row without a photo opens quietly";
    EXPECT_FALSE(child<QPushButton>(dialog.get(), "BSave")->isEnabled());
    EXPECT_EQ(child<QSpinBox>(dialog.get(), "SEWidth")->value(), 240);
}

// Saving must find a picture drawn from the path now in the source field. Here it finds none: in
// one case a PNG under a .jpg name gives no picture, and in the other a path was typed without
// Enter. In both cases the refusal names that path, the dialog stays open, and neither a file nor
// a row is written.
TEST_F(IconAutoTest, DoneRefusesWhenNothingWasDrawnFromTheCurrentSource)
{
    const QString png = photos + u"/png.jpg"_s;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    // PNG data is saved under a .jpg name.
    ASSERT_TRUE(image.save(png, "PNG"));
    const QString good = photo(u"good.jpg"_s, QSize(80, 60));
    const QString other = photo(u"other.jpg"_s, QSize(80, 60));

    struct Case
    {
        const char *what;
        QString chosen; // through the file dialog
        QString typed;  // then typed into the source field without Enter
        QString named;  // the path the refusal names
    };
    const Case cases[] = {
        {"a PNG named .jpg shows but gives no picture", png, {}, png},
        {"another photo typed after drawing", good, other, other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Reset so each case's messages are counted alone.
        responder().reset();
        open(u"store7"_s, 7);
        choose(c.chosen);
        EXPECT_TRUE(child<QPushButton>(dialog.get(), "BSave")->isEnabled());
        // setText fires no Enter, so nothing is drawn from the typed path before saving.
        if (!c.typed.isEmpty())
            child<QLineEdit>(dialog.get(), "EBase")->setText(c.typed);
        child<QPushButton>(dialog.get(), "BSave")->click();
        EXPECT_EQ(responder().messageTexts(),
                  QStringList{u"Файл \""_s + c.named + u"\" не найден, либо поврежден!"_s});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(QFileInfo::exists(shop.filesDir() + u"/store7.jpg"_s));
        EXPECT_EQ(shop.count(u"icons"_s), 0);
    }
}

} // namespace
