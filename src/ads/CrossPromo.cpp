#include "ads/CrossPromo.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/UI.h"
#include "common/Widgets.h"

namespace CrossPromo {

namespace {

constexpr const char* kLastShownKey = "CrossPromo_LastShown";  // UTC seconds, as text
constexpr const char* kDayKey = "CrossPromo_Day";              // local day number of the count below
constexpr const char* kDayCountKey = "CrossPromo_DayCount";    // times shown on that day
constexpr long long kMinGapSeconds = 10 * 60;
constexpr int kMaxPerDay = 3;
constexpr int kSortOrder = 950;  // above the game and the banner, below a full-screen ad
constexpr const char* kImageName = "section_card_0";
constexpr const char* kDefaultPromoUrl = "https://akshar.games/";

std::function<void(bool, std::string)> gClosed;
eng::Weak<eng::GameObject> gPopup;
bool gInitialized = false;

long long NowSeconds() {
    auto* clock = eng::Services::Get().clock;
    return clock ? clock->NowUtcSeconds() : 0;
}

int LocalDay(long long utc) {
    auto* clock = eng::Services::Get().clock;
    long long offset = clock ? clock->UtcOffsetSeconds(utc) : 0;
    long long local = utc + offset;
    return static_cast<int>(local >= 0 ? local / 86400 : (local - 86399) / 86400);
}

int ShownToday(eng::ISettingsStore& s, long long now) {
    return s.GetInt(kDayKey, -1) == LocalDay(now) ? s.GetInt(kDayCountKey, 0) : 0;
}

void RecordShown() {
    auto* s = eng::Services::Get().settings;
    if (!s) return;
    long long now = NowSeconds();
    int today = ShownToday(*s, now);
    s->SetString(kLastShownKey, std::to_string(now));
    s->SetInt(kDayKey, LocalDay(now));
    s->SetInt(kDayCountKey, today + 1);
    s->Save();
}

std::string PromoUrl() {
    std::string url = eng::App::Get().Option("promo-url");
    return url.empty() ? kDefaultPromoUrl : url;
}

// The picture on the card, drawn from the game's own art: the logo over a riddle half spelt,
// its answer slots and letter tiles as the puzzle screen shows them. Taps go to the card.
void DrawPicture(eng::GameObject* card) {
    auto* back = ui::Picture(card, "Scene", "panel_dark", {476, 476}, {0, 0});
    back->raycastTarget = false;
    auto* logo = ui::Picture(card, "Logo", "logo", {400, 160}, {0, 140});
    logo->preserveAspect = true;
    logo->raycastTarget = false;
    const char* answer[] = {"प", "हे", ""};
    for (int i = 0; i < 3; ++i) {
        auto* slot = ui::Picture(card, "Slot_" + std::to_string(i), "slot", {92, 100}, {-105.f + 105.f * i, 12});
        slot->raycastTarget = false;
        if (*answer[i]) ui::FitLabel(slot->gameObject(), "Text", answer[i], 48, {80, 80}, {0, 4}, ui::color::Cream, true);
    }
    const char* tiles[] = {"क", "ली", "म", "र"};
    for (int i = 0; i < 4; ++i) {
        auto* tile = ui::Picture(card, "Tile_" + std::to_string(i), "tile", {92, 92}, {-159.f + 106.f * i, -112});
        tile->raycastTarget = false;
        ui::FitLabel(tile->gameObject(), "Text", tiles[i], 46, {76, 76}, {0, 6}, ui::color::Ink, true);
    }
    ui::FitLabel(card, "Caption", "रोज़ नई पहेलियाँ", 32, {440, 48}, {0, -190}, ui::color::Cream, true);
}

}  // namespace

void Initialize() { gInitialized = true; }

bool IsConditionsMet() {
    auto* s = eng::Services::Get().settings;
    if (!s || IsShowing()) return false;
    long long now = NowSeconds();
    long long last = 0;
    std::string text = s->GetString(kLastShownKey, "");
    bool hasLast = false;
    if (!text.empty()) {
        try {
            last = std::stoll(text);
            hasLast = true;
        } catch (...) {
            hasLast = false;  // an unreadable stamp counts as never shown
        }
    }
    // A clock set back leaves now < last: treat as recent rather than showing again.
    if (hasLast && now - last < kMinGapSeconds) return false;
    return ShownToday(*s, now) < kMaxPerDay;
}

void SetClosedCallback(std::function<void(bool imageClicked, std::string imageName)> cb) { gClosed = std::move(cb); }

bool IsShowing() {
    auto* go = gPopup.get();
    return go && !go->destroyed();
}

void Display() {
    if (IsShowing()) return;
    if (!gInitialized) Initialize();
    RecordShown();

    auto* root = ui::Canvas("CrossPromoCanvas", kSortOrder);
    eng::GameObject::DontDestroyOnLoad(root);

    auto* dim = ui::Picture(root, "Backdrop", "", {720, 1280}, {0, 0}, eng::Color(0, 0, 0, 0.6f));
    dim->rectTransform()->Stretch();
    auto* panel = ui::Picture(root, "Panel", "panel", {620, 900}, {0, 0});
    ui::FitLabel(panel->gameObject(), "Title", "नई पहेलियाँ आपका इंतज़ार कर रही हैं!", 40, {560, 70}, {0, 350}, ui::color::Ink, true);
    auto* image = ui::Picture(panel->gameObject(), "PromoImage", kImageName, {520, 520}, {0, 40});
    DrawPicture(image->gameObject());
    ui::Clickable(image)->onClick.Subscribe([]() {
        if (auto* browser = eng::Services::Get().browser) browser->Open(PromoUrl());
        Close(true);
    });
    auto* play = ui::Picture(panel->gameObject(), "PromoPlayBtn", "button_green", {360, 96}, {0, -330});
    ui::FitLabel(play->gameObject(), "Text", "अभी खेलें", 40, {320, 80}, {0, 0}, eng::Color::White(), true);
    ui::Clickable(play)->onClick.Subscribe([]() {
        if (auto* browser = eng::Services::Get().browser) browser->Open(PromoUrl());
        Close(true);
    });
    // The white cross on a red button, as the settings and wheel panels close: a bare white
    // cross vanishes on the cream card.
    auto* close = ui::Picture(panel->gameObject(), "PromoCloseBtn", "button_red", {84, 84}, {276, 436});
    auto* cross = ui::Picture(close->gameObject(), "Icon", "icon_close", {58, 58}, {0, 0});
    cross->preserveAspect = true;
    cross->raycastTarget = false;
    ui::Clickable(close)->onClick.Subscribe([]() { Close(false); });
    gPopup = eng::Weak<eng::GameObject>(root);
}

void Close(bool imageClicked) {
    auto* go = gPopup.get();
    if (!go || go->destroyed()) return;
    eng::GameObject::Destroy(go);
    gPopup = {};
    if (gClosed) {
        auto cb = gClosed;  // the callback may set a new one
        cb(imageClicked, kImageName);
    }
}

}  // namespace CrossPromo
