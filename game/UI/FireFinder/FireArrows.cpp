#include "UI/FireFinder/FireArrows.h"

#include <cmath>
#include <numbers>

#include "Core/Application.h"
#include "Core/Node.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/WaterThrower/ITarget.h"
#include "Render/Camera.h"
#include "Scene/SceneFile.h"
#include "UI/Canvas.h"
#include "UI/Localization.h"
#include "UI/NumberText.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"

using namespace orrin;

FireArrows::Mark FireArrows::Place(const Vec3& camera, float tanHalfFov, Vec2 screen, Vec4 inset) {
    Mark m;
    const float halfW = screen.x * 0.5f, halfH = screen.y * 0.5f;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const float tanY = std::max(tanHalfFov, 1e-4f), tanX = tanY * aspect;
    // Pixels from the centre per unit of depth; a point behind keeps the
    // side it is on, so the arrow points the way to turn.
    const float depth = std::max(std::fabs(camera.z), 1e-4f);
    Vec2 d(camera.x / (tanX * depth) * halfW, camera.y / (tanY * depth) * halfH);
    if (camera.z > 1e-4f && std::fabs(d.x) <= halfW && std::fabs(d.y) <= halfH) {
        m.onScreen = true;
        m.point = Vec2(halfW, halfH) + d;
        m.angle = std::atan2(d.y, d.x);
        return m;
    }
    // Straight behind: the way back is down the screen.
    if (glm::dot(d, d) < 1e-8f) d = Vec2(0, -1);
    // Room from the centre to the inset edge on the side the point lies.
    const float ex = std::max(d.x >= 0 ? halfW - inset.z : halfW - inset.x, 1.0f);
    const float ey = std::max(d.y >= 0 ? halfH - inset.w : halfH - inset.y, 1.0f);
    const float tx = std::fabs(d.x) > 1e-8f ? ex / std::fabs(d.x) : INFINITY;
    const float ty = std::fabs(d.y) > 1e-8f ? ey / std::fabs(d.y) : INFINITY;
    m.point = Vec2(halfW, halfH) + d * std::min(tx, ty);
    m.angle = std::atan2(d.y, d.x);
    return m;
}

namespace {
// Between two directions, the short way round.
float AngleBetween(float a, float b) {
    const float diff = std::fabs(a - b);
    return diff > std::numbers::pi_v<float> ? 2 * std::numbers::pi_v<float> - diff : diff;
}
}  // namespace

int FireArrows::Gather(Camera& camera, const Vec3& from, std::array<Group, kMaxArrows>& out) const {
    Gameplay* g = Gameplay::Instance;
    if (!g) return 0;
    const Mat4 view = camera.WorldToCameraMatrix();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const Vec2 screen(static_cast<float>(camera.PixelWidth()), static_cast<float>(camera.PixelHeight()));
    const Canvas* canvas = GetNode()->GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float limit = glm::radians(groupAngle);
    int n = 0;
    for (kestrel::ITarget* t : g->targets) {
        if (!t || t->EmptyFire()) continue;
        const Vec3 at = t->Position();
        const Mark mark = Place(Vec3(view * Vec4(at, 1.0f)), tanHalf, screen, margins * scale);
        if (mark.onScreen) continue;
        const Vec3 flat(at.x - from.x, 0, at.z - from.z);
        const float distance = glm::length(flat);
        // The nearest arrow's way, if close enough; with every arrow taken
        // the fire counts on the nearest anyway, so none is left uncounted.
        int best = -1;
        float bestDiff = INFINITY;
        for (int i = 0; i < n; ++i)
            if (const float diff = AngleBetween(mark.angle, out[i].mark.angle); diff < bestDiff)
                bestDiff = diff, best = i;
        if (best >= 0 && (bestDiff < limit || n == kMaxArrows)) {
            Group& grp = out[best];
            ++grp.count;
            grp.distance = std::min(grp.distance, distance);
        } else {
            out[n++] = Group{mark, distance, 1};
        }
    }
    return n;
}

void FireArrows::OnCreate() {
    Node* self = GetNode();
    if (self->ChildCount() == 0) return;
    Node* pattern = self->GetChild(0);
    pattern->SetActive(false);
    for (int i = 0; i < kMaxArrows; ++i) {
        Node* made = i == 0 ? pattern : Instantiate(pattern, self);
        if (!made) break;
        slots_[i].node = made;
        Node* label = made->Find("Label");
        slots_[i].label = label ? label->GetComponentInChildren<Text>(true) : nullptr;
        slots_[i].labelNode = label;
    }
    scratch_.reserve(32);
}

void FireArrows::HideAll() {
    for (Slot& s : slots_)
        if (Node* n = s.node.Get(); n && n->ActiveSelf()) n->SetActive(false);
    shown_ = 0;
}

void FireArrows::Show(Slot& slot, const Group& g, RectTransform& space) {
    Node* n = slot.node.Get();
    if (!n) return;
    if (!n->ActiveSelf()) n->SetActive(true);
    RectTransform* rt = RectTransform::Of(n);
    if (rt) {
        const Vec2 local = space.ScreenPointToLocalPoint(g.mark.point);
        const Vec2 reference = Vec2(n->LocalPosition()) - rt->AnchoredPosition();
        rt->SetAnchoredPosition(local - reference);
    }
    n->SetLocalEulerAngles(Vec3(0, 0, glm::degrees(g.mark.angle)));
    // The label stays upright and sits inward of the arrow: in the arrow's
    // own turned frame, inward is always its -x.
    if (Node* ln = slot.labelNode.Get()) {
        ln->SetLocalEulerAngles(Vec3(0, 0, -glm::degrees(g.mark.angle)));
        ln->SetLocalPosition(Vec3(-labelInset, 0, 0));
    }
    Text* label = slot.label.Get();
    if (!label) return;
    const bool count = g.count > 1;
    const int value = count ? g.count : static_cast<int>(std::lround(g.distance));
    if (value == slot.shownValue && count == slot.shownCount) return;
    slot.shownValue = value;
    slot.shownCount = count;
    const std::string& key = count ? countKey : distanceKey;
    static const std::string kDistance = "{0} m", kCount = "×{0}";
    FormatNumberInto(scratch_, Localization::GetOr(key, count ? kCount : kDistance), value);
    label->text = scratch_;
}

void FireArrows::OnLateUpdate() {
    Gameplay* g = Gameplay::Instance;
    Camera* cam = Camera::Main();
    RectTransform* space = RectTransform::Of(GetNode());
    // Only in play: the warm-up's panels fill the edges, and nothing is lost yet.
    const bool live = g && g->State == GameState::Play;
    // A headless game has no one to point at anything.
    if (Application::IsHeadless() || !live || !cam || !space || !g->player) {
        if (shown_ || slots_[0].node) HideAll();
        return;
    }
    shown_ = Gather(*cam, g->player->GetNode()->Position(), groups_);
    for (int i = 0; i < kMaxArrows; ++i) {
        if (i < shown_)
            Show(slots_[i], groups_[i], *space);
        else if (Node* n = slots_[i].node.Get(); n && n->ActiveSelf())
            n->SetActive(false);
    }
}
