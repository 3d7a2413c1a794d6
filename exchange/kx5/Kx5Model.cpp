#include "exchange/kx5/Kx5Model.h"

#include <cstring>

namespace exchange::kx5 {

const QString *Attributes::find(const char *name) const
{
    for (const Attribute &attribute : m_list) {
        if (std::strcmp(attribute.name.constData(), name) == 0)
            return &attribute.value;
    }
    return nullptr;
}

QString Attributes::text(const char *name) const
{
    const QString *value = find(name);
    return value ? *value : QString();
}

void Attributes::set(const char *name, const QString &value)
{
    for (Attribute &attribute : m_list) {
        if (std::strcmp(attribute.name.constData(), name) == 0) {
            attribute.value = value;
            return;
        }
    }
    append(name, value);
}

void Attributes::remove(const char *name)
{
    m_list.removeIf(
        [name](const Attribute &attribute) { return std::strcmp(attribute.name.constData(), name) == 0; });
}

} // namespace exchange::kx5
