// SPDX-License-Identifier: GPL-3.0-or-later
// The registry of named dumps.
#include "runtime/Dumps.h"

namespace rt {

void Dumps::add(const std::string& name, std::function<std::string()> fields)
{
    m_dumps.emplace_back(name, std::move(fields));
}

std::optional<std::string> Dumps::fields(const std::string& name) const
{
    for (const auto& [registered, fields] : m_dumps)
        if (registered == name)
            return fields();
    return std::nullopt;
}

} // namespace rt
