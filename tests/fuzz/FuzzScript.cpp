// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the replay script reader on any bytes, with the bounds its header promises.
#include "runtime/headless/Script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const rt::Script script = rt::parseScript(in);
    // Whatever the bytes, the events come in time order and the screen stays a real one.
    double last = 0;
    for (const rt::ScriptEvent& event : script.events) {
        if (event.at < last)
            std::abort();
        last = event.at;
    }
    if (script.screenWidthPx <= 0 || script.screenHeightPx <= 0)
        std::abort();
    return 0;
}
