/*
 * Serves the storefront's public pages straight from the store's database and site folder: goods
 * pages, section pages, goods description pages and published pictures. serveStorePage splits the
 * request path into a folder and a page name and picks a handler. Each handler reads rows through
 * the small Query wrapper and renders Windows-1251 HTML through sendPage. When answerMissing is
 * false, a request that names nothing the store holds comes back NotMine so the caller can answer
 * it another way; when it is true, a 404 page is sent instead.
 */
#include "StorePages.h"

#include "StoreModel.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringEncoder>

#include <sqlite3.h>

#include <optional>
#include <vector>

namespace standin {

namespace {

// A section page lists at most this many goods: a page, not a dump of the store.
constexpr int kGoodsPerSection = 500;

// One prepared statement for the lifetime of the object, finalized on destruction; if preparing
// fails, m_stmt stays null and next() reports no rows.
class Query
{
public:
    Query(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Query() { sqlite3_finalize(m_stmt); }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void bind(int index, long long value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bind(int index, const std::string &text)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the bound string need not outlive
        // the call.
        sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    bool next() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    long long number(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    QString text(int column) const
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        // A NULL column gives an empty QString; passing the byte count keeps the whole value, not
        // just the part up to a zero byte.
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, column)) : QString();
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString priceText(double price, const QString &currency)
{
    // Russian formatting with two decimals and a comma as the decimal mark, for example 1234.5
    // becomes "1 234,50"; the currency name is appended only when there is one.
    const QString amount = QLocale(QLocale::Russian, QLocale::Russia).toString(price, 'f', 2);
    return currency.isEmpty() ? amount : amount + QLatin1Char(' ') + escaped(currency);
}

void sendPage(httplib::Response &res, int status, const QString &title, const QString &body)
{
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
                                        "content=\"text/html; charset=windows-1251\"><title>") +
                         escaped(title) + QStringLiteral("</title></head>\n<body>\n") + body +
                         QStringLiteral("</body></html>\n");
    // The page declares windows-1251 in its meta tag and its Content-Type, so the bytes are
    // encoded to match both.
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(page);
    res.status = status;
    res.set_content(bytes.toStdString(), "text/html; charset=windows-1251");
}

void sendMissing(httplib::Response &res, const QString &what)
{
    sendPage(res, 404, what, QStringLiteral("<h1>") + escaped(what) + QStringLiteral("</h1>\n"));
}

// The id the request names: "?id=N" of a ".php" page, or the row whose
// pseudo-code the ".htm" page carries. Nothing when it names none.
std::optional<long long> pageRow(sqlite3 *db, const char *table, const std::string &page,
                                 const std::string &script, const std::string &prefix,
                                 const httplib::Request &req)
{
    // At most 18 digits, so std::stoll cannot overflow: 999999999999999999 is below the int64
    // maximum of about 9.22e18.
    if (page == script) {
        const std::string id = req.get_param_value("id");
        if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoll(id);
    }
    const std::string suffix = ".htm";
    // The page must be longer than prefix plus ".htm" so the pseudo-code is not empty;
    // "goods_red-cup.htm" gives the pseudo-code "red-cup".
    if (page.size() <= prefix.size() + suffix.size() || page.rfind(prefix, 0) != 0 ||
        page.compare(page.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string psu = page.substr(prefix.size(), page.size() - prefix.size() - suffix.size());
    const std::string sql = std::string("SELECT id FROM ") + table + " WHERE seo_psu = ? ORDER BY id LIMIT 1";
    Query row(db, sql.c_str());
    row.bind(1, psu);
    if (!row.next())
        return -1; // a pseudo-code the store does not know
    return row.number(0);
}

bool siteFileExists(const Store &store, const std::string &name)
{
    // The name is checked before any file-system access, so a name with separators or ".." is
    // never looked up.
    return safeSiteName(name) && QFile::exists(QString::fromStdString(store.siteFolder() + "/" + name));
}

PageAnswer goodsPage(sqlite3 *db, const Store &store, long long id, httplib::Response &res,
                     bool answerMissing)
{
    Query goods(
        db,
        "SELECT s.name, s.code, s.price, s.meas, c.name, s.seo_alt, s.descr FROM store AS s "
        "LEFT JOIN currency AS c ON c.id = s.price_curr_id WHERE s.id = ? AND COALESCE(s.active, 1) <> 0");
    goods.bind(1, id);
    if (!goods.next()) {
        // Unknown or inactive goods: the caller may answer the request another way.
        if (!answerMissing)
            return PageAnswer::NotMine;
        sendMissing(res, QStringLiteral("Товар не найден"));
        return PageAnswer::Served;
    }
    const QString name = goods.text(0);
    QString body = QStringLiteral("<h1>") + escaped(name) + QStringLiteral("</h1>\n");
    // The picture is published as "store<id>.jpg", for example "store42.jpg" for id 42, and is
    // linked only if the file is actually in the site folder.
    const std::string picture = "store" + std::to_string(id) + ".jpg";
    if (siteFileExists(store, picture)) {
        const QString alt = goods.text(5).isEmpty() ? name : goods.text(5);
        body += QStringLiteral("<p><img src=\"files/") + QString::fromStdString(picture) +
                QStringLiteral("\" alt=\"") + escaped(alt) + QStringLiteral("\"></p>\n");
    }
    body += QStringLiteral("<p>Цена: <b>") + priceText(goods.real(2), goods.text(4)) + QStringLiteral("</b>");
    if (!goods.text(3).isEmpty())
        body += QStringLiteral(" за ") + escaped(goods.text(3));
    body += QStringLiteral("</p>\n");
    if (!goods.text(1).isEmpty())
        body += QStringLiteral("<p>Код товара: ") + escaped(goods.text(1)) + QStringLiteral("</p>\n");
    // The short description is the shop's own HTML, as the owner wrote it.
    if (!goods.text(6).isEmpty())
        body += QStringLiteral("<div>") + goods.text(6) + QStringLiteral("</div>\n");
    // Only active sections are listed, in their absindex order.
    Query sections(db, "SELECT t.id, t.name FROM topic_store AS ts JOIN topic AS t ON t.id = ts.topic_id "
                       "WHERE ts.store_id = ? AND COALESCE(t.active, 1) <> 0 ORDER BY t.absindex");
    sections.bind(1, id);
    QString links;
    while (sections.next())
        links += QStringLiteral("<li><a href=\"dir.php?id=") + QString::number(sections.number(0)) +
                 QStringLiteral("\">") + escaped(sections.text(1)) + QStringLiteral("</a></li>\n");
    if (!links.isEmpty())
        body += QStringLiteral("<p>Разделы:</p>\n<ul>\n") + links + QStringLiteral("</ul>\n");
    sendPage(res, 200, name, body);
    return PageAnswer::Served;
}

PageAnswer sectionPage(sqlite3 *db, long long id, httplib::Response &res, bool answerMissing)
{
    Query section(db, "SELECT name, absindex, tlevel FROM topic WHERE id = ? AND COALESCE(active, 1) <> 0");
    section.bind(1, id);
    if (!section.next()) {
        if (!answerMissing)
            return PageAnswer::NotMine;
        sendMissing(res, QStringLiteral("Раздел не найден"));
        return PageAnswer::Served;
    }
    const QString name = section.text(0);
    QString body = QStringLiteral("<h1>") + escaped(name) + QStringLiteral("</h1>\n");
    // Its subsections: the next level down, up to the next section not below it.
    Query below(
        db, "SELECT id, name FROM topic WHERE absindex > ?1 AND tlevel = ?2 + 1 AND COALESCE(active, 1) <> 0 "
            "AND absindex < COALESCE((SELECT MIN(absindex) FROM topic WHERE absindex > ?1 AND tlevel <= ?2), "
            "9223372036854775807) ORDER BY absindex");
    // Sections form a tree in absindex order, with tlevel as the depth. The subquery finds the
    // first later section at the same or a higher level, which ends this one's subtree; if none
    // exists, the int64 maximum applies. For a section at absindex 10, level 1, followed by 11
    // (level 2), 12 (level 3), 13 (level 2) and 14 (level 1), the subsections are 11 and 13.
    below.bind(1, section.number(1));
    below.bind(2, section.number(2));
    QString subsections;
    while (below.next())
        subsections += QStringLiteral("<li><a href=\"dir.php?id=") + QString::number(below.number(0)) +
                       QStringLiteral("\">") + escaped(below.text(1)) + QStringLiteral("</a></li>\n");
    if (!subsections.isEmpty())
        body += QStringLiteral("<p>Подразделы:</p>\n<ul>\n") + subsections + QStringLiteral("</ul>\n");
    Query goods(
        db,
        "SELECT s.id, s.name, s.price, c.name FROM topic_store AS ts JOIN store AS s ON s.id = ts.store_id "
        "LEFT JOIN currency AS c ON c.id = s.price_curr_id "
        "WHERE ts.topic_id = ? AND COALESCE(s.active, 1) <> 0 ORDER BY ts.pos LIMIT ?");
    goods.bind(1, id);
    // Goods come in their position order within the section and stop at kGoodsPerSection.
    goods.bind(2, kGoodsPerSection);
    QString list;
    while (goods.next())
        list += QStringLiteral("<li><a href=\"goods.php?id=") + QString::number(goods.number(0)) +
                QStringLiteral("\">") + escaped(goods.text(1)) + QStringLiteral("</a> &mdash; ") +
                priceText(goods.real(2), goods.text(3)) + QStringLiteral("</li>\n");
    body += list.isEmpty() ? QStringLiteral("<p>В этом разделе нет товаров.</p>\n")
                           : QStringLiteral("<ul>\n") + list + QStringLiteral("</ul>\n");
    sendPage(res, 200, name, body);
    return PageAnswer::Served;
}

std::string pictureType(const std::string &name)
{
    // Lowercasing makes "PHOTO.JPG" match. An empty result means the name is not a picture type
    // and is not served.
    const std::string lower = QString::fromStdString(name).toLower().toStdString();
    const auto endsWith = [&](const char *suffix) {
        const std::string s = suffix;
        return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".jpg") || endsWith(".jpeg"))
        return "image/jpeg";
    if (endsWith(".png"))
        return "image/png";
    if (endsWith(".gif"))
        return "image/gif";
    return {};
}

} // namespace

PageAnswer serveStorePage(const std::string &path, const httplib::Request &req, httplib::Response &res,
                          const Store &store, bool answerMissing)
{
    // "/shop/files/a.jpg" gives folder "/shop/files" and page "a.jpg"; a path without a slash is
    // all page with an empty folder.
    const std::size_t slash = path.rfind('/');
    const std::string page = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    sqlite3 *db = store.database();

    // Only a folder that is "/files" or ends in "/files" counts; "/myfiles" does not match because
    // the slash is required.
    if (folder == "/files" || (folder.size() > 6 && folder.compare(folder.size() - 6, 6, "/files") == 0)) {
        // A published picture: a bare name of the site folder, nothing below or above it.
        const std::string type = pictureType(page);
        QFile file(QString::fromStdString(store.siteFolder() + "/" + page));
        // A wrong type, an unsafe or absent name, or a file that will not open drops through to
        // the not-found answer below.
        if (!type.empty() && siteFileExists(store, page) && file.open(QIODevice::ReadOnly)) {
            res.set_content(file.readAll().toStdString(), type);
            return PageAnswer::Served;
        }
    } else if (const auto id = pageRow(db, "store", page, "goods.php", "goods_", req)) {
        return goodsPage(db, store, *id, res, answerMissing);
    } else if (const auto id = pageRow(db, "topic", page, "dir.php", "dir_", req)) {
        return sectionPage(db, *id, res, answerMissing);
    } else if (page == "descr.php") {
        // The goods' description page: the extended description the upload
        // published beside the pictures, else the goods page itself.
        const std::string id = req.get_param_value("id");
        // The same 18-digit rule as pageRow keeps std::stoll below from overflowing.
        if (!id.empty() && id.size() <= 18 && id.find_first_not_of("0123456789") == std::string::npos) {
            // For id 7 the file is "apendix7.htm". It is served as UTF-8, unlike the generated
            // pages.
            const std::string description = "apendix" + id + ".htm";
            QFile file(QString::fromStdString(store.siteFolder() + "/" + description));
            if (siteFileExists(store, description) && file.open(QIODevice::ReadOnly)) {
                res.set_content(file.readAll().toStdString(), "text/html; charset=utf-8");
                return PageAnswer::Served;
            }
            // No published description, so the goods page stands in; it answers not-found itself
            // if the goods are unknown.
            return goodsPage(db, store, std::stoll(id), res, answerMissing);
        }
    }
    // Anything unrecognised, including a picture that could not be served.
    if (!answerMissing)
        return PageAnswer::NotMine;
    sendMissing(res, QStringLiteral("Страница не найдена"));
    return PageAnswer::Served;
}

} // namespace standin
