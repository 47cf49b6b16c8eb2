// A phone held sideways gets a card asking to turn it upright, over the whole view: the game
// neither shows nor takes a tap beneath it. A tablet either way up, and a phone upright, play.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TurnPhoneCard.h"
#include "MenuFixture.h"
#include "support/GameServices.h"

namespace {

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    ::pclose(p);
    return out;
}

bool HaveTesseract() { return std::system("tesseract --version > /dev/null 2>&1") == 0; }

std::string WithoutSpaces(std::string s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') out += c;
    return out;
}

struct Window {
    int w, h;
    bool card;
};

TEST(TurnPhoneCard, ShownOverTheWholeGameOnASidewaysPhoneOnlyAndTakesEveryTap) {
    for (const Window win : {Window{740, 360, true}, Window{915, 412, true}, Window{1024, 768, false}, Window{768, 1024, false},
                             Window{360, 740, false}}) {
        const std::string size = std::to_string(win.w) + "x" + std::to_string(win.h);
        SCOPED_TRACE(size);
        testsupport::TempDataDir tmp{"akshar-turn"};
        ASSERT_TRUE(tmp.ok());
        const std::string data = tmp.path + "/data", png = tmp.path + "/shot.png", script = tmp.path + "/s.txt";
        RunCommand("mkdir -p " + data);
        std::ofstream(data + "/settings.json") << R"({"PRIVACYPPSKEY": 0})" << "\n";
        std::ofstream(script) << "frames 13\nwait 0.5\nprint-view\nprint-objects TurnPhoneCard\nscreenshot " << png
                              << "\ntap PlayBtn\nwait 1\nprint-scene\nprint-objects directorys\nquit\n";
        const std::string out = RunCommand(std::string(AKSHAR_BIN) + " --headless --seed 1 --go-offline --window " + size +
                                           " --data-dir " + data + " --script " + script + " 2>/dev/null");
        std::istringstream in(out);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        int vw = 0, vh = 0;
        std::string card;
        bool directory = false, startMenu = false;
        for (const auto& l : lines) {
            if (vw == 0 && std::sscanf(l.c_str(), "%d %d", &vw, &vh) == 2 && l.find_first_not_of("0123456789 ") == std::string::npos) continue;
            if (l.rfind("TurnPhoneCard ", 0) == 0) card = l;
            if (l.rfind("directorys ", 0) == 0) directory = true;
            if (l == "StartMenu") startMenu = true;
        }
        ASSERT_TRUE(startMenu) << out;
        ASSERT_GT(vw, 0) << out;
        if (!win.card) {
            EXPECT_TRUE(card.empty()) << card;
            EXPECT_TRUE(directory) << "the play button opens the sections";
            continue;
        }
        // The whole view, the game's own play button not tappable through it.
        const std::string whole = "TurnPhoneCard 0 0 " + std::to_string(vw) + " " + std::to_string(vh) + " 0 ";
        EXPECT_EQ(card, whole + common::kTurnPhoneText) << out;
        EXPECT_FALSE(directory) << "a tap went through the card";
        if (HaveTesseract()) {
            std::string read;
            if (FILE* p = ::popen(("tesseract '" + png + "' - -l hin 2>/dev/null").c_str(), "r")) {
                std::array<char, 4096> buf{};
                while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) read.append(buf.data(), n);
                ::pclose(p);
            }
            const std::string flat = WithoutSpaces(read);
            EXPECT_NE(flat.find(WithoutSpaces("सीधा करें")), std::string::npos) << read;
            EXPECT_EQ(flat.find(WithoutSpaces("खेलें")), std::string::npos) << "the start menu shows through: " << read;
        }
    }
}

// In one run: the card comes when the phone turns on its side and goes when it turns back, and
// the screen beneath answers again.
class TurnPhoneCardTurns : public MenuFixture {
protected:
    void TearDown() override {
        eng::Screen::SetWindowSize(0, 0);  // back to the view's size for the tests after
        MenuFixture::TearDown();
    }
};

TEST_F(TurnPhoneCardTurns, ComesAndGoesWithTheWindow) {
    PutPackedContent();
    common::InstallTurnPhoneCard();
    Load("StartMenu");
    ASSERT_FALSE(Visible("TurnPhoneCard"));

    eng::Screen::SetWindowSize(740, 360);
    driver.Frames(2);
    ASSERT_TRUE(Visible("TurnPhoneCard"));
    ASSERT_TRUE(driver.Tap("PlayBtn"));
    driver.Frames(3);
    EXPECT_FALSE(Visible("directorys")) << "a tap went through the card";

    eng::Screen::SetWindowSize(360, 740);
    driver.Frames(2);
    EXPECT_FALSE(Visible("TurnPhoneCard"));
    ASSERT_TRUE(driver.Tap("PlayBtn"));
    driver.Frames(3);
    EXPECT_TRUE(Visible("directorys"));
}

TEST(TurnPhoneCard, SidewaysMeansWideAndShortAsOnlyAPhoneIs) {
    struct Case {
        int w, h;
        bool side;
    } cases[] = {{740, 360, true}, {915, 412, true}, {568, 320, true}, {932, 430, true}, {360, 740, false},
                 {1024, 768, false}, {768, 1024, false}, {1024, 600, false}, {1280, 720, false}, {450, 800, false}};
    for (const auto& c : cases) EXPECT_EQ(common::PhoneOnItsSide(c.w, c.h), c.side) << c.w << "x" << c.h;
}

}  // namespace
