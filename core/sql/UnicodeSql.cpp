#include "core/sql/UnicodeSql.h"

#include "core/sql/RawStatement.h"
#include "platform/Failure.h"

#include <QStringView>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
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

// Decodes UTF-8 one code point at a time; a byte that does not start a valid
// sequence is taken as it is, so any stored text can be matched.
inline char32_t nextUtf8(const unsigned char *text, size_t size, size_t &i)
{
    const unsigned char c = text[i++];
    if (c < 0x80)
        return c;
    int extra;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    if (i + size_t(extra) > size)
        return c;
    for (int k = 0; k < extra; ++k) {
        const unsigned char next = text[i + size_t(k)];
        if ((next & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (next & 0x3F);
    }
    i += size_t(extra);
    return cp;
}

// Case folding of one code point; ASCII and the basic Cyrillic block, nearly
// every letter of the shop's texts, without a table look-up.
inline char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    if (c >= 0x410 && c <= 0x42F) // А..Я
        return c + 0x20;
    if (c >= 0x430 && c <= 0x45F) // а..я, ѐ..џ
        return c;
    if (c >= 0x400 && c <= 0x40F) // Ѐ..Џ (Ё among them)
        return c + 0x50;
    return QChar::toCaseFolded(c);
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
    // "%text%" (no other wildcard): a plain substring search, the search
    // edits' pattern, much cheaper than the general matcher.
    bool isContains = false;
    std::u32string needle;

    static std::unique_ptr<LikePattern> parse(const unsigned char *pattern, size_t size, bool hasEscape,
                                              char32_t escape)
    {
        auto parsed = std::make_unique<LikePattern>();
        parsed->hasEscape = hasEscape;
        parsed->escape = escape;
        parsed->tokens.reserve(size);
        for (size_t i = 0; i < size;) {
            char32_t c = nextUtf8(pattern, size, i);
            if (hasEscape && c == escape) {
                if (i >= size) {
                    parsed->neverMatches = true;
                    break;
                }
                c = nextUtf8(pattern, size, i);
                parsed->tokens.push_back({Step::Literal, folded(c)});
            } else if (c == U'%') {
                // Runs of '%' mean the same as one.
                if (parsed->tokens.empty() || parsed->tokens.back().step != Step::Any)
                    parsed->tokens.push_back({Step::Any, 0});
            } else if (c == U'_') {
                parsed->tokens.push_back({Step::One, 0});
            } else {
                parsed->tokens.push_back({Step::Literal, folded(c)});
            }
        }
        const auto &t = parsed->tokens;
        if (!parsed->neverMatches && t.size() >= 2 && t.front().step == Step::Any && t.back().step == Step::Any &&
            std::all_of(t.begin() + 1, t.end() - 1, [](const Token &k) { return k.step == Step::Literal; })) {
            parsed->isContains = true;
            for (size_t k = 1; k + 1 < t.size(); ++k)
                parsed->needle.push_back(t[k].folded);
        }
        return parsed;
    }

    // Wildcard matching with backtracking to the last '%' only: linear for the
    // usual patterns, never exponential.
    bool matches(std::u32string_view text) const
    {
        if (neverMatches)
            return false;
        if (isContains)
            return needle.empty() || text.find(needle) != std::u32string_view::npos;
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
// It takes its arguments in UTF-8, the database's own encoding, so no row pays
// for a conversion to UTF-16 before it is matched.
void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    bool hasEscape = false;
    char32_t escape = 0;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const auto *escapeText = sqlite3_value_text(argv[2]);
        const size_t escapeSize = size_t(sqlite3_value_bytes(argv[2]));
        size_t i = 0;
        if (escapeSize > 0)
            escape = nextUtf8(escapeText, escapeSize, i);
        if (escapeSize == 0 || i != escapeSize) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }

    const auto *cached = static_cast<const LikePattern *>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<LikePattern> parsed;
    if (!cached || cached->hasEscape != hasEscape || cached->escape != escape) {
        const auto *pattern = sqlite3_value_text(argv[0]);
        parsed = LikePattern::parse(pattern ? pattern : reinterpret_cast<const unsigned char *>(""),
                                    size_t(sqlite3_value_bytes(argv[0])), hasEscape, escape);
        cached = parsed.get();
    }

    const auto *text = sqlite3_value_text(argv[1]);
    const size_t size = size_t(sqlite3_value_bytes(argv[1]));
    // A text of n bytes holds at most n code points; the buffer only grows.
    thread_local std::vector<char32_t> buffer;
    if (buffer.size() < size)
        buffer.resize(size);
    size_t length = 0;
    for (size_t i = 0; i < size;)
        buffer[length++] = folded(nextUtf8(text, size, i));
    sqlite3_result_int(context, cached->matches(std::u32string_view(buffer.data(), length)) ? 1 : 0);
    // SQLite keeps the parsed pattern for the next rows while the pattern
    // argument stays the same (it may also free it at once).
    if (parsed)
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

void registerUnicodeFunctions(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandle(db);
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    check(sqlite3_create_function_v2(h, "upper", 1, flags, nullptr, upperFunction, nullptr, nullptr, nullptr),
          h, "upper");
    check(sqlite3_create_function_v2(h, "lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr, nullptr),
          h, "lower");
    const int utf8 = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    check(sqlite3_create_function_v2(h, "like", 2, utf8, nullptr, likeFunction, nullptr, nullptr, nullptr),
          h, "like");
    check(sqlite3_create_function_v2(h, "like", 3, utf8, nullptr, likeFunction, nullptr, nullptr, nullptr),
          h, "like");
    registerNoCaseCollation(h);
}

void registerNoCaseCollation(sqlite3 *handle)
{
    check(sqlite3_create_collation_v2(handle, "NOCASE_RU", SQLITE_UTF16, nullptr, compareNoCaseRu, nullptr),
          handle, "NOCASE_RU");
}

QString likeLiteral(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

QString likeContaining(const QString &text)
{
    return u'%' + likeLiteral(text) + u'%';
}

} // namespace core::db
