// SPDX-License-Identifier: GPL-3.0-or-later
// The replay trace's wording in one place: one function per kind of line, with the number and
// quoting rules. Each returns the line without its time, which the backend writes in front.
#pragma once

#include <optional>
#include <string>

namespace rt {

// Numbers as the trace prints them: whole numbers bare, otherwise up to three decimals.
std::string formatNumber(double value);
// A text in double quotes with \" and \\ escaped, and every byte a terminal would act on (control
// bytes, invalid UTF-8) written as \xHH.
std::string quoted(const std::string& text);
// The same escapes without the quotes, for script text echoed as it was written.
std::string escaped(const std::string& text);

// The name a sound or music line prints: the file's name without its folder.
std::string soundName(const std::string& path);

namespace traceline {

std::string load(const std::string& scene);
std::string show(const std::string& scene);
std::string unload(const std::string& scene);
std::string quit();
std::string end();
std::string msgBox(int flags, const std::optional<std::string>& title, const std::string& prompt, int reply);
// The box that opened with no answer left in the script: the msgbox line without its reply.
std::string stall(int flags, const std::optional<std::string>& title, const std::string& prompt);
std::string dialog(const std::string& title, const std::string& text, const std::string& buttons, bool face,
                   const std::string& yes);
std::string answer(const std::string& word);
std::string sound(const std::string& name, bool wait);
std::string music(const std::string& name);
std::string musicSwitched(bool on);
// The player switched all sound off (Ctrl+M) or on again.
std::string mute(bool muted);
// F11 or Alt+Enter: the stage now fills the screen (on) or is a window (off).
std::string fullScreen(bool full);
// A text read aloud, with the language of its voice (it, fr, en, es).
std::string speak(const std::string& language, const std::string& text);
std::string dump(const std::string& nameAndFields);
// A scene's dump fields: its window, or that it is not loaded.
std::string sceneFields(bool visible, float left, float top, float width, float height, const std::string& caption);
std::string notLoaded();
std::string snap(const std::string& file);
std::string error(const std::string& text);
// A timer's tick in the real game's trace, when asked for: which timer, its interval, when it was
// due and when it began on the real clock (never in a replay's trace).
std::string tick(const std::string& timer, int interval, double dueMs, double realMs);

} // namespace traceline
} // namespace rt
