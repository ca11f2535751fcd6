/*
 * Builds a licence record that keeps at most sixteen values; allValues pads a copy with empty
 * strings to exactly sixteen.
 */
#include "core/records/Licence.h"

namespace quilo {

Licence::Licence(QStringList values, QString after) : m_values(std::move(values)), m_after(std::move(after)) {
    if (m_values.size() > FieldCount)
        m_values.resize(FieldCount);
}

QStringList Licence::allValues() const {
    QStringList values = m_values;
    values.resize(FieldCount);
    return values;
}

} // namespace quilo
