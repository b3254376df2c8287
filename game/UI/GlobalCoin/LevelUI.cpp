/*
 * Writes the profile's level number into the node's text when enabled and turns the node off when
 * the level starts. With a formatKey set, the same writing runs again on each change of language.
 */
#include "UI/GlobalCoin/LevelUI.h"

#include "Core/Node.h"
#include "Core/TextFormat.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "UI/Localization.h"
#include "UI/Text.h"

using namespace orrin;

void LevelUI::OnEnable() {
    if (auto* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnLevelStart, OnEvent(this, &LevelUI::OnLevelStart));
    if (!formatKey.empty()) Localization::AddListener(this, [this] { OnLevelWarmup(); });
    OnLevelWarmup();
}

void LevelUI::OnDisable() {
    if (auto* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnLevelStart, OnEvent(this, &LevelUI::OnLevelStart));
    Localization::RemoveListener(this);
}

// Turning the node off is what ends the caption; it is written again the next time the component
// is enabled.
void LevelUI::OnLevelStart(GameEvent, Component*, const std::any&) { GetNode()->SetActive(false); }

// Called directly from OnEnable and by the language listener, not by a level event.
void LevelUI::OnLevelWarmup() {
    Text* text = GetNode()->GetComponent<Text>();
    Profile* p = Profile::Instance();
    const std::string& f = formatKey.empty() ? format : Localization::Get(formatKey);
    if (text && p) text->text = FormatComposite(f, p->LevelNumber());
}
