#pragma once

#include "core/base/Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <span>

// Small routines every part of the programs calls, needing neither the shop's
// tables nor a window. Each works on its arguments only.
namespace core {

// Throws platform::Failure(message) when the condition is false.
void RaiseUnless(bool condition, const QString &message);

// Starts the program with the arguments (each handed over as one argument, never
// through a shell) in this program's environment and current folder, with no
// input and its output going where ours goes, and waits without a time limit,
// blocking the calling thread. Returns the program's exit code.
// Throws platform::Failure with
//   "Error during CreateProcess"     when the program cannot be started;
//   "Error in WaitForSingleObject"   when waiting for its end fails;
//   "Error in GetExitCodeProcess"    when it ended without an exit code (killed
//                                    by a signal, such as a crash).
quint32 RunAndWait(const QString &program, const QStringList &arguments);

// Every "/" replaced by "\".
QString SlashToBackslash(const QString &text);

// Splits the text at the delimiter into the caller's slots. Every slot is
// emptied first; slot i receives the text between delimiter i and delimiter
// i + 1 (two delimiters in a row leave an empty slot; a text ending with the
// delimiter leaves an empty last part). Returns the number of parts, that is
// the number of delimiters plus 1 (an empty text gives 1). Parts beyond the last
// slot are dropped, never written anywhere, while the count stays exact, so a
// caller can tell that the text had more parts than it has room for.
int SplitString(const QString &text, QChar delimiter, std::span<QString> parts);

// Every TAB, LF and CR replaced by a blank.
QString ControlCharsToSpaces(const QString &text);

// The text without any blank or TAB, wherever they stand.
QString StripBlanks(const QString &text);

// Form encoding of a request value, byte by byte up to the end or the first NUL
// byte: A-Z a-z 0-9 and @ ! $ ' ( ) * - . _ stay, a blank becomes "+", every
// other byte "%" and two upper-case hexadecimal digits.
QByteArray UrlEncodeBytes(const QByteArray &bytes);

// The text in Windows-1251 (a character the code page lacks becomes "&#N;" first,
// as a browser sends it, so it arrives as %26%23N%3B), then UrlEncodeBytes.
// The result is plain ASCII.
QString UrlEncode(const QString &text);

// "yyyy-MM-dd", followed by a blank and "hh:mm:ss" (24 hours) unless the time of
// day is exactly midnight (milliseconds are not looked at). An invalid value is
// the zero of the date scale and gives "1899-12-30".
QString DateTimeToServerText(const QDateTime &value);

// Every occurrence of the pattern (case-sensitive, left to right, not
// overlapping) replaced; the inserted replacement is never searched again. An
// empty pattern leaves the text unchanged.
QString ReplaceAll(const QString &text, const QString &pattern, const QString &replacement);

// The arithmetic of the base-currency conversion: a rate of 0 counts as 1; with
// `division` the result is amount / rate, otherwise amount x rate, rounded to
// four decimals, halves to even. Finding the currency's row is the caller's.
Money ConvertAmount(Money amount, Money rate, bool division);

} // namespace core
