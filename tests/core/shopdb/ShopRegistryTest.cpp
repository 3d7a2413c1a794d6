// The shop registry opened for reading only, as the store watch agent opens it.
#include "core/shopdb/ShopRegistry.h"
#include "platform/Failure.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ShopRegistryReadOnly, MissingFileIsNoRegistryAndStaysMissing)
{
    const QString file = testsupport::freshDir(u"reg"_s) + u"/shop_reestr.db"_s;
    // Opening a path that does not exist gives null, and it must not create the file.
    EXPECT_EQ(core::ShopRegistry::openReadOnly(file), nullptr);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(ShopRegistryReadOnly, ReadsTheEntriesAndChangesNothing)
{
    const QString file = testsupport::freshDir(u"reg"_s) + u"/shop_reestr.db"_s;
    {
        // The writable registry is closed at the block's end, before the permissions change and
        // the bytes are captured.
        core::ShopRegistry writable(file);
        writable.add({0, u"Мебель"_s, u"/shops/a"_s, true});
        writable.add({0, u"Посуда"_s, u"/shops/b"_s, false});
    }
    // Vendbase made it private; a user who opened it up keeps what he chose.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // The bytes are captured after the permission change, so the comparison at the end catches any
    // write made through the read-only registry.
    const QByteArray bytes = testsupport::readFile(file);
    {
        const auto registry = core::ShopRegistry::openReadOnly(file);
        ASSERT_NE(registry, nullptr);
        const QList<core::ShopEntry> entries = registry->entries();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[1].name, u"Посуда"_s);
        EXPECT_FALSE(entries[1].passSave);
        ASSERT_TRUE(registry->find(entries[0].id));
        EXPECT_EQ(registry->find(entries[0].id)->path, u"/shops/a"_s);
        // The read-only registry refuses additions with a Failure.
        EXPECT_THROW(registry->add({0, u"Новый"_s, u"/shops/c"_s, true}), platform::Failure);
    }
    EXPECT_EQ(testsupport::readFile(file), bytes);
    EXPECT_TRUE(QFile::permissions(file).testFlag(QFileDevice::ReadGroup)) << "its permissions are left alone";
}

TEST(ShopRegistryReadOnly, FileWithoutTheTableIsNoRegistry)
{
    const QString file = testsupport::freshDir(u"reg"_s) + u"/shop_reestr.db"_s;
    testsupport::writeFile(file, QByteArray());
    // A zero-byte file has no registry table, so the result is null and the file must still be
    // empty afterwards.
    EXPECT_EQ(core::ShopRegistry::openReadOnly(file), nullptr);
    EXPECT_EQ(testsupport::readFile(file), QByteArray());
}

} // namespace
