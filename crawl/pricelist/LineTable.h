#pragma once

// The lines of a supplier file kept for the run, packed: each line's bytes as
// the file holds them (Windows-1251, cells still joined by TABs), its line
// number and what the parse found wrong with it. The rows are made from a line
// when they are asked for, so a table costs about the file's own size however
// short its lines are (a row of values would cost a few hundred bytes each).
//
// Records lie one after another in blocks that never move: a growing table
// never holds two copies of itself, as a vector would while it reallocates.
// Every 64th record's place is kept, so a record is found by skipping at most
// 63 others.

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace crawl {

// Why a line is shown but never sent.
enum class RowProblem : std::uint8_t {
    None,
    CountOutOfRange, // the goods count does not fit 32 bits
    RateNotPositive, // a currency rate that reads as 0 (or has no cell)
};

struct StoredLine
{
    std::int32_t id = 0; // line number in the file, from 1
    RowProblem problem = RowProblem::None;
    QByteArrayView bytes;
};

class LineTable
{
public:
    // `blockBytes`: the size of one block (records longer than that get a
    // block of their own); small files take small blocks.
    explicit LineTable(std::size_t blockBytes = kDefaultBlockBytes);
    LineTable(LineTable &&) noexcept = default;
    LineTable &operator=(LineTable &&) noexcept = default;

    static constexpr std::size_t kDefaultBlockBytes = 1u << 20;

    // Lines are appended in the order of their ids, which only grow.
    void append(std::int32_t id, RowProblem problem, QByteArrayView bytes);
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // The line at a place in the table (0 .. size() - 1); its bytes stay valid
    // as long as the table.
    StoredLine at(std::size_t index) const;
    // Walks the lines from a place in order, as long as `visit` returns true;
    // cheaper than at() for each.
    template <class Visit>
    void walk(std::size_t from, Visit visit) const
    {
        if (from >= m_count)
            return;
        Place place = m_checkpoints[from / kCheckpointEvery];
        for (std::size_t i = from - from % kCheckpointEvery; i < from; ++i)
            read(place);
        for (std::size_t i = from; i < m_count; ++i) {
            if (!visit(i, read(place)))
                return;
        }
    }

    // Bytes held for the records (for measurements).
    std::size_t heldBytes() const;

private:
    static constexpr std::size_t kCheckpointEvery = 64;
    struct Place
    {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        std::int32_t id = 0; // the id of the line before this record
    };
    StoredLine read(Place &place) const;

    std::size_t m_blockBytes;
    struct Block
    {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    std::vector<Block> m_blocks;
    std::vector<Place> m_checkpoints;
    std::size_t m_count = 0;
    std::int32_t m_lastId = 0;
};

} // namespace crawl
