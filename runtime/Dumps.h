// SPDX-License-Identifier: GPL-3.0-or-later
// Named state that a replay can print with `dump NAME` (the shared globals, the runtime's waits):
// each owner registers the fields it prints. Scenes and controls are dumped by the replay
// backend itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

class Dumps {
public:
    void add(const std::string& name, std::function<std::string()> fields);
    // The fields (after the name) of the dump registered as `name`, if any.
    std::optional<std::string> fields(const std::string& name) const;

private:
    std::vector<std::pair<std::string, std::function<std::string()>>> m_dumps;
};

} // namespace rt
