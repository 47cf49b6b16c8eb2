// The new ways to play, rendered for real (headless software renderer) and read back: typing
// in progress with its candidate tiles tinted, the speaker button on the question card, and the
// large-text mode on the catalogue's longest riddle at two phone sizes, every piece of the
// screen inside the view, none on another, and the question's lines inside the card. With
// AKSHAR_DOCS_DIR set, the pictures are also kept there (docs/game-typing.png ...).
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
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/Speech.h"
#include "engine/TestDriver.h"
#include "engine/Tween.h"
#include "engine/sdl/SdlBackend.h"
#include "puzzle/KeyboardPlay.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/PlaySettings.h"
#include "puzzle/UIManager.h"
#include "PuzzleScenes.h"

#include "ScreenRects.h"

using namespace puzzletest;

namespace {

bool HaveTesseract() { return std::system("tesseract --version > /dev/null 2>&1") == 0; }

// One block of lines: the automatic page layout takes a big cream card for a picture.
std::string Ocr(const std::string& png) {
    std::string cmd = "tesseract '" + png + "' - -l hin --psm 6 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

// The share of the question's words of three letters or more that OCR read back.
double ReadBack(const std::string& text, const std::string& question) {
    int words = 0, found = 0;
    std::string w;
    auto check = [&](const std::string& word) {
        std::string clean;
        for (char c : word)
            if (c != ',' && c != ';' && c != '?' && c != '!' && c != '.') clean += c;
        if (clean.size() < 9) return;
        ++words;
        if (text.find(clean) != std::string::npos) ++found;
    };
    for (char c : question + " ") {
        if (c == ' ') {
            check(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return words ? static_cast<double>(found) / words : 0;
}


struct Mean {
    double r = 0, g = 0, b = 0;
};
// The mean colour inside an object's rectangle on the last frame, a few pixels in from its edge.
Mean MeanColour(const std::vector<std::uint32_t>& px, int w, int h, eng::GameObject* go) {
    const eng::Rect r = OnScreen(go);
    Mean m;
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y) + 4); y < std::min(h, static_cast<int>(r.yMax()) - 4); ++y)
        for (int x = std::max(0, static_cast<int>(r.x) + 4); x < std::min(w, static_cast<int>(r.xMax()) - 4); ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y) * w + x];
            m.r += (p >> 16) & 0xFF;
            m.g += (p >> 8) & 0xFF;
            m.b += p & 0xFF;
            ++n;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

struct Window {
    int w, h;
};

class RenderedWaysTest : public ::testing::Test {
protected:
    void Start(Window win, bool large, const std::string& catalogue = "") {
        char tmpl[] = "/tmp/akshar-ways-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        eng::Log::SetEcho(false);
        eng::AppConfig config;
        config.headless = true;
        config.dataDir = dir_;
        config.offline = true;
        config.seed = 7;
        config.windowWidth = win.w;
        config.windowHeight = win.h;
        ASSERT_TRUE(eng::App::Get().Init(config));
        started_ = true;
        puzzletest::RegisterPuzzleScenes();
        auto* res = eng::Services::Get().resources;
        auto* data = eng::Services::Get().data;
        ASSERT_TRUE(data->WriteText("Hindi.json", catalogue.empty() ? *res->LoadText("Hindi.json") : catalogue));
        ASSERT_TRUE(data->WriteText("LocalRemoteConfig.json", *res->LoadText("RemoteConfig.json")));
        PlaySettings::SetLargeText(large);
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
    }
    void Stop() {
        if (!started_) return;
        eng::World::Get().Reset();
        eng::KillAllTweens();
        eng::App::Get().Shutdown();
        eng::Services::Get() = eng::Services{};
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        started_ = false;
    }
    void TearDown() override { Stop(); }

    void OpenRiddle(const std::string& section, int row) {
        store_->currentSectionName = section;
        store_->temp.clear();
        const int n = static_cast<int>(store_->SectionsData->find(section)->Levels.size());
        for (int i = 0; i < n; ++i) store_->temp.push_back(i);
        store_->currentLevelNum = row;
        eng::World::Get().LoadSceneImmediate("GameScene");
        driver_.Wait(1.2f);
        ui_ = UIManager::Instance();
        ASSERT_NE(ui_, nullptr);
    }
    std::pair<std::string, int> Longest() const {
        std::pair<std::string, int> best;
        std::size_t most = 0;
        for (const auto& [key, section] : *store_->SectionsData)
            for (int i = 0; i < static_cast<int>(section.Levels.size()); ++i) {
                const auto& q = section.Levels[static_cast<std::size_t>(i)].questionText;
                if (q && q->size() > most) {
                    most = q->size();
                    best = {key, i};
                }
            }
        return best;
    }
    void Keep(const std::string& png, const std::string& name) {
        if (const char* docs = std::getenv("AKSHAR_DOCS_DIR")) {
            std::error_code ec;
            std::filesystem::copy_file(png, std::string(docs) + "/" + name, std::filesystem::copy_options::overwrite_existing, ec);
            EXPECT_FALSE(ec) << ec.message();
        }
    }
    // The label's text as drawn: its texture's size in canvas units inside the label's rect.
    void ExpectDrawnInside(eng::Text* t) {
        const float scale = eng::CanvasScale();
        const eng::Rect r = t->rectTransform()->rect();
        const auto& tex = t->CachedTexture(scale, r.width);
        ASSERT_NE(tex, nullptr) << t->text();
        EXPECT_LE(tex->height / scale, r.height + 1) << "'" << t->text() << "' runs over its box at size " << t->fontSize;
        EXPECT_LE(tex->width / scale, r.width + 1) << "'" << t->text() << "' is wider than its box";
    }

    std::string dir_;
    bool started_ = false;
    DataManager* store_ = nullptr;
    UIManager* ui_ = nullptr;
    eng::Driver driver_;
};

}  // namespace

TEST_F(RenderedWaysTest, TypingInProgressTintsTheCandidateTiles) {
    Start({540, 960}, false);
    OpenRiddle(store_->SectionsData->begin()->first, 0);
    const std::string question = ui_->taskText->text();
    // A prefix several free tiles share: the first letter of the answer's main spelling.
    std::string prefix;
    auto* keyboard = ui_->keyboard;
    ASSERT_NE(keyboard, nullptr);
    for (const char* p : {"ch", "t", "p", "l", "b", "k", "s", "g", "n", "m"}) {
        ASSERT_TRUE(driver_.TypeText(p));
        driver_.Frames(1);
        if (keyboard->highlighted().size() >= 2) {
            prefix = p;
            break;
        }
        for (std::size_t i = 0; i < std::string(p).size(); ++i) {
            driver_.PressKey(eng::Key::Backspace);
            driver_.Frames(1);
        }
    }
    ASSERT_FALSE(prefix.empty()) << "no shared prefix on this board";
    driver_.Wait(0.4f);
    const std::string png = dir_ + "/game-typing.png";
    ASSERT_TRUE(driver_.Screenshot(png));
    Keep(png, "game-typing.png");

    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::sdl::ReadFramePixels(eng::Graphics(), px, w, h));
    const auto lit = keyboard->highlighted();
    for (std::size_t i = 0; i < ui_->letterList.size(); ++i) {
        Letter* l = ui_->letterList[i];
        if (!l->interactable()) continue;
        const Mean m = MeanColour(px, w, h, l->gameObject());
        const bool isLit = std::find(lit.begin(), lit.end(), static_cast<int>(i)) != lit.end();
        SCOPED_TRACE(l->textField->text() + (isLit ? " (candidate)" : ""));
        // Saffron: red well over blue. A plain tile is cream: the two close.
        if (isLit) {
            EXPECT_GT(m.r - m.b, 90) << m.r << " " << m.g << " " << m.b;
        } else {
            EXPECT_LT(m.r - m.b, 70) << m.r << " " << m.g << " " << m.b;
        }
    }
    if (!HaveTesseract()) GTEST_SKIP() << "tesseract is not installed";
    EXPECT_GE(ReadBack(Ocr(png), question), 0.5);
}

TEST_F(RenderedWaysTest, SpeakerButtonSitsOnTheQuestionCard) {
    Start({540, 960}, false);
    if (!eng::Speech() || !eng::Speech()->available()) GTEST_SKIP() << "no Hindi voice here (scripts/setup installs espeak-ng-data)";
    OpenRiddle(store_->SectionsData->begin()->first, 1);
    auto* speak = eng::Driver::Find("SpeakBtn");
    ASSERT_NE(speak, nullptr);
    ASSERT_TRUE(speak->activeInHierarchy());
    const eng::Rect button = OnScreen(speak), card = OnScreen(ui_->taskTrans), text = OnScreen(ui_->taskText->gameObject());
    EXPECT_TRUE(Inside(button, card)) << Show(button) << " in " << Show(card);
    EXPECT_FALSE(Overlap(button, text)) << "the button lies on the question";
    const std::string png = dir_ + "/game-speaker.png";
    ASSERT_TRUE(driver_.Screenshot(png));
    Keep(png, "game-speaker.png");
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::sdl::ReadFramePixels(eng::Graphics(), px, w, h));
    const Mean m = MeanColour(px, w, h, speak);
    EXPECT_GT(m.g - m.r, 30) << "a teal button on the cream card: " << m.r << " " << m.g << " " << m.b;
    ASSERT_TRUE(driver_.Tap("SpeakBtn"));
    driver_.Frames(2);
    EXPECT_TRUE(eng::Speech()->speaking());
    if (!HaveTesseract()) GTEST_SKIP() << "tesseract is not installed";
    EXPECT_GE(ReadBack(Ocr(png), ui_->taskText->text()), 0.5);
}

TEST_F(RenderedWaysTest, LargeTextFitsTheLongestRiddleAtBothPhoneSizes) {
    for (const Window win : {Window{450, 800}, Window{720, 1280}}) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        // The same riddle in normal letters first, for its sizes.
        Start(win, false);
        auto [section, row] = Longest();
        OpenRiddle(section, row);
        const int normalQuestion = ui_->taskText->fontSize;
        const int normalTile = ui_->letterList.front()->textField->fontSize;
        Stop();

        Start(win, true);
        EXPECT_EQ(eng::Services::Get().settings->GetInt(PlaySettings::LARGETEXTPPSKEY, 0), 1);
        OpenRiddle(section, row);
        const std::string question = ui_->taskText->text();
        EXPECT_GT(ui_->taskText->fontSize, normalQuestion) << question;
        EXPECT_GT(ui_->letterList.front()->textField->fontSize, normalTile);
        ExpectDrawnInside(ui_->taskText);
        for (auto* l : ui_->letterList) ExpectDrawnInside(l->textField);

        // Every piece inside the view and none on another.
        const eng::Rect view{0, 0, static_cast<float>(win.w), static_cast<float>(win.h)};
        std::vector<std::pair<std::string, eng::Rect>> pieces;
        for (const char* name : {"TopBar", "TaskPanel", "PrevBtn", "RevealBtn", "NextBtn", "TypedPill", "ShuffleBtn",
                                 "HintSolve", "HintRemove", "HintReveal"}) {
            // The typed letters' pill is hidden until something is typed; its place counts.
            auto* go = std::string(name) == "TypedPill" ? ui_->keyboard->typedPill : eng::Driver::Find(name);
            ASSERT_NE(go, nullptr) << name;
            const eng::Rect r = OnScreen(go);
            EXPECT_TRUE(Inside(r, view)) << name << " " << Show(r);
            for (auto& [other, o] : pieces) EXPECT_FALSE(Overlap(r, o)) << name << " " << Show(r) << " on " << other << " " << Show(o);
            pieces.push_back({name, r});
        }
        for (auto* f : ui_->letterFieldsList) {
            const eng::Rect r = OnScreen(f->gameObject());
            EXPECT_TRUE(Inside(r, view)) << "a slot " << Show(r);
            for (auto& [other, o] : pieces) EXPECT_FALSE(Overlap(r, o)) << "a slot " << Show(r) << " on " << other;
        }
        for (auto* l : ui_->letterList) {
            const eng::Rect r = OnScreen(l->gameObject());
            EXPECT_TRUE(Inside(r, view)) << Show(r);
            for (auto& [other, o] : pieces) EXPECT_FALSE(Overlap(r, o)) << "a tile " << Show(r) << " on " << other;
        }
        const eng::Rect text = OnScreen(ui_->taskText->gameObject()), card = OnScreen(ui_->taskTrans);
        EXPECT_TRUE(Inside(text, card));
        if (auto* speak = eng::Driver::Find("SpeakBtn"); speak && speak->activeInHierarchy()) {
            EXPECT_FALSE(Overlap(OnScreen(speak), text));
        }

        const std::string png = dir_ + "/large.png";
        ASSERT_TRUE(driver_.Screenshot(png));
        if (win.w == 450) Keep(png, "game-large-text.png");
        if (HaveTesseract()) {
            EXPECT_GE(ReadBack(Ocr(png), question), 0.5) << Ocr(png);
        }
        Stop();
    }
}

// A riddle longer than any in the catalogue today still stays on its card in large letters:
// the question steps down in size until its lines fit.
TEST_F(RenderedWaysTest, ALongerRiddleInLargeLettersStepsDownToFitTheCard) {
    const std::string longQuestion =
        "सड़क पर उभरी मोटी पट्टी, जिसे देखते ही गाड़ी धीमी करनी पड़े; अंग्रेज़ी में स्पीड ब्रेकर, हिंदी में चाल "
        "रोकने वाला भारी-भरकम नाम। गली के मोड़ पर, स्कूल के सामने और अस्पताल के पास यह हर जगह मिलता है, "
        "और रात में बिना बत्ती के दिखे तो झटका भी देता है।";
    const std::string catalogue = R"({"test": {"name": "परीक्षा", "orderNumber": 1, "Levels": [{"number": 1, "rightAnswer": "ताला", "questionText": ")" +
                                  longQuestion + R"(", "cost": 5}]}})";
    Start({450, 800}, true, catalogue);
    OpenRiddle("test", 0);
    ASSERT_EQ(ui_->taskText->text(), longQuestion);
    EXPECT_LT(ui_->taskText->fontSize, 50) << "stepped down from the large size";
    EXPECT_GE(ui_->taskText->fontSize, ui_->taskText->minFontSize);
    ExpectDrawnInside(ui_->taskText);
}
