// "StartMenu": logo, coins, Play, settings, the sections directory and, when due, the prize wheel.
#include <algorithm>

#include "ads/Advertising.h"
#include "ads/AdsManager.h"
#include "data/DailyRiddle.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "menus/DailyMenu.h"
#include "menus/DailyRewardManager.h"
#include "menus/DialogLottery.h"
#include "menus/DirectoryPopup.h"
#include "menus/MainMenuManager.h"
#include "common/MusicManager.h"
#include "menus/ScreenScripts.h"
#include "menus/SettingController.h"
#include "puzzle/CoinAnimationManager.h"
#include "menus/MenuScenes.h"
#include "common/Widgets.h"

namespace {

using eng::GameObject;
using eng::Vec2;

// Grows the directory grid downwards when its rows need more room than the view shows, so a
// longer catalogue scrolls instead of spilling out of the panel.
class GridHeightFitter : public eng::Component {
public:
    // Lower limit for the grid's height: a catalogue with few rows keeps the grid this tall
    // instead of shrinking it to its tiles.
    float minHeight = 0;
    // Measures again on every late update, so tiles added or removed after the scene is built are
    // counted without anyone having to notify this component.
    void LateUpdate() override {
        auto* grid = GetComponent<eng::GridLayoutGroup>();
        if (!grid) return;
        // With a minimum of 990, rows needing 700 leave the height at 990, while rows needing 1400
        // raise it to 1400.
        float want = std::max(minHeight, grid->preferredHeight());
        auto* rt = rectTransform();
        // sizeDelta.y is the plain height here because the grid's two anchors coincide; on a
        // stretched rectangle it would be an offset from the parent's height. An unchanged value
        // is not written again.
        if (rt->sizeDelta.y != want) rt->sizeDelta.y = want;
    }
};

// Callers hang the whole dialog under the object returned, so switching that one object on or off
// shows or hides the dimming and the contents together.
GameObject* Backdrop(GameObject* parent, const std::string& name) {
    auto* go = ui::Fill(parent, name);
    ui::Background(go, "", ui::color::Dim);  // also swallows taps meant for the menu below
    return go;
}

// Builds a tile with empty texts and an empty thumbnail; it knows nothing of the section it will
// stand for. Whoever fills it in can reach the parts by the child names given here, so renaming a
// child means changing that code too.
GameObject* SectionTile(GameObject* parent) {
    auto* tile = ui::Node(parent, "SectionTile", {296, 330});
    auto* bg = ui::Background(tile, "section_card_0");
    auto* b = tile->AddComponent<eng::Button>();
    b->targetGraphic = bg;
    b->transition = eng::Button::Transition::Scale;

    // Works as a frame: the 184x164 cream picture lies behind a 172x152 thumbnail and shows as an
    // edge of 6 units on each side. No clipping component is added, so the thumbnail has to stay
    // within its own size.
    auto* mask = ui::Picture(tile, "MaskImage", "", {184, 164}, {0, 58}, ui::color::Cream)->gameObject();
    // The decoration is kept out of hit testing, so a tap on the picture reaches the tile's
    // background and with it the button. The same goes for the thumbnail, plate and lock below.
    mask->GetComponent<eng::Image>()->raycastTarget = false;
    auto* thumb = ui::Picture(mask, "Thumbnail", "", {172, 152}, {0, 0});
    thumb->preserveAspect = true;
    thumb->raycastTarget = false;

    // A cream plate under the texts keeps them readable on every card colour.
    auto* plate = ui::Picture(tile, "Plate", "", {256, 112}, {0, -98}, eng::Color(1.f, 0.965f, 0.9f, 0.95f));
    plate->raycastTarget = false;
    auto* title = ui::Label(tile, "Text1", "", 38, {244, 56}, {0, -74}, ui::color::Ink, true);
    title->bestFit = true;
    ui::Label(tile, "solvedText", "", 30, {240, 44}, {0, -124}, ui::color::Teal, true);
    auto* lock = ui::Picture(tile, "lockImage", "icon_lock", {120, 120}, {0, 56});
    lock->preserveAspect = true;
    lock->raycastTarget = false;
    // Shares its position with solvedText, so the two would print over each other; a tile should
    // have just one of them visible at a time.
    auto* lockText = ui::Label(tile, "lockText", "", 28, {256, 44}, {0, -124}, ui::color::Red, true);
    lockText->bestFit = true;
    return tile;
}

// Builds a row whose whole area is the button. The caption is 360 wide around -50 and so ends at
// 130, while the 72 wide picture around 190 starts at 154: a wider caption would run into the
// picture. Create further children after these two, since rows are read by child position.
GameObject* SettingRow(GameObject* parent, const std::string& name, const std::string& art, const std::string& stateIcon) {
    auto* row = ui::Node(parent, name, {500, 104});
    auto* bg = ui::Background(row, art);
    auto* b = row->AddComponent<eng::Button>();
    b->targetGraphic = bg;
    b->transition = eng::Button::Transition::Scale;
    // Child 0: the caption; child 1: the state picture.
    ui::Label(row, "Caption", "", 38, {360, 90}, {-50, 3}, eng::Color::White(), true, eng::TextAlign::MiddleLeft);
    auto* state = ui::Picture(row, "State", stateIcon, {72, 72}, {190, 2});
    state->preserveAspect = true;
    state->raycastTarget = false;
    return row;
}

// Builds the chapter screen hidden and hands it back through directoryOut. The title bar keeps a
// fixed height at the top, and the scrolling view below takes up whatever height the screen has
// left.
void BuildDirectory(GameObject* safe, GameObject*& directoryOut) {
    auto* dir = ui::Fill(safe, "directorys");
    dir->SetActive(false);
    ui::Background(dir, "bg_menu");

    // Held to the top edge, as the view below is: on a screen taller than 9:16 a centred bar
    // would slide down under the first row of tiles.
    auto* bar = ui::Picture(dir, "TitleBar", "panel_dark", {720, 130}, {0, 0})->gameObject();
    bar->transform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    // With the pivot on the top edge as well, a position of 0 lines up the bar's upper edge with
    // the panel's; a centred pivot would push half of the bar off the screen.
    bar->transform()->pivot = {0.5f, 1};
    auto* back = ui::IconButton(bar, "DirectoryBackBtn", "icon_back", {96, 96}, {-300, 0});
    back->onClick += [dir] {
        MusicManager::Play("blup");
        dir->SetActive(false);
    };
    ui::Label(bar, "Title", "अध्याय चुनें", 48, {440, 90}, {0, 2}, ui::color::Cream, true);

    // From under the title bar down to just above the banner ad (100 high), on any screen height,
    // so the last row scrolled to the end is not hidden under it.
    constexpr float kBelowTitle = 180, kAboveBanner = 110;
    auto* view = ui::Node(dir, "DirectoryView", {660, 0}, {0, 0});
    view->transform()->SetAnchors({0.5f, 0}, {0.5f, 1});
    // The view is anchored to the full height of its parent, so this is a difference and not a
    // size: on a parent 1280 high the view gets 1280 - 290 = 990.
    view->transform()->sizeDelta = {660, -(kBelowTitle + kAboveBanner)};
    // Shifts the centre to share out the 290 unevenly: (110 - 180) / 2 = -35 moves the view down,
    // which leaves 180 free above it and 110 below.
    view->transform()->anchoredPosition = {0, (kAboveBanner - kBelowTitle) / 2};
    auto* scroll = view->AddComponent<eng::ScrollRect>();
    view->AddComponent<eng::RectMask>();
    // Fully transparent, yet still there to receive touches, so a drag that begins in the gap
    // between two tiles can scroll the list too.
    ui::Background(view, "", eng::Color(1, 1, 1, 0));

    auto* grid = ui::Node(view, "Grid", {640, 1040});
    auto* grt = grid->transform();
    grt->anchorMin = {0.5f, 1};
    grt->anchorMax = {0.5f, 1};
    // Pinned by its top edge, so when GridHeightFitter adds height, the first row stays put and
    // the grid extends only at the bottom.
    grt->pivot = {0.5f, 1};
    grt->anchoredPosition = {0, -10};
    auto* layout = grid->AddComponent<eng::GridLayoutGroup>();
    // Must match the size SectionTile builds its contents for. Two cells take 592 of the grid's
    // 640, so there is no room for a third column.
    layout->cellSize = {296, 330};
    layout->childAlignment = eng::TextAlign::UpperCenter;
    auto* fitter = grid->AddComponent<GridHeightFitter>();
    fitter->minHeight = 990;  // the view's height at the reference size
    scroll->content = grt;

    auto* popup = grid->AddComponent<DirectoryPopup>();
    popup->startGridPanelSize = {640, 1040};
    // The list index equals the number in the art name, section_card_0 to section_card_11, so the
    // order of loading matters.
    for (int k = 0; k < 12; ++k) popup->SectionItemSprites.push_back(ui::Art("section_card_" + std::to_string(k)));
    // The popup gets its tiles through this function, which keeps their layout in this scene's
    // code.
    popup->sectionItem = [](GameObject* parent) { return SectionTile(parent); };
    directoryOut = dir;
}

// Builds the settings dialog hidden. The rows appear in the order of the SettingRow calls, because
// the vertical layout places children in sibling order.
GameObject* BuildSettings(GameObject* safe) {
    auto* panel = Backdrop(safe, "SettingsPanel");
    panel->SetActive(false);
    auto* card = ui::Picture(panel, "Card", "panel", {600, 940}, {0, 0})->gameObject();
    ui::Label(card, "Title", "सेटिंग्स", 52, {400, 80}, {0, 398}, ui::color::Ink, true);
    auto* close = ui::IconButton(card, "SettingsCloseBtn", "icon_close", {96, 96}, {262, 432}, "button_red");
    close->onClick += [panel] {
        MusicManager::Play("blup");
        panel->SetActive(false);
    };

    auto* rows = ui::Node(card, "Rows", {500, 650}, {0, 10});
    auto* v = rows->AddComponent<eng::VerticalLayoutGroup>();
    // At this spacing five visible rows need 5 * 104 + 4 * 26 = 624 of the 650 available; a sixth
    // would bring that to 754 and reach into the keyboard note below.
    v->spacing = SettingController::kRowSpacing;
    v->childAlignment = eng::TextAlign::UpperCenter;

    // Sits on the panel that is switched on and off, not on the card, so its OnEnable goes with
    // each opening of the dialog.
    auto* controller = panel->AddComponent<SettingController>();
    controller->sound_btn = SettingRow(rows, "SoundRow", "button_teal", "icon_sound_on");
    controller->vibrate_btn = SettingRow(rows, "VibrateRow", "button_teal", "icon_vibrate_on");
    controller->taptic_btn = SettingRow(rows, "TapticRow", "button_teal", "icon_vibrate_on");
    controller->read_btn = SettingRow(rows, "ReadAloudRow", "button_teal", "icon_solved");
    controller->large_btn = SettingRow(rows, "LargeTextRow", "button_teal", "icon_solved");
    controller->install_btn = SettingRow(rows, "InstallRow", "button_green", "icon_open");
    // This row and the privacy row start an action instead of switching a setting, so they get
    // their caption right here. The lookup relies on the child name used in SettingRow.
    if (auto* t = controller->install_btn->Find("Caption")->GetComponent<eng::Text>()) t->SetText("होम स्क्रीन पर जोड़ें");
    controller->install_btn->SetActive(false);  // shown where the browser offers it
    controller->privacy_btn = SettingRow(rows, "PrivacyRow", "button_orange", "icon_open");
    if (auto* t = controller->privacy_btn->Find("Caption")->GetComponent<eng::Text>()) t->SetText("गोपनीयता नीति");
    controller->sound_sprites = {ui::Art("icon_sound_off"), ui::Art("icon_sound_on")};
    controller->vibrate_sprites = {ui::Art("icon_vibrate_off"), ui::Art("icon_vibrate_on")};
    controller->toggle_sprites = {ui::Art("icon_close"), ui::Art("icon_solved")};

    // How typing works, under the rows.
    auto* keys = ui::Label(card, "KeyboardNote",
                           "कीबोर्ड: उत्तर हिंदी में या रोमन में (ghar, kha, aa) टाइप करें; Space चुनता है, "
                           "Backspace अक्षर लौटाता है",
                           28, {540, 110}, {0, -380}, ui::color::Muted);
    keys->wrap = true;
    // The note starts at size 28 and may shrink to 20 to stay inside its 540x110 box; a longer
    // text needs a bigger box, not a smaller font.
    keys->bestFit = true;
    keys->minFontSize = 20;
    return panel;
}

// Builds the prize dialog hidden and passes its parts to DialogLottery, which runs it. The fields
// are filled in at the end, once the objects they point to exist.
GameObject* BuildWheel(GameObject* safe) {
    auto* dialog = Backdrop(safe, "WheelDialog");
    dialog->SetActive(false);
    auto* card = ui::Picture(dialog, "Card", "panel", {660, 1080}, {0, -10})->gameObject();
    ui::Label(card, "Title", "आज का इनाम", 54, {480, 80}, {0, 465}, ui::color::Ink, true);
    ui::Label(card, "Subtitle", "पहिया घुमाएँ और सिक्के जीतें", 30, {520, 50}, {0, 405}, ui::color::Muted);

    auto* pill = ui::Node(card, "MoneyCounter", {220, 72}, {0, 335});
    ui::Background(pill, "button_teal");
    auto* coin = ui::Picture(pill, "MoneyCoin", "coin", {64, 64}, {-74, 0});
    coin->preserveAspect = true;
    coin->raycastTarget = false;
    auto* money = ui::Label(pill, "MoneyText", "0", 36, {130, 64}, {30, 2}, ui::color::Cream, true);

    // Blank sectors: the dialog paints the configured prizes on them.
    auto* wheel = ui::Picture(card, "Wheel", "wheel_blank", {560, 560}, {0, -10});
    wheel->preserveAspect = true;
    wheel->raycastTarget = false;
    // The wheel's upper rim is at -10 + 280 = 270. The pointer, 88 high around 262, reaches from
    // 218 to 306 and so overlaps the rim; move or resize both together.
    auto* pointer = ui::Picture(card, "WheelPointer", "wheel_pointer", {66, 88}, {0, 262});
    pointer->preserveAspect = true;
    pointer->raycastTarget = false;

    auto* spinHolder = ui::Node(card, "SpinHolder", {380, 116}, {0, -385});
    ui::ButtonWidget(spinHolder, "SpinBtn", "button_orange", "घुमाएँ", {380, 116}, {0, 0}, "icon_wheel", 46);
    // Takes the same place as the spin button's holder. Both are left active here, and
    // DialogLottery receives the two holders so that it can show one in place of the other.
    auto* adHolder = ui::Node(card, "AdSpinHolder", {440, 116}, {0, -385});
    ui::ButtonWidget(adHolder, "AdSpinBtn", "button_green", "एक और घुमाव", {440, 116}, {0, 0}, "icon_video", 40);

    auto* close = ui::IconButton(card, "WheelCloseBtn", "icon_close", {96, 96}, {292, 502}, "button_red");
    close->onClick += [dialog] {
        MusicManager::Play("blup");
        dialog->SetActive(false);
    };

    auto* lottery = dialog->AddComponent<DialogLottery>();
    lottery->btn_spin = spinHolder;
    lottery->btn_ad_another_spin = adHolder;
    lottery->lottery = wheel->gameObject();
    lottery->ArrowTrans = pointer->gameObject()->transform();
    lottery->moneyImgTrans = coin->gameObject()->transform();
    lottery->moneyText = money;
    lottery->closeBtn = close->gameObject();
    return dialog;
}

}  // namespace

// Creates the managers first, because the buttons and scripts made afterwards call on them. The
// canvas is then filled from back to front, and the menu scripts come last since they keep
// pointers to the finished panels.
void BuildStartMenuScene() {
    daily::playingDay = daily::kNotPlaying;  // back from today's riddle, or never in one
    CreateDataManager();
    CreateCoinAnimationManager();
    CreateMusicManager();
    CreateAdvertising();
    CreateAdsManager();

    auto* canvas = ui::Canvas("StartMenuCanvas");
    auto* bg = ui::Fill(canvas, "Background");
    ui::Background(bg, "bg_menu");
    auto* safe = ui::Fill(canvas, "SafeArea");
    safe->AddComponent<AutoResizePanel>();

    // The coins and the settings button along the top edge, where the other screens keep
    // their bars; the rest stays centred.
    auto* topRow = ui::Node(safe, "TopRow", {720, 130});
    topRow->transform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    topRow->transform()->pivot = {0.5f, 1};
    auto* coinLabel = ui::CoinCounter(topRow, {-220, 0}, {230, 78});
    auto* settingsBtn = ui::IconButton(topRow, "SettingsBtn", "icon_settings", {100, 100}, {290, 0});

    auto* logo = ui::Picture(safe, "Logo", "logo", {600, 240}, {0, 300});
    logo->preserveAspect = true;
    logo->raycastTarget = false;
    auto* plate = ui::Picture(safe, "TaglinePlate", "", {470, 84}, {0, 128}, eng::Color(1.f, 0.965f, 0.9f, 0.92f));
    plate->raycastTarget = false;
    ui::Label(plate->gameObject(), "Tagline", "हिंदी शब्द पहेलियाँ", 42, {440, 80}, {0, 2}, ui::color::Ink, true);

    auto* play = ui::ButtonWidget(safe, "PlayBtn", "button_green", "खेलें", {400, 140}, {0, -120}, "icon_play", 60);
    ui::Label(safe, "Hint", "पहेली पढ़ें, अक्षर चुनें, उत्तर बनाएँ", 32, {640, 50}, {0, -255}, ui::color::Ink, true);

    // आज की पहेली: a small mark in its corner until today's riddle is solved.
    auto* dailyBtn = ui::ButtonWidget(safe, "DailyBtn", "button_orange", "आज की पहेली", {400, 116}, {0, -365}, "icon_open", 46);
    // The button's corner is at (200, 58). A 34 wide mark centred on (186, 46) therefore sticks
    // out by 3 to the right and 5 at the top, like a badge.
    auto* dailyMark = ui::Picture(dailyBtn->gameObject(), "DailyMark", "", {34, 34}, {186, 46}, ui::color::Red)->gameObject();
    dailyMark->GetComponent<eng::Image>()->raycastTarget = false;
    auto* dailyState = dailyBtn->gameObject()->AddComponent<DailyButton>();
    dailyState->mark = dailyMark;
    // A child of the safe area and not of the button, so it is placed in screen terms: its top
    // edge at -428 lies just under the button's lower edge at -423.
    dailyState->streakText = ui::Label(safe, "DailyStreakText", "", 30, {400, 44}, {0, -450}, ui::color::Ink, true);
    dailyBtn->onClick += [] { menus::OpenDailyRiddle(); };

    GameObject* directory = nullptr;
    // The three panels are added after the menu's own buttons, and later siblings are drawn on
    // top: an open panel covers the menu, and the wheel would cover the other two.
    BuildDirectory(safe, directory);
    auto* settings = BuildSettings(safe);
    auto* wheel = BuildWheel(safe);

    settingsBtn->onClick += [settings] {
        MusicManager::Play("blup");
        settings->SetActive(true);
    };

    auto* managerObj = GameObject::Create("MainMenuManager");
    auto* menu = managerObj->AddComponent<MainMenuManager>();
    menu->directorys = directory;
    menu->coinText = coinLabel;
    menu->settingsPanel = settings;
    // The path is made of the object names given in BuildSettings. Renaming the card or the button
    // there leaves nothing to call GetComponent on here; the wheel's close button below depends on
    // BuildWheel in the same way.
    menu->settingsClose = settings->Find("Card/SettingsCloseBtn")->GetComponent<eng::Button>();
    menu->wheelPanel = wheel;
    menu->wheelClose = wheel->Find("Card/WheelCloseBtn")->GetComponent<eng::Button>();
    play->onClick += [menu] { menu->PlayHandler(); };

    auto* rewardObj = GameObject::Create("DailyRewardManager");
    auto* reward = rewardObj->AddComponent<DailyRewardManager>();
    // The same dialog object that MainMenuManager holds as wheelPanel, so both scripts see and
    // change one active state.
    reward->dailyRewardUI = wheel;
}
