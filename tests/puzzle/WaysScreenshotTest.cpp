// The new ways to play, rendered for real (headless software renderer) and read back: typing
// in progress with its candidate tiles tinted, the speaker button on the question card, and the
// large-text mode on the catalogue's longest riddle at two phone sizes, every piece of the
// screen inside the view, none on another, and the question's lines inside the card. With
// AKSHAR_DOCS_DIR set, the pictures are also kept there (docs/game-typing.png ...).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Speech.h"
#include "engine/TestDriver.h"
#include "engine/World.h"
#include "puzzle/KeyboardPlay.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/PlaySettings.h"
#include "puzzle/UIManager.h"
#include "RenderedPuzzleFixture.h"

using namespace puzzletest;

namespace {

// One block of lines: the automatic page layout takes a big cream card for a picture.
const std::string kOneBlock = "--psm 6";

class RenderedWaysTest : public RenderedPuzzleTest {
protected:
    void Start(Window win, bool large, const std::string& catalogue = "") {
        RenderedPuzzleTest::Start(win, catalogue, [large] { PlaySettings::SetLargeText(large); });
    }
    void OpenRiddle(const std::string& section, int row) {
        Choose(section, row);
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
    // The label's text as drawn: its texture's size in canvas units inside the label's rect.
    void ExpectDrawnInside(eng::Text* t) {
        const float scale = eng::CanvasScale();
        const eng::Rect r = t->rectTransform()->rect();
        const auto& tex = t->CachedTexture(scale, r.width);
        ASSERT_NE(tex, nullptr) << t->text();
        EXPECT_LE(tex->height / scale, r.height + 1) << "'" << t->text() << "' runs over its box at size " << t->fontSize;
        EXPECT_LE(tex->width / scale, r.width + 1) << "'" << t->text() << "' is wider than its box";
    }

    UIManager* ui_ = nullptr;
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

    Frame frame;
    ASSERT_TRUE(frame.Read());
    const auto lit = keyboard->highlighted();
    for (std::size_t i = 0; i < ui_->letterList.size(); ++i) {
        Letter* l = ui_->letterList[i];
        if (!l->interactable()) continue;
        const Mean m = MeanColour(frame, OnScreen(l->gameObject()));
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
    EXPECT_GE(ReadBack(Ocr(png, kOneBlock), question), 0.5);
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
    // The card alone for tesseract: on the whole page its layout guess may skip the question.
    const std::string card_ppm = dir_ + "/speaker-card.ppm";
    ASSERT_TRUE(SaveCrop(ui_->taskTrans, card_ppm));
    Frame frame;
    ASSERT_TRUE(frame.Read());
    const Mean m = MeanColour(frame, OnScreen(speak));
    EXPECT_GT(m.g - m.r, 30) << "a teal button on the cream card: " << m.r << " " << m.g << " " << m.b;
    ASSERT_TRUE(driver_.Tap("SpeakBtn"));
    driver_.Frames(2);
    EXPECT_TRUE(eng::Speech()->speaking());
    if (!HaveTesseract()) GTEST_SKIP() << "tesseract is not installed";
    EXPECT_GE(ReadBack(Ocr(card_ppm), ui_->taskText->text()), 0.5);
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
            EXPECT_GE(ReadBack(Ocr(png, kOneBlock), question), 0.5) << Ocr(png, kOneBlock);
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
