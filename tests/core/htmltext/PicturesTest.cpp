#include "core/htmltext/Pictures.h"
#include "platform/Failure.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core::htmltext;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Encodes a real 4x3 red image so the written bytes decode as a picture, unlike the plain text
// later written to notes.jpg and text.jpg.
QByteArray pictureBytes(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class PicturesTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        shop = newShop();
        db = open(shop);
        files = filesFolder(shop);
        writeFile(files + u"/descr_img7.jpg"_s, pictureBytes("JPG"));
        // A Cyrillic name with a space and "#" checks that names survive URL encoding both ways.
        writeFile(files + u"/фото #1.png"_s, pictureBytes("PNG"));
        outside = testsupport::freshDir(u"outside"_s);
        writeFile(outside + u"/Photo.JPG"_s, pictureBytes("JPG"));
        writeFile(outside + u"/notes.jpg"_s, "just text, not a picture");
    }

    void TearDown() override
    {
        // The test's connection is dropped before the base teardown runs.
        db = {};
        dbtest::ShopDbTest::TearDown();
    }

    void setCounter(int value)
    {
        ASSERT_TRUE(dbtest::exec(db,
                                 u"UPDATE \"values\" SET key_value = ? WHERE key_name = 'descr_img_num'"_s,
                                 {QString::number(value)}));
    }
    int counter()
    {
        return dbtest::scalar(db, u"SELECT key_value FROM \"values\" WHERE key_name = 'descr_img_num'"_s)
            .toInt();
    }
    // FullyEncoded percent-encodes spaces, "#" and non-ASCII characters in the path, the form
    // expected back from editingAddress.
    static QString url(const QString &path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

    QString shop, files, outside;
    QSqlDatabase db;
};

} // namespace

// In FilesFolder form only a "files" prefix, in any case and with either slash, resolves, and only
// for a file that exists. A missing file, a web address, a path with ".." or a bare name stays as
// stored. BareName resolves only a bare name.
TEST_F(PicturesTest, AddressesOnLoad)
{
    using F = StoredForm;
    struct Case
    {
        QString stored;
        F form;
        QString editing;
    };
    const QString img7 = url(files + u"/descr_img7.jpg"_s);
    const Case cases[] = {
        {u"files/descr_img7.jpg"_s, F::FilesFolder, img7},
        {u"FILES\\descr_img7.jpg"_s, F::FilesFolder, img7},
        {u"files/x.jpg"_s, F::FilesFolder, u"files/x.jpg"_s},
        {u"http://example.com/files/descr_img7.jpg"_s, F::FilesFolder,
         u"http://example.com/files/descr_img7.jpg"_s},
        {u"files/../Files/descr_img7.jpg"_s, F::FilesFolder, u"files/../Files/descr_img7.jpg"_s},
        {u"descr_img7.jpg"_s, F::FilesFolder, u"descr_img7.jpg"_s},
        {u"files/фото #1.png"_s, F::FilesFolder, url(files + u"/фото #1.png"_s)},
        {u"descr_img7.jpg"_s, F::BareName, img7},
        {u"files/descr_img7.jpg"_s, F::BareName, u"files/descr_img7.jpg"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(editingAddress(c.stored, shop, c.form), c.editing) << c.stored.toStdString();
    // A name with "#" survives as part of the name, not as a fragment.
    EXPECT_TRUE(url(files + u"/фото #1.png"_s).contains(u"%23"_s));
}

// Store gives the stored form of an existing file inside the folder. Keep leaves relative, web and
// missing-file addresses alone. CopyIn carries the local path of an outside picture. The encoded
// row escapes everything but "/" and still maps back.
TEST_F(PicturesTest, AddressesOnSave)
{
    using K = StoringStep::Kind;
    struct Case
    {
        QString editing;
        StoredForm form;
        K kind;
        QString value;
    };
    const QString img7 = url(files + u"/descr_img7.jpg"_s);
    const Case cases[] = {
        {img7, StoredForm::FilesFolder, K::Store, u"files/descr_img7.jpg"_s},
        {img7, StoredForm::BareName, K::Store, u"descr_img7.jpg"_s},
        // as the browser reports it: percent-encoded, also where we would not encode
        {u"file://"_s + QString::fromLatin1(QUrl::toPercentEncoding(files + u"/фото #1.png"_s, "/")),
         StoredForm::FilesFolder, K::Store, u"files/фото #1.png"_s},
        {u"files/x.jpg"_s, StoredForm::FilesFolder, K::Keep, {}},
        {u"http://example.com/a.jpg"_s, StoredForm::FilesFolder, K::Keep, {}},
        {url(files + u"/gone.jpg"_s), StoredForm::FilesFolder, K::Keep, {}},
        {url(outside + u"/Photo.JPG"_s), StoredForm::FilesFolder, K::CopyIn, outside + u"/Photo.JPG"_s},
    };
    for (const Case &c : cases) {
        const StoringStep step = storingStep(c.editing, shop, c.form);
        EXPECT_EQ(step.kind, c.kind) << c.editing.toStdString();
        EXPECT_EQ(step.value, c.value) << c.editing.toStdString();
    }
}

// With the counter at 41, Photo.JPG is copied as descr_img42 and keeps its upper-case extension.
// The text file named .jpg and the web address stay unchanged, no failure is reported, and the
// counter ends at 42.
TEST_F(PicturesTest, SavingCopiesOutsidePicturesInAndKeepsTheRest)
{
    setCounter(41);
    const QStringList editing{editingAddress(u"files/descr_img7.jpg"_s, shop, StoredForm::FilesFolder),
                              url(outside + u"/Photo.JPG"_s), url(outside + u"/notes.jpg"_s),
                              u"http://example.com/a.jpg"_s};
    const AddressRewrite saved = storedAddresses(db, shop, StoredForm::FilesFolder, editing);
    EXPECT_EQ(saved.addresses, (QStringList{u"files/descr_img7.jpg"_s, u"files/descr_img42.JPG"_s, editing[2],
                                            u"http://example.com/a.jpg"_s}));
    EXPECT_TRUE(saved.failures.isEmpty());
    EXPECT_EQ(readFile(files + u"/descr_img42.JPG"_s), readFile(outside + u"/Photo.JPG"_s));
    EXPECT_EQ(counter(), 42);
}

TEST_F(PicturesTest, InsertedPictureTakesTheNextCounterName)
{
    setCounter(41);
    const QString copy = copyPictureIn(db, shop, outside + u"/Photo.JPG"_s);
    EXPECT_EQ(copy, files + u"/descr_img42.JPG"_s);
    EXPECT_EQ(readFile(copy), readFile(outside + u"/Photo.JPG"_s));
    // The returned copy path, turned into an editing URL, stores back as files/descr_img42.JPG.
    EXPECT_EQ(storingStep(editingUrl(copy), shop, StoredForm::FilesFolder).value, u"files/descr_img42.JPG"_s);

    // A text named ".jpg" is refused before a counter value is taken.
    EXPECT_THROW(copyPictureIn(db, shop, outside + u"/notes.jpg"_s), platform::Failure);
    EXPECT_EQ(counter(), 42);
}

// Only a.jpg and sub\b.png are copied, taking 11 and 12 in address order and becoming editing
// URLs. The ".." address, the absolute path, the .php name, the text file named .jpg, the link
// leading outside and the web address all stay as written.
TEST_F(PicturesTest, ImportFromAHostileFolderCopiesOnlyPicturesBelowIt)
{
    const QString base = testsupport::freshDir(u"import"_s);
    const QString folder = base + u"/page"_s;
    writeFile(folder + u"/a.jpg"_s, pictureBytes("JPG"));
    writeFile(folder + u"/sub/b.png"_s, pictureBytes("PNG"));
    writeFile(folder + u"/x.php"_s, pictureBytes("PNG"));
    writeFile(folder + u"/text.jpg"_s, "<?php echo 1; ?>");
    writeFile(base + u"/secret/id_rsa.jpg"_s, pictureBytes("JPG"));
    // QFile::link makes a symbolic link on Unix and a shortcut on Windows.
    ASSERT_TRUE(QFile::link(base + u"/secret/id_rsa.jpg"_s, folder + u"/link.jpg"_s));
    setCounter(10);

    const QStringList addresses{
        u"a.jpg"_s,    u"../secret/id_rsa.jpg"_s,     folder + u"/a.jpg"_s, u"x.php"_s, u"text.jpg"_s,
        u"link.jpg"_s, u"http://example.com/w.jpg"_s, u"sub\\b.png"_s,
    };
    const AddressRewrite imported = importedAddresses(db, shop, folder, addresses);
    QStringList expected = addresses;
    expected[0] = url(files + u"/descr_img11.jpg"_s);
    expected[7] = url(files + u"/descr_img12.png"_s);
    EXPECT_EQ(imported.addresses, expected);
    EXPECT_TRUE(imported.failures.isEmpty());
    EXPECT_EQ(counter(), 12);
    EXPECT_EQ(readFile(files + u"/descr_img12.png"_s), readFile(folder + u"/sub/b.png"_s));
    // Exactly two descr_img1? files exist afterwards, so nothing else was copied.
    EXPECT_EQ(QDir(files).entryList({u"descr_img1?.*"_s}, QDir::Files),
              (QStringList{u"descr_img11.jpg"_s, u"descr_img12.png"_s}));
}

// With the files folder removed the copy fails. The address is kept, and a single failure message
// mentioning descr_img is returned.
TEST_F(PicturesTest, FailedCopyIsReportedAndKeepsTheAddress)
{
    const QString folder = testsupport::freshDir(u"import"_s);
    writeFile(folder + u"/a.jpg"_s, pictureBytes("JPG"));
    ASSERT_TRUE(QDir(files).removeRecursively());
    const AddressRewrite imported = importedAddresses(db, shop, folder, {u"a.jpg"_s});
    EXPECT_EQ(imported.addresses, QStringList{u"a.jpg"_s});
    ASSERT_EQ(imported.failures.size(), 1);
    EXPECT_TRUE(imported.failures[0].contains(u"descr_img"_s));
}
