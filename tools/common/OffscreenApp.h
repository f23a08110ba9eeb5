// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt application for generators that draw text: fonts need one, but no display is used.
#pragma once

#include <QGuiApplication>

#include <memory>

// Selects the offscreen platform unless QT_QPA_PLATFORM is set, and keeps Qt's note about a
// missing XDG_RUNTIME_DIR (harmless for a generator) out of the build log.
std::unique_ptr<QGuiApplication> startOffscreenApp(char* program);
