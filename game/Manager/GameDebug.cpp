/*
 * Draws a frame-time label and two level buttons through the current DebugGui, and does nothing
 * when the panel is off or no gui is set. OnUpdate keeps the average going even while the panel is
 * hidden.
 */
#include "Manager/GameDebug.h"

#include <algorithm>
#include <cstdio>

#include "Core/Application.h"
#include "Core/Time.h"
#include "Manager/DebugGui.h"
#include "Manager/Profile.h"
#include "Manager/SceneManager/SceneMaster.h"

void GameDebug::Describe(orrin::TypeBuilder<GameDebug>& b) {
    b.Field("debug", &GameDebug::debug);
}

void GameDebug::OnUpdate() {
    // Moves a tenth of the way to the newest frame time: from 0, two 20 ms frames give 2 ms and
    // then 3.8 ms. Unscaled time keeps the reading independent of the game's time scale.
    deltaTime += (orrin::Time::unscaledDeltaTime - deltaTime) * 0.1f;
}

void GameDebug::OnGui() {
    if (!debug) return;
    DebugGui* gui = DebugGui::Current();
    if (!gui) return;
    const int w = orrin::Application::ScreenWidth();
    const int h = orrin::Application::ScreenHeight();
    const int s = h * 2 / 100;
    std::snprintf(label_, sizeof label_, "%.1f ms (%.0f fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
    gui->Label({0, 0, static_cast<float>(w), static_cast<float>(s)}, s, orrin::Color(0, 0, 0.5f, 1), label_);
    gui->SetButtonFontSize(50);
    if (gui->Button({static_cast<float>(w - 150), static_cast<float>(h - 70), 150, 70}, "Next")) NextLevel();
    if (gui->Button({0, static_cast<float>(h - 70), 150, 70}, "Prev")) PrevLevel();
}

void GameDebug::NextLevel() {
    // The level changes before the reload is requested, so the scene comes up with the new number.
    if (Profile* profile = Profile::Instance()) profile->AdvanceLevel();
    if (SceneMaster* master = SceneMaster::Instance()) master->ReloadScene(SceneID::Gameplay);
}

void GameDebug::PrevLevel() {
    // Levels count from 1: at the first level "Prev" replays it.
    if (Profile* profile = Profile::Instance())
        profile->SetLevelNumber(profile->LevelNumber() > 1 ? profile->LevelNumber() - 1 : 1);
    if (SceneMaster* master = SceneMaster::Instance()) master->ReloadScene(SceneID::Gameplay);
}
