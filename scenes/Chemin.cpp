// The road scene: free driving, the road question, the police detour, the drive to the stadium.
#include "scenes/Chemin.h"

#include "lang/Lingue.h"
#include "runtime/Runtime.h"
#include "shell/QuitConfirmation.h"
#include "sound/Suoni.h"

#include <cmath>

namespace {
// The fork: the first leftward tick at or past this Left asks the question.
constexpr float kQuestionLeft = 3360;
} // namespace

Chemin::Chemin(Runtime& runtime)
    : Scene(runtime, kName), m_lingue(runtime.module<Lingue>()), m_suoni(runtime.module<Suoni>())
{
    clientWidth = 8730;
    clientHeight = 4380;
    border = Border::FixedSingle;
    startPosition = StartPosition::CenterScreen;
    picture = "road";
    icon = "icon";
    Tobi.toolTipText = "Tojeep";
    walker.stepX = [this] { return float(StepSize); };
    walker.stepY = [this] { return float(StepSize); };
    walker.useFacing(I1, I2);
    walker.atLimit[Walker::Right] = [this] { return inTheUpperRightCorner(); };
    walker.atLimit[Walker::Up] = [this] { return Tobi.top <= float(TopLimit) || inTheUpperRightCorner(); };
    walker.before[Walker::Left] = [this] { return AskRoadQuestionIfDue(); };
    AnimationPol.onTick = [this] { AnimationPol_Timer(); };
    AnimationSta.onTick = [this] { AnimationSta_Timer(); };
}

void Chemin::load()
{
    Tobi.setPicture(I1.picture());
    QuestionAsked = false;
    TopLimit = 1200;
    CornerLeft = 5280;
    CornerTop = 1920;
    StepSize = 200;
}

void Chemin::keyDown(int keyCode, int shift)
{
    ConfirmQuitOnEsc(runtime(), keyCode, QuitAnswer);
    if (Walker::isLimitKey(keyCode, shift)) {
        TopLimit = 0;
        CornerLeft = 0;
        CornerTop = 0;
    }
}

void Chemin::mouseUp(int, int, float x, float y) { walker.WalkToClick(x, y); }

bool Chemin::inTheUpperRightCorner() const
{
    return Tobi.left >= float(CornerLeft) && Tobi.top <= float(CornerTop);
}

// The first leftward tick at the fork asks instead of moving; Tmrleft2 stays on meanwhile,
// but does not tick again until the answers are in.
bool Chemin::AskRoadQuestionIfDue()
{
    if (Tobi.left > kQuestionLeft || QuestionAsked)
        return false;
    StepSize = 180;
    QuestionAsked = true;
    Tmrleft2.setEnabled(true);
    m_lingue.MsgGoToStadium();
    m_lingue.ShowDialog(m_lingue.CurrentMessage, "Tobi Lanzetti", "VbYesNo", true);
    if (m_lingue.DialogAnswer == "Si") {
        AnimationSta.setEnabled(true);
        return true;
    }
    m_lingue.MsgNotCalledUp();
    m_lingue.ShowDialog(m_lingue.CurrentMessage, "Tobi Lanzetti", "VbOk", true);
    m_lingue.MsgAreYouSure();
    m_lingue.ShowDialog(m_lingue.CurrentMessage, "Tobi Lanzetti", "VbYesNo", true);
    if (m_lingue.DialogAnswer == "No")
        AnimationSta.setEnabled(true);
    else
        AnimationPol.setEnabled(true);
    return true;
}

// Up the wrong road, the siren, the police line, and back onto the road.
void Chemin::AnimationPol_Timer()
{
    AnimationPol.setEnabled(false);
    m_suoni.PlayCar();

    walker.setTargets(-1015, 1680 - std::floor(Tobi.height / 2));
    if (1680 > Tobi.top)
        walker.walk(Walker::Down);
    if (1680 < Tobi.top)
        walker.walk(Walker::Up);
    if (Tobi.left > -1015)
        walker.walk(Walker::Left);
    walker.WaitWalkEnd();

    m_suoni.PlayPoliceWait();
    m_lingue.MsgPoliceStop();
    m_lingue.SetPoliceTitle();
    m_lingue.ShowDialog(m_lingue.CurrentMessage, m_lingue.PoliceTitle, "VbOk", false);
    StepSize = 200;

    walker.setTargets(3240 - std::floor(Tobi.width / 2), 2440 - std::floor(Tobi.height / 2));
    if (2440 > Tobi.top)
        walker.walk(Walker::Down);
    if (Tobi.left < 3240)
        walker.walk(Walker::Right);
    if (Tobi.left > 3240)
        walker.walk(Walker::Left);
    if (2440 < Tobi.top)
        walker.walk(Walker::Up);
    walker.WaitWalkEnd();

    AnimationSta.setEnabled(true);
}

// Down the lower road and out of sight; then the stadium.
void Chemin::AnimationSta_Timer()
{
    AnimationSta.setEnabled(false);
    StepSize = 350;
    walker.setTargets(-915 - std::floor(Tobi.width / 2), 3720 - std::floor(Tobi.height / 2));
    if (3720 > Tobi.top)
        walker.walk(Walker::Down);
    if (3720 < Tobi.top)
        walker.walk(Walker::Up);
    if (Tobi.left > -915)
        walker.walk(Walker::Left);
    walker.WaitWalkEnd();

    m_suoni.SetMusicEnabled(false);
    unload();
    m_lingue.GoToStadio();
}
