#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

namespace core {

// One shop the user keeps: a row of the table `shop_reestr`.
struct ShopEntry
{
    int id = 0;        // never reused, also the key of the shop's stored passwords
    QString name;      // at most 50 characters
    QString path;      // the shop folder, without trailing separator
    bool passSave = true;
};

// The shop registry: the table `shop_reestr` (`id`, `name`, `path`, `pass_save`)
// in a small SQLite file of its own in the per-user folder, shared with the
// store watch agent, which reads the same file. Every change is committed at
// once, so another program sees it. Ids come from AUTOINCREMENT and are never
// given twice, even after the last row was removed.
//
// Errors (the file cannot be created or read) throw platform::Failure.
class ShopRegistry
{
public:
    // Opens the registry file, creating it and the table when missing. The file
    // is made private (see db::makeDatabaseFilePrivate), also when it exists.
    explicit ShopRegistry(const QString &file);
    ~ShopRegistry();
    ShopRegistry(const ShopRegistry &) = delete;

    // Opens an existing registry file for reading only, as a program that
    // only reads the registry (the store watch agent) does: nothing is created
    // or changed, not even the file's permissions. A missing file, or one
    // without the table, is no registry: nullptr. A file that cannot be read
    // throws platform::Failure; so do the writes on a registry opened so.
    static std::unique_ptr<ShopRegistry> openReadOnly(const QString &file);

    ShopRegistry &operator=(const ShopRegistry &) = delete;

    // The registry file of this user: "shop_reestr.db" in the per-user folder.
    static QString defaultFile();

    QString file() const { return m_file; }

    // All entries ordered by id.
    QList<ShopEntry> entries() const;
    std::optional<ShopEntry> find(int id) const;
    bool isEmpty() const;

    // Appends a row; returns its new id. Name and path are cut to their column sizes.
    int add(const ShopEntry &entry);
    // Rewrites name, path and pass_save of the row entry.id; false when there is no such row.
    bool update(const ShopEntry &entry);
    // Deletes the row; the shop folder is left as it is.
    void remove(int id);

    static constexpr int kNameSize = 50;
    static constexpr int kPathSize = 255;

private:
    struct ReadOnlyTag
    {
    };
    ShopRegistry(const QString &file, ReadOnlyTag);
    QSqlDatabase database() const;

    QString m_file;
    QString m_connection;
};

// The sample shop's registered name.
QString sampleShopName();

// When the registry is empty and the data folder holds the sample shop: copies it
// into the per-user folder (see provideSampleShop) and registers the copy as
// "Образец интернет-магазина", keeping its passwords. Returns the new entry, or
// nothing when the registry was not empty or there is no sample.
std::optional<ShopEntry> registerSampleShop(ShopRegistry &registry, const QString &dataDir, const QString &userDir);

} // namespace core
