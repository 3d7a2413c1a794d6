/*
 * Implements the compact containers of the model. Rows makes its list only when a row arrives, so
 * an empty one holds only a null pointer. ElementTexts packs each text after its length into one
 * UTF-8 block and counts the texts as they are appended. The shared empty content and parts stand
 * in for descriptions and goods that have none.
 */
#include "exchange/kx5/Kx5Model.h"

#include <algorithm>

namespace exchange::kx5 {

Rows::Rows(std::initializer_list<Attributes> rows)
{
    // An empty list leaves the pointer null, so the Rows costs no block.
    if (rows.size() > 0)
        m_rows = QList<Attributes>(rows);
}

Rows::Rows(QList<Attributes> rows)
{
    if (!rows.isEmpty())
        m_rows = std::move(rows);
}

void Rows::append(const Attributes &row)
{
    // The list is made on the first row only.
    if (!m_rows)
        m_rows = QList<Attributes>();
    m_rows->append(row);
}

void Rows::append(Attributes &&row)
{
    if (!m_rows)
        m_rows = QList<Attributes>();
    m_rows->append(std::move(row));
}

void Rows::reserve(qsizetype rows)
{
    // A count of zero or less makes no list, so an empty Rows keeps none.
    if (rows <= 0)
        return;
    if (!m_rows)
        m_rows = QList<Attributes>();
    m_rows->reserve(rows);
}

void Rows::squeeze()
{
    if (m_rows)
        m_rows->squeeze();
}

ElementTexts::ElementTexts(std::initializer_list<QString> texts)
{
    for (const QString &text : texts)
        append(text);
}

void ElementTexts::append(QByteArrayView utf8)
{
    appendPackedLength(m_packed, quint64(utf8.size()));
    // Each text follows its own length, which is how forEach finds where the next one starts.
    m_packed.append(utf8);
    ++m_count;
}

QByteArrayView ElementTexts::textAt(qsizetype at) const
{
    const char *in = m_packed.constData() + at;
    const quint64 length = readPackedLength(in);
    return QByteArrayView(in, qsizetype(length));
}

QStringList ElementTexts::toList() const
{
    QStringList list;
    list.reserve(m_count);
    forEach([&](QByteArrayView text) { list.append(QString::fromUtf8(text)); });
    return list;
}

const AppendixContent Appendix::kNoContent;
const GoodsParts Goods::kNoParts;

bool operator==(const Rows &a, const Rows &b)
{
    // An empty Rows yields an empty range, whether or not its list was made, so any two empty ones
    // compare equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace exchange::kx5
