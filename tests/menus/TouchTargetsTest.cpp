// Every screen as a 360-wide phone shows it, measured through the game binary's script language:
// what a finger taps must be at least 48 CSS px across its smaller side, and what a player reads at
// least 14 CSS px, in a view 720 units wide (one CSS px is two units at 360).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameServices.h"

namespace {

constexpr float kViewUnits = 720;
constexpr float kMinTouch = 96;  // 48 CSS px at 360 wide
constexpr float kMinText = 28;   // 14 CSS px at 360 wide

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    ::pclose(p);
    return out;
}

struct ObjectLine {
    std::string name;
    float x = 0, y = 0, w = 0, h = 0;
    bool interactable = false;
    std::string labels;
};
struct TextLine {
    std::string name;
    float size = 0;
    std::string text;
};
struct Screen {
    std::vector<ObjectLine> objects;
    std::vector<TextLine> texts;
};

// The screens of one run, keyed by step name; each step's screenshot line starts its block.
struct Tour {
    float viewW = 0, viewH = 0;
    std::map<std::string, Screen> screens;
    std::string raw;
};

// Each step is "NAME: commands"; after the commands the screen is measured.
Tour Play(const std::string& window, const std::string& settingsJson, const std::vector<std::pair<std::string, std::string>>& steps) {
    Tour tour;
    testsupport::TempDataDir tmp{"akshar-touch"};
    if (!tmp.ok()) return tour;
    const std::string data = tmp.path + "/data";
    RunCommand("mkdir -p " + data);
    if (!settingsJson.empty()) std::ofstream(data + "/settings.json") << settingsJson << "\n";
    const std::string script = tmp.path + "/tour.txt";
    {
        std::ofstream f(script);
        f << "frames 3\nprint-view\n";
        for (auto& [name, cmds] : steps)
            f << cmds << "\nscreenshot " << tmp.path << "/" << name << ".png\nprint-objects\nprint-texts\n";
        f << "quit\n";
    }
    tour.raw = RunCommand(std::string(AKSHAR_BIN) + " --headless --seed 1 --go-offline --window " + window + " --data-dir " + data +
                          " --script " + script + " 2>/dev/null");
    std::istringstream in(tour.raw);
    std::string line, current;
    std::size_t next = 0;
    bool sawView = false;
    while (std::getline(in, line)) {
        if (!sawView && std::sscanf(line.c_str(), "%f %f", &tour.viewW, &tour.viewH) == 2 &&
            line.find_first_not_of("0123456789 ") == std::string::npos) {
            sawView = true;
            continue;
        }
        if (line.rfind("screenshot ", 0) == 0) {
            if (next < steps.size()) current = steps[next++].first;
            tour.screens[current];
            continue;
        }
        if (current.empty()) continue;
        std::istringstream ls(line);
        std::string name;
        ls >> name;
        std::vector<std::string> words;
        for (std::string w; ls >> w;) words.push_back(w);
        auto number = [](const std::string& s) { return !s.empty() && s.find_first_not_of("-0123456789") == std::string::npos; };
        if (words.size() >= 5 && number(words[0]) && number(words[1]) && number(words[2]) && number(words[3]) &&
            (words[4] == "0" || words[4] == "1")) {
            ObjectLine o{name, std::stof(words[0]), std::stof(words[1]), std::stof(words[2]), std::stof(words[3]), words[4] == "1", ""};
            for (std::size_t i = 5; i < words.size(); ++i) o.labels += (i > 5 ? " " : "") + words[i];
            tour.screens[current].objects.push_back(o);
        } else if (!words.empty() && number(words[0])) {
            TextLine t{name, std::stof(words[0]), ""};
            for (std::size_t i = 1; i < words.size(); ++i) t.text += (i > 1 ? " " : "") + words[i];
            tour.screens[current].texts.push_back(t);
        }
    }
    return tour;
}

bool InView(const ObjectLine& o, const Tour& t) {
    return o.x + o.w > 0 && o.y + o.h > 0 && o.x < t.viewW && o.y < t.viewH;
}

// Every screen a player meets, played as scripts/screenshots plays it.
struct Tours {
    Tour consent, play, wheel;
};
const Tours& AllScreens() {
    static const Tours tours = [] {
        Tours t;
        t.consent = Play("360x740", "", {{"consent", "wait 0.6"}});
        t.play = Play("360x740", R"({"PRIVACYPPSKEY": 0})",
                      {{"start menu", "frames 10\nwait 0.5"},
                       {"settings", "tap SettingsBtn\nwait 0.6"},
                       {"sections", "tap SettingsCloseBtn\nwait 0.5\ntap PlayBtn\nwait 0.8"},
                       {"level list", "tap Section_0\nwait 0.8"},
                       {"riddle", "tap Row_0\nwait 2"},
                       {"ask a friend", "wait 21"},  // slides in after 20 s on a riddle
                       {"hint popup", "tap HintReveal\nwait 0.6"},
                       {"earn-coins popup", "tap CloseBtn\nwait 0.5\ntap EarnCoinsBtn\nwait 0.6"},
                       {"ad with its skip", "tap WatchAdBtn\nwait 2"},
                       {"level complete", "wait 4\ntap CloseAdBtn\nwait 3\ntap Field_0\ntap-text ता\ntap-text ला\nwait 2.5"},
                       {"solved panel", "wait 1\ntap ContinueBtn\nwait 1.5\ntap BackBtn\nwait 1\ntap Row_0\nwait 1.5"}});
        t.wheel = Play("360x740", R"({"PRIVACYPPSKEY": 0, "Daily_Reward_Time": "", "DailyReward_Key": 1})",
                       {{"wheel", "frames 10\nwait 1"}});
        return t;
    }();
    return tours;
}

struct Expect {
    const Tour& (*tour)();
    const char* screen;
    const char* mustShow;  // a button that proves the script reached the screen
};
const Tour& ConsentTour() { return AllScreens().consent; }
const Tour& PlayTour() { return AllScreens().play; }
const Tour& WheelTour() { return AllScreens().wheel; }
const Expect kScreens[] = {
    {ConsentTour, "consent", "AcceptBtn"},
    {PlayTour, "start menu", "PlayBtn"},
    {PlayTour, "settings", "SettingsCloseBtn"},
    {PlayTour, "sections", "Section_0"},
    {PlayTour, "level list", "Row_0"},
    {PlayTour, "riddle", "ShuffleBtn"},
    {PlayTour, "ask a friend", "AskFriendBtn"},
    {PlayTour, "hint popup", "CloseBtn"},
    {PlayTour, "earn-coins popup", "WatchAdBtn"},
    {PlayTour, "ad with its skip", "SkipAdBtn"},
    {PlayTour, "level complete", "ContinueBtn"},
    {PlayTour, "solved panel", "SolvedCloseBtn"},
    {WheelTour, "wheel", "WheelCloseBtn"},
};

TEST(TouchTargets, EveryControlOnEveryScreenIsAFingerWideOnA360Phone) {
    for (const auto& e : kScreens) {
        SCOPED_TRACE(e.screen);
        const Tour& t = e.tour();
        ASSERT_EQ(t.viewW, 360) << t.raw;
        const float units = kViewUnits / t.viewW;
        ASSERT_TRUE(t.screens.count(e.screen)) << t.raw;
        const Screen& s = t.screens.at(e.screen);
        bool reached = false;
        for (const auto& o : s.objects) {
            if (o.name == e.mustShow && o.interactable && InView(o, t)) reached = true;
            if (!o.interactable || !InView(o, t)) continue;  // slid out of the view: nothing to tap
            EXPECT_GE(std::min(o.w, o.h) * units, kMinTouch)
                << o.name << " is " << o.w << " x " << o.h << " px (" << o.labels << ")";
        }
        EXPECT_TRUE(reached) << e.mustShow << " is not on the screen";
    }
}

TEST(TouchTargets, EveryTextOnEveryScreenReadsAtFourteenCssPixelsOrMore) {
    for (const auto& e : kScreens) {
        SCOPED_TRACE(e.screen);
        const Tour& t = e.tour();
        ASSERT_EQ(t.viewW, 360) << t.raw;
        const float units = kViewUnits / t.viewW;
        ASSERT_TRUE(t.screens.count(e.screen)) << t.raw;
        const Screen& s = t.screens.at(e.screen);
        EXPECT_FALSE(s.texts.empty());
        for (const auto& x : s.texts)
            EXPECT_GE(x.size * units, kMinText) << x.name << " \"" << x.text << "\" is drawn at " << x.size << " px";
    }
}

}  // namespace
