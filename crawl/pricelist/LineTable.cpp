#include "crawl/pricelist/LineTable.h"

#include <cstring>
#include <stdexcept>

namespace crawl {

namespace {

// A record's head: its length and the line-number step (at most five bytes
// each as variable-length numbers), and one byte of flags.
constexpr std::size_t kMaxHead = 11;

// The flags byte: the problem in the low bits, and whether the line follows
// the one before directly (its id one above), which spares the step.
constexpr std::uint8_t kNextLine = 0x80;

std::size_t putNumber(char *out, std::uint32_t value)
{
    std::size_t n = 0;
    while (value >= 0x80) {
        out[n++] = char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out[n++] = char(value);
    return n;
}

std::uint32_t getNumber(const char *&in)
{
    std::uint32_t value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = std::uint8_t(*in++);
        value |= std::uint32_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
        shift += 7;
    }
}

} // namespace

LineTable::LineTable(std::size_t blockBytes) : m_blockBytes(std::max<std::size_t>(blockBytes, 256)) {}

void LineTable::append(std::int32_t id, RowProblem problem, QByteArrayView bytes)
{
    if (id <= m_lastId)
        throw std::logic_error("LineTable: line numbers must grow");
    char head[kMaxHead];
    std::size_t headSize = putNumber(head, std::uint32_t(bytes.size()));
    const std::uint32_t step = std::uint32_t(id - m_lastId);
    head[headSize++] = char(std::uint8_t(problem) | (step == 1 ? kNextLine : 0));
    if (step != 1)
        headSize += putNumber(head + headSize, step);
    const std::size_t need = headSize + std::size_t(bytes.size());

    if (m_blocks.empty() || m_blocks.back().used + need > m_blocks.back().size) {
        const std::size_t size = std::max(m_blockBytes, need);
        m_blocks.push_back({std::make_unique_for_overwrite<char[]>(size), size, 0});
    }
    Block &block = m_blocks.back();
    if (m_count % kCheckpointEvery == 0)
        m_checkpoints.push_back({std::uint32_t(m_blocks.size() - 1), std::uint32_t(block.used), m_lastId});
    char *out = block.bytes.get() + block.used;
    std::memcpy(out, head, headSize);
    if (!bytes.isEmpty())
        std::memcpy(out + headSize, bytes.data(), std::size_t(bytes.size()));
    block.used += need;
    ++m_count;
    m_lastId = id;
}

StoredLine LineTable::read(Place &place) const
{
    // A record that did not fit the rest of its block starts the next one.
    if (place.offset >= m_blocks[place.block].used) {
        ++place.block;
        place.offset = 0;
    }
    const char *begin = m_blocks[place.block].bytes.get();
    const char *in = begin + place.offset;
    StoredLine line;
    const std::uint32_t length = getNumber(in);
    const auto flags = std::uint8_t(*in++);
    line.problem = RowProblem(flags & 0x7F);
    line.id = place.id + std::int32_t((flags & kNextLine) ? 1 : getNumber(in));
    line.bytes = QByteArrayView(in, qsizetype(length));
    in += length;
    place.offset = std::uint32_t(in - begin);
    place.id = line.id;
    return line;
}

StoredLine LineTable::at(std::size_t index) const
{
    if (index >= m_count)
        throw std::out_of_range("LineTable::at");
    Place place = m_checkpoints[index / kCheckpointEvery];
    StoredLine line = read(place);
    for (std::size_t i = index % kCheckpointEvery; i > 0; --i)
        line = read(place);
    return line;
}

std::size_t LineTable::heldBytes() const
{
    std::size_t total = m_checkpoints.size() * sizeof(Place);
    for (const Block &block : m_blocks)
        total += block.size;
    return total;
}

} // namespace crawl
