// The puzzle screen rendered for real (headless software renderer) and read back by OCR: the
// question must be legible Devanagari, in play and on the level-complete panel. With
// AKSHAR_DOCS_DIR set, the pictures are also kept there (docs/game-riddle.png ...).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Tween.h"
#include "engine/Graphics.h"
#include "engine/Render.h"
#include "engine/sdl/SdlBackend.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "common/Toast.h"
#include "puzzle/UIManager.h"
#include "PuzzleScenes.h"

namespace {

bool HaveTesseract() { return std::system("tesseract --version > /dev/null 2>&1") == 0; }

std::string Ocr(const std::string& png) {
    std::string cmd = "tesseract '" + png + "' - -l hin 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

// The part of the frame on screen inside an object's rectangle, as a PPM picture for OCR.
bool SaveCrop(eng::GameObject* go, const std::string& ppm) {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    if (!go || !eng::sdl::ReadFramePixels(eng::Graphics(), px, w, h)) return false;
    eng::Vec2 c[4];
    go->transform()->GetWorldCorners(c);
    const eng::Vec2 a = eng::WorldToScreen(c[1]), b = eng::WorldToScreen(c[3]);
    const int x0 = std::max(0, static_cast<int>(a.x)), y0 = std::max(0, static_cast<int>(a.y));
    const int x1 = std::min(w, static_cast<int>(b.x)), y1 = std::min(h, static_cast<int>(b.y));
    if (x1 <= x0 || y1 <= y0) return false;
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y) * w + x];
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
    return std::fclose(f) == 0;
}

class RenderedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/akshar-shot-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        eng::Log::SetEcho(false);
        eng::AppConfig config;
        config.headless = true;
        config.dataDir = dir_;
        config.offline = true;
        config.seed = 7;
        config.windowWidth = 540;
        config.windowHeight = 960;
        // AKSHAR_SHOT_SIZE=WxH renders another phone shape (a tall one, say) for a look.
        if (const char* size = std::getenv("AKSHAR_SHOT_SIZE")) std::sscanf(size, "%dx%d", &config.windowWidth, &config.windowHeight);
        ASSERT_TRUE(eng::App::Get().Init(config));
        puzzletest::RegisterPuzzleScenes();
        auto* res = eng::Services::Get().resources;
        auto* data = eng::Services::Get().data;
        ASSERT_TRUE(data->WriteText("Hindi.json", *res->LoadText("Hindi.json")));
        ASSERT_TRUE(data->WriteText("LocalRemoteConfig.json", *res->LoadText("RemoteConfig.json")));
        UIManager::prevNextBtnCount = 0;
        DataManager::gameCount = 0;
        LevelManager::revealedLetterIndex.clear();
        {
            eng::BuildScope scope;
            CreateDataManager();
        }
        store_ = DataManager::Instance;
        ASSERT_NE(store_, nullptr);
        ASSERT_TRUE(store_->SectionsData.has_value());
        section_ = store_->SectionsData->begin()->first;
        const int n = static_cast<int>(store_->SectionsData->begin()->second.Levels.size());
        store_->temp.clear();
        for (int i = 0; i < n; ++i) store_->temp.push_back(i);
        store_->currentSectionName = section_;
        store_->currentLevelNum = 0;
    }
    void TearDown() override {
        eng::World::Get().Reset();
        eng::KillAllTweens();
        eng::App::Get().Shutdown();
        eng::Services::Get() = eng::Services{};
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Keep(const std::string& png, const std::string& name) {
        if (const char* docs = std::getenv("AKSHAR_DOCS_DIR")) {
            std::error_code ec;
            std::filesystem::copy_file(png, std::string(docs) + "/" + name, std::filesystem::copy_options::overwrite_existing, ec);
            EXPECT_FALSE(ec) << ec.message();
        }
    }
    // Most of the question's words of four letters or more are read back.
    void ExpectQuestionReadable(const std::string& text, const std::string& question) {
        int words = 0, found = 0;
        std::string w;
        auto check = [&](const std::string& word) {
            std::string clean;
            for (char c : word)
                if (c != ',' && c != ';' && c != '?' && c != '!' && c != '.') clean += c;
            if (clean.size() < 9) return;  // three Devanagari code points or fewer
            ++words;
            if (text.find(clean) != std::string::npos) ++found;
        };
        for (char c : question) {
            if (c == ' ') {
                check(w);
                w.clear();
            } else {
                w += c;
            }
        }
        check(w);
        ASSERT_GT(words, 0);
        EXPECT_GE(found * 2, words) << "read back: " << text;
    }

    std::string dir_, section_;
    DataManager* store_ = nullptr;
    eng::Driver driver_;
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

    for (size_t i = 1; i < answer.size(); ++i)
        if (answer[i] != " ") tap(answer[i]);
    // After the coins have landed in the counter.
    driver_.Wait(3.4f);
    ASSERT_TRUE(ui->levelCompletePanel->activeInHierarchy());
    const std::string completePng = dir_ + "/game-complete.png";
    ASSERT_TRUE(driver_.Screenshot(completePng));
    Keep(completePng, "game-complete.png");

    // The share button keeps a picture of the panel in the data folder.
    ASSERT_TRUE(driver_.Tap("ShareBtn"));
    driver_.Frames(3);
    bool saved = false;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir_ + "/shares", ec)) saved |= e.path().extension() == ".png";
    EXPECT_TRUE(saved);

    if (!HaveTesseract()) GTEST_SKIP() << "tesseract is not installed";
    ExpectQuestionReadable(Ocr(riddlePng), question);
    ExpectQuestionReadable(Ocr(completePng), question);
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
    store_->GetData(section_);
    (*store_->savedData.find(section_))->solvedLevels = {0};
    eng::World::Get().LoadSceneImmediate("GameScene");
    driver_.Wait(1.0f);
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
// How colourful an object is drawn on the frame on screen: the spread between the strongest
// and the weakest channel of the mean colour inside its rectangle (0 for grey).
float ColourfulnessOf(eng::Driver& driver, const std::string& png, const std::string& name) {
    EXPECT_TRUE(driver.Screenshot(png));
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(eng::sdl::ReadFramePixels(eng::Graphics(), px, w, h));
    auto* go = eng::Driver::Find(name);
    EXPECT_NE(go, nullptr) << name;
    if (!go || px.empty()) return 0;
    eng::Vec2 c[4];
    go->transform()->GetWorldCorners(c);
    const eng::Vec2 a = eng::WorldToScreen(c[1]), b = eng::WorldToScreen(c[3]);  // upper-left, lower-right
    double r = 0, g = 0, bl = 0;
    int n = 0;
    for (int y = std::max(0, static_cast<int>(a.y) + 4); y < std::min(h, static_cast<int>(b.y) - 4); ++y)
        for (int x = std::max(0, static_cast<int>(a.x) + 4); x < std::min(w, static_cast<int>(b.x) - 4); ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y) * w + x];
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            bl += p & 0xFF;
            ++n;
        }
    if (n == 0) return 0;
    return static_cast<float>((std::max({r, g, bl}) - std::min({r, g, bl})) / n);
}
}  // namespace

namespace {
// How much of an object stands out from the card beside it on the frame on screen: the share
// of the pixels in its rectangle far (over 100 in RGB) from the colour of a strip of the card
// just to its left.
float StandsOut(eng::Driver& driver, const std::string& png, const std::string& name) {
    EXPECT_TRUE(driver.Screenshot(png));
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(eng::sdl::ReadFramePixels(eng::Graphics(), px, w, h));
    auto* go = eng::Driver::Find(name);
    EXPECT_NE(go, nullptr) << name;
    if (!go || px.empty()) return 0;
    eng::Vec2 c[4];
    go->transform()->GetWorldCorners(c);
    const eng::Vec2 a = eng::WorldToScreen(c[1]), b = eng::WorldToScreen(c[3]);
    const int x0 = std::max(8, static_cast<int>(a.x)), y0 = std::max(0, static_cast<int>(a.y));
    const int x1 = std::min(w, static_cast<int>(b.x)), y1 = std::min(h, static_cast<int>(b.y));
    auto rgb = [&](int x, int y, int i) { return static_cast<double>((px[static_cast<std::size_t>(y) * w + x] >> (16 - 8 * i)) & 0xFF); };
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
    store_->GetData(section_);
    (*store_->savedData.find(section_))->solvedLevels = {0};
    eng::World::Get().LoadSceneImmediate("GameScene");
    driver_.Wait(1.0f);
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
