#pragma once

#include <QString>
#include <QStringList>

namespace bench {

// Peak memory of reading the files of others, per byte of file: the KX5 file
// and the tab-separated update file as written, padded with blanks between
// elements or with blank lines, and made of the shortest lines. Each reading
// runs in a fresh process (this program started again with "--peak"), so
// nothing of this one's memory counts; printed with the target of 4.
void benchPaddedMemory(const QString &workDir, const QString &kx5File, const QString &tsvFile);

// The "--peak kx5|tsv FILE" child: reads the file and prints the growth of its
// peak resident memory and that peak itself, in bytes. Returns the exit code.
int peakOfReading(const QStringList &arguments);

} // namespace bench
