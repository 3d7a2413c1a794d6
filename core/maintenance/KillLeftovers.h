#pragma once

// What a program killed in the middle of its work leaves in a shop, removed
// when the shop is next opened (one program has a shop open at a time, so
// nothing found is still being written):
// - pages written beside their place ("Files/<page>.part") by a run whose
//   commit never came: the upload would otherwise publish them;
// - libzip's temporary archives ("<archive>.zip.XXXXXX") in "Temp" and in
//   the shop folder;
// - the local backup's database snapshots in the per-user "Temp".

#include <QString>

namespace core::maintenance {

// Removes the leftovers of the shop in `shopDir`; returns how many went.
// Nothing else is touched, and a file that cannot be removed is left.
int removeKillLeftovers(const QString &shopDir);

} // namespace core::maintenance
