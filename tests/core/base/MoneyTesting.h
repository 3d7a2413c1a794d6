#pragma once

// Helpers shared by the tests of money and of the shared routines.

#include "core/base/Money.h"
#include "platform/Failure.h"

#include <QString>

#include <ostream>
#include <stdexcept>

namespace core {
// Readable amounts in failure output ("29.98" instead of the object's bytes).
inline void PrintTo(const Money &value, std::ostream *out)
{
    *out << value.toXmlText().toStdString();
}
} // namespace core

namespace moneytesting {

// An amount in the machine form ("12.5", "-0.0001"); a mistyped one stops the test.
inline core::Money m(const char *text)
{
    const auto value = core::Money::parseXml(QString::fromLatin1(text));
    if (!value)
        throw std::invalid_argument(text);
    return *value;
}

inline QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The message of the platform::Failure the call throws, or "(none)".
template<typename Call>
QString failureOf(Call call)
{
    try {
        call();
    } catch (const platform::Failure &failure) {
        return failure.message();
    }
    return QStringLiteral("(none)");
}

} // namespace moneytesting
