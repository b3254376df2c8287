/*
 * Draws the store's current dialog and toast over the game and sends button presses back to the
 * store. Create makes the node and its canvas, and OnCreate builds the widgets once, hidden.
 * OnUpdate then refreshes overlay_ when the store's stamp has moved and passes it to Show, which
 * compares it with the shown... fields and touches the widgets only on a difference. A click goes
 * through Press, which looks the button up in the same overlay_ that was drawn.
 */
#include "StoreOverlayView.h"

#include <cmath>

#include "Android/AndroidBridge.h"
#include "Android/Simulator/StoreSimulator.h"
#include "Core/Node.h"
#include "Core/TextFormat.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"
#include "Scene/SceneManager.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/Image.h"
#include "UI/Localization.h"
#include "UI/RectTransform.h"
#include "UI/Sprite.h"
#include "UI/Text.h"

using namespace orrin;

namespace {

constexpr int kUiLayer = 5;
const Color kPrimary(1.0f, 0.42f, 0.0f, 1);
const Color kSecondary(0.55f, 0.60f, 0.68f, 1);

// The answer that keeps the player where they were draws quieter.
bool Secondary(const std::string& id) {
    // Compares store button ids, not captions, so the choice of colour does not depend on the
    // language.
    return id == "cancel" || id == "stay" || id == "skip";
}

// A widget anchored at `anchor` of its parent, `pos` from there, in units of
// the 1080 x 1920 reference canvas.
RectTransform* Widget(const char* name, Node* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    Node* n = Node::Create(name);
    n->SetLayer(kUiLayer);
    n->SetParent(parent, false);
    auto* r = n->AddComponent<RectTransform>();
    r->SetAnchors(anchorMin, anchorMax);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
    return r;
}

// A null `sprite` leaves the image without one, as the dimmer and the video backdrop want.
// `blocksTouches` is true for the dimmer, which keeps touches from the game, and for the button
// faces.
Image* AddImage(Node* n, Color color, const char* sprite, bool blocksTouches) {
    auto* img = n->AddComponent<Image>();
    img->color = color;
    img->raycastTarget = blocksTouches;
    if (sprite) img->sprite = Resources::Load<Sprite>(sprite);
    return img;
}

Text* AddText(Node* n, int size, Color color) {
    auto* t = n->AddComponent<Text>();
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

}  // namespace

// A dialog with a key is worded from the string tables; one without shows the store's own text as
// it came.
std::string StoreOverlayView::TitleOf(const StoreDialog& d) {
    return d.titleKey.empty() ? d.title : Localization::Get(d.titleKey);
}

std::string StoreOverlayView::MessageOf(const StoreDialog& d) {
    if (d.messageKey.empty()) return d.message;
    return FormatComposite(Localization::Get(d.messageKey), {std::string_view(d.messageArg)});
}

// The id "cancel" looks up "store.button.cancel". An id with no entry in the tables gets the ok
// caption, so a new kind of button still has a readable label.
const std::string& StoreOverlayView::ButtonCaption(const std::string& id) {
    static const std::string kOk = "store.button.ok";
    const std::string key = "store.button." + id;
    return Localization::Has(key) ? Localization::Get(key) : Localization::Get(kOk);
}

std::string StoreOverlayView::CountdownOf(int seconds) {
    return FormatComposite(Localization::Get("store.video.countdown"), seconds);
}

StoreOverlayView* StoreOverlayView::Create() {
    Node* root = Node::Create("StoreOverlay");
    root->SetLayer(kUiLayer);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = 30000;  // over every screen of the game
    Engine::Get().Scenes().MarkPersistent(root);
    return root->AddComponent<StoreOverlayView>();
}

void StoreOverlayView::OnCreate() {
    Node* root = GetNode();
    const Vec2 zero(0), one(1), mid(0.5f);

    Node* dialog = Widget("Dialog", root, zero, one, Vec2(0), Vec2(0))->GetNode();
    AddImage(dialog, Color(0.04f, 0.07f, 0.11f, 0.72f), nullptr, true);
    // A playing video fills the screen.
    Node* backdrop = Widget("Video", dialog, zero, one, Vec2(0), Vec2(0))->GetNode();
    AddImage(backdrop, Color(0.06f, 0.08f, 0.12f, 1), nullptr, false);
    Node* card = Widget("Card", dialog, mid, mid, Vec2(0, 40), Vec2(880, 520))->GetNode();
    AddImage(card, Color(1, 1, 1, 1), "Icons/panel", false);
    title_ = AddText(Widget("Title", card, Vec2(0, 1), Vec2(1, 1), Vec2(0, -95), Vec2(-80, 120))->GetNode(),
                     72, Color(0.11f, 0.16f, 0.24f, 1));
    message_ = AddText(Widget("Message", card, zero, one, Vec2(0, 40), Vec2(-100, -340))->GetNode(), 46,
                       Color(0.33f, 0.38f, 0.46f, 1));
    countdown_ = AddText(Widget("Countdown", card, mid, mid, Vec2(0, -5), Vec2(600, 140))->GetNode(), 110,
                         Color(0.95f, 0.55f, 0.10f, 1));
    // All slots are built up front at the same place; ShowDialog later spreads out and shows the
    // ones in use. The listener captures i by value, so each button keeps its own slot number,
    // which Press uses as an index into the dialog's buttons.
    for (int i = 0; i < kMaxButtons; ++i) {
        Node* b =
            Widget("Button", card, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 110), Vec2(340, 130))->GetNode();
        Image* face = AddImage(b, kPrimary, "Icons/button", true);
        auto* button = b->AddComponent<Button>();
        button->targetGraphic = face;
        button->onClick.AddListener([this, i] { Press(i); }, this);
        buttonLabels_[i] =
            AddText(Widget("Label", b, zero, one, Vec2(0), Vec2(0))->GetNode(), 56, Color(1, 1, 1, 1));
        buttonNodes_[i] = b;
        buttonFaces_[i] = face;
    }
    dialogRoot_ = dialog;
    videoBackdrop_ = backdrop;

    Node* toast =
        Widget("Toast", root, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 300), Vec2(860, 120))->GetNode();
    AddImage(toast, Color(0.1f, 0.12f, 0.16f, 0.88f), "Icons/pill", false);
    toastText_ =
        AddText(Widget("Text", toast, zero, one, Vec2(0), Vec2(-60, 0))->GetNode(), 44, Color(1, 1, 1, 1));
    toastRoot_ = toast;

    // Hidden at the start to agree with shownHasDialog_ and shownHasToast_, which begin false.
    // Show leaves the toast alone until something differs from those fields, so a toast left
    // active here would stay on screen empty.
    dialog->SetActive(false);
    toast->SetActive(false);
}

void StoreOverlayView::OnUpdate() {
    auto* bridge = Engine::Get().FindSystem<AndroidBridge>();
    StoreControl* store = bridge ? bridge->Store() : nullptr;
    if (!store) {
        overlay_.hasDialog = overlay_.hasToast = false;
        // Forgetting the store forces a fresh read when one comes back, even if it is the same
        // store with the same stamp. Otherwise the flags cleared above would keep its dialog
        // hidden.
        readFrom_ = nullptr;
    } else {
        // The texts cross only when something shown changed; on the JVM a
        // read is text through JNI, and a frame allocates nothing.
        const uint64_t stamp = store->OverlayStamp();
        // The stamp alone is not enough, since another store could carry an equal one. readFrom_
        // is only compared, never followed.
        if (store != readFrom_ || stamp != readStamp_) {
            store->ReadOverlay(overlay_);
            readFrom_ = store;
            readStamp_ = stamp;
        }
    }
    // Runs on frames without a new read too, because the language can change while the store's
    // stamp stands still.
    Show(overlay_);
}

void StoreOverlayView::Show(const StoreOverlay& o) {
    const StoreDialog& d = o.dialog;
    // Rounded up, so 4.2 seconds left shows 5 and 0.3 still shows 1. As a whole number it also
    // limits the redraws of a countdown to one a second. -1 stands for no countdown and is what
    // ShowDialog tests for.
    const int seconds = o.hasDialog && d.hasCountdown ? static_cast<int>(std::ceil(d.secondsLeft)) : -1;
    const int buttons = o.hasDialog ? static_cast<int>(d.buttons.size()) : 0;
    // A change of language re-words an open dialog at once.
    const bool languageChanged = shownLanguage_ != Localization::Language();
    // The id alone would miss changes inside one dialog: a button that appears, the next second,
    // another message. These details are compared only while there is a dialog, so leftovers in a
    // closed one cause no work.
    const bool dialogChanged =
        languageChanged || o.hasDialog != shownHasDialog_ ||
        (o.hasDialog && (d.id != shownDialog_ || buttons != shownButtons_ || seconds != shownSeconds_ ||
                         d.messageKey != shownMessageKey_));
    if (dialogChanged) {
        shownLanguage_ = Localization::Language();
        shownHasDialog_ = o.hasDialog;
        shownDialog_ = d.id;
        shownButtons_ = buttons;
        shownSeconds_ = seconds;
        shownMessageKey_ = d.messageKey;
        if (dialogRoot_) dialogRoot_->SetActive(o.hasDialog);
        if (o.hasDialog) ShowDialog(d, seconds);
    }
    const bool toastChanged = o.hasToast != shownHasToast_ || (o.hasToast && o.toast.text != shownToast_);
    if (toastChanged) {
        shownHasToast_ = o.hasToast;
        shownToast_ = o.hasToast ? o.toast.text : std::string();
        // A toast with empty text is recorded as shown but its pill stays hidden.
        if (toastRoot_) toastRoot_->SetActive(o.hasToast && !shownToast_.empty());
        if (toastText_) toastText_->text = shownToast_;
    }
}

void StoreOverlayView::ShowDialog(const StoreDialog& d, int seconds) {
    const bool video = d.kind == StoreDialogKind::RewardedVideo;
    if (videoBackdrop_) videoBackdrop_->SetActive(video);
    if (title_) title_->text = TitleOf(d);
    if (message_) {
        message_->text = MessageOf(d);
        // While a video counts down, its line sits under the title and the
        // seconds below it; otherwise the message has the card's middle.
        auto* r = RectTransform::Of(message_->GetNode());
        const bool counting = seconds >= 0;
        // The same widgets serve every dialog, so both layouts are set in full each time. The
        // values for no countdown repeat those in OnCreate; change them together, or the message
        // will shift once the first dialog is shown.
        message_->fontSize = counting ? 40 : 46;
        if (r) {
            r->SetAnchors(counting ? Vec2(0, 1) : Vec2(0), Vec2(1));
            r->SetSizeDelta(counting ? Vec2(-100, 60) : Vec2(-100, -340));
            r->SetAnchoredPosition(counting ? Vec2(0, -165) : Vec2(0, 40));
        }
    }
    if (countdown_) countdown_->text = seconds >= 0 ? CountdownOf(seconds) : std::string();
    // The buttons that can be pressed now, side by side and centred.
    const int shown = std::min(static_cast<int>(d.buttons.size()), kMaxButtons);
    constexpr float kWidth = 340, kGap = 40;
    // For two buttons the span is 2 * 340 + 40 = 720, which puts the centres at -360 + 170 = -190
    // and -190 + 380 = 190, with 40 between the faces. With no buttons the value is negative but
    // unused, since every slot is skipped below.
    const float span = shown * kWidth + (shown - 1) * kGap;
    for (int i = 0; i < kMaxButtons; ++i) {
        Node* b = buttonNodes_[i].Get();
        if (!b) continue;
        b->SetActive(i < shown);
        // Besides saving work, this keeps d.buttons[i] within the list.
        if (i >= shown) continue;
        RectTransform::Of(b)->SetAnchoredPosition(Vec2(-span / 2 + kWidth / 2 + i * (kWidth + kGap), 110));
        if (buttonLabels_[i]) buttonLabels_[i]->text = ButtonCaption(d.buttons[i].id);
        if (buttonFaces_[i]) buttonFaces_[i]->color = Secondary(d.buttons[i].id) ? kSecondary : kPrimary;
    }
}

// The slot is checked against the dialog held now, as its list can be shorter than the number of
// slots. Nothing is hidden here: the store gets the dialog's id and the button's id, and the view
// changes when OnUpdate next reads a different overlay.
void StoreOverlayView::Press(int slot) {
    auto* bridge = Engine::Get().FindSystem<AndroidBridge>();
    StoreControl* store = bridge ? bridge->Store() : nullptr;
    if (!store || !overlay_.hasDialog || slot >= static_cast<int>(overlay_.dialog.buttons.size())) return;
    store->Press(overlay_.dialog.id, overlay_.dialog.buttons[slot].id);
}
