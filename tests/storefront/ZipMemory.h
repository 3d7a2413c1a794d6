#pragma once

#include <map>
#include <optional>
#include <string>

namespace standin {

// Zip archives held in memory, through libzip. The stand-in builds its own
// archives rather than borrowing the program's zip code, so a fault there
// cannot hide behind the same fault here.

// Entries in name order, deflated.
std::string makeZip(const std::map<std::string, std::string> &entries);

// Every entry of the archive, or nothing when it cannot be read.
std::optional<std::map<std::string, std::string>> readZip(const std::string &archive);

} // namespace standin
