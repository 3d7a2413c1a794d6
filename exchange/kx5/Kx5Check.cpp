/*
 * Validates a parsed KX5 file list by list and collects one line per faulty attribute. The order
 * is characteristics with their values, then sections, currencies, suppliers, and finally goods
 * with their pictures, descriptions, traits, places and sets. One Checker holds the log for the
 * whole run, and each check gets a callable that builds the element's place text only when the
 * line is kept. A single set of seen ids is cleared between kinds, while each characteristic gets
 * a fresh set for its values, so repeats count only within their own kind. Progress is reported
 * per element of each list.
 */
#include "exchange/kx5/Kx5Check.h"

#include "exchange/kx5/Kx5Values.h"
#include "platform/ProgramLocale.h"

#include <QLocale>
#include <QSet>

using namespace Qt::StringLiterals;

namespace exchange::kx5 {
namespace {

// The noun after a count, as Russian agrees it: 1, 21 "замечание"; 2-4, 22
// "замечания"; 5-20, 25 "замечаний".
QString faultsNoun(qint64 count)
{
    return platform::russianCountForm(count, u"замечание"_s, u"замечания"_s, u"замечаний"_s);
}

// Each check below takes `where`, a callable making the text that follows the
// tag in a line. It runs only for a line that is kept: a file of millions of
// elements would otherwise build several texts per element that nobody reads.
class Checker
{
public:
    // Checks one demanded attribute.
    template <typename Where>
    bool demand(const Attributes &attributes, Element element, const char *name, const Where &where)
    {
        // rule's result is dereferenced without a check, so every attribute name passed here must
        // have a rule for its element.
        if (check(attributes, *rule(element, name)) == Check::Ok)
            return true;
        fault(name, where);
        return false;
    }

    // An id that must be a whole number of 1 or more, once in its kind.
    template <typename Where>
    void demandId(const Attributes &attributes, Element element, const Where &where, QSet<qint64> &seen)
    {
        if (!demand(attributes, element, "id", where))
            return;
        // The set's size before and after insert tells a repeat. Example: ids 4, 9, 4 in one kind
        // leave the set at size 2 on the third insert, so the third element gets an "id" line.
        // This runs only after the id's demand passed.
        const qsizetype before = seen.size();
        seen.insert(*wholeNumber(*attributes.raw("id")));
        if (seen.size() == before)
            fault("id", where);
    }

    // The picture file of an Icon, and the source and frame names the reader
    // refused: left out of the Icon, they would pass as "none". A refused
    // icon_file is missing, which its demand names.
    template <typename Where> void icon(const Held<Icon> &icon, const Where &where)
    {
        // An absent icon is not checked at all.
        if (!icon)
            return;
        demand(icon->attributes, Element::Icon, "icon_file", where);
        if (icon->refused.testFlag(RefusedName::BaseFile))
            fault("base_file", where);
        if (icon->refused.testFlag(RefusedName::BorderFile))
            fault("border_file", where);
    }

    template <typename Where> void fault(const char *attribute, const Where &where)
    {
        // Past the first kKeptFaultLines faults, only the counter grows and `where` is never
        // called, so a fault there costs one increment.
        if (m_log.lines.size() < kKeptFaultLines)
            m_log.lines.append(u"Wrong value attribute \""_s + QLatin1String(attribute) + u"\" for tag "_s +
                               where());
        else
            ++m_log.notKept;
    }

    Kx5CheckLog m_log;
};

// The text of an element's place, as a `where` of the checks: "<Goods> #12".
auto numbered(QStringView tag, qsizetype index)
{
    // The index is zero-based and the text one-based: the first goods reads "<Goods> #1". The tag
    // is captured as a view, so the text it views must outlive the lambda; the literals passed
    // here do.
    return [tag, index]() -> QString { return u"%1 #%2"_s.arg(tag).arg(index + 1); };
}

} // namespace

QStringList Kx5CheckLog::shownLines() const
{
    if (notKept == 0)
        return lines;
    // Example: 512 faults keep 500 lines and add "... и ещё 12 замечаний". The count is formatted
    // with the Russian locale.
    return lines + QStringList{u"... и ещё %1 %2"_s.arg(QLocale(QLocale::Russian).toString(notKept),
                                                        faultsNoun(notKept))};
}

Kx5CheckLog checkKx5File(const Kx5File &file, const platform::Progress &progress)
{
    Checker c;
    QSet<qint64> seen;

    for (qsizetype i = 0; i < file.infos.size(); ++i) {
        const Info &info = file.infos.at(i);
        const auto where = numbered(u"<Info>", i);
        c.demandId(info.attributes, Element::Info, where, seen);
        c.demand(info.attributes, Element::Info, "parent_id", where);
        c.demand(info.attributes, Element::Info, "name", where);
        QSet<qint64> values;
        for (qsizetype k = 0; k < info.values.size(); ++k) {
            const Value &value = info.values.at(k);
            // Captures by reference; `at` is called only within this iteration, while `k` and
            // `where` are alive.
            const auto at = [&]() -> QString { return numbered(u"<Value>", k)() + u' ' + where(); };
            c.demandId(value.attributes, Element::Value, at, values);
            c.demand(value.attributes, Element::Value, "name", at);
            c.icon(value.icon, [&]() -> QString { return u"<Icon> for "_s + at(); });
        }
        platform::report(progress, i + 1, file.infos.size());
    }

    // Sections get their own set, so a section may share an id with a characteristic without a
    // fault.
    seen.clear();
    for (qsizetype i = 0; i < file.topics.size(); ++i) {
        const Topic &topic = file.topics.at(i);
        const auto where = numbered(u"<Topic>", i);
        c.demandId(topic.attributes, Element::Topic, where, seen);
        c.demand(topic.attributes, Element::Topic, "parent_id", where);
        c.demand(topic.attributes, Element::Topic, "name", where);
        c.icon(topic.icon, [&]() -> QString { return u"<Icon>, "_s + where(); });
        platform::report(progress, i + 1, file.topics.size());
    }

    // Currencies and suppliers share one loop; each kind clears the set and takes its tag from the
    // element.
    const std::pair<const QList<Attributes> *, Element> lists[] = {{&file.currencies, Element::Currency},
                                                                   {&file.providers, Element::Provider}};
    for (const auto &[rows, element] : lists) {
        seen.clear();
        const QStringView tag = element == Element::Currency ? u"<Currency>" : u"<Provider>";
        for (qsizetype i = 0; i < rows->size(); ++i) {
            const auto where = numbered(tag, i);
            c.demandId(rows->at(i), element, where, seen);
            c.demand(rows->at(i), element, "name", where);
            platform::report(progress, i + 1, rows->size());
        }
    }

    seen.clear();
    for (qsizetype i = 0; i < file.goods.size(); ++i) {
        const Goods &goods = file.goods.at(i);
        const auto where = numbered(u"<Goods>", i);
        // Builds the `where` of a child of this goods, such as "<Trait> #2, <Goods> #5". It holds
        // `where` by reference, which lives through this iteration.
        const auto after = [&](QStringView tag, qsizetype k) {
            return [&where, tag, k]() -> QString { return numbered(tag, k)() + u", "_s + where(); };
        };
        c.icon(goods.icon, [&]() -> QString { return u"<Icon>, "_s + where(); });
        c.demandId(goods.attributes, Element::Goods, where, seen);
        c.demand(goods.attributes, Element::Goods, "name", where);
        // Only goods with an appendix have their template_type and images checked.
        if (goods.appendix()) {
            c.demand(goods.appendix()->attributes, Element::Appendix, "template_type",
                     [&]() -> QString { return u"<Appendix>, "_s + where(); });
            for (qsizetype k = 0; k < goods.appendix()->images().size(); ++k) {
                const Image &image = goods.appendix()->images().at(k);
                const auto at = after(u"<Image>", k);
                c.demand(image.attributes, Element::Image, "type", at);
                c.icon(image.icon, [&]() -> QString { return u"<Icon>, "_s + at(); });
            }
        }
        for (qsizetype k = 0; k < goods.traits().size(); ++k) {
            const auto at = after(u"<Trait>", k);
            c.demand(goods.traits().at(k), Element::Trait, "info_id", at);
            c.demand(goods.traits().at(k), Element::Trait, "value_id", at);
        }
        for (qsizetype k = 0; k < goods.places().size(); ++k)
            c.demand(goods.places().at(k), Element::Place, "topic_id", after(u"<Place>", k));
        for (qsizetype k = 0; k < goods.sets().size(); ++k)
            c.demand(goods.sets().at(k), Element::Set, "goods_id", after(u"<Set>", k));
        platform::report(progress, i + 1, file.goods.size());
    }
    // Moves the log out of the checker, whose life ends here.
    return std::move(c.m_log);
}

} // namespace exchange::kx5
