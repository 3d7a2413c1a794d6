#include "core/sql/UnicodeSql.h"

#include "platform/Failure.h"

#include <QSqlDriver>
#include <QStringView>
#include <QVariant>

#include <sqlite3.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

// A text argument as UTF-16 without a copy; the view lives as long as the value.
// A NULL argument gives a null view.
QStringView textArgument(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    const void *data = sqlite3_value_text16(value);
    const int bytes = sqlite3_value_bytes16(value);
    if (!data)
        return QStringView(u"");
    return QStringView(static_cast<const char16_t *>(data), qsizetype(bytes / 2));
}

// Reads one code point at `i` and moves past it; a lone surrogate is taken as it is.
char32_t nextCodePoint(QStringView text, qsizetype &i)
{
    const QChar c = text[i++];
    if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i++]);
    return c.unicode();
}

void resultText(sqlite3_context *context, const QString &text)
{
    sqlite3_result_text16(context, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QStringView text = textArgument(argv[0]);
    if (text.isNull())
        sqlite3_result_null(context);
    else
        resultText(context, text.toString().toUpper());
}

void lowerFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QStringView text = textArgument(argv[0]);
    if (text.isNull())
        sqlite3_result_null(context);
    else
        resultText(context, text.toString().toLower());
}

// A LIKE pattern broken into steps once and kept with the statement while the
// pattern argument stays the same, so a search over many rows parses it once.
struct LikePattern
{
    enum class Step : unsigned char { Literal, One, Any };
    struct Token
    {
        Step step;
        char32_t folded;
    };
    std::vector<Token> tokens;
    char32_t escape = 0;
    bool hasEscape = false;
    bool neverMatches = false; // the pattern ends in a lone escape character

    static std::unique_ptr<LikePattern> parse(QStringView pattern, bool hasEscape, char32_t escape)
    {
        auto parsed = std::make_unique<LikePattern>();
        parsed->hasEscape = hasEscape;
        parsed->escape = escape;
        parsed->tokens.reserve(size_t(pattern.size()));
        for (qsizetype i = 0; i < pattern.size();) {
            char32_t c = nextCodePoint(pattern, i);
            if (hasEscape && c == escape) {
                if (i >= pattern.size()) {
                    parsed->neverMatches = true;
                    break;
                }
                c = nextCodePoint(pattern, i);
                parsed->tokens.push_back({Step::Literal, QChar::toCaseFolded(c)});
            } else if (c == U'%') {
                // Runs of '%' mean the same as one.
                if (parsed->tokens.empty() || parsed->tokens.back().step != Step::Any)
                    parsed->tokens.push_back({Step::Any, 0});
            } else if (c == U'_') {
                parsed->tokens.push_back({Step::One, 0});
            } else {
                parsed->tokens.push_back({Step::Literal, QChar::toCaseFolded(c)});
            }
        }
        return parsed;
    }

    // Wildcard matching with backtracking to the last '%' only: linear for the
    // usual patterns, never exponential.
    bool matches(const std::u32string &text) const
    {
        if (neverMatches)
            return false;
        const size_t n = text.size();
        const size_t m = tokens.size();
        size_t s = 0, p = 0;
        size_t starP = size_t(-1), starS = 0;
        while (s < n) {
            if (p < m && (tokens[p].step == Step::One ||
                          (tokens[p].step == Step::Literal && tokens[p].folded == text[s]))) {
                ++s;
                ++p;
            } else if (p < m && tokens[p].step == Step::Any) {
                starP = p++;
                starS = s;
            } else if (starP != size_t(-1)) {
                p = starP + 1;
                s = ++starS;
            } else {
                return false;
            }
        }
        while (p < m && tokens[p].step == Step::Any)
            ++p;
        return p == m;
    }
};

void deletePattern(void *pattern)
{
    delete static_cast<LikePattern *>(pattern);
}

// like(pattern, text [, escape]): what "text LIKE pattern [ESCAPE escape]" calls.
void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    bool hasEscape = false;
    char32_t escape = 0;
    if (argc == 3) {
        const QStringView escapeText = textArgument(argv[2]);
        if (escapeText.isNull()) {
            sqlite3_result_null(context);
            return;
        }
        qsizetype i = 0;
        if (!escapeText.isEmpty())
            escape = nextCodePoint(escapeText, i);
        if (escapeText.isEmpty() || i != escapeText.size()) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
    }
    const QStringView pattern = textArgument(argv[0]);
    const QStringView text = textArgument(argv[1]);
    if (pattern.isNull() || text.isNull()) {
        sqlite3_result_null(context);
        return;
    }

    thread_local std::u32string folded;
    folded.clear();
    for (qsizetype i = 0; i < text.size();)
        folded.push_back(QChar::toCaseFolded(nextCodePoint(text, i)));

    const auto *cached = static_cast<const LikePattern *>(sqlite3_get_auxdata(context, 0));
    if (cached && cached->hasEscape == hasEscape && cached->escape == escape) {
        sqlite3_result_int(context, cached->matches(folded) ? 1 : 0);
        return;
    }
    std::unique_ptr<LikePattern> parsed = LikePattern::parse(pattern, hasEscape, escape);
    sqlite3_result_int(context, parsed->matches(folded) ? 1 : 0);
    // SQLite keeps the parsed pattern for the next rows while the pattern
    // argument stays the same (it may also free it at once).
    sqlite3_set_auxdata(context, 0, parsed.release(), deletePattern);
}

int compareNoCaseRu(void *, int length1, const void *text1, int length2, const void *text2)
{
    const QStringView a(static_cast<const char16_t *>(text1), qsizetype(length1 / 2));
    const QStringView b(static_cast<const char16_t *>(text2), qsizetype(length2 / 2));
    return a.compare(b, Qt::CaseInsensitive);
}

void check(int rc, sqlite3 *handle, const char *what)
{
    if (rc != SQLITE_OK) {
        throw platform::Failure(u"Не удалось подготовить базу данных магазина (%1): %2"_s.arg(
            QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(handle))));
    }
}

} // namespace

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData()))
            return h;
    }
    throw platform::Failure(u"База данных магазина не открыта."_s);
}

void registerUnicodeFunctions(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandle(db);
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    check(sqlite3_create_function_v2(h, "upper", 1, flags, nullptr, upperFunction, nullptr, nullptr, nullptr),
          h, "upper");
    check(sqlite3_create_function_v2(h, "lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr, nullptr),
          h, "lower");
    check(sqlite3_create_function_v2(h, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr),
          h, "like");
    check(sqlite3_create_function_v2(h, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr),
          h, "like");
    check(sqlite3_create_collation_v2(h, "NOCASE_RU", SQLITE_UTF16, nullptr, compareNoCaseRu, nullptr), h,
          "NOCASE_RU");
}

} // namespace core::db
