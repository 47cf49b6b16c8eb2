// Every riddle of the packed catalogue solved by typing alone on the real puzzle screen: once in
// Devanagari, once in the main romanization of each letter, with Enter at the end as a player
// would press it when the last letter's short spelling is still open.
#include "PuzzleFixture.h"

#include "data/Romanization.h"
#include "data/StaticBehaviors.h"
#include "puzzle/KeyboardPlay.h"

using namespace puzzletest;

namespace {

class CatalogueTypingTest : public PuzzleScreenTest {
protected:
    std::string Catalogue() const override { return resources_->LoadText("Hindi.json").value_or(""); }

    // Opens a riddle without waiting for the tiles to pop in: they take taps (and keys) at once.
    void OpenQuick(int row) {
        store_->currentLevelNum = row;
        eng::World::Get().LoadSceneImmediate("GameScene");
        driver_.Frames(1);
        ui_ = UIManager::Instance();
    }
    // Text as an input method hands it over: one commit of the whole word.
    void Type(const std::string& text) {
        eng::InputEvent e{eng::InputEvent::Type::Text, {}, 0, eng::Key::Unknown, text};
        eng::Input::Push(e);
        driver_.Frames(1);
    }
    std::string Row() const {
        std::string r;
        for (auto* f : ui_->letterFieldsList) r += f->text->text();
        return r;
    }
};

}  // namespace

TEST_F(CatalogueTypingTest, EveryRiddleIsSolvedByTypingInBothScripts) {
    ASSERT_TRUE(store_->SectionsData.has_value());
    int riddles = 0;
    for (const auto& [key, section] : *store_->SectionsData) {
        store_->currentSectionName = key;
        store_->temp.clear();
        for (int i = 0; i < static_cast<int>(section.Levels.size()); ++i) store_->temp.push_back(i);
        for (int row = 0; row < static_cast<int>(section.Levels.size()); ++row) {
            const std::string answer = section.Levels[static_cast<std::size_t>(row)].rightAnswer;
            std::vector<std::string> units;
            std::string latin;
            for (const auto& u : StaticBehaviors::SpaceInCharater(answer)) {
                if (u == " ") continue;
                units.push_back(u);
                auto spellings = Romanization::RomanizationsOf(u);
                ASSERT_FALSE(spellings.empty()) << answer << ": no spelling for " << u;
                latin += spellings.front();
            }
            std::string deva;
            for (const auto& u : units) deva += u;
            for (const std::string& typed : {deva, latin}) {
                OpenQuick(row);
                ASSERT_NE(ui_, nullptr);
                ASSERT_TRUE(eng::Input::textInputActive()) << key << " " << row;
                Type(typed);
                if (!ui_->levelCompleted()) {
                    driver_.PressKey(eng::Key::Return);
                    driver_.Frames(1);
                }
                EXPECT_TRUE(ui_->levelCompleted()) << key << " riddle " << row + 1 << " '" << answer << "' typed as '" << typed
                                                   << "' filled the row with '" << Row() << "'";
            }
            ++riddles;
        }
    }
    // The packed catalogue only grows (published riddles are never removed), so this is the whole
    // of it and not a small stand-in.
    EXPECT_GE(riddles, 507);
}
