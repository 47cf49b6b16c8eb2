// The speaker button, the typed letters' pill and the shuffle button find room on every phone
// shape the game meets, in normal and in large letters: inside the view, none on another piece
// of the screen, the speaker clear of the question.
#include "PuzzleFixture.h"
#include "ScreenRects.h"

#include "engine/Render.h"
#include "engine/TestDriver.h"
#include "engine/Speech.h"
#include "puzzle/KeyboardPlay.h"
#include "puzzle/PlaySettings.h"
#include "support/AdStatics.h"

using namespace puzzletest;

namespace {

// Claims to be available but gives no clips. That is enough for the speaker button to show, and no
// sound is made.
class AnyVoice : public eng::ISpeech {
public:
    bool available() override { return true; }
    eng::VoiceClipRef Speak(const std::string&, float) override { return nullptr; }
    eng::VoiceClipRef Prepare(const std::string&) override { return nullptr; }
    void Stop() override {}
    bool speaking() override { return false; }
    int synthesisCount() const override { return 0; }
};


class WaysLayoutTest : public PuzzleScreenTest {
protected:
    // The voice goes in after the base set-up, so nothing done there can replace it, and before a
    // test opens the puzzle.
    void SetUp() override {
        PuzzleScreenTest::SetUp();
        eng::SetSpeech(&voice_);
    }
    // The base tears down while the voice still exists; the global pointer is then cleared before
    // voice_ is destroyed with the fixture.
    void TearDown() override {
        PuzzleScreenTest::TearDown();
        eng::SetSpeech(nullptr);
    }
    AnyVoice voice_;
};

}  // namespace

// Opens the puzzle 16 times: two letter sizes, four windows, two riddles. Letter size and window
// are set before Open, so the screen is built with them.
TEST_F(WaysLayoutTest, NewButtonsFitEveryWindowInNormalAndLargeLetters) {
    struct Window {
        int w, h;
    };
    for (const bool large : {false, true}) {
        PlaySettings::SetLargeText(large);
        // 450x800 and 720x1280 share the shape 0.5625 and differ only in scale; 450x1000 (0.45)
        // and 360x740 (about 0.49) are narrower for their height.
        for (const Window win : {Window{450, 800}, Window{720, 1280}, Window{450, 1000}, Window{360, 740}}) {
            eng::Screen::SetSize(win.w, win.h);
            for (int row : {0, 1}) {
                Open(row);
                SCOPED_TRACE(std::string(large ? "large" : "normal") + " " + std::to_string(win.w) + "x" + std::to_string(win.h) +
                             " riddle " + std::to_string(row + 1));
                ASSERT_TRUE(Visible("SpeakBtn"));
                ASSERT_TRUE(Visible("ShuffleBtn"));
                const eng::Rect view{0, 0, static_cast<float>(win.w), static_cast<float>(win.h)};
                std::vector<std::pair<std::string, eng::Rect>> pieces;
                // Compares a piece with those added before it, then stores it, so each pair is
                // checked once: three pieces make 0 + 1 + 2 = 3 comparisons. The ASSERT leaves
                // only this lambda, so a missing object is reported and the remaining pieces are
                // still checked.
                auto add = [&](const std::string& name, eng::GameObject* go) {
                    ASSERT_NE(go, nullptr) << name;
                    const eng::Rect r = OnScreen(go);
                    EXPECT_TRUE(Inside(r, view)) << name << " " << Show(r) << " is not wholly on screen";
                    for (auto& [other, o] : pieces) EXPECT_FALSE(Overlap(r, o)) << name << " " << Show(r) << " lies on " << other << " " << Show(o);
                    pieces.push_back({name, r});
                };
                for (const char* name : {"TopBar", "PrevBtn", "RevealBtn", "NextBtn", "ShuffleBtn", "HintSolve", "HintRemove", "HintReveal"})
                    add(name, eng::Driver::Find(name));
                // Nothing is typed yet, so the pill is reached through the keyboard's pointer and
                // measured by the place it would take.
                add("TypedPill", ui_->keyboard->typedPill);
                add("TaskText", ui_->taskText->gameObject());
                // The question is already in the list, so adding the speaker also checks that the
                // two stay apart.
                add("SpeakBtn", eng::Driver::Find("SpeakBtn"));
                for (auto* f : ui_->letterFieldsList) add(f->gameObject()->name(), f->gameObject());
                for (auto* l : ui_->letterList) add(l->gameObject()->name(), l->gameObject());
                // The speaker and the question both on the card.
                const eng::Rect card = OnScreen(ui_->taskTrans);
                // The card is not one of the pieces, because it holds the question and the speaker
                // and would count as overlapping them. It is checked by containment instead.
                EXPECT_TRUE(Inside(OnScreen(eng::Driver::Find("SpeakBtn")), card));
                EXPECT_TRUE(Inside(OnScreen(ui_->taskText->gameObject()), card));
            }
        }
    }
}

namespace {
struct Online : eng::INetwork {
    bool IsReachable() override { return true; }
};
}  // namespace

// The banner sits at the bottom of the window; the hint buttons stay clear of it on every shape.
TEST_F(WaysLayoutTest, HintButtonsClearTheBanner) {
    Online online;
    eng::Services::Get().network = &online;
    // Ad state is static and could carry over from an earlier test, so it is cleared before the
    // ads are created.
    testsupport::ResetAdStatics();
    {
        eng::BuildScope scope;
        CreateAdvertising();
    }
    struct Window {
        int w, h;
    };
    for (const bool large : {false, true}) {
        PlaySettings::SetLargeText(large);
        // 600x800 is the widest shape here (0.75), leaving the least height for its width between
        // the tiles and the banner.
        for (const Window win : {Window{450, 800}, Window{720, 1280}, Window{450, 1000}, Window{600, 800}}) {
            eng::Screen::SetSize(win.w, win.h);
            Open(0);
            SCOPED_TRACE(std::string(large ? "large" : "normal") + " " + std::to_string(win.w) + "x" + std::to_string(win.h));
            Tamarind::Advertising::ShowBannerAd();  // as the screen asks on opening, once the ads are up
            // Waits up to 300 frames and stops as soon as the banner shows; the assertion after it
            // tells a banner from a timeout.
            for (int i = 0; i < 300 && !Visible("BannerAd"); ++i) driver_.Frames(1);
            ASSERT_TRUE(Visible("BannerAd")) << "no banner came up";
            const eng::Rect banner = OnScreen(eng::Driver::Find("BannerAd"));
            for (const char* name : {"HintSolve", "HintRemove", "HintReveal", "ShuffleBtn"}) {
                const eng::Rect r = OnScreen(eng::Driver::Find(name));
                EXPECT_FALSE(Overlap(r, banner)) << name << " " << Show(r) << " lies under the banner " << Show(banner);
            }
        }
    }
    // Clears the global pointer before the network object on this stack goes away.
    eng::Services::Get().network = nullptr;
}

// Large letters grow the answer's slots with the text, or keep them: never smaller than in
// normal letters, on any window.
TEST_F(WaysLayoutTest, LargeLettersNeverShrinkTheAnswerSlots) {
    struct Window {
        int w, h;
    };
    for (const Window win : {Window{450, 800}, Window{720, 1280}, Window{450, 1000}, Window{600, 800}}) {
        eng::Screen::SetSize(win.w, win.h);
        for (int row : {0, 1}) {
            SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h) + " riddle " + std::to_string(row + 1));
            // Indexed by the bool of the inner loop: slot[0] is measured in normal letters,
            // slot[1] in large ones.
            eng::Rect slot[2];
            for (const bool large : {false, true}) {
                PlaySettings::SetLargeText(large);
                // Opened again after each change of setting, so both sizes come from a freshly
                // built screen.
                Open(row);
                slot[large] = OnScreen(ui_->letterFieldsList[0]->gameObject());
            }
            // Equal sizes pass, since a slot may keep its size. Only the first slot is measured.
            EXPECT_GE(slot[1].width, slot[0].width) << "normal " << Show(slot[0]) << ", large " << Show(slot[1]);
            EXPECT_GE(slot[1].height, slot[0].height) << "normal " << Show(slot[0]) << ", large " << Show(slot[1]);
        }
    }
    // Puts normal letters back, so the setting does not stay large after the test.
    PlaySettings::SetLargeText(false);
}

// The letters typed so far show on the answer row, where they will land: over the first empty
// slot, inside the view, on no tile and no button.
TEST_F(WaysLayoutTest, TypedLettersShowOnTheAnswerRow) {
    struct Window {
        int w, h;
    };
    for (const bool large : {false, true}) {
        PlaySettings::SetLargeText(large);
        for (const Window win : {Window{450, 800}, Window{720, 1280}, Window{450, 1000}}) {
            eng::Screen::SetSize(win.w, win.h);
            Open(1);  // चाँद तारे
            SCOPED_TRACE(std::string(large ? "large" : "normal") + " " + std::to_string(win.w) + "x" + std::to_string(win.h));
            // The pieces join to "chaand t". With चाँ and द placed, the t waits for the third
            // slot, ता.
            for (const char* typed : {"ch", "aa", "nd t"}) {  // ends pending on the second word
                ASSERT_TRUE(driver_.TypeText(typed));
                driver_.Frames(1);
            }
            ASSERT_TRUE(Visible("TypedPill")) << "pending: " << ui_->keyboard->buffer();
            const eng::Rect pill = OnScreen(ui_->keyboard->typedPill);
            // Takes the first empty slot from the left; it stays null on a full row, which the
            // assertion catches.
            LetterField* next = nullptr;
            for (auto* f : ui_->letterFieldsList)
                if (f->isEmpty && !next) next = f;
            ASSERT_NE(next, nullptr);
            const eng::Rect slot = OnScreen(next->gameObject());
            EXPECT_TRUE(Overlap(pill, slot)) << "pill " << Show(pill) << ", next slot " << Show(slot);
            // Overlap alone would accept a pill that only clips the slot's edge. Its middle must
            // also lie within the slot's height, which keeps it on the answer row.
            EXPECT_GE(pill.center().y, slot.y);
            EXPECT_LE(pill.center().y, slot.yMax());
            EXPECT_TRUE(Inside(pill, eng::Rect{0, 0, static_cast<float>(win.w), static_cast<float>(win.h)})) << Show(pill);
            // Only filled slots are off limits: a wide pill may spread over the empty ones after
            // its own.
            for (auto* f : ui_->letterFieldsList) {
                if (!f->isEmpty) {
                    EXPECT_FALSE(Overlap(pill, OnScreen(f->gameObject()))) << "on a filled slot";
                }
            }
            for (auto* l : ui_->letterList) EXPECT_FALSE(Overlap(pill, OnScreen(l->gameObject()))) << "on a tile";
            for (const char* name : {"PrevBtn", "RevealBtn", "NextBtn", "ShuffleBtn"})
                EXPECT_FALSE(Overlap(pill, OnScreen(eng::Driver::Find(name)))) << "on " << name;
        }
    }
    PlaySettings::SetLargeText(false);
}

// The question sits in the middle of its card, the same with the speaker shown and without a
// voice (the button hidden), in normal and in large letters.
TEST_F(WaysLayoutTest, QuestionIsCentredOnItsCardWithOrWithoutTheSpeaker) {
    eng::Screen::SetSize(360, 740);
    // Owns the silent voice for the whole test, as the cases below hold only bare pointers.
    auto none = eng::MakeNullSpeech();
    struct Case {
        const char* what;
        eng::ISpeech* speech;
        bool speaker;
    };
    for (const bool large : {false, true}) {
        PlaySettings::SetLargeText(large);
        for (const Case c : {Case{"speaker shown", &voice_, true}, Case{"no voice", none.get(), false}}) {
            SCOPED_TRACE(std::string(large ? "large " : "normal ") + c.what);
            // The voice is chosen before Open, and the assertion after it confirms that the
            // button's visibility follows.
            eng::SetSpeech(c.speech);
            Open(0);
            ASSERT_EQ(Visible("SpeakBtn"), c.speaker);
            const eng::Rect card = OnScreen(ui_->taskTrans);
            const eng::Rect text = OnScreen(ui_->taskText->gameObject());
            ASSERT_TRUE(Inside(text, card)) << Show(text) << " in " << Show(card);
            // The two middles may differ by half a pixel: on a card from x 20 to 340 the
            // question's middle must fall between 179.5 and 180.5.
            EXPECT_NEAR(text.x + text.width * 0.5f, card.x + card.width * 0.5f, 0.5f) << Show(text) << " in " << Show(card);
            // Compares the gaps at the two ends of the card. For a card from 100 to 300 and text
            // from 130 to 274 they are 30 and 26, which passes; a difference of 8 puts the text 4
            // pixels off the middle.
            EXPECT_NEAR(text.y - card.y, card.yMax() - text.yMax(), 8.f) << Show(text) << " in " << Show(card);
        }
    }
    // The silent voice is destroyed when this test body ends, before TearDown runs, so the global
    // pointer goes back to the fixture's voice.
    eng::SetSpeech(&voice_);
}
