#pragma once

// The goods buffer of the goods page and the placement changes it drives:
// copy or cut the selected goods of a section, paste them at the end of another
// section, remove goods from a section. Only placements (`topic_store`) are
// written; the goods rows stay as they are.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace catalog {

class GoodsBuffer
{
public:
    // Copy or cut: the buffer holds the goods in grid order. An empty selection
    // leaves the buffer as it was.
    void copy(const QList<qint64> &goodsIds, qint64 sourceTopicId) { fill(goodsIds, sourceTopicId, true); }
    void cut(const QList<qint64> &goodsIds, qint64 sourceTopicId) { fill(goodsIds, sourceTopicId, false); }

    // A rebuilt section tree or a cut buffer that moved a goods: pasting is off;
    // the goods ids stay until the next copy or cut.
    void spend() { m_count = 0; }

    // Pasting is possible only while this is above 0.
    int count() const { return m_count; }
    const QList<qint64> &goodsIds() const { return m_ids; }
    bool isCopy() const { return m_copy; }
    qint64 sourceTopicId() const { return m_sourceTopicId; }

private:
    void fill(const QList<qint64> &goodsIds, qint64 sourceTopicId, bool copy);

    QList<qint64> m_ids;
    qint64 m_sourceTopicId = 0;
    bool m_copy = true;
    int m_count = 0;
};

struct PasteResult
{
    // Names of the buffered goods the section already held, in buffer order; each
    // is shown as alreadyInSectionText() and nothing was written for it.
    QStringList alreadyPresent;
    // Placements written (copies made or placements moved).
    int placed = 0;
};

// Pastes the buffer into the section, the goods taking the next positions of
// the counter `topic_store_pos` in buffer order, so they follow the section's
// last goods. A copy buffer adds placements and stays filled. A cut buffer moves
// each goods' placement from the source section and is spent once a goods has
// moved; a goods whose placement in the source section is gone (removed or moved
// meanwhile) is left alone. Does nothing when the buffer is empty. All of it in
// one transaction: on a failure (platform::Failure) nothing is written and the
// buffer is unchanged.
PasteResult pasteGoods(const QSqlDatabase &db, GoodsBuffer &buffer, qint64 targetTopicId);

// Deletes the placements of the goods in the section (goods not placed there
// are skipped), in one transaction. Returns the number removed. The goods rows
// stay until the cleanup drops goods that are placed nowhere.
int removeGoodsFromSection(const QSqlDatabase &db, qint64 topicId, const QList<qint64> &goodsIds);

} // namespace catalog
