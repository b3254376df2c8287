#pragma once
#include <array>
#include <string>

#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Camera;
class Text;
class RectTransform;
}  // namespace orrin

// Arrows at the screen's edge towards burning fires the camera does not see:
// the follow camera looks ahead, so a fire walked past or behind the start
// would otherwise be lost. One fire shows its distance in metres; fires that
// lie the same way share an arrow that counts them. The first child is the
// arrow template (an Image pointing right, with a child "Label" that has a
// Text at or below it); the pool is made from it once.
class FireArrows : public orrin::Behaviour {
public:
    static constexpr int kMaxArrows = 4;

    // From the screen's edges to the arrow's centre, in UI units (1080 wide):
    // left, bottom, right, top. The sides keep clear of the tank gauge and
    // the fever meter, the top of the coin bar.
    orrin::Vec4 margins{175, 90, 175, 260};
    float labelInset = 95;  // from the arrow towards the screen's centre, same units
    float groupAngle = 24;  // degrees: fires closer than this in direction share an arrow
    std::string distanceKey = "hud.fireDistance";  // "{0} m"
    std::string countKey = "hud.fireCount";        // "×{0}"

    // Where a point seen by a camera lands for the arrow. `camera` is the
    // point in camera space (x right, y up, z forward), `tanHalfFov` the
    // tangent of half the vertical field of view, `screen` the view in
    // pixels. A point in front of the camera and inside the view is on
    // screen; any other gets a spot on the rectangle `inset` pixels inside
    // the edges (left, bottom, right, top), where the line from the screen's
    // centre in the point's direction meets it (a point behind the camera is
    // taken in the direction it lies, not mirrored through it).
    struct Mark {
        bool onScreen = false;
        orrin::Vec2 point{0.0f};  // pixels from the bottom-left corner
        float angle = 0;          // radians, 0 to the right, counter-clockwise
    };
    static Mark Place(const orrin::Vec3& camera, float tanHalfFov, orrin::Vec2 screen, orrin::Vec4 inset);

    // The arrows the burning fires need this frame, at most kMaxArrows:
    // directions within `groupAngle` of a group's first fire join it; the
    // group keeps its nearest distance.
    struct Group {
        Mark mark;
        float distance = 0;
        int count = 0;
    };
    int Gather(orrin::Camera& camera, const orrin::Vec3& from, std::array<Group, kMaxArrows>& out) const;

    // The groups drawn last frame (for tests and the debug panel).
    int ShownCount() const { return shown_; }
    const std::array<Group, kMaxArrows>& Shown() const { return groups_; }

    void OnCreate() override;
    void OnLateUpdate() override;

    const char* TypeName() const override { return "FireArrows"; }
    static void Describe(orrin::TypeBuilder<FireArrows>& b) {
        b.Field("margins", &FireArrows::margins);
        b.Field("labelInset", &FireArrows::labelInset);
        b.Field("groupAngle", &FireArrows::groupAngle);
        b.Field("distanceKey", &FireArrows::distanceKey);
        b.Field("countKey", &FireArrows::countKey);
    }

private:
    struct Slot {
        orrin::Ref<orrin::Node> node;
        orrin::Ref<orrin::Node> labelNode;
        orrin::Ref<orrin::Text> label;
        int shownValue = -1;  // the number on the label, -1: none yet
        bool shownCount = false;
    };
    void HideAll();
    void Show(Slot& slot, const Group& g, orrin::RectTransform& space);

    std::array<Slot, kMaxArrows> slots_{};
    std::array<Group, kMaxArrows> groups_{};
    int shown_ = 0;
    std::string scratch_;
};
