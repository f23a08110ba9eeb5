// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: a later start's connection as the running game reads it, in pieces of any size as
// the socket delivers them. Only the exact request brings the game forward, and nothing is kept
// waiting once a line has come or the piece is longer than a request.
#include "runtime/qt/OneGame.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using rt::OneGame;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each piece is a length byte, then up to that many bytes (a read of at most 64); a zero
    // length is the peer leaving.
    QByteArray received;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = data[at++] % 65;
        const std::size_t got = length < size - at ? length : size - at;
        received.append(reinterpret_cast<const char*>(data + at), qsizetype(got));
        at += got;
        const OneGame::Request request = OneGame::requestIn(received, got == 0);
        if (request == OneGame::Request::Show && received != "show\n")
            std::abort();
        if (request == OneGame::Request::Pending && (got == 0 || received.contains('\n') || received.size() > 5))
            std::abort();
        if (request != OneGame::Request::Pending)
            return 0;
    }
    return 0;
}
