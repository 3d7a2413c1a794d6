#pragma once

#include <QString>

namespace core {

// The two settings files every part of Vendbase reads and writes: the
// program's own "Vendbase.ini" in the per-user folder, and the open shop's
// "Shop.ini" in its shop folder (shared with the store watch agent).
//
// Every call opens the file anew and has released it when it returns, so a
// value written by one call is seen by the next, also by another program. A
// missing file, section or key reads as the default; a write creates the file.
// Both files are private: every write leaves them with mode 0600.
// Note the argument order of the writes: section, value, key.
//
// The shop routines take the open shop's folder (OpenShop::folder).
// With no shop open (an empty folder) a read gives the default and a write
// throws platform::Failure("Магазин не открыт"): a setting of no shop must not
// land in a file outside every shop folder.
//
// A failed write throws platform::Failure.

QString ReadProgramIni(const QString &section, const QString &key, const QString &defaultValue = {});
void WriteProgramIni(const QString &section, const QString &value, const QString &key);

QString ReadShopIni(const QString &shopDir, const QString &section, const QString &key,
                    const QString &defaultValue = {});
// Whether the key is in the file at all, even with an empty value.
bool ShopIniContains(const QString &shopDir, const QString &section, const QString &key);
void WriteShopIni(const QString &shopDir, const QString &section, const QString &value, const QString &key);

} // namespace core
