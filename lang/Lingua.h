// SPDX-License-Identifier: GPL-3.0-or-later
// The language picker: the player chooses the language of every line, then the story starts.
#pragma once

#include "runtime/Scene.h"

class Lingue;

class Lingua final : public rt::Scene {
public:
    static constexpr const char* kName = "Lingua";
    explicit Lingua(rt::Runtime& runtime);

    void load() override;
    // Reads the label and the language the list holds, in the picker's own language.
    void shown() override;
    // Closing the picker from the desktop is Cancel.
    void closeRequested() override { Exit_Click(); }

    rt::Button Exit{*this, "Exit", {1680, 960, 1215, 375}, rt::kVisible, "Cancel", 3};
    rt::Button Ok{*this, "Ok", {360, 960, 1215, 375}, rt::kVisible, "OK", 2};
    rt::ChoiceList Combo1{*this, "Combo1", {120, 480, 3135, 315}, {"Italiano", "Français", "English", "Español"},
                      "Italiano", 0};
    rt::Label Label1{*this, "Label1", {120, 120, 2055, 255}, rt::kVisible, "Select language :"};

private:
    void Combo1_Click();
    void Combo1_KeyDown(int keyCode, int shift);
    void Ok_Click();
    void Exit_Click();

    Lingue& m_lingue;
};
