/*
 * Looks up a column's declared text size in the shop's table definitions, cuts texts to it, and
 * words the log line.
 */
#include "exchange/TextLimits.h"

#include "core/shopdb/ShopTables.h"

using namespace Qt::StringLiterals;

namespace exchange {

int declaredSize(QStringView table, QStringView column)
{
    const core::db::TableDef *def = core::db::findShopTable(table);
    const core::db::ColumnDef *found = def ? def->column(column) : nullptr;
    // An unknown table or column, or one that is not text, gives 0, which cutToSize takes as no
    // limit.
    return found && found->kind == core::db::ColumnKind::Text ? found->size : 0;
}

QString cutToSize(QStringView text, int size, bool &cut)
{
    cut = size > 0 && text.size() > size;
    if (!cut)
        return text.toString();
    qsizetype end = size;
    // Example: with size 3 and a high surrogate as the third unit, end becomes 2, so the pair is
    // dropped whole.
    if (text[end - 1].isHighSurrogate())
        --end;
    return text.left(end).toString();
}

QString cutTextLine(const QString &where, const QString &field, int size)
{
    return u"%1: текст поля \"%2\" длиннее %3 символов, сохранены первые %3."_s.arg(where, field).arg(size);
}

} // namespace exchange
