#pragma once

#include <cstddef>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// Zip archives held in memory, through libzip. The stand-in builds its own
// archives rather than borrowing the program's zip code, so a fault there
// cannot hide behind the same fault here.

// Entries in name order, deflated.
std::string makeZip(const std::map<std::string, std::string> &entries);

// The most bytes the entries of one archive from a request may unpack to, in
// all: the bound the programs put on a reply they unpack. A packet or a
// package of the programs stays far below it, while a request of a few
// hundred kilobytes can unpack to gigabytes; such an archive is refused by the
// sizes it states, before anything of it is unpacked. A stated size is only a
// bound: an entry takes the memory of the bytes it really unpacks to, and one
// that ends before its stated size makes the archive unreadable.
inline constexpr std::size_t kMaxUnpackedBytes = 128 * 1024 * 1024;

struct ZipEntry
{
    std::string name;
    std::time_t modified = 0;
    std::string data;
};

// An archive read whole: its entries in the archive's order, or why not.
struct Unzipped
{
    enum class Status { Read, Unreadable, TooLarge };
    Status status = Status::Unreadable;
    std::vector<ZipEntry> entries; // empty unless Read
};
Unzipped unzip(const std::string &archive, std::size_t limit = kMaxUnpackedBytes);

// Every entry of the archive by name, or nothing when it cannot be read or
// unpacks to more than kMaxUnpackedBytes.
std::optional<std::map<std::string, std::string>> readZip(const std::string &archive);

} // namespace standin
