/*
 * Works out the chapter from a level number and the number of dots under dotGroup, then labels
 * each dot and switches its child nodes to show its state. OnStart does this once through Init,
 * which also records dotAmount. The level-end handler later walks up to that many dots, looks for
 * a current marker that is switched on and animates that dot to passed. The warm-up and start
 * events are subscribed to but change nothing.
 */
#include "UI/LevelBar/LevelBar.h"

#include <string>

#include "Core/Log.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "Tween/Tweens.h"
#include "UI/CanvasGroup.h"
#include "UI/Image.h"
#include "UI/Text.h"

using namespace orrin;

namespace {
// Gives null for a null dot or one with too few children, so callers need no checks of their own.
// Only the upper bound is tested: index must not be negative.
Node* ChildOf(Node* dot, int index) {
    return dot && index < dot->ChildCount() ? dot->GetChild(index) : nullptr;
}
void SetChildActive(Node* dot, int index, bool active) {
    if (Node* child = ChildOf(dot, index)) child->SetActive(active);
}
}  // namespace

void LevelBar::Describe(TypeBuilder<LevelBar>& b) {
    b.Field("canvasGroup", &LevelBar::canvasGroup);
    b.Field("dotGroup", &LevelBar::dotGroup);
    b.Field("fill", &LevelBar::fill);
    b.Field("startAppearLevel", &LevelBar::startAppearLevel);
}

void LevelBar::OnStart() {
    const Profile* profile = Profile::Instance();
    // Without a profile the bar is built as for level 1.
    Init(profile ? profile->LevelNumber() : 1);
}

void LevelBar::OnEnable() {
    if (auto* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnLevelWarmup, OnEvent(this, &LevelBar::OnLevelWarmup));
        bus->AddListener(GameEvent::OnLevelStart, OnEvent(this, &LevelBar::OnLevelStart));
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &LevelBar::OnLevelEnd));
    }
}

void LevelBar::OnDisable() {
    if (auto* bus = EventManager::Existing()) {
        bus->RemoveEvent(GameEvent::OnLevelWarmup, OnEvent(this, &LevelBar::OnLevelWarmup));
        bus->RemoveEvent(GameEvent::OnLevelStart, OnEvent(this, &LevelBar::OnLevelStart));
        bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &LevelBar::OnLevelEnd));
    }
}

void LevelBar::Init(int32_t level) {
    GetNode()->SetActive(level >= startAppearLevel);
    if (!dotGroup) {
        Log::Error("Error: dotGroup is null!", this);
        return;
    }
    dotAmount = dotGroup->ChildCount();
    if (dotAmount < 1) {
        // No dots, no chapters: the chapter number would divide by zero.
        Log::Error("LevelBar: dotGroup has no dots; the bar stays empty", this);
        chapterIndex = 0;
        if (fill) fill->SetFillAmount(0);
        return;
    }
    // Levels count from 1, hence the minus one: with 5 dots, levels 1 to 5 fall in chapter 0 and
    // level 6 opens chapter 1.
    chapterIndex = (level - 1) / dotAmount;
    for (int32_t i = 0; i < dotAmount; ++i) {
        Node* dot = dotGroup->GetChild(i);
        Node* normal = ChildOf(dot, 3);
        Text* label = normal ? normal->GetComponent<Text>() : nullptr;
        // A dot with no text on its child 3 is skipped whole, so its status and special marker
        // stay as the scene set them.
        if (!label) continue;
        // With 5 dots and level 7, chapterIndex is 1 and the dots read 6 to 10: 6 is passed, 7 is
        // current, 8 to 10 are upcoming, and 10 is special because it divides by 5.
        const int32_t n = i + dotAmount * chapterIndex + 1;
        label->text = std::to_string(n);
        SetStatus(dot, n == level ? 2 : (n < level ? 1 : 0));
        SetSpecial(dot, n % dotAmount == 0);
    }
    // From 0 at the chapter's first level to 1 at its last. A one-dot chapter
    // has no distance to fill: it stays empty.
    if (fill) {
        // With 5 dots, level 7 is one step into its chapter, so the fill is 1/4 * 1 = 0.25; level
        // 10 is four steps in and fills it to 1.
        const float amount = dotAmount > 1 ? (1.0f / static_cast<float>(dotAmount - 1)) *
                                                 static_cast<float>((level - 1) % dotAmount)
                                           : 0.0f;
        fill->SetFillAmount(amount);
    }
}

void LevelBar::SetStatus(Node* dot, int32_t status) {
    SetChildActive(dot, 0, status == 0);
    SetChildActive(dot, 1, status == 1);
    SetChildActive(dot, 2, status == 2);
}

// The number's text sits on child 3, so a special dot shows its marker in place of the number.
void LevelBar::SetSpecial(Node* dot, bool isSpecial) {
    SetChildActive(dot, 3, !isSpecial);
    SetChildActive(dot, 4, isSpecial);
}

void LevelBar::OnLevelWarmup(GameEvent, Component*, const std::any&) {}

void LevelBar::OnLevelStart(GameEvent, Component*, const std::any&) {}

void LevelBar::OnLevelEnd(GameEvent, Component*, const std::any&) {
    if (!canvasGroup) return;
    canvasGroup->GetNode()->SetActive(true);
    if (!dotGroup) return;
    // The live child count is tested beside dotAmount, since dots may have been removed after Init
    // recorded it.
    for (int32_t i = 0; i < dotAmount && i < dotGroup->ChildCount(); ++i) {
        Node* dot = dotGroup->GetChild(i);
        Node* current = ChildOf(dot, 2);
        if (!current || !current->ActiveSelf()) continue;
        dot->SetLocalScale(Vec3(0.9f));
        // The callback runs about 1.35 seconds later, after the delay and the scaling, so it keeps
        // a Ref and asks for the node again; SetChildActive accepts null if there is none by then.
        Ref<Node> marker(dot);
        Tweens::Scale(dot, Vec3(1.1f), 0.35f).SetDelay(1.0f).SetEase(Ease::InOutBack).OnComplete([marker] {
            Node* d = marker.Get();
            // SetStatus has already switched child 0 off on a current dot, so swapping children 1
            // and 2 is enough to make it passed.
            SetChildActive(d, 1, true);
            SetChildActive(d, 2, false);
        });
    }
}
