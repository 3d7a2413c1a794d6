#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace bench {

// A small random source whose sequence is fixed by its seed on every platform
// and standard library (std::uniform_int_distribution is not), so a generated
// shop is the same file wherever it is generated.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // splitmix64
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A number in [0, bound); 0 when bound is not positive.
    int below(int bound) { return bound > 0 ? int(next() % std::uint64_t(bound)) : 0; }

    // A number in [low, high].
    int between(int low, int high) { return low + below(high - low + 1); }

    // True with the given chance in percent.
    bool percent(int chance) { return below(100) < chance; }

    template <typename List> const auto &pick(const List &list)
    {
        return list[size_t(below(int(std::size(list))))];
    }

private:
    std::uint64_t m_state;
};

} // namespace bench
