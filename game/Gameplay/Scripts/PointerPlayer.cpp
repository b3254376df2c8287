#include "Gameplay/Scripts/PointerPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Core/Application.h"
#include "Core/Node.h"
#include "Core/World.h"
#include "Gameplay/Scripts/AutoPlayer.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Kits/Joystick.h"
#include "Manager/Profile.h"
#include "Render/RenderSystem.h"
#include "Render/UiRenderer.h"
#include "Runtime/Engine.h"
#include "UI/Button.h"
#include "UI/Graphic.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"

using namespace orrin;

namespace {

// What a label reads on screen: its text without the markup.
std::string Plain(const std::string& rich) {
    std::string out;
    bool tag = false;
    for (char c : rich) {
        if (c == '<') tag = true;
        if (!tag) out += c == '\n' ? ' ' : c;
        if (c == '>') tag = false;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

bool HasLetter(const std::string& s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); });
}

// "100$" or "$345": the amount, or -1 when the label is no sum of coins.
int Coins(const std::string& s, bool signFirst) {
    if (s.size() < 2) return -1;
    const std::string digits = signFirst ? (s.front() == '$' ? s.substr(1) : "")
                                         : (s.back() == '$' ? s.substr(0, s.size() - 1) : "");
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::atoi(digits.c_str());
}

std::string Slug(const std::string& s) {
    std::string out;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            out += static_cast<char>(std::tolower(u));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "screen" : out;
}

Rect BoxOf(const UIDrawItem& item) {
    Vec2 lo(item.corners[0]), hi(item.corners[0]);
    for (const Vec3& c : item.corners) {
        lo = glm::min(lo, Vec2(c));
        hi = glm::max(hi, Vec2(c));
    }
    return Rect::MinMax(lo, hi);
}

float Area(const Rect& r) {
    return r.width * r.height;
}

const Text* TextOf(const UIDrawItem& item) {
    return dynamic_cast<const Text*>(item.graphic);
}

}  // namespace

double PointerPlayer::Now() const {
    return std::chrono::duration<double>(Clock::now() - launched).count();
}

void PointerPlayer::OnCreate() {
    bot_ = GetNode()->AddComponent<AutoPlayer>();
    bot_->steer = [this](Vec2 v) { wish_ = v; };
    bot_->startsLevels = false;
    bot_->attemptTimeout = 1e9f;  // this player's own limit is in real time
    bot_->onAttempt = [this](const AutoPlayer::Attempt& a) {
        if (finished_) return;
        if (!a.win) {
            Fail("level " + std::to_string(a.level) + " was lost (" +
                 (a.outOfWater ? "out of water" : "given up") + ")");
            return;
        }
        ++wins_;
        std::printf("player: %.1f s: level %d won after %.1f s of play\n", Now(), a.level,
                    Now() - levelStartedAt_);
        std::fflush(stdout);
    };
    draw_.reserve(512);
    tappable_.reserve(32);
}

// Where the screen stands: what is drawn, which panel (if any) is over the
// level, and which buttons a tap at their centre would reach.
void PointerPlayer::Survey(bool buttons) {
    draw_.clear();
    tappable_.clear();
    front_ = nullptr;
    EventSystem* events = Engine::Get().FindSystem<EventSystem>();
    if (!events) return;
    events->CollectDrawList(draw_);
    const float w = static_cast<float>(Application::ScreenWidth()),
                h = static_cast<float>(Application::ScreenHeight());
    for (const Vec2 at : {Vec2(0.5f * w, 0.6f * h), Vec2(0.5f * w, 0.45f * h)})
        if (Graphic* hit = events->Raycast(at))
            if ((front_ = PanelOf(hit->GetNode()))) break;
    // While a level is played with nothing over it, no button is wanted.
    if (!buttons && !front_) return;
    for (const UIDrawItem& item : draw_) {
        Button* b = item.graphic ? item.graphic->GetNode()->GetComponentInParent<Button>() : nullptr;
        if (!b || !b->IsActiveAndEnabled() || !b->IsInteractable()) continue;
        if (std::any_of(tappable_.begin(), tappable_.end(), [b](const Tappable& t) { return t.button == b; }))
            continue;
        if (front_ && !b->GetNode()->IsChildOf(front_)) continue;
        const RectTransform* rt = RectTransform::Of(b->GetNode());
        if (!rt) continue;
        const Vec2 c = rt->WorldRect().Center();
        if (c.x < 0 || c.y < 0 || c.x >= w || c.y >= h) continue;
        Graphic* hit = events->Raycast(c);
        // The tap goes to the nearest button above what it lands on.
        if (!hit || hit->GetNode()->GetComponentInParent<Button>() != b) continue;
        Tappable t;
        t.button = b;
        t.centre = c;
        for (const UIDrawItem& label : draw_)
            if (const Text* text = TextOf(label);
                text && label.color.a > 0.05f && text->GetNode()->IsChildOf(b->GetNode())) {
                const std::string s = Plain(text->text);
                if (s.empty()) continue;
                t.label += (t.label.empty() ? "" : " ") + s;
            }
        tappable_.push_back(std::move(t));
    }
}

// The nearest node from `n` up that covers the screen with something that
// takes the pointer: a panel over the level. The joystick's area is the
// level's own.
Node* PointerPlayer::PanelOf(const Node* n) const {
    const float w = static_cast<float>(Application::ScreenWidth()),
                h = static_cast<float>(Application::ScreenHeight());
    for (const Node* a = n; a; a = a->GetParent()) {
        if (a->GetComponent<Joystick>()) return nullptr;
        const Graphic* g = a->GetComponent<Graphic>();
        const RectTransform* rt = RectTransform::Of(a);
        if (!g || !g->raycastTarget || !rt) continue;
        const Rect r = rt->WorldRect();
        if (r.width >= 0.9f * w && r.height >= 0.9f * h) return const_cast<Node*>(a);
    }
    return nullptr;
}

void PointerPlayer::EnterScreen(const std::string& key, const std::string& name) {
    const double t = Now();
    if (key == screenKey_) return;
    if (!screenKey_.empty()) {
        auto it = std::find_if(times_.begin(), times_.end(),
                               [&](const ScreenTime& s) { return s.name == screenName_; });
        if (it == times_.end()) it = times_.insert(times_.end(), ScreenTime{screenName_, 0, 0});
        ++it->shown;
        it->seconds += t - screenSince_;
    }
    screenKey_ = key;
    screenName_ = name;
    screenSince_ = t;
    checked_ = false;
    tappedChests_.clear();
}

void PointerPlayer::Shoot(const std::string& key) {
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return;
    seen_.push_back(key);
    if (shotFolder.empty()) return;
    char number[8];
    std::snprintf(number, sizeof number, "%02zu", seen_.size());
    pendingShot_ = shotFolder + "/" + number + "-" + Slug(key) + ".png";
}

void PointerPlayer::AfterFrame() {
    if (pendingShot_.empty()) return;
    if (RenderSystem::Get().CaptureToPng(pendingShot_)) {
        std::printf("player: %.1f s: screenshot of %s: %s\n", Now(), screenName_.c_str(),
                    pendingShot_.c_str());
        shotsWritten_.push_back(pendingShot_);
    } else {
        Fail("the screenshot " + pendingShot_ + " could not be written");
    }
    std::fflush(stdout);
    pendingShot_.clear();
}

// Every label of the screen in front, laid out as the renderer lays it out:
// it must fit its box, stay on the screen, and not run into another label
// unless something opaque is drawn between the two.
void PointerPlayer::CheckTexts() {
    UiRenderer& ui = UiRenderer::Get();
    if (!ui.HasFont()) return;
    const float sw = static_cast<float>(Application::ScreenWidth()),
                sh = static_cast<float>(Application::ScreenHeight());
    struct Ink {
        size_t item;
        Rect box;
        std::string what;
        bool own;  // the screen's own, not a label of what lies under it
    };
    std::vector<Ink> inks;
    auto report = [&](const std::string& fault) {
        const std::string line = "fault on " + screenName_ + ": " + fault;
        if (std::find(faultsSeen_.begin(), faultsSeen_.end(), line) != faultsSeen_.end()) return;
        faultsSeen_.push_back(line);
        ++faults_;
        std::printf("player: %s\n", line.c_str());
    };
    for (size_t i = 0; i < draw_.size(); ++i) {
        const UIDrawItem& item = draw_[i];
        const Text* text = TextOf(item);
        if (!text || item.color.a < 0.05f || text->fontSize <= 0) continue;
        const bool own = front_ ? text->GetNode()->IsChildOf(front_) : PanelOf(text->GetNode()) == nullptr;
        const std::string shown = Plain(text->text);
        if (shown.empty()) continue;
        const RectTransform* rt = text->GetRectTransform();
        const float w = glm::length(Vec2(item.corners[3]) - Vec2(item.corners[0]));
        const float h = glm::length(Vec2(item.corners[1]) - Vec2(item.corners[0]));
        if (!rt || w <= 1 || h <= 1 || rt->GetRect().width <= 0) continue;
        const UiTextLayout& layout = ui.LayoutText(*text, w / rt->GetRect().width, w, h);
        const std::string what = "'" + shown + "' (" + text->GetNode()->GetParent()->GetName() + "/" +
                                 text->GetNode()->GetName() + ")";
        float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
        for (const UiTextLayout::Line& line : layout.Lines()) {
            if (line.width <= 0) continue;
            if (own && line.width > w + 0.5f)
                report(what + " is " + std::to_string(static_cast<int>(line.width)) +
                       " px wide in a box of " + std::to_string(static_cast<int>(w)));
            left = std::min(left, line.left);
            right = std::max(right, line.left + line.width);
            top = std::max(top, line.baseline + 0.75f * layout.LineHeight());
            bottom = std::min(bottom, line.baseline - 0.2f * layout.LineHeight());
        }
        const float needed = layout.LineHeight() * static_cast<float>(layout.Lines().size());
        if (own && needed > h * 1.15f + 0.5f)
            report(what + " needs " + std::to_string(layout.Lines().size()) +
                   " lines, more than its box holds");
        if (right < left) continue;
        const Vec2 o(item.corners[0]);
        const Rect box = Rect::MinMax(o + Vec2(left, bottom), o + Vec2(right, top));
        if (own && !item.clipped &&
            (box.x < -0.5f || box.y < -0.5f || box.x + box.width > sw + 0.5f ||
             box.y + box.height > sh + 0.5f))
            report(what + " runs off the screen");
        if (!item.clipped) inks.push_back(Ink{i, box, what, own});
    }
    for (size_t a = 0; a < inks.size(); ++a)
        for (size_t b = a + 1; b < inks.size(); ++b) {
            if (!inks[a].own && !inks[b].own) continue;  // checked on their own screen
            const Rect both = inks[a].box.Intersect(inks[b].box);
            if (Area(both) < 4.0f) continue;
            // Hidden under something opaque drawn between the two: not an overlap.
            bool hidden = false;
            for (size_t k = inks[a].item + 1; k < inks[b].item && !hidden; ++k) {
                const UIDrawItem& over = draw_[k];
                if (TextOf(over) || over.color.a < 0.9f) continue;
                const Rect cover = BoxOf(over);
                hidden = Area(cover.Intersect(both)) >= Area(both) - 0.5f;
            }
            if (!hidden) report(inks[a].what + " and " + inks[b].what + " overlap");
        }
}

bool PointerPlayer::TapWhat(Tappable& out) {
    auto pick = [&](const char* label) {
        for (const Tappable& t : tappable_)
            if (t.label == label) return out = t, true;
        return false;
    };
    if (front_) {
        // A newcomer's answers, in the order they would be looked for.
        for (const char* label : {"AGREE", "SIGN IN", "NO, THANKS", "CONTINUE", "OK", "CLOSE"})
            if (pick(label)) return true;
        // The shop: a look round, then its close button.
        if (inShop_ && Now() - shopOpenedAt_ > 1.5 && pick("X")) return true;
        if (inShop_) return false;
        // Chests and the like: every button without a label, once.
        for (const Tappable& t : tappable_)
            if (t.label.empty() &&
                std::find(tappedChests_.begin(), tappedChests_.end(), t.button) == tappedChests_.end()) {
                tappedChests_.push_back(t.button);
                return out = t, true;
            }
        return false;
    }
    // The warm-up: an upgrade the coins pay for, the shop once, then play.
    int coins = -1;
    for (const UIDrawItem& item : draw_)
        if (const Text* text = TextOf(item); text && item.color.a > 0.05f)
            if (const int c = Coins(Plain(text->text), true); c >= 0) coins = c;
    if (!boughtThisWarmup_ && coins > 0)
        for (const Tappable& t : tappable_) {
            const size_t space = t.label.rfind(' ');
            const int price = Coins(space == std::string::npos ? t.label : t.label.substr(space + 1), false);
            if (price > 0 && price <= coins) {
                boughtThisWarmup_ = true;
                return out = t, true;
            }
        }
    if (!shopVisited_ && wins_ >= 1 && pick("SHOP")) {
        shopVisited_ = true;
        return true;
    }
    return false;
}

void PointerPlayer::Tap(const Tappable& t) {
    std::printf("player: %.1f s: taps '%s' on %s at (%.0f, %.0f)\n", Now(),
                t.label.empty() ? t.button->GetNode()->GetName().c_str() : t.label.c_str(),
                screenName_.c_str(), static_cast<double>(t.centre.x), static_cast<double>(t.centre.y));
    std::fflush(stdout);
    pointer(0, t.centre.x, t.centre.y);
    tapStage_ = 1;
    tapAt_ = t.centre;
}

// A place in the lower half where a press lands on the joystick's area,
// with room around it for the ring.
bool PointerPlayer::FindJoystickSpot() {
    EventSystem* events = Engine::Get().FindSystem<EventSystem>();
    if (!events) return false;
    const float w = static_cast<float>(Application::ScreenWidth()),
                h = static_cast<float>(Application::ScreenHeight());
    for (const Vec2 f :
         {Vec2(0.5f, 0.3f), Vec2(0.5f, 0.38f), Vec2(0.5f, 0.22f), Vec2(0.35f, 0.3f), Vec2(0.65f, 0.3f)}) {
        const Vec2 at(f.x * w, f.y * h);
        Graphic* hit = events->Raycast(at);
        Joystick* stick = hit ? hit->GetNode()->GetComponentInParent<Joystick>() : nullptr;
        if (!stick) continue;
        const RectTransform* ring = stick->background.Get();
        ringRadius_ = ring ? 0.5f * ring->WorldRect().width : 0;
        if (ringRadius_ < 8) ringRadius_ = 0.08f * w;
        origin_ = at;
        return true;
    }
    return false;
}

void PointerPlayer::Release() {
    if (!held_) return;
    pointer(2, lastSent_.x, lastSent_.y);
    held_ = false;
    zeroSince_ = -1;
}

// The bot's wish, as a finger on the floating joystick: pressed at the
// spot, moved that way by as much of the ring's radius as the wish is long.
void PointerPlayer::Play() {
    Vec2 v = wish_;
    const float len = glm::length(v);
    if (!held_) {
        if (len < 1e-4f) return;
        if (!FindJoystickSpot()) return;
        pointer(0, origin_.x, origin_.y);
        held_ = true;
        lastSent_ = origin_;
        return;
    }
    if (len < 1e-4f) {
        if (zeroSince_ < 0) zeroSince_ = Now();
        if (Now() - zeroSince_ > 0.5) Release();
        v = Vec2(0);
    } else {
        zeroSince_ = -1;
        if (len > 1) v /= len;
        // A faint push only turns the firefighter. A finger cannot push that
        // faintly (a pixel is its finest step), so it nudges the knob a few
        // pixels that way and back, again and again: the body turns while
        // nudged and stops dead in between.
        const float px = glm::length(v) * ringRadius_;
        if (px < 6.0f) {
            const bool nudge = std::fmod(Now(), 0.2) < 0.1;
            v = nudge ? v * (6.0f / px) : Vec2(0);
        }
    }
    const Vec2 at = origin_ + v * ringRadius_;
    if (glm::distance(at, lastSent_) < 0.5f) return;
    pointer(1, at.x, at.y);
    lastSent_ = at;
}

void PointerPlayer::Fail(const std::string& why) {
    if (finished_) return;
    failed_ = true;
    std::printf("player: FAILED at %.1f s: %s\n", Now(), why.c_str());
    Finish();
}

void PointerPlayer::Finish() {
    if (finished_) return;
    EnterScreen("", "");  // closes the last screen's time
    finished_ = true;
    Release();
    if (level6At_ >= 0) std::printf("player: level 6 started %.1f s after launch\n", level6At_);
    std::sort(times_.begin(), times_.end(),
              [](const ScreenTime& a, const ScreenTime& b) { return a.seconds > b.seconds; });
    std::printf("player: real seconds per screen, most first:\n");
    for (const ScreenTime& s : times_)
        std::printf("player:   %6.1f s  %s (%d time%s)\n", s.seconds, s.name.c_str(), s.shown,
                    s.shown == 1 ? "" : "s");
    std::printf("player: %s: %d level%s won, %zu screenshots, %d text fault%s, %.1f s in all\n",
                failed_ || faults_ ? "failed" : "done", wins_, wins_ == 1 ? "" : "s", shotsWritten_.size(),
                faults_, faults_ == 1 ? "" : "s", Now());
    std::fflush(stdout);
    if (faults_) failed_ = true;
    if (onFinish) onFinish(!failed_);
    Application::Quit();
}

void PointerPlayer::OnUpdate() {
    if (finished_ || !pointer) return;
    const double t = Now();
    Gameplay* g = Gameplay::Instance;
    const bool playing = g && g->State == GameState::Play;
    if (playing && playingLevel_ == 0) {
        playingLevel_ = Profile::Instance() ? Profile::Instance()->LevelNumber() : 0;
        levelStartedAt_ = t;
        if (playingLevel_ == 6 && level6At_ < 0) level6At_ = t;
        std::printf("player: %.1f s: level %d starts\n", t, playingLevel_);
        std::fflush(stdout);
    }
    if (!playing && playingLevel_ != 0) {
        playingLevel_ = 0;
        boughtThisWarmup_ = false;
    }
    if (tapStage_ == 1) {  // down last frame, up now: a tap
        pointer(2, tapAt_.x, tapAt_.y);
        tapStage_ = 0;
        lastTapAt_ = t;
        return;
    }
    Survey(!playing);
    inShop_ = front_ && front_->GetName() == "Shop";
    if (inShop_ && screenKey_.rfind("Shop", 0) != 0) shopOpenedAt_ = t;

    // Which screen this is, as a player would name it: its biggest words.
    std::string key, name;
    if (front_) {
        const Text* title = nullptr;
        float size = 0;
        for (const UIDrawItem& item : draw_)
            if (const Text* text = TextOf(item); text && item.color.a > 0.05f &&
                                                 text->GetNode()->IsChildOf(front_) &&
                                                 HasLetter(Plain(text->text))) {
                const float px = glm::length(Vec2(item.corners[1]) - Vec2(item.corners[0])) *
                                 static_cast<float>(text->fontSize) /
                                 std::max(1.0f, text->GetRectTransform()->GetRect().height);
                if (px > size + 0.5f) size = px, title = text;
            }
        name = title ? Plain(title->text) : front_->GetName();
        std::string stripped;
        for (char c : name)
            if (!std::isdigit(static_cast<unsigned char>(c))) stripped += c;
        key = front_->GetName() + " " + stripped;
        EnterScreen(key, name);
    } else if (playing) {
        if (screenName_.rfind("level ", 0) != 0)  // named once per level, not every frame
            EnterScreen("level " + std::to_string(playingLevel_),
                        "level " + std::to_string(playingLevel_) + " in play");
    } else {
        EnterScreen("warm-up", "warm-up");
    }
    const double onScreen = t - screenSince_;
    // Each screen is looked at once it has settled: photographed the first
    // time, its labels checked every time (a board's names change).
    const bool settled = onScreen >= (playing && !front_ ? 0.6 : 0.8 * readingTime);
    if (settled && !checked_) {
        checked_ = true;
        Shoot(screenKey_);
        CheckTexts();
    }

    if (wins_ >= levelsToWin && !playing && !front_ && onScreen > readingTime) {
        Finish();
        return;
    }
    if (playing && t - levelStartedAt_ > levelTimeLimit) {
        Fail("level " + std::to_string(playingLevel_) + " was not won in " +
             std::to_string(static_cast<int>(levelTimeLimit)) + " s of play");
        return;
    }
    if (playing && !front_) {
        startPressAt_ = -1;
        Play();
        return;
    }
    // The press that starts a level is answered a frame or two later.
    if (held_ && !front_ && startPressAt_ >= 0 && t - startPressAt_ < 1.0) return;
    if (held_) Release();  // the level ended, or a panel came over it
    startPressAt_ = -1;
    if (onScreen < readingTime || (lastTapAt_ >= 0 && t - lastTapAt_ < 0.4)) return;
    Tappable next;
    if (TapWhat(next)) {
        Tap(next);
        return;
    }
    if (!front_ && !playing && onScreen >= readingTime && FindJoystickSpot()) {
        // The first touch of the joystick's area starts the level; the
        // finger stays down and steers from there.
        pointer(0, origin_.x, origin_.y);
        held_ = true;
        lastSent_ = origin_;
        zeroSince_ = -1;
        startPressAt_ = t;
        std::printf("player: %.1f s: presses the joystick's area at (%.0f, %.0f) to start\n", t,
                    static_cast<double>(origin_.x), static_cast<double>(origin_.y));
        std::fflush(stdout);
        return;
    }
    if (onScreen > patience) {
        std::string buttons;
        for (const Tappable& b : tappable_) buttons += (buttons.empty() ? "" : ", ") + ("'" + b.label + "'");
        Fail("the " + screenName_ + " screen waited " + std::to_string(static_cast<int>(onScreen)) +
             " s for a tap the player could not find (tappable: " + (buttons.empty() ? "none" : buttons) +
             ")");
    }
}
