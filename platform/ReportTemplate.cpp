#include "platform/ReportTemplate.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <kainjow/mustache.hpp>

using namespace Qt::StringLiterals;
namespace mstch = kainjow::mustache;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Reads the engine's UTF-8 output into the page's text as it comes, a small
// block at a time: a string of the whole page in UTF-8 (tens of megabytes for
// the largest reports) would be copied again at each growth and then held
// beside its conversion, and fresh memory is what filling a large page costs
// most.
class PageText
{
public:
    PageText &operator<<(const std::string &piece)
    {
        m_pending += piece;
        if (m_pending.size() >= kBlockSize)
            flush();
        return *this;
    }

    // The text as QString::fromUtf8 reads the whole: one decoder reads the
    // blocks in turn, so a character split between two is read whole, and it
    // drops a byte-order mark at the start of the page only.
    QString take()
    {
        flush();
        return std::move(m_page);
    }

private:
    void flush()
    {
        const qsizetype at = m_page.size();
        m_page.resize(at + m_decoder.requiredSpace(qsizetype(m_pending.size())));
        const QChar *end = m_decoder.appendToBuffer(m_page.data() + at, QByteArrayView(m_pending));
        m_page.truncate(end - m_page.constData());
        m_pending.clear();
    }

    static constexpr std::size_t kBlockSize = std::size_t(1) << 16;
    std::string m_pending;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_page;
};

// The engine asks a context for each name it meets; this one answers from the
// data tree as it stands, so nothing is copied into the engine's own values
// (a report of 20,000 orders with their lines would otherwise build millions
// of them before the first line is written).
//
// A data set's section is given to the engine as a list of placeholders, one
// per row; when the engine steps into a placeholder, the context knows which
// row it stands for and answers that row's fields, aliases and detail sets,
// then, as mustache does, the names of the rows and sets around it, the
// report's sets and its variables.
class TreeContext : public mstch::basic_context<std::string>
{
public:
    explicit TreeContext(const platform::ReportData &data) : m_data(data)
    {
        // An empty value places nothing and counts as absent in a section, so
        // that a template writes "Цена{{#Curr}}, {{Curr}}{{/Curr}}" without a
        // comma left over when the shop has no currency name yet (the engine
        // itself takes every string, even an empty one, for true).
        for (const auto &[name, value] : data.variables)
            m_variables.emplace(utf8(name), value.isEmpty() ? mstch::data(false) : mstch::data(utf8(value)));
        for (const auto &[name, shown] : data.objects)
            m_variables.emplace(utf8(name), mstch::data(shown));
    }

    // The row a section steps into is found once here, not at every name in it.
    void push(const mstch::data *item) override
    {
        const Row row = rowOf(item);
        m_stack.push_back({row, row.set ? &fieldsOf(*row.set) : nullptr});
    }
    void pop() override { m_stack.pop_back(); }

    const mstch::data *get(const std::string &name) const override
    {
        for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
            if (!it->row.set)
                continue; // a plain section: its name was answered already
            if (const mstch::data *found = inRow(*it, name))
                return found;
        }
        const QString &key = nameOf(name);
        for (const platform::ReportDataSet &set : m_data.sets) {
            if (set.names.contains(key))
                return listOf(nullptr, name, set);
        }
        const auto variable = m_variables.find(name);
        return variable != m_variables.end() ? &variable->second : nullptr;
    }
    // Templates cannot pull in other files.
    const mstch::data *get_partial(const std::string &) const override { return nullptr; }

private:
    struct Row
    {
        const platform::ReportDataSet *set = nullptr;
        const platform::ReportRow *row = nullptr;
    };
    // A section the engine is in: the row it stands for (none for a plain
    // section) and that row's fields by name.
    struct Frame
    {
        Row row;
        const std::unordered_map<std::string, int> *fields = nullptr;
    };
    struct Placeholders
    {
        mstch::data list{mstch::data::type::list};
        const platform::ReportDataSet *set = nullptr;
    };

    // The row a placeholder stands for; no set for anything else.
    Row rowOf(const mstch::data *item) const
    {
        auto it = m_byFirstItem.upper_bound(item);
        if (it == m_byFirstItem.begin())
            return {};
        --it;
        const Placeholders *list = it->second;
        const std::ptrdiff_t index = item - it->first;
        if (index < 0 || std::size_t(index) >= list->set->rows.size())
            return {};
        return {list->set, &list->set->rows[std::size_t(index)]};
    }

    const mstch::data *inRow(const Frame &frame, const std::string &name) const
    {
        const auto field = frame.fields->find(name);
        if (field != frame.fields->end()) {
            // The one value the engine places next, written over the last one.
            const QByteArray value = frame.row.row->values.value(field->second).toUtf8();
            const_cast<std::string &>(m_value.string_value()).assign(value.constData(), std::size_t(value.size()));
            return &m_value;
        }
        const QString &key = nameOf(name);
        for (const platform::ReportDataSet &detail : frame.row.row->details) {
            if (detail.names.contains(key))
                return listOf(frame.row.row, name, detail);
        }
        return nullptr;
    }

    // The engine asks by UTF-8 name, the data names its sets in QStrings: each
    // name is converted once.
    const QString &nameOf(const std::string &name) const
    {
        auto it = m_names.find(name);
        if (it == m_names.end())
            it = m_names.emplace(name, QString::fromStdString(name)).first;
        return it->second;
    }

    // Field and alias name -> value index, per shape of set (the detail sets
    // of all rows share one field list).
    const std::unordered_map<std::string, int> &fieldsOf(const platform::ReportDataSet &set) const
    {
        const void *shape = set.fields.constData();
        auto it = m_fields.find(shape);
        if (it != m_fields.end())
            return it->second;
        std::unordered_map<std::string, int> index;
        for (qsizetype i = 0; i < set.fields.size(); ++i)
            index.emplace(utf8(set.fields.at(i)), int(i));
        for (const auto &[alias, field] : set.fieldAliases) {
            const int at = set.fieldIndex(field);
            if (at >= 0)
                index.emplace(utf8(alias), at);
        }
        return m_fields.emplace(shape, std::move(index)).first->second;
    }

    const mstch::data *listOf(const platform::ReportRow *owner, const std::string &name,
                              const platform::ReportDataSet &set) const
    {
        std::unique_ptr<Placeholders> &slot = m_lists[{owner, name}];
        if (!slot) {
            slot = std::make_unique<Placeholders>();
            slot->set = &set;
            auto &items = const_cast<mstch::list &>(slot->list.list_value());
            items.reserve(set.rows.size());
            for (std::size_t i = 0; i < set.rows.size(); ++i)
                items.emplace_back(true);
            if (!items.empty())
                m_byFirstItem.emplace(&items.front(), slot.get());
        }
        return &slot->list;
    }

    const platform::ReportData &m_data;
    std::unordered_map<std::string, mstch::data> m_variables;
    std::vector<Frame> m_stack;
    mutable mstch::data m_value{mstch::data::type::string};
    mutable std::unordered_map<std::string, QString> m_names;
    mutable std::map<std::pair<const void *, std::string>, std::unique_ptr<Placeholders>> m_lists;
    mutable std::map<const mstch::data *, const Placeholders *> m_byFirstItem;
    mutable std::unordered_map<const void *, std::unordered_map<std::string, int>> m_fields;
};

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

    TreeContext context(data);
    PageText out;
    engine.render(context, out);
    if (!engine.is_valid())
        throwTemplateError(text, engine.error_message());
    return out.take();
}

QString readReportTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(u"Не удается прочитать шаблон отчета "_s + path + u": "_s + file.errorString());
    return QString::fromUtf8(file.readAll());
}

} // namespace platform
