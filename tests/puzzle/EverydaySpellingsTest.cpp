// Answers typed the way people type Hindi in chat (tests/puzzle/data/everyday_spellings.tsv, a
// list written from how people write, not from the game's spelling tables), each played on the
// real puzzle screen on the boards of three seeds, letter by letter as a keyboard sends them,
// Space between words and Enter at the end. A spelling counts only when it solves on every board.
#include "PuzzleFixture.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "puzzle/KeyboardPlay.h"

using namespace puzzletest;

namespace {

struct Typed {
    std::string answer;
    std::string spelling;
};

std::vector<Typed> EverydaySpellings() {
    std::ifstream f(std::string(AKSHAR_TEST_DIR) + "/puzzle/data/everyday_spellings.tsv");
    std::vector<Typed> out;
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        out.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
}

class EverydaySpellingsTest : public PuzzleScreenTest {
protected:
    std::string Catalogue() const override { return resources_->LoadText("Hindi.json").value_or(""); }

    void OpenQuick(const std::string& section, int row, unsigned seed) {
        store_->currentSectionName = section;
        store_->temp.clear();
        const auto* levels = store_->GetPuzzlesData(section);
        for (int i = 0; levels && i < static_cast<int>(levels->size()); ++i) store_->temp.push_back(i);
        store_->currentLevelNum = row;
        eng::Random::Seed(seed);
        eng::World::Get().LoadSceneImmediate("GameScene");
        driver_.Frames(1);
        ui_ = UIManager::Instance();
    }
    // Each letter as its own key press; Space between words.
    void TypeLikeAKeyboard(const std::string& text) {
        std::string word;
        auto send = [&] {
            for (char c : word) eng::Input::Push(eng::InputEvent{eng::InputEvent::Type::Text, {}, 0, eng::Key::Unknown, std::string(1, c)});
            driver_.Frames(1);
            word.clear();
        };
        for (char c : text) {
            if (c != ' ') {
                word += c;
                continue;
            }
            send();
            driver_.PressKey(eng::Key::Space);
            driver_.Frames(1);
        }
        send();
    }
    std::string Row() const {
        std::string r;
        for (auto* f : ui_->letterFieldsList) r += f->text->text();
        return r;
    }
};

}  // namespace

TEST_F(EverydaySpellingsTest, MostSolveOnEveryBoardOfThreeSeeds) {
    ASSERT_TRUE(store_->SectionsData.has_value());
    std::map<std::string, std::pair<std::string, int>> where;  // answer -> section, row
    for (const auto& [key, section] : *store_->SectionsData)
        for (int row = 0; row < static_cast<int>(section.Levels.size()); ++row)
            where.emplace(section.Levels[static_cast<std::size_t>(row)].rightAnswer, std::make_pair(key, row));

    const auto list = EverydaySpellings();
    ASSERT_GE(list.size(), 300u);
    int solved = 0;
    std::string failed;
    for (const auto& t : list) {
        auto it = where.find(t.answer);
        ASSERT_NE(it, where.end()) << "not a catalogue answer: " << t.answer;
        bool all = true;
        std::string row;
        for (unsigned seed : {11u, 20240601u, 987654u}) {
            OpenQuick(it->second.first, it->second.second, seed);
            ASSERT_NE(ui_, nullptr);
            TypeLikeAKeyboard(t.spelling);
            if (!ui_->levelCompleted()) {
                driver_.PressKey(eng::Key::Return);
                driver_.Frames(1);
            }
            if (!ui_->levelCompleted()) {
                all = false;
                row = Row();
                break;
            }
        }
        if (all)
            ++solved;
        else
            failed += "  " + t.spelling + " (" + t.answer + ") filled '" + row + "'\n";
    }
    const int total = static_cast<int>(list.size());
    std::printf("Everyday spellings: %d of %d solve on all three boards (%.1f %%)\nStill failing:\n%s", solved, total,
                100.0 * solved / total, failed.c_str());
    // The goal is 95 %; what solves today is held here so it cannot slip back unseen. The rest
    // are readings the board alone cannot settle (README, "Type the answer").
    EXPECT_GE(solved * 1000, total * 950) << solved << " of " << total << " solve; failing:\n" << failed;
}
