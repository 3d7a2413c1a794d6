#include "platform/ReportTemplate.h"

#include <QFile>
#include <QRegularExpression>

#include <kainjow/mustache.hpp>

using namespace Qt::StringLiterals;
namespace mstch = kainjow::mustache;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A set is given to the template only under the names the template writes:
// a report of every listed order would otherwise build the same long list
// once per name.
bool templateUses(const std::string &text, const QString &name)
{
    return text.find(utf8(name)) != std::string::npos;
}

mstch::data setData(const platform::ReportDataSet &set, const std::string &text);

mstch::data rowData(const platform::ReportDataSet &set, const platform::ReportRow &row, const std::string &text)
{
    mstch::object object;
    object.reserve(std::size_t(set.fields.size() + set.fieldAliases.size()) + row.details.size() * 2);
    for (qsizetype i = 0; i < set.fields.size(); ++i)
        object.emplace(utf8(set.fields.at(i)), mstch::data(utf8(row.values.value(i))));
    for (const auto &[alias, field] : set.fieldAliases) {
        const int index = set.fieldIndex(field);
        if (index >= 0)
            object.emplace(utf8(alias), mstch::data(utf8(row.values.value(index))));
    }
    for (const platform::ReportDataSet &detail : row.details) {
        for (const QString &name : detail.names) {
            if (templateUses(text, name))
                object.emplace(utf8(name), setData(detail, text));
        }
    }
    return mstch::data(object);
}

mstch::data setData(const platform::ReportDataSet &set, const std::string &text)
{
    mstch::list rows;
    rows.reserve(set.rows.size());
    for (const platform::ReportRow &row : set.rows)
        rows.push_back(rowData(set, row, text));
    return mstch::data(rows);
}

// The line of a byte offset into the UTF-8 text, counted from 1.
int lineAt(const std::string &text, std::size_t offset)
{
    const std::size_t end = std::min(offset, text.size());
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n'));
}

// The engine reports "<what> at <offset>"; the user gets the line and the
// fault in words.
[[noreturn]] void throwTemplateError(const std::string &text, const std::string &engineMessage)
{
    const QString message = QString::fromStdString(engineMessage);
    static const QRegularExpression shape(u"^(.*) at (\\d+)$"_s);
    const QRegularExpressionMatch match = shape.match(message);
    const int line = match.hasMatch() ? lineAt(text, match.captured(2).toULongLong()) : 0;
    const QString what = match.hasMatch() ? match.captured(1) : message;

    static const QRegularExpression section(u"^(Unclosed|Unopened) section \"(.*)\"$"_s);
    const QRegularExpressionMatch sectionMatch = section.match(what);
    QString fault;
    if (sectionMatch.hasMatch() && sectionMatch.captured(1) == u"Unclosed"_s)
        fault = u"раздел \"%1\" открыт, но не закрыт"_s.arg(sectionMatch.captured(2));
    else if (sectionMatch.hasMatch())
        fault = u"раздел \"%1\" закрыт, но не был открыт"_s.arg(sectionMatch.captured(2));
    else if (what.startsWith(u"Unclosed tag"_s))
        fault = u"тег не закрыт"_s;
    else if (what.startsWith(u"Invalid set delimiter"_s))
        fault = u"неверная смена разделителей тегов"_s;
    else
        fault = what;
    throw platform::ReportTemplateError(
        line > 0 ? u"Ошибка в шаблоне отчета, строка %1: %2."_s.arg(line).arg(fault)
                 : u"Ошибка в шаблоне отчета: %1."_s.arg(fault),
        line);
}

} // namespace

namespace platform {

QString fillReportTemplate(const QString &templateText, const ReportData &data)
{
    const std::string text = utf8(templateText);
    mstch::mustache engine(text);
    if (!engine.is_valid())
        throwTemplateError(text, engine.error_message());

    mstch::object root;
    for (const auto &[name, value] : data.variables)
        root.emplace(utf8(name), mstch::data(utf8(value)));
    for (const auto &[name, shown] : data.objects)
        root.emplace(utf8(name), mstch::data(shown));
    for (const ReportDataSet &set : data.sets) {
        for (const QString &name : set.names) {
            if (templateUses(text, name))
                root.emplace(utf8(name), setData(set, text));
        }
    }
    const std::string filled = engine.render(mstch::data(root));
    if (!engine.is_valid())
        throwTemplateError(text, engine.error_message());
    return QString::fromStdString(filled);
}

QString readReportTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(u"Не удается прочитать шаблон отчета "_s + path + u": "_s + file.errorString());
    return QString::fromUtf8(file.readAll());
}

} // namespace platform
