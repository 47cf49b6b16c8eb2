// The puzzle screen rendered for real (headless software renderer) and read back by OCR: the
// question must be legible Devanagari, in play and on the level-complete panel. With
// AKSHAR_DOCS_DIR set, the pictures are also kept there (docs/game-riddle.png ...).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "common/Toast.h"
#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/TestDriver.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/UIManager.h"
#include "RenderedPuzzleFixture.h"

using namespace puzzletest;

namespace {


// The packed catalogue's first section, its first riddle chosen, in a phone-sized view.
class RenderedGameTest : public RenderedPuzzleTest {
protected:
    void SetUp() override {
        Window win{540, 960};
        // AKSHAR_SHOT_SIZE=WxH renders another phone shape (a tall one, say) for a look.
        if (const char* size = std::getenv("AKSHAR_SHOT_SIZE")) std::sscanf(size, "%dx%d", &win.w, &win.h);
        Start(win);
        if (HasFatalFailure()) return;
        section_ = store_->SectionsData->begin()->first;
        Choose(section_, 0);
    }
    // Most of the question's words are read back.
    static void ExpectQuestionReadable(const std::string& text, const std::string& question) {
        EXPECT_GE(ReadBack(text, question), 0.5) << "read back: " << text;
    }

    // The first riddle, solved earlier: the screen opens on its solved panel.
    void OpenSolvedFirstRiddle() {
        store_->GetData(section_);
        (*store_->savedData.find(section_))->solvedLevels = {0};
        eng::World::Get().LoadSceneImmediate("GameScene");
        driver_.Wait(1.0f);
    }

    std::string section_;
};

}  // namespace

TEST_F(RenderedGameTest, TheRiddleAndTheCompletePanelShowLegibleQuestionText) {
    eng::World::Get().LoadSceneImmediate("GameScene");
    driver_.Wait(1.5f);
    auto* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    const std::string question = ui->taskText->text();
    ASSERT_FALSE(question.empty());

    // One letter in place, as a player mid-way would have it.
    const auto answer = LevelManager::rightAnswerList;
    auto tap = [&](const std::string& unit) {
        for (auto* l : ui->letterList)
            if (l->interactable() && l->textField->text() == unit) {
                ASSERT_TRUE(driver_.Tap(l->gameObject()));
                driver_.Frames(2);
                return;
            }
        FAIL() << "no tile " << unit;
    };
    tap(answer[0]);
    driver_.Wait(0.5f);
    const std::string riddlePng = dir_ + "/game-riddle.png";
    ASSERT_TRUE(driver_.Screenshot(riddlePng));
    Keep(riddlePng, "game-riddle.png");
    // Read back from the card it is shown on: on the whole page tesseract's layout guess may
    // skip a block of text a player reads at a glance.
    const std::string riddleCrop = dir_ + "/riddle-card.ppm";
    ASSERT_TRUE(SaveCrop(ui->taskText->gameObject()->parent(), riddleCrop));

    for (size_t i = 1; i < answer.size(); ++i)
        if (answer[i] != " ") tap(answer[i]);
    // After the coins have landed in the counter.
    driver_.Wait(3.4f);
    ASSERT_TRUE(ui->levelCompletePanel->activeInHierarchy());
    const std::string completePng = dir_ + "/game-complete.png";
    ASSERT_TRUE(driver_.Screenshot(completePng));
    Keep(completePng, "game-complete.png");
    const std::string completeCrop = dir_ + "/complete-question.ppm";
    ASSERT_TRUE(SaveCrop(ui->levelCompletePanel->Find("Card/Question"), completeCrop));

    // The share button keeps a picture of the panel in the data folder.
    ASSERT_TRUE(driver_.Tap("ShareBtn"));
    driver_.Frames(3);
    bool saved = false;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir_ + "/shares", ec)) saved |= e.path().extension() == ".png";
    EXPECT_TRUE(saved);

    if (!HaveTesseract()) GTEST_SKIP() << "tesseract is not installed";
    ExpectQuestionReadable(Ocr(riddleCrop), question);
    ExpectQuestionReadable(Ocr(completeCrop), question);
}

TEST_F(RenderedGameTest, HintPopupAndSolvedPanelRender) {
    eng::World::Get().LoadSceneImmediate("GameScene");
    driver_.Wait(1.0f);
    ASSERT_TRUE(driver_.Tap("HintSolve"));
    driver_.Wait(0.5f);
    const std::string hintPng = dir_ + "/game-hint.png";
    ASSERT_TRUE(driver_.Screenshot(hintPng));
    Keep(hintPng, "game-hint.png");
    ASSERT_TRUE(driver_.Tap("CloseBtn"));
    driver_.Frames(2);

    // The riddle solved earlier: the solved panel with the answer masked, and its share picture.
    OpenSolvedFirstRiddle();
    const std::string solvedPng = dir_ + "/game-solved.png";
    ASSERT_TRUE(driver_.Screenshot(solvedPng));
    Keep(solvedPng, "game-solved.png");
    ASSERT_TRUE(driver_.Tap("SolvedShareBtn"));
    driver_.Frames(3);
    // The player is told where the picture went.
    ASSERT_NE(Toast::Current(), nullptr) << "no confirmation on screen";
    const std::string told = Toast::Current()->text(), where = Toast::Current()->detail();
    const std::string toastPng = dir_ + "/toast.png";
    ASSERT_TRUE(driver_.Screenshot(toastPng));
    const std::string toastCrop = dir_ + "/toast.ppm";
    ASSERT_TRUE(SaveCrop(Toast::Current()->gameObject()->Find("Pill"), toastCrop));
    driver_.Wait(3.0f);
    EXPECT_EQ(Toast::Current(), nullptr) << "the confirmation goes by itself";
    // Sharing the same riddle again replaces its picture.
    ASSERT_TRUE(driver_.Tap("SolvedShareBtn"));
    driver_.Frames(3);
    int pictures = 0;
    std::error_code ec;
    std::string path;
    for (auto& e : std::filesystem::directory_iterator(dir_ + "/shares", ec)) {
        ++pictures;
        path = e.path().string();
        EXPECT_EQ(e.path().parent_path(), std::filesystem::path(dir_ + "/shares"));
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(eng::Log::Count("share picture saved: " + path), 2);
    EXPECT_EQ(told, "तस्वीर सहेजी गई");
    EXPECT_EQ(where, path);

    if (!HaveTesseract()) GTEST_SKIP() << "tesseract is not installed";
    const std::string read = Ocr(toastCrop);
    EXPECT_NE(read.find("तस्वीर सहेजी गई"), std::string::npos) << "read back: " << read;
}

TEST_F(RenderedGameTest, AskAFriendButtonSlidesInAndSavesWhatThePlayerSees) {
    eng::World::Get().LoadSceneImmediate("GameScene");
    auto* btn = eng::Driver::Find("AskFriendBtn");
    ASSERT_NE(btn, nullptr);
    const float parked = btn->transform()->anchoredPosition.x;
    driver_.Wait(19.5f);
    EXPECT_FLOAT_EQ(btn->transform()->anchoredPosition.x, parked) << "waits its repeat time off screen";
    driver_.Wait(1.5f);
    EXPECT_NEAR(btn->transform()->anchoredPosition.x, 0.f, 0.5f);
    const std::string png = dir_ + "/game-askfriend.png";
    ASSERT_TRUE(driver_.Screenshot(png));
    Keep(png, "game-askfriend.png");
    ASSERT_TRUE(driver_.Tap("AskFriendBtn"));
    driver_.Wait(1.0f);
    EXPECT_NEAR(btn->transform()->anchoredPosition.x, parked, 0.5f) << "a press sends it away";
    ASSERT_NE(Toast::Current(), nullptr);
    EXPECT_EQ(Toast::Current()->text(), "तस्वीर सहेजी गई");
    EXPECT_EQ(Toast::Current()->detail(), dir_ + "/shares/ask-a-friend-" + section_ + "-1.png");
    // It comes back later; a second press keeps one picture of this riddle.
    driver_.Wait(21.0f);
    ASSERT_TRUE(driver_.Tap("AskFriendBtn"));
    driver_.Wait(1.0f);
    int pictures = 0;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir_ + "/shares", ec)) pictures += e.path().extension() == ".png";
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(eng::Log::Count("share picture saved: " + dir_ + "/shares/ask-a-friend-" + section_ + "-1.png"), 2);
}

namespace {
// A screenshot to `png`, then the frame on screen and where the object `name` is drawn on it;
// nullopt (and a failure) when either is missing.
std::optional<std::pair<Frame, eng::Rect>> Shoot(eng::Driver& driver, const std::string& png, const std::string& name) {
    EXPECT_TRUE(driver.Screenshot(png));
    Frame f;
    EXPECT_TRUE(f.Read());
    auto* go = eng::Driver::Find(name);
    EXPECT_NE(go, nullptr) << name;
    if (!go || f.px.empty()) return std::nullopt;
    return std::pair{std::move(f), OnScreen(go)};
}

// How colourful an object is drawn on the frame on screen: the spread between the strongest
// and the weakest channel of the mean colour inside its rectangle (0 for grey).
float ColourfulnessOf(eng::Driver& driver, const std::string& png, const std::string& name) {
    const auto shot = Shoot(driver, png, name);
    if (!shot) return 0;
    const Mean m = MeanColour(shot->first, shot->second);
    return static_cast<float>(std::max({m.r, m.g, m.b}) - std::min({m.r, m.g, m.b}));
}

// How much of an object stands out from the card beside it on the frame on screen: the share
// of the pixels in its rectangle far (over 100 in RGB) from the colour of a strip of the card
// just to its left.
float StandsOut(eng::Driver& driver, const std::string& png, const std::string& name) {
    const auto shot = Shoot(driver, png, name);
    if (!shot) return 0;
    const auto& [f, r] = *shot;
    const int x0 = std::max(8, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(f.w, static_cast<int>(r.xMax())), y1 = std::min(f.h, static_cast<int>(r.yMax()));
    auto rgb = [&](int x, int y, int i) { return static_cast<double>((f.at(x, y) >> (16 - 8 * i)) & 0xFF); };
    double card[3] = {0, 0, 0};
    int n = 0;
    for (int y = y0 + (y1 - y0) / 3; y < y1 - (y1 - y0) / 3; ++y)
        for (int x = x0 - 8; x < x0 - 2; ++x, ++n)
            for (int i = 0; i < 3; ++i) card[i] += rgb(x, y, i);
    if (n == 0) return 0;
    for (double& v : card) v /= n;
    int far = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            double d = 0;
            for (int i = 0; i < 3; ++i) d += (rgb(x, y, i) - card[i]) * (rgb(x, y, i) - card[i]);
            far += d > 100.0 * 100.0;
        }
    return all ? static_cast<float>(far) / all : 0;
}
}  // namespace

TEST_F(RenderedGameTest, ThePopupsCloseButtonsStandOutFromTheirCards) {
    const std::string png = dir_ + "/close.png";
    eng::World::Get().LoadSceneImmediate("GameScene");
    driver_.Wait(1.0f);
    std::vector<std::pair<std::string, float>> seen;
    ASSERT_TRUE(driver_.Tap("HintSolve"));
    driver_.Wait(0.5f);
    seen.emplace_back("hint popup", StandsOut(driver_, png, "GameCanvas/HintPopup/Window/CloseBtn"));
    ASSERT_TRUE(driver_.Tap("GameCanvas/HintPopup/Window/CloseBtn"));
    driver_.Frames(2);
    ASSERT_TRUE(driver_.Tap("EarnCoinsBtn"));
    driver_.Wait(0.5f);
    seen.emplace_back("earn-coins popup", StandsOut(driver_, png, "GameCanvas/EarnCoinsPopup/Window/CloseBtn"));
    ASSERT_TRUE(driver_.Tap("GameCanvas/EarnCoinsPopup/Window/CloseBtn"));
    driver_.Frames(2);
    OpenSolvedFirstRiddle();
    seen.emplace_back("solved-riddle panel", StandsOut(driver_, png, "SolvedCloseBtn"));
    for (const auto& [what, share] : seen) {
        SCOPED_TRACE(what);
        // A coloured button on the cream card, as on the settings and wheel cards: most of its
        // square is far from the card's colour (a white cross alone is not).
        EXPECT_GT(share, 0.4f);
    }
}

TEST_F(RenderedGameTest, ButtonsThatCannotBePressedLookDisabled) {
    const int last = static_cast<int>(store_->temp.size()) - 1;
    const std::string png = dir_ + "/buttons.png";
    auto open = [&](int row) {
        store_->currentLevelNum = row;
        eng::World::Get().LoadSceneImmediate("GameScene");
        driver_.Wait(1.2f);
    };
    struct Seen {
        const char* button;
        float live, dead;
    };
    std::vector<Seen> seen;

    open(1);
    seen.push_back({"PrevBtn", ColourfulnessOf(driver_, png, "PrevBtn"), {}});
    seen.push_back({"NextBtn", ColourfulnessOf(driver_, png, "NextBtn"), {}});
    seen.push_back({"HintRemove", ColourfulnessOf(driver_, png, "HintRemove"), {}});
    ASSERT_TRUE(driver_.Tap("HintRemove"));
    driver_.Wait(0.3f);
    ASSERT_TRUE(driver_.Tap("UseHintBtn"));
    driver_.Wait(1.0f);
    ASSERT_FALSE(UIManager::Instance()->buttons[1]->interactable);
    seen[2].dead = ColourfulnessOf(driver_, png, "HintRemove");
    open(0);
    ASSERT_FALSE(UIManager::Instance()->prevBtn->interactable);
    seen[0].dead = ColourfulnessOf(driver_, png, "PrevBtn");
    open(last);
    ASSERT_FALSE(UIManager::Instance()->nextBtn->interactable);
    seen[1].dead = ColourfulnessOf(driver_, png, "NextBtn");

    // Double coins after sharing, on the level-complete panel.
    open(0);
    auto* ui = UIManager::Instance();
    for (size_t i = 0; i < LevelManager::rightAnswerList.size(); ++i) {
        const std::string unit = LevelManager::rightAnswerList[i];
        if (unit == " ") continue;
        for (auto* l : ui->letterList)
            if (l->interactable() && l->textField->text() == unit) {
                ASSERT_TRUE(driver_.Tap(l->gameObject()));
                break;
            }
        driver_.Frames(2);
    }
    driver_.Wait(6.0f);  // the coins landed and the confetti gone
    ASSERT_TRUE(ui->levelCompletePanel->activeInHierarchy());
    seen.push_back({"DoubleCoinsBtn", ColourfulnessOf(driver_, png, "DoubleCoinsBtn"), {}});
    ASSERT_TRUE(driver_.Tap("ShareBtn"));
    driver_.Wait(2.5f);  // the share's coins have landed
    seen[3].dead = ColourfulnessOf(driver_, png, "DoubleCoinsBtn");

    for (const auto& s : seen) {
        SCOPED_TRACE(s.button);
        ASSERT_GT(s.live, 40) << "a coloured button to begin with";
        // Greyed out: its colour drained, over a light card or the dark screen alike.
        EXPECT_LT(s.dead, s.live * 0.8f) << "live " << s.live << ", not interactable " << s.dead;
    }
}
