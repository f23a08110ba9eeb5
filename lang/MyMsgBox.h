// SPDX-License-Identifier: GPL-3.0-or-later
// The game's dialogue box: one line spoken by a character, the speaker in the title bar, a face
// on the left, and an OK button or a Yes/No pair. Opened only by Lingue::ShowDialog.
#pragma once

#include "runtime/Scene.h"

class Lingue;

class MyMsgBox final : public rt::Scene {
public:
    static constexpr const char* kName = "MyMsgBox";
    explicit MyMsgBox(rt::Runtime& runtime);

    void load() override;
    std::string shownTrace() const override;
    // The speaker's name, then the line, read aloud.
    void shown() override;

    // In drawing order: buttons above everything, then the surface from front to back.
    rt::Button Continua{*this, "Continua", {2640, 1200, 1815, 375}, rt::kHidden, "OK", 2};
    rt::Button N1{*this, "N1", {1920, 1200, 1575, 375}, rt::kHidden, "Si", 0};
    rt::Button N2{*this, "N2", {3600, 1200, 1575, 375}, rt::kHidden, "No", 1};
    rt::Sprite Image1{*this, "Image1", {120, 240, 780, 780}, rt::kHidden, "pictogram"};
    rt::Shape Shape1{*this, "Shape1", {1080, 120, 5655, 975}, rt::kVisible, rt::kWhite};
    rt::Line Line3{*this, "Line3", 7920, 600, 6840, 960, rt::kWhite};
    rt::Line Line2{*this, "Line2", 6120, 1200, 2760, 2520, rt::kWhite};
    rt::Sprite Faccia{*this, "Faccia", {120, 240, 840, 840}, rt::kVisible, "tobi_face"};
    rt::Line Line1{*this, "Line1", 0, 840, 3360, 2160, rt::kWhite};
    rt::Label Testo{*this, "Testo", {1200, 240, 5535, 735}, rt::kVisible, "Testo"};

    rt::Timer Chiudi{*this, "Chiudi", 7750, false};

private:
    void placeAboveTheBottomOfTheBackdrop();
    void showButtonsFor(const std::string& kind);
    void answer(const char* word);
    void Chiudi_Timer();

    Lingue& m_lingue;
};
