// "PrivacyPolicy": the consent card. Every start passes through here; once consent is given the
// manager moves straight on to "Loader".
#include "engine/App.h"
#include "common/MusicManager.h"
#include "menus/PrivacyPolicyManager.h"
#include "menus/ScreenScripts.h"
#include "menus/MenuScenes.h"
#include "common/Widgets.h"

// Builds the canvas first and the manager last, because the manager is handed pointers to the
// panel and both buttons.
void BuildPrivacyPolicyScene() {
    CreateMusicManager();  // makes one only when none exists

    auto* canvas = ui::Canvas("PrivacyCanvas");
    auto* bg = ui::Fill(canvas, "Background");
    ui::Background(bg, "bg_menu");

    // The background is a sibling of this node, so it fills the whole canvas while AutoResizePanel
    // moves only the content.
    auto* safe = ui::Fill(canvas, "SafeArea");
    safe->AddComponent<AutoResizePanel>();

    auto* panel = ui::Fill(safe, "PrivacyPolicy");
    // Logo, card and policy button all hang under this panel, so showing it reveals the whole
    // screen at once; until then only the background is visible.
    panel->SetActive(false);

    auto* logo = ui::Picture(panel, "Logo", "logo", {480, 192}, {0, 430});
    logo->preserveAspect = true;
    logo->raycastTarget = false;

    auto* card = ui::Picture(panel, "Card", "panel", {620, 640}, {0, -40})->gameObject();
    ui::Label(card, "Title", "आपकी गोपनीयता", 46, {540, 70}, {0, 240}, ui::color::Ink, true);
    auto* rule = ui::Picture(card, "Rule", "", {420, 4}, {0, 196}, ui::color::Saffron);
    rule->raycastTarget = false;
    auto* body = ui::Label(card, "Body",
                           "आपकी प्रगति, सिक्के और सेटिंग्स इसी फ़ोन पर सहेजे जाते हैं। "
                           "मुफ़्त खेल के लिए विज्ञापन दिखाए जाते हैं, जिनके लिए विज्ञापन साझेदार "
                           "कुछ जानकारी इस्तेमाल कर सकते हैं।",
                           32, {530, 260}, {0, 50}, ui::color::Ink, false, eng::TextAlign::MiddleCenter);
    body->wrap = true;
    ui::Label(card, "Ask", "खेल शुरू करने के लिए स्वीकार करें।", 30, {540, 50}, {0, -110}, ui::color::Muted);

    auto* accept = ui::ButtonWidget(card, "AcceptBtn", "button_green", "स्वीकार करें", {420, 110}, {0, -205}, "", 44);

    auto* view = ui::ButtonWidget(panel, "ViewPolicyBtn", "", "गोपनीयता नीति पढ़ें", {480, 96}, {0, -430}, "", 34, ui::color::DeepTeal);
    // Zero alpha turns the button into a plain text link, while its Image component stays in
    // place.
    if (auto* img = view->gameObject()->GetComponent<eng::Image>()) img->color = eng::Color(1, 1, 1, 0);
    auto* underline = ui::Picture(view->gameObject(), "Underline", "", {300, 3}, {0, -24}, ui::color::DeepTeal);
    underline->raycastTarget = false;

    // The manager gets an object of its own outside the panel, so hiding the panel does not
    // deactivate the manager too.
    auto* managerObj = eng::GameObject::Create("PrivacyPolicyManager");
    auto* manager = managerObj->AddComponent<PrivacyPolicyManager>();
    manager->PrivacyPolicy = panel;
    manager->acceptPrivacy = accept;
    manager->viewPrivacyPolicy = view;
    // A "privacy-url" option replaces the address; without it the manager's default is used.
    manager->PrivacyURL = eng::App::Get().Option("privacy-url", PrivacyPolicyManager::kDefaultPrivacyURL);
}
