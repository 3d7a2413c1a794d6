// The icon area of the characteristic and parameter value editors, driven
// offscreen: it shows the value's picture of the shop, "Удалить" asks and
// removes the file with its record, "Редактировать" opens the picture maker
// on the value.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/characteristics/UnitInfoManager.h"
#include "catalog/ui/parameters/UnitParamManager.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "platform/ui/KeptWindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using catalog::TFInfoValue;
using catalog::TFParamValue;
using namespace dbtest;

namespace {

// One parameter row: the same three tests run once per value editor.
struct EditorCase
{
    // Becomes the suffix of the test name through the naming lambda below.
    const char *name;
    QString table;    // the value table, also the picture's kind
    QString question; // asked by "Удалить"
    // Builds the editor for a shop and a value id; editorOf fills it in for each editor class.
    std::function<std::unique_ptr<QDialog>(platform::KeptWindows &kept, const core::OpenShop &shop,
                                           qint64 valueId)>
        make;
};

// Shared builder for both editors, so one signature fits EditorCase::make; it gives the shop first
// and then sets the public ValueId.
template <typename Editor>
std::unique_ptr<QDialog> editorOf(platform::KeptWindows &kept, const core::OpenShop &shop, qint64 valueId)
{
    auto editor = std::make_unique<Editor>(kept);
    editor->setShop(shop);
    editor->ValueId = valueId;
    return editor;
}

// Parameterised over EditorCase, so the table name, the question text and the editor class all
// come from GetParam().
class ValueIconsTest : public ShopDbTest, public testing::WithParamInterface<EditorCase>
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        folder = newShop();
        db = open(folder);
        // The picture files go to Files under the shop; QImage::save does not create missing
        // folders, so writePicture needs this.
        ASSERT_TRUE(QDir(folder).mkpath(u"Files"_s));
    }
    void TearDown() override
    {
        editor.reset();
        // The picture maker kept for the editor goes with the test's shop.
        delete kept.existing<core::TFIconAuto>();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // The picture code is the table name followed by the id, for example "info_value10" for value
    // 10 of the characteristic editor.
    QString code(qint64 valueId) const { return GetParam().table + QString::number(valueId); }
    // For example, shop folder + "/Files/info_value10.jpg".
    QString file(qint64 valueId) const { return folder + u"/Files/"_s + code(valueId) + u".jpg"_s; }
    // A wide picture of the value with its record, as the picture maker leaves them.
    void writePicture(qint64 valueId)
    {
        // 300 by 150 is twice as wide as high, so fitting it into the 129 by 129 area gives 129 by
        // 64: 129*150/300 rounds down to 64.
        QImage picture(300, 150, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(file(valueId), "JPG"));
        // The icons row links the table and element id to the file's code, so both the file and
        // its record exist.
        ASSERT_TRUE(exec(db, u"INSERT INTO icons (name_table, elem_id, code) VALUES (?, ?, ?)"_s,
                         {GetParam().table, valueId, code(valueId)}));
    }
    void showEditor(qint64 valueId)
    {
        // Assigning a new editor destroys the one shown before, so each call shows exactly one
        // editor.
        editor = GetParam().make(kept, core::OpenShop{.folder = folder, .database = db}, valueId);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    template <typename W> W *control(const char *name) const
    {
        return testsupport::child<W>(editor.get(), name);
    }
    // The picture counts as shown when the label holds a non-null pixmap.
    bool pictureShown() const { return !control<QLabel>("IIcon")->pixmap().isNull(); }

    QString folder;
    QSqlDatabase db;
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<QDialog> editor;
};

// Value 10 has a picture and value 11 has none; the delete button follows whether a picture is
// shown.
TEST_P(ValueIconsTest, ShowsTheValuesPictureShrunkToTheAreaAndNothingForAValueWithout)
{
    writePicture(10);
    showEditor(10);
    ASSERT_TRUE(pictureShown());
    EXPECT_EQ(control<QLabel>("IIcon")->pixmap().size(),
              QSize(300, 150).scaled(129, 129, Qt::KeepAspectRatio));
    EXPECT_TRUE(control<QPushButton>("BDelIcon")->isEnabled());

    showEditor(11);
    EXPECT_FALSE(pictureShown());
    EXPECT_FALSE(control<QPushButton>("BDelIcon")->isEnabled());
}

// A No answer keeps the file; a Yes answer removes both the file and its icons row and clears the
// area.
TEST_P(ValueIconsTest, DeleteAsksAndRemovesTheFileWithItsRecordOnlyOnYes)
{
    writePicture(10);
    showEditor(10);
    testsupport::responder().expectAnswer(platform::Answer::No);
    control<QPushButton>("BDelIcon")->click();
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages()[0].text, GetParam().question);
    EXPECT_EQ(testsupport::responder().messages()[0].caption, u"Редактирование значения"_s);
    EXPECT_TRUE(QFile::exists(file(10)));

    testsupport::responder().expectAnswer(platform::Answer::Yes);
    control<QPushButton>("BDelIcon")->click();
    EXPECT_FALSE(QFile::exists(file(10)));
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM icons WHERE code = ?"_s, {code(10)}).toInt(), 0);
    EXPECT_FALSE(pictureShown());
    EXPECT_FALSE(control<QPushButton>("BDelIcon")->isEnabled());
}

// The modal script stands in for the user in the picture maker: it checks the maker is the one
// kept in the registry and aimed at this value, writes the picture the maker would and accepts.
TEST_P(ValueIconsTest, EditOpensThePictureMakerOnTheValueAndShowsWhatItMade)
{
    showEditor(12);
    ASSERT_FALSE(pictureShown());
    testsupport::responder().onModal([this](QDialog *dialog) {
        auto *maker = qobject_cast<core::TFIconAuto *>(dialog);
        ASSERT_NE(maker, nullptr);
        EXPECT_EQ(maker, kept.existing<core::TFIconAuto>()) << "the program's picture maker";
        EXPECT_EQ(maker->target().nameTable, GetParam().table);
        EXPECT_EQ(maker->target().elemId, 12);
        EXPECT_EQ(maker->target().iconCode, code(12));
        writePicture(12);
        dialog->accept();
    });
    control<QPushButton>("BEditIcon")->click();
    // Confirms the maker was actually shown modally, so the checks inside the script ran.
    EXPECT_TRUE(testsupport::responder().scriptUsed());
    EXPECT_TRUE(pictureShown());
    EXPECT_TRUE(control<QPushButton>("BDelIcon")->isEnabled());
}

// Test names end in Characteristic or Parameter, taken from EditorCase::name.
INSTANTIATE_TEST_SUITE_P(
    ValueEditors, ValueIconsTest,
    testing::Values(EditorCase{"Characteristic", u"info_value"_s,
                               u"Действительно удалить иконку к значению характеристики?"_s,
                               &editorOf<TFInfoValue>},
                    EditorCase{"Parameter", u"param_value"_s,
                               u"Действительно удалить иконку к значению параметра?"_s,
                               &editorOf<TFParamValue>}),
    [](const testing::TestParamInfo<EditorCase> &info) { return std::string(info.param.name); });

} // namespace
