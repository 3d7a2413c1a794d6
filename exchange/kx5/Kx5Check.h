#pragma once

// The import's check of a KX5 file against the format: one log line per
// fault, every fault of the file in one run, in the order the lists and the
// attributes are checked (characteristics, sections, currencies, suppliers,
// then goods). A file with any fault is not loaded.
//
// Besides the format's demands, a required id that is no whole number or is
// repeated within its kind (characteristics, values of one characteristic,
// sections, goods, currencies, suppliers) gets its attribute's line, and a
// picture name the reader refused (Kx5Reader.h) gets the line of its
// attribute, so nothing half-loads on such a file.
//
// A file from outside may hold millions of faulty elements: the check writes
// the lines of the first kKeptFaultLines faults only and counts the others,
// so that its memory does not grow with the faults.

#include "exchange/kx5/Kx5Model.h"
#include "platform/Progress.h"

#include <QStringList>

namespace exchange::kx5 {

// Enough lines to correct a file by; the rest of a faulty file's lines would
// tell the user nothing new.
inline constexpr qsizetype kKeptFaultLines = 500;

struct Kx5CheckLog
{
    // The lines of the first faults, at most kKeptFaultLines, in the check's order.
    QStringList lines;
    // The faults found after those, counted without their lines.
    qint64 notKept = 0;

    // True when the file passed.
    bool isEmpty() const { return lines.isEmpty(); }
    // What the log shows: the kept lines, and after them, when faults were
    // left out, a line that counts them ("... и ещё 12 замечаний").
    QStringList shownLines() const;
};

// The progress counts the elements of each list in turn (value of maximum).
Kx5CheckLog checkKx5File(const Kx5File &file, const platform::Progress &progress = {});

} // namespace exchange::kx5
