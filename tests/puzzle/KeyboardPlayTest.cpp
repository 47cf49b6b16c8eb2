// Typing the answer on the puzzle screen: through text input, as a keyboard delivers it, tiles
// placed by the same path as taps; candidate tiles tinted while a Latin prefix is ambiguous;
// Backspace, Space/Enter and Escape; the free shuffle.
#include "PuzzleFixture.h"

#include <set>

#include "data/Romanization.h"
#include "puzzle/BoardShuffle.h"
#include "puzzle/KeyboardPlay.h"
#include "puzzle/StaticBehaviorsAnswer.h"

using namespace puzzletest;

namespace {

// The small catalogue's first two riddles and one whose board is sure to hold both ल and ला.
const std::string kTypingCatalogue =
    TestSection({kLockRiddle, kStarsRiddle, R"({"number": 3, "rightAnswer": "लाल", "questionText": "टमाटर का रंग", "cost": 4})"});

class KeyboardPlayTest : public PuzzleScreenTest {
protected:
    std::string Catalogue() const override { return kTypingCatalogue; }
    std::vector<std::string> Row() const {
        std::vector<std::string> r;
        for (auto* f : ui_->letterFieldsList) r.push_back(f->text->text());
        return r;
    }
    std::vector<std::string> FreeUnits() const {
        std::vector<std::string> r;
        for (auto* l : ui_->letterList)
            if (l->interactable()) r.push_back(l->textField->text());
        return r;
    }
    KeyboardPlay* Keyboard() const { return ui_->keyboard; }
};

}  // namespace

TEST_F(KeyboardPlayTest, DevanagariTypingPlacesTilesLikeTapsAndCompletes) {
    Open(0);  // ताला
    EXPECT_TRUE(eng::Input::textInputActive()) << "the puzzle screen listens to the keyboard";
    const int blups = Sounds("blup");
    ASSERT_TRUE(driver_.TypeText("ता"));
    EXPECT_EQ(Row(), (std::vector<std::string>{"ता", ""}));
    EXPECT_EQ(Sounds("blup"), blups + 1) << "a typed letter sounds as a tap does";
    ASSERT_TRUE(driver_.TypeText("ला"));
    EXPECT_EQ(Row(), (std::vector<std::string>{"ता", "ला"}));
    EXPECT_TRUE(ui_->levelCompleted()) << "the row check ran as after a tap";
    driver_.Wait(1.2f);
    EXPECT_TRUE(ui_->levelCompletePanel->activeInHierarchy());
    // Typing on the complete panel places nothing more.
    const auto free = FreeUnits();
    driver_.TypeText("ल");
    EXPECT_EQ(FreeUnits(), free);

    // Leaving the screen turns text input off again.
    eng::World::Get().LoadSceneImmediate("PuzzlesScene");
    driver_.Frames(2);
    EXPECT_FALSE(eng::Input::textInputActive());
}

TEST_F(KeyboardPlayTest, AmbiguousLatinPrefixTintsItsTilesAndPlacesNothing) {
    Open(2);  // लाल: ल and ला both on the board
    ASSERT_TRUE(driver_.TypeText("l"));
    for (const auto& r : Row()) EXPECT_EQ(r, "") << "an ambiguous prefix places nothing";
    const auto lit = Keyboard()->highlighted();
    ASSERT_GE(lit.size(), 2u);
    std::set<std::string> litUnits;
    for (int i : lit) {
        Letter* l = ui_->letterList[static_cast<std::size_t>(i)];
        litUnits.insert(l->textField->text());
        EXPECT_TRUE(l->interactable());
        EXPECT_EQ(l->image->color.g, KeyboardPlay::kHighlight.g) << "a candidate is tinted";
    }
    EXPECT_TRUE(litUnits.count("ला") && litUnits.count("ल"));
    for (std::size_t i = 0; i < ui_->letterList.size(); ++i) {
        if (std::find(lit.begin(), lit.end(), static_cast<int>(i)) != lit.end()) continue;
        EXPECT_EQ(ui_->letterList[i]->image->color.g, 1.f) << ui_->letterList[i]->textField->text() << " is not a candidate";
    }
    EXPECT_EQ(Keyboard()->typedText->text(), "l");
    EXPECT_TRUE(Visible("TypedPill")) << "the typed letters show while they lead to no tile yet";

    // Backspace takes back the typed letter first: nothing tinted, nothing given back.
    driver_.PressKey(eng::Key::Backspace);
    driver_.Frames(1);
    EXPECT_TRUE(Keyboard()->highlighted().empty());
    for (auto* l : ui_->letterList) EXPECT_EQ(l->image->color.g, 1.f);
    EXPECT_EQ(Keyboard()->typedText->text(), "");
    EXPECT_FALSE(Visible("TypedPill"));

    // "laa" is ला at once. Then "l": with another ला free (or a look-alike such as ली) it still
    // fits two units and waits for Enter to place the complete ल; else ल is the only tile it leads to.
    ASSERT_TRUE(driver_.TypeText("laa"));
    EXPECT_EQ(Row()[0], "ला");
    const bool anotherLaa = FreeTile("ला") != nullptr;
    ASSERT_TRUE(driver_.TypeText("l"));
    if (anotherLaa) {
        EXPECT_EQ(Row()[1], "");
    }
    if (Row()[1].empty()) {
        EXPECT_GE(Keyboard()->highlighted().size(), 2u);
        driver_.PressKey(eng::Key::Return);
        driver_.Frames(1);
    }
    EXPECT_EQ(Row(), (std::vector<std::string>{"ला", "ल"}));
    EXPECT_TRUE(ui_->levelCompleted());
}

TEST_F(KeyboardPlayTest, AWrongTypedRowIsFixedWithBackspaceAndCompletes) {
    Open(2);  // लाल
    ASSERT_TRUE(driver_.TypeText("l "));  // Space: the complete ल
    ASSERT_TRUE(driver_.TypeText("laa"));
    EXPECT_EQ(Row(), (std::vector<std::string>{"ल", "ला"}));
    EXPECT_FALSE(ui_->levelCompleted());
    for (int k = 0; k < 2; ++k) {
        driver_.PressKey(eng::Key::Backspace);
        driver_.Frames(1);
    }
    EXPECT_EQ(Row(), (std::vector<std::string>{"", ""}));
    ASSERT_TRUE(driver_.TypeText("laa"));
    ASSERT_TRUE(driver_.TypeText("l "));
    EXPECT_EQ(Row(), (std::vector<std::string>{"ला", "ल"}));
    EXPECT_TRUE(ui_->levelCompleted());
}

TEST_F(KeyboardPlayTest, BackspaceGivesBackPlacedLettersButNeverARevealedOne) {
    Open(1);  // चाँद तारे
    ASSERT_TRUE(driver_.TypeText("चाँ"));
    // द waits while a longer letter (द्या) is free; Space says it is complete.
    ASSERT_TRUE(driver_.TypeText("द "));
    EXPECT_EQ(Row()[0], "चाँ");
    EXPECT_EQ(Row()[1], "द");
    const int deletes = Sounds("delete");
    driver_.PressKey(eng::Key::Backspace);
    driver_.Frames(1);
    EXPECT_EQ(Row()[1], "") << "the last placed letter comes back";
    EXPECT_EQ(Row()[0], "चाँ");
    EXPECT_EQ(Sounds("delete"), deletes + 1) << "as a tap on the slot sounds";
    EXPECT_NE(FreeTile("द"), nullptr);
    driver_.PressKey(eng::Key::Backspace);
    driver_.Frames(1);
    EXPECT_EQ(Row()[0], "");

    // A revealed letter stays whatever Backspace is pressed.
    store_->EarnCoins(50);
    ui_->RevealClicked();
    driver_.Frames(2);
    int locked = -1;
    for (int i = 0; i < static_cast<int>(ui_->letterFieldsList.size()); ++i)
        if (ui_->letterFieldsList[static_cast<std::size_t>(i)]->isLocked) locked = i;
    ASSERT_GE(locked, 0);
    const std::string revealed = Row()[static_cast<std::size_t>(locked)];
    for (int k = 0; k < 4; ++k) {
        driver_.PressKey(eng::Key::Backspace);
        driver_.Frames(1);
    }
    EXPECT_EQ(Row()[static_cast<std::size_t>(locked)], revealed);
    EXPECT_TRUE(ui_->letterFieldsList[static_cast<std::size_t>(locked)]->isLocked);
}

TEST_F(KeyboardPlayTest, EscapeStillGoesBackAndAPanelOverTheBoardTakesNoTyping) {
    Open(0);
    ASSERT_TRUE(driver_.Tap("HintSolve"));
    driver_.Frames(2);
    ASSERT_TRUE(ui_->hintsPanel->activeInHierarchy());
    driver_.TypeText("ता");
    EXPECT_EQ(Row()[0], "") << "typing does not reach the board under the popup";
    ASSERT_TRUE(driver_.Tap("CloseBtn"));
    driver_.Frames(2);
    driver_.TypeText("ता");
    EXPECT_EQ(Row()[0], "ता");

    // Escape first drops the typed letters; then it leaves.
    driver_.TypeText("l");
    ASSERT_EQ(Keyboard()->buffer(), "l");
    driver_.PressKey(eng::Key::Escape);
    driver_.Frames(3);
    EXPECT_EQ(driver_.SceneName(), "GameScene");
    EXPECT_EQ(Keyboard()->buffer(), "");
    EXPECT_FALSE(Visible("TypedPill"));
    driver_.PressKey(eng::Key::Escape);
    driver_.Frames(3);
    EXPECT_EQ(driver_.SceneName(), "PuzzlesScene");
}

TEST_F(KeyboardPlayTest, ShuffleDealsTheFreeTilesAnewAndLeavesPlacedOnesInPlace) {
    Open(0);
    ASSERT_TRUE(Visible("ShuffleBtn"));
    ASSERT_TRUE(driver_.TypeText("ता"));
    driver_.Frames(20);
    // The placed tile, by its place on the board and in the list.
    const auto placedAt = static_cast<std::size_t>(
        std::find_if(ui_->letterList.begin(), ui_->letterList.end(), [](Letter* l) { return !l->interactable(); }) -
        ui_->letterList.begin());
    ASSERT_LT(placedAt, ui_->letterList.size());
    Letter* placed = ui_->letterList[placedAt];
    const int placedSibling = placed->gameObject()->siblingIndex();

    for (int round = 0; round < 25; ++round) {
        const auto before = FreeUnits();
        std::multiset<std::string> had(before.begin(), before.end());
        ASSERT_TRUE(driver_.Tap("ShuffleBtn"));
        driver_.Frames(1);
        const auto after = FreeUnits();
        EXPECT_NE(after, before) << "round " << round << ": the same order again";
        EXPECT_EQ(std::multiset<std::string>(after.begin(), after.end()), had) << "the same letters";
        EXPECT_EQ(ui_->letterList[placedAt], placed);
        EXPECT_EQ(placed->gameObject()->siblingIndex(), placedSibling);
        // The list keeps the board's order, so typing takes the first tile as it is shown.
        for (std::size_t i = 1; i < ui_->letterList.size(); ++i)
            EXPECT_LT(ui_->letterList[i - 1]->gameObject()->siblingIndex(), ui_->letterList[i]->gameObject()->siblingIndex());
    }

    // The tiles slide to their new cells and settle there.
    Letter* moved = nullptr;
    ASSERT_TRUE(driver_.Tap("ShuffleBtn"));
    driver_.Frames(2);
    for (auto* l : ui_->letterList)
        if (l->gameObject()->transform()->layoutOffset.x != 0 || l->gameObject()->transform()->layoutOffset.y != 0) moved = l;
    ASSERT_NE(moved, nullptr) << "no tile on its way";
    driver_.Wait(BoardShuffle::kSlideSeconds + 0.2f);
    for (auto* l : ui_->letterList) {
        EXPECT_EQ(l->gameObject()->transform()->layoutOffset.x, 0.f);
        EXPECT_EQ(l->gameObject()->transform()->layoutOffset.y, 0.f);
    }

    // Typing after a shuffle still places the meant letter; the riddle completes.
    ASSERT_TRUE(driver_.TypeText("ला"));
    EXPECT_TRUE(ui_->levelCompleted());
    driver_.Wait(1.5f);
    EXPECT_FALSE(Visible("ShuffleBtn")) << "gone with the board";
}

TEST_F(KeyboardPlayTest, KeyboardButtonShowsOnlyWhereThePlatformCanRaiseAKeyboardAndRaisesIt) {
    // The desktop: no on-screen keyboard to raise, no button.
    Open(0);
    ASSERT_NE(Keyboard()->screenKeyboardButton, nullptr);
    auto* button = Keyboard()->screenKeyboardButton->gameObject();
    EXPECT_FALSE(button->activeInHierarchy());

    // A phone: the platform has a switch; the button shows with the board and raises it.
    std::vector<bool> asked;
    struct Uninstall {
        ~Uninstall() { eng::Input::SetScreenKeyboardSwitch(nullptr); }
    } uninstall;
    eng::Input::SetScreenKeyboardSwitch([&asked](bool on) { asked.push_back(on); });
    Open(0);
    button = Keyboard()->screenKeyboardButton->gameObject();
    EXPECT_TRUE(button->activeInHierarchy());
    EXPECT_TRUE(asked.empty()) << "the keyboard comes up only when asked for";
    ASSERT_TRUE(driver_.Tap(button));
    EXPECT_EQ(asked, (std::vector<bool>{true}));
    EXPECT_TRUE(eng::Input::screenKeyboardShown());
    // What it types plays as typing.
    ASSERT_TRUE(driver_.TypeText("ताला"));
    EXPECT_TRUE(ui_->levelCompleted());
    // Leaving the screen lets the keyboard go.
    eng::World::Get().LoadSceneImmediate("PuzzlesScene");
    driver_.Frames(2);
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}
