#include "common/TurnPhoneCard.h"

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "common/Widgets.h"

namespace common {

namespace {

// Over everything, full-screen ads included.
constexpr int kSortOrder = 2000;
// Phones on their side are 320-480 points tall; the smallest tablets are 600.
constexpr int kPhoneSideMaxHeight = 500;

class TurnPhoneView : public eng::Component {
public:
    eng::GameObject* card = nullptr;

    void Update() override { Follow(); }
    void Follow() {
        if (!card) return;
        const bool side = PhoneOnItsSide(eng::Screen::windowWidth(), eng::Screen::windowHeight());
        if (card->activeSelf() != side) card->SetActive(side);
    }
};

eng::Weak<TurnPhoneView> gView;

}  // namespace

bool PhoneOnItsSide(int windowW, int windowH) { return windowW > windowH && windowH > 0 && windowH < kPhoneSideMaxHeight; }

void InstallTurnPhoneCard() {
    if (gView) return;
    auto* root = ui::Canvas("TurnPhoneCanvas", kSortOrder);
    eng::GameObject::DontDestroyOnLoad(root);
    auto* view = root->AddComponent<TurnPhoneView>();

    auto* card = ui::Fill(root, "TurnPhoneCard");
    // Opaque and a raycast target: nothing of the game shows or takes a tap beneath it.
    ui::Background(card, "", ui::color::DeepTeal)->raycastTarget = true;
    auto* phone = ui::Picture(card, "Phone", "panel_dark", {150, 260}, {0, 150}, ui::color::Cream);
    phone->raycastTarget = false;
    ui::Picture(phone->gameObject(), "Screen", "", {118, 200}, {0, 0}, ui::color::Teal)->raycastTarget = false;
    auto* text = ui::Label(card, "Text", kTurnPhoneText, 80, {680, 120}, {0, -80}, ui::color::Cream, true);
    text->bestFit = true;
    text->minFontSize = 56;

    view->card = card;
    card->SetActive(false);
    view->Follow();
    gView = eng::Weak<TurnPhoneView>(view);
}

}  // namespace common
