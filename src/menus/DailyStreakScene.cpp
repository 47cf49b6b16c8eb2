// "DailyStreak": the current and best streak of आज की पहेली and a calendar of the last 30 days.
#include "common/MusicManager.h"
#include "common/StaticBehaviorsFeedback.h"
#include "common/Toast.h"
#include "common/Widgets.h"
#include "data/DailyPlay.h"
#include "data/DataManager.h"
#include "engine/Input.h"
#include "engine/Services.h"
#include "menus/DailyMenu.h"
#include "menus/MenuScenes.h"
#include "menus/ScreenScripts.h"

namespace {

using eng::GameObject;

// Thirty cells in six columns make five rows. The row count is not derived: the calendar's height
// (5 cells, 4 gaps) and its top offset (2 rows) are written out by hand, so a change here must be
// carried into them.
constexpr int kDays = 30, kColumns = 6;
constexpr float kCell = 84, kGap = 10;

// Before leaves the switch by break and shares the faint grey after it, which also covers a value
// outside the listed marks.
eng::Color MarkColor(daily::DayMark m) {
    switch (m) {
        case daily::DayMark::Solved: return ui::color::Green;
        case daily::DayMark::SolvedWithHints: return ui::color::Gold;
        case daily::DayMark::Missed: return ui::color::Alpha(ui::color::Red, 0.6f);
        case daily::DayMark::Today: return ui::color::Alpha(ui::color::Teal, 0.35f);
        case daily::DayMark::Before: break;
    }
    return ui::color::Alpha(ui::color::Muted, 0.2f);
}

// Back leaves for the start menu, as the back button does.
class StreakBack : public eng::Component {
public:
    void Update() override {
        if (eng::Input::GetKeyDown(eng::Key::Escape)) StaticBehaviors::LoadScene("StartMenu");
    }
};

// x is the swatch's centre. The label is 130 wide and centred 85 further right, so its left edge
// falls at x + 20, five units past the 30-unit swatch.
void Legend(GameObject* parent, float x, daily::DayMark m, const char* text) {
    auto* swatch = ui::Picture(parent, std::string("Legend_") + text, "", {30, 30}, {x, 0}, MarkColor(m));
    swatch->raycastTarget = false;
    ui::Label(parent, std::string("LegendText_") + text, text, 26, {130, 40}, {x + 85, 0}, ui::color::Ink, false,
              eng::TextAlign::MiddleLeft);
}

}  // namespace

// Reads the record once and builds the screen from that snapshot; nothing here refreshes the
// figures while the screen stays open.
void BuildDailyStreakScene() {
    daily::playingDay = daily::kNotPlaying;  // the round, if any, is over
    CreateMusicManager();
    auto* dm = Store();
    // Read once, so that the streak, the calendar and the choice of button agree even if midnight
    // passes during the build.
    const int today = daily::TodayLocal();
    // Stands in when there is no store, so the screen is still built. It is declared before the
    // reference below because that may bind to it.
    daily::DailyRecord none;
    const daily::DailyRecord& record = dm ? dm->daily : none;
    const int current = daily::CurrentStreak(record, today);
    const int best = daily::BestStreak(record);

    auto* canvas = ui::Canvas("DailyStreakCanvas");
    ui::Background(ui::Fill(canvas, "Background"), "bg_menu");
    auto* safe = ui::Fill(canvas, "SafeArea");
    safe->AddComponent<AutoResizePanel>();
    safe->AddComponent<StreakBack>();

    auto* bar = ui::Picture(safe, "TitleBar", "panel_dark", {720, 130}, {0, 0})->gameObject();
    // Anchors and pivot all sit at the top centre, so the bar hangs from the upper edge of the
    // safe area whatever the screen's height.
    bar->transform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    bar->transform()->pivot = {0.5f, 1};
    auto* back = ui::IconButton(bar, "StreakBackBtn", "icon_back", {96, 96}, {-300, 0});
    back->onClick += [] {
        MusicManager::Play("blup");
        StaticBehaviors::LoadScene("StartMenu");
    };
    ui::Label(bar, "Title", "आज की पहेली", 48, {440, 90}, {0, 2}, ui::color::Cream, true);

    auto* card = ui::Picture(safe, "Card", "panel", {640, 900}, {0, -50})->gameObject();
    ui::Label(card, "CurrentStreakText", "लगातार " + std::to_string(current) + " दिन", 60, {580, 90}, {0, 360}, ui::color::DeepTeal,
              true);
    ui::Label(card, "BestStreakText", "सबसे लंबा सिलसिला: " + std::to_string(best) + " दिन", 34, {580, 56}, {0, 285},
              ui::color::Ink);
    ui::Label(card, "CalendarTitle", "पिछले 30 दिन", 32, {580, 50}, {0, 225}, ui::color::Muted, true);

    const auto marks = daily::LastDays(record, today, kDays);
    auto* calendar = ui::Node(card, "Calendar", {kColumns * kCell + (kColumns - 1) * kGap, 5 * kCell + 4 * kGap}, {0, -35});
    // Centres of the first cell: left is -5 * 94 / 2 = -235 and top is 2 * 94 = 188, which puts
    // the grid evenly around the node's middle.
    const float left = -(kColumns - 1) * (kCell + kGap) * 0.5f, top = 2 * (kCell + kGap);
    for (int i = 0; i < kDays; ++i) {
        // Days are plain running numbers, so month ends need no care here: i = 0 is 29 days ago
        // and i = 29, the bottom right cell, is today. The marks are read with the same index and
        // must run oldest first.
        const int day = today - kDays + 1 + i;
        int y, m, d;
        daily::CivilFromDays(day, y, m, d);
        // Cells fill row by row. For i = 8, column 2 and row 1 give x = -235 + 188 = -47 and cy =
        // 188 - 94 = 94.
        const float x = left + static_cast<float>(i % kColumns) * (kCell + kGap);
        const float cy = top - static_cast<float>(i / kColumns) * (kCell + kGap);
        auto* cell = ui::Picture(calendar, "Day_" + daily::IsoDate(day), "", {kCell, kCell}, {x, cy}, MarkColor(marks[static_cast<std::size_t>(i)]));
        cell->raycastTarget = false;
        // White digits go on the green and red cells; the gold and the faint ones take dark ink.
        const bool light = marks[static_cast<std::size_t>(i)] == daily::DayMark::Solved || marks[static_cast<std::size_t>(i)] == daily::DayMark::Missed;
        ui::Label(cell->gameObject(), "Text", std::to_string(d), 32, {kCell, kCell}, {0, 2}, light ? eng::Color::White() : ui::color::Ink,
                  day == today);
    }

    auto* legend = ui::Node(card, "Legend", {580, 40}, {0, -290});
    Legend(legend, -260, daily::DayMark::Solved, "हल की");
    Legend(legend, -70, daily::DayMark::SolvedWithHints, "संकेत से");
    Legend(legend, 120, daily::DayMark::Missed, "छूटी");

    // A result for today means the riddle has been played, so the button shares it; otherwise the
    // same place offers the round.
    if (const daily::DayResult* result = daily::Find(record, today)) {
        // Composed now and captured by value: the tap comes after this function has returned, when
        // a reference to its locals would dangle.
        const std::string line = daily::ShareLine(*result, current);
        auto* share = ui::ButtonWidget(card, "StreakShareBtn", "button_teal", "नतीजा शेयर करें", {440, 100}, {0, -375}, "icon_share", 36);
        share->onClick += [line] {
            MusicManager::Play("blup");
            Toast::Show(daily::HandOverShareLine(line));
        };
    } else {
        auto* play = ui::ButtonWidget(card, "StreakPlayBtn", "button_orange", "आज की पहेली खेलें", {440, 100}, {0, -375}, "icon_play", 36);
        play->onClick += [] { menus::OpenDailyRiddle(); };
    }
}
