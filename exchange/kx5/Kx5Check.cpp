#include "exchange/kx5/Kx5Check.h"

#include "exchange/kx5/Kx5Values.h"

#include <QMultiHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace exchange::kx5 {
namespace {

class Checker
{
public:
    explicit Checker(const Kx5File &file)
    {
        for (const RefusedName &refused : file.refusedNames) {
            if (refused.attribute != u"icon_file"_s) // a refused icon_file is missing from its Icon
                m_refused.insert(refused.where, refused.attribute);
        }
    }

    // Checks one demanded attribute; `where` follows the tag in the line.
    bool demand(const Attributes &attributes, Element element, const char *name, const QString &where)
    {
        const AttributeRule *r = rule(element, name);
        if (check(attributes, *r) == Check::Ok)
            return true;
        fault(name, where);
        return false;
    }

    // An id that must be a whole number of 1 or more, once in its kind.
    void demandId(const Attributes &attributes, Element element, const QString &where, QSet<qint64> &seen)
    {
        if (!demand(attributes, element, "id", where))
            return;
        const qint64 id = *wholeNumber(attributes.text("id"));
        if (seen.contains(id))
            fault("id", where);
        seen.insert(id);
    }

    // The picture file of an Icon, and the source and frame names the reader refused.
    void icon(const Held<Icon> &icon, const QString &where)
    {
        if (!icon)
            return;
        demand(icon->attributes, Element::Icon, "icon_file", where);
        const QList<QString> refused = m_refused.values(where);
        // values() lists the latest first; the reader met base_file before border_file.
        for (qsizetype i = refused.size() - 1; i >= 0; --i)
            fault(refused.at(i).toLatin1().constData(), where);
    }

    void fault(const char *attribute, const QString &where)
    {
        m_lines.append(u"Wrong value attribute \""_s + QLatin1String(attribute) + u"\" for tag "_s + where);
    }

    QStringList m_lines;

private:
    QMultiHash<QString, QString> m_refused;
};

} // namespace

QStringList checkKx5File(const Kx5File &file, const platform::Progress &progress)
{
    Checker c(file);
    QSet<qint64> seen;

    for (qsizetype i = 0; i < file.infos.size(); ++i) {
        const Info &info = file.infos.at(i);
        const QString n = QString::number(i + 1);
        const QString where = u"<Info> #"_s + n;
        c.demandId(info.attributes, Element::Info, where, seen);
        c.demand(info.attributes, Element::Info, "parent_id", where);
        c.demand(info.attributes, Element::Info, "name", where);
        QSet<qint64> values;
        for (qsizetype k = 0; k < info.values.size(); ++k) {
            const Value &value = info.values.at(k);
            const QString at = u"<Value> #"_s + QString::number(k + 1) + u" <Info> #"_s + n;
            c.demandId(value.attributes, Element::Value, at, values);
            c.demand(value.attributes, Element::Value, "name", at);
            c.icon(value.icon, u"<Icon> for "_s + at);
        }
        platform::report(progress, i + 1, file.infos.size());
    }

    seen.clear();
    for (qsizetype i = 0; i < file.topics.size(); ++i) {
        const Topic &topic = file.topics.at(i);
        const QString where = u"<Topic> #"_s + QString::number(i + 1);
        c.demandId(topic.attributes, Element::Topic, where, seen);
        c.demand(topic.attributes, Element::Topic, "parent_id", where);
        c.demand(topic.attributes, Element::Topic, "name", where);
        c.icon(topic.icon, u"<Icon>, "_s + where);
        platform::report(progress, i + 1, file.topics.size());
    }

    const std::pair<const QList<Attributes> *, Element> lists[] = {{&file.currencies, Element::Currency},
                                                                   {&file.providers, Element::Provider}};
    for (const auto &[rows, element] : lists) {
        seen.clear();
        const QString tag = element == Element::Currency ? u"<Currency> #"_s : u"<Provider> #"_s;
        for (qsizetype i = 0; i < rows->size(); ++i) {
            const QString where = tag + QString::number(i + 1);
            c.demandId(rows->at(i), element, where, seen);
            c.demand(rows->at(i), element, "name", where);
            platform::report(progress, i + 1, rows->size());
        }
    }

    seen.clear();
    for (qsizetype i = 0; i < file.goods.size(); ++i) {
        const Goods &goods = file.goods.at(i);
        const QString n = QString::number(i + 1);
        const QString where = u"<Goods> #"_s + n;
        c.icon(goods.icon, u"<Icon>, "_s + where);
        c.demandId(goods.attributes, Element::Goods, where, seen);
        c.demand(goods.attributes, Element::Goods, "name", where);
        if (goods.appendix()) {
            c.demand(goods.appendix()->attributes, Element::Appendix, "template_type",
                     u"<Appendix>, "_s + where);
            for (qsizetype k = 0; k < goods.appendix()->images().size(); ++k) {
                const Image &image = goods.appendix()->images().at(k);
                const QString at = u"<Image> #"_s + QString::number(k + 1) + u", "_s + where;
                c.demand(image.attributes, Element::Image, "type", at);
                c.icon(image.icon, u"<Icon>, "_s + at);
            }
        }
        for (qsizetype k = 0; k < goods.traits().size(); ++k) {
            const QString at = u"<Trait> #"_s + QString::number(k + 1) + u", "_s + where;
            c.demand(goods.traits().at(k), Element::Trait, "info_id", at);
            c.demand(goods.traits().at(k), Element::Trait, "value_id", at);
        }
        for (qsizetype k = 0; k < goods.places().size(); ++k)
            c.demand(goods.places().at(k), Element::Place, "topic_id",
                     u"<Place> #"_s + QString::number(k + 1) + u", "_s + where);
        for (qsizetype k = 0; k < goods.sets().size(); ++k)
            c.demand(goods.sets().at(k), Element::Set, "goods_id",
                     u"<Set> #"_s + QString::number(k + 1) + u", "_s + where);
        platform::report(progress, i + 1, file.goods.size());
    }
    return c.m_lines;
}

} // namespace exchange::kx5
