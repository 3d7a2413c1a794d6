/*
 * Reads the shop's code=caption list files and gives the characteristic and parameter tree panels
 * their defaults, columns and question texts. It also turns a tree node into a picker result and
 * reads a node's folder flag straight from its table.
 */
#include "catalog/characteristics/TreePanels.h"

#include "core/shopdb/TreeTable.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace catalog {

QList<CodedEntry> readCodeList(const QString &file)
{
    QList<CodedEntry> entries;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return entries;
    const QString text = QString::fromUtf8(in.readAll());
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Drops the carriage return left by files with CRLF line ends.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The split is at the first '=', so the caption may hold more: "12=Слева=верх" gives the
        // code "12" and the caption "Слева=верх". Empty lines have no '=' and are skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        entries.append({line.left(eq).toString(), line.mid(eq + 1).toString()});
    }
    return entries;
}

int indexOfCode(const QList<CodedEntry> &entries, QStringView code)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).code == code)
            return i;
    }
    return -1;
}

QVariantMap newInfoDefaults()
{
    return {{u"in_main"_s, 0}, {u"in_preview"_s, 1}, {u"in_family"_s, 0}};
}

QStringList infoPanelColumns()
{
    return {u"isfolder"_s, u"in_main"_s, u"in_preview"_s, u"in_family"_s, u"key_name"_s, u"descr"_s};
}

QString deleteInfoQuestion()
{
    return u"Удалить характеристику с ее значениями?"_s;
}

InfoPick pickCharacteristic(const core::TreeNode *node, const QString &previousName)
{
    if (!node)
        return {};
    // A folder returns id 0 but keeps the caption already shown.
    if (node->folder)
        return {0, previousName};
    return {node->id, node->name};
}

QString deleteIconQuestion(bool parameter)
{
    return parameter ? u"Действительно удалить иконку к значению параметра?"_s
                     : u"Действительно удалить иконку к значению характеристики?"_s;
}

bool storedAsFolder(const core::TreeTable &tree, qint64 id)
{
    const QVariantMap row = tree.readFields(id, {u"id"_s, u"isfolder"_s});
    // The id is read as well, so that a missing row (null id) can be told apart from a stored row
    // whose flag is false.
    return row.value(u"id"_s).isNull() || row.value(u"isfolder"_s).toBool();
}

QVariantMap newParamDefaults(const QList<CodedEntry> &designs)
{
    return {{u"get_type"_s, 0}, {u"dir_name"_s, designs.isEmpty() ? QString() : designs.first().code},
            {u"col_num"_s, 1},  {u"xpos"_s, 10},
            {u"ypos"_s, 10},    {u"w"_s, 400},
            {u"h"_s, 300}};
}

QStringList paramPanelColumns()
{
    return {u"isfolder"_s, u"get_type"_s, u"phis_type"_s, u"dir_name"_s, u"col_num"_s,
            u"xpos"_s,     u"ypos"_s,     u"w"_s,         u"h"_s};
}

QString deleteParamQuestion()
{
    return u"Удалить параметр с его значениями?"_s;
}

int wholeNumberOrZero(QStringView text)
{
    bool ok = false;
    // The text is trimmed, so " 12 " gives 12. A number out of int range also fails the conversion
    // and gives 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace catalog
