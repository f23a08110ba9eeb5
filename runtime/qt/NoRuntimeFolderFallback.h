// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps Qt from making a runtime folder under the temp folder when XDG_RUNTIME_DIR is unset.
//
// Qt looks into the session's runtime folder while it starts (for a sandbox's marker file) and,
// when XDG_RUNTIME_DIR is unset, makes one under the temp folder; the programs write nothing. So
// this names the session's own folder when there is one, and otherwise points the temp folder at
// /proc while Qt starts, where nothing can be made, keeping Qt's complaints about that quiet.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class NoRuntimeFolderFallback {
public:
    // Before the Q*Application is made.
    NoRuntimeFolderFallback();
    ~NoRuntimeFolderFallback() { restore(); }
    NoRuntimeFolderFallback(const NoRuntimeFolderFallback&) = delete;
    NoRuntimeFolderFallback& operator=(const NoRuntimeFolderFallback&) = delete;

    // True until restore(): the environment is borrowed, so no other thread may start yet.
    bool active() const { return m_active; }
    // Once the Q*Application is made.
    void restore();

private:
    bool m_active = false;
    bool m_hadTemp = false;
    QByteArray m_temp;
};
