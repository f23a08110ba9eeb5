// SPDX-License-Identifier: GPL-3.0-or-later
// Where the story stands when it reaches each late scene: the road question answered Yes, the
// slalom won, a goal and the second button on "Retry?".
#include "story/LateStarts.h"

#include "lang/Lingue.h"
#include "runtime/Types.h"
#include "scenes/But.h"
#include "scenes/Credits.h"
#include "scenes/MezzoStadio.h"
#include "scenes/UscitaST.h"
#include "lang/Inizio.h"
#include "sound/Suoni.h"

using namespace rt;

struct LateStart {
    const char* scene;
    void (*lastLookUp)(Lingue&);  // the line the story looked up last
    const char* dialogAnswer;
    int shotTaken;
    const char* music;
    void (*show)(Runtime&);
};

namespace {

template <class Scene> void showModal(Runtime& runtime) { runtime.scene<Scene>().showModal(); }

const LateStart kLateStarts[] = {
    {MezzoStadio::kName, [](Lingue& l) { l.MsgCoachGreeting(); }, "Niente", kFalse, "\\SndStade", showModal<MezzoStadio>},
    {But::kName, [](Lingue& l) { l.MsgSlalomRules(); }, "Niente", kFalse, "\\SndStade", showModal<But>},
    {UscitaST::kName, [](Lingue& l) { l.MsgSlalomRules(); }, "No", kTrue, "\\SndStade", showModal<UscitaST>},
    {Credits::kName, [](Lingue& l) { l.MsgSlalomRules(); }, "No", kTrue, "\\Sndexit", showModal<Credits>},
};

} // namespace

const LateStart* findLateStart(const std::string& scene, const std::string& language)
{
    for (const LateStart& s : kLateStarts)
        if (scene == s.scene && Lingue::isLanguage(language))
            return &s;
    return nullptr;
}

void startAt(Runtime& runtime, const LateStart& late, const std::string& language)
{
    Lingue& lingue = runtime.module<Lingue>();
    lingue.LoadMessages();
    lingue.SelectedLanguage = language;
    late.lastLookUp(lingue);
    lingue.DialogAnswer = late.dialogAnswer;
    lingue.ShotTaken = late.shotTaken;
    runtime.module<Suoni>().SetMusic(late.music);
    runtime.scene<Inizio>().show();
    late.show(runtime);
}
