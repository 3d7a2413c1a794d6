/*
 * Turns a price-list layout text into a Layout and fills its texts with shop parameters.
 * parseLayout reads the text line by line and checks each title, column and detail instruction
 * against the goods field table, the detail sources' field lists and the eight parameter names.
 * The first error throws a Failure naming the file and the line. Detail lines are resolved to
 * column indexes only after every line has been read, so a detail may name a column declared below
 * it. titleShown and withParameters are used later, when the sheet is written with the shop's
 * parameter values.
 */
#include "publishing/pricelist/PriceListLayout.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace publishing::pricelist {

// Built on the first call. The kind decides whether a layout column may take a number format: only
// Text fields refuse one.
const QHash<QString, FieldKind> &goodsFields()
{
    static const QHash<QString, FieldKind> fields = {
        {u"id"_s, FieldKind::Text},         {u"code"_s, FieldKind::Text},       {u"name"_s, FieldKind::Text},
        {u"descr"_s, FieldKind::Text},      {u"price"_s, FieldKind::Money},     {u"meas"_s, FieldKind::Text},
        {u"status"_s, FieldKind::Text},     {u"disc_price"_s, FieldKind::Money}, {u"how"_s, FieldKind::Number},
        {u"spec"_s, FieldKind::Text},       {u"topic_name"_s, FieldKind::Text}, {u"tlevel"_s, FieldKind::Number},
        {u"absindex"_s, FieldKind::Number}, {u"topic_id"_s, FieldKind::Number}, {u"pos"_s, FieldKind::Number},
        {u"new"_s, FieldKind::Number},      {u"hits"_s, FieldKind::Number},     {u"mult1"_s, FieldKind::Number},
        {u"div1"_s, FieldKind::Number},     {u"mult2"_s, FieldKind::Number},    {u"div2"_s, FieldKind::Number},
    };
    return fields;
}

// Any other source, an empty one included, has no fields, so a detail line naming it can never
// pass the field check.
QStringList detailFields(const QString &source)
{
    if (source == u"Info"_s)
        return {u"name"_s, u"value_name"_s, u"absindex"_s};
    if (source == u"Param"_s)
        return {u"name"_s, u"absindex"_s};
    return {};
}

const QStringList &layoutParameters()
{
    static const QStringList names = {u"ShopCurr"_s,  u"ShopName"_s,  u"ShopURL"_s, u"ShopEmail"_s,
                                      u"ShopOrg"_s,   u"ShopPhone"_s, u"ShopICQ"_s, u"ShopDateTime"_s};
    return names;
}

namespace {

// Matches one {Name} with no braces inside. Capture 1 is the name, which is empty for "{}" and
// then fails as an unknown parameter.
const QRegularExpression &parameterPattern()
{
    static const QRegularExpression pattern(u"\\{([^{}]*)\\}"_s);
    return pattern;
}

} // namespace

Layout parseLayout(const QString &text, const QString &fileName, const QStringList &allowedSources)
{
    Layout layout;
    int lineNumber = 0;
    // lineNumber is captured by reference, so the message names whatever line is current when fail
    // runs. The checks after the loop set it explicitly before calling fail.
    auto fail = [&](const QString &why) {
        throw platform::Failure(u"Ошибка в макете прайс-листа \"%1\", строка %2: %3"_s.arg(fileName)
                                    .arg(lineNumber)
                                    .arg(why));
    };
    // Each {Name} in the text must be one of the eight parameters; text outside braces is not
    // checked.
    auto checkParameters = [&](const QString &value) {
        auto it = parameterPattern().globalMatch(value);
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            if (!layoutParameters().contains(name))
                fail(u"неизвестный параметр {%1}."_s.arg(name));
        }
    };
    // A detail waits here with the field of its column until all columns are known; `line` keeps
    // its line number for a later error message.
    struct PendingDetail
    {
        LayoutDetail detail;
        QString columnField;
        int line;
    };
    QList<PendingDetail> pending;
    QString body = text;
    // A leading byte-order mark is dropped so that the first instruction word still compares
    // equal.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    const QStringList lines = body.split(u'\n');
    for (QString line : lines) {
        ++lineNumber;
        // Lines are split on '\n' only, so the '\r' left by CRLF files is removed by hand.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The blank and comment tests use the trimmed line, so "  # note" also counts as a
        // comment.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'\t');
        // split always returns at least one part, so parts[0] exists even on a line without tabs;
        // such a line then fails the part-count checks below.
        const QString word = parts[0].trimmed();
        if (word == u"title"_s) {
            // Everything after the first tab, with the remaining tabs turned into spaces:
            // "title\tPrice\t{ShopName}" gives "Price {ShopName}".
            const QString title = parts.mid(1).join(u' ');
            checkParameters(title);
            layout.titles << title;
        } else if (word == u"column"_s) {
            // Four or five parts: the word, the field, the caption, the width and an optional
            // format.
            if (parts.size() < 4 || parts.size() > 5)
                fail(u"колонка задаётся полем, заголовком, шириной и, для чисел, форматом."_s);
            LayoutColumn column;
            column.field = parts[1].trimmed();
            // The caption is kept untrimmed, so its spaces reach the header cell.
            column.caption = parts[2];
            bool ok = false;
            column.width = parts[3].trimmed().toDouble(&ok);
            if (!ok || column.width <= 0 || column.width > 255)
                fail(u"ширина колонки \"%1\" должна быть числом от 1 до 255."_s.arg(parts[3]));
            if (parts.size() == 5)
                column.numberFormat = parts[4].trimmed();
            const auto kind = goodsFields().constFind(column.field);
            if (kind == goodsFields().constEnd())
                fail(u"неизвестное поле \"%1\"."_s.arg(column.field));
            // A format is refused only for Text fields; Number and Money fields may also go
            // without one.
            if (!column.numberFormat.isEmpty() && *kind == FieldKind::Text)
                fail(u"поле \"%1\" не числовое, формат числа к нему не применим."_s.arg(column.field));
            checkParameters(column.caption);
            layout.columns << column;
        } else if (word == u"detail"_s) {
            if (parts.size() != 4)
                fail(u"строка подробностей задаётся источником, полем и колонкой."_s);
            // The column stays -1 until it is resolved after the loop.
            PendingDetail d{{parts[1].trimmed(), parts[2].trimmed(), -1}, parts[3].trimmed(), lineNumber};
            if (!allowedSources.contains(d.detail.source))
                fail(u"источник \"%1\" не относится к этому виду прайс-листа."_s.arg(d.detail.source));
            if (!detailFields(d.detail.source).contains(d.detail.field))
                fail(u"у источника \"%1\" нет поля \"%2\"."_s.arg(d.detail.source, d.detail.field));
            pending << d;
        } else {
            fail(u"неизвестная инструкция \"%1\"."_s.arg(word));
        }
    }
    // With no columns the message points at the split count, the last line: "column...\n" gives 2,
    // because the trailing newline adds one empty line.
    if (layout.columns.isEmpty()) {
        lineNumber = int(lines.size());
        fail(u"не задано ни одной колонки."_s);
    }
    for (const PendingDetail &p : pending) {
        lineNumber = p.line;
        LayoutDetail detail = p.detail;
        // When a field appears in more than one column, the first such column takes the detail.
        for (int c = 0; c < layout.columns.size(); ++c)
            if (layout.columns[c].field == p.columnField) {
                detail.column = c;
                break;
            }
        if (detail.column < 0)
            fail(u"колонки \"%1\" в макете нет."_s.arg(p.columnField));
        layout.details << detail;
    }
    return layout;
}

// The file is read whole as UTF-8; only its file name, not the full path, appears in parse errors.
Layout readLayout(const QString &path, const QStringList &allowedSources)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Failure(
            u"Не найден макет прайс-листа \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
    return parseLayout(QString::fromUtf8(file.readAll()), QFileInfo(path).fileName(), allowedSources);
}

// A text with no {…} is shown. Otherwise it is shown once any parameter in it has a nonempty
// value, and a name missing from the hash counts as empty. Example: "Тел: {ShopPhone}" with an
// empty phone is hidden.
bool titleShown(const QString &text, const QHash<QString, QString> &parameters)
{
    auto it = parameterPattern().globalMatch(text);
    if (!it.hasNext())
        return true;
    while (it.hasNext())
        if (!parameters.value(it.next().captured(1)).isEmpty())
            return true;
    return false;
}

QString withParameters(QString text, const QHash<QString, QString> &parameters)
{
    // Each key is replaced as a literal {key}. Braces naming a key that is not in the hash stay as
    // they are.
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        text.replace(u'{' + it.key() + u'}', it.value());
    return text;
}

} // namespace publishing::pricelist
