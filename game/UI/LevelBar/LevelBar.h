#pragma once
#include <any>
#include <cstdint>

#include "Core/Component.h"
#include "Core/Node.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"

namespace orrin {
class CanvasGroup;
class Image;
}  // namespace orrin

// Where the current level stands in its chapter: one numbered dot per level
// (the chapter's last one special) and a fill from the chapter's first dot to
// the current one. Built once from the profile's level number when the bar
// starts; at every level end the current dot pops and turns into a passed one.
//
// Each dot's first five children: 0 upcoming, 1 passed, 2 current marker,
// 3 normal marker (with the number's text), 4 special marker.
class LevelBar : public orrin::Behaviour {
public:
    orrin::Ref<orrin::CanvasGroup> canvasGroup;
    orrin::Ref<orrin::Node> dotGroup;  // one child per dot, in display order
    orrin::Ref<orrin::Image> fill;
    int32_t startAppearLevel = 1;
    int32_t dotAmount = 1;     // recorded by Init
    int32_t chapterIndex = 0;  // zero-based, recorded by Init

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "LevelBar"; }
    static void Describe(orrin::TypeBuilder<LevelBar>& b);

private:
    void Init(int32_t level);
    // 0 upcoming, 1 passed, 2 current.
    void SetStatus(orrin::Node* dot, int32_t status);
    void SetSpecial(orrin::Node* dot, bool isSpecial);
    void OnLevelWarmup(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    void OnLevelStart(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
    void OnLevelEnd(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);
};
