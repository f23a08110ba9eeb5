// SPDX-License-Identifier: GPL-3.0-or-later
// Watches a long run of one attempt played again and again, through its trace: the stack
// address and the heap in use each time the attempt's scene loads, and the lines of the first
// and the last attempt, timed from their load, so a test can show both play alike and nothing grows.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOBI_SANITIZER_HEAP 1
// A sanitizer's allocator keeps its own books: glibc's figures read 0 under it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes the program has allocated and not yet freed, from whichever allocator is in use.
inline std::size_t heapInUse()
{
#ifdef TOBI_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

class AttemptRecorder {
public:
    AttemptRecorder(std::string loadLine, int kept) : m_loadLine(std::move(loadLine)), m_kept(std::size_t(kept))
    {
        depths.reserve(m_kept + 1);
        heap.reserve(m_kept + 1);
    }

    // One trace line, "T rest".
    void onLine(const std::string& line)
    {
        const auto space = line.find(' ');
        const long at = std::stol(line.substr(0, space));
        const std::string what = line.substr(space + 1);
        if (what == m_loadLine) {
            depths.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
            heap.push_back(heapInUse());
            m_loadedAt = at;
            if (recording())
                attempts.emplace_back();
        }
        if (what.rfind("dump Runtime", 0) == 0)
            runtimeDump = what;
        else if (what != "end" && recording())
            attempts.back().push_back(std::to_string(at - m_loadedAt) + " " + what);
    }

    std::vector<std::vector<std::string>> attempts;  // the first's and the last's lines
    std::vector<std::uintptr_t> depths;               // stack address at each load
    std::vector<std::size_t> heap;                    // heap in use at each load
    std::string runtimeDump;

private:
    bool recording() const { return depths.size() == 1 || depths.size() == m_kept; }

    std::string m_loadLine;
    std::size_t m_kept;
    long m_loadedAt = 0;
};
