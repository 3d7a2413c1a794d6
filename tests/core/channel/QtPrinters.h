#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <ostream>

// Readable QString and QByteArray values in failure output. Every test file of
// this suite includes this first, so all of them print these types alike.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toPercentEncoding(" =;:/\\\"<>-_.,!?*()[]{}'").toStdString() << '"';
}

inline void PrintTo(const QUrl &url, std::ostream *os)
{
    *os << '"' << url.toString(QUrl::FullyEncoded).toStdString() << '"';
}
