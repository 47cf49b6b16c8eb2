// The level state of one riddle: preparation, hint records, completion and the saves.
#include <algorithm>
#include <limits>
#include <set>

#include "DataFixture.h"
#include "data/Formats.h"
#include "data/StaticBehaviors.h"

namespace {

// Drives a LevelManager through its events and checks what reaches its static fields, the
// DataManager's records, the settings and saves.json. A test first starts the store, then opens a
// riddle by its row in a display order, and the level prepares itself from the store while it is
// being added. Play is simulated by raising UIManagerEvents or by pausing, quitting or destroying
// the level. Results are read from memory or parsed again from what was saved. The riddle's state
// is mostly static, so it describes the level opened last, and a restart is a world reset followed
// by a new store.
class Level : public DataFixture {
protected:
    // Belongs to the world, so tests that call Reset() assign it again from MakeStore() before
    // using it.
    DataManager* dm = nullptr;

    void StartStore(const std::string& config = "{}", const std::string& catalogue = SmallCatalogue()) {
        // The content has to be in place before the store is made, because the store loads it on
        // creation.
        PutContent(catalogue, config);
        dm = MakeStore();
        // The level looks its riddle up without naming a section, so the current section must be
        // set before Open().
        dm->currentSectionName = "ghar";
    }
    // The puzzle screen's level state, created as a scene builder would.
    LevelManager* Open(int row, std::vector<int> order = {0, 1, 2, 3, 4, 5}) {
        // Order and row go in before AddComponent, which already prepares the riddle. The level
        // index is order[row]: row 1 of {5, 3, 0} opens level 3.
        dm->temp = std::move(order);
        dm->currentLevelNum = row;
        auto* go = eng::GameObject::Create("LevelManager");
        return go->AddComponent<LevelManager>();
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(journal.begin(), journal.end(), entry)); }
    // Parses the file afresh, so the result shares nothing with the records in memory. Returns
    // null when the key is not in the file.
    std::shared_ptr<SectionInfo> OnDisk(const std::string& key) {
        OrderedMap<std::string, std::shared_ptr<SectionInfo>> saves;
        EXPECT_TRUE(ReadSaves(Read("saves.json"), saves, nullptr));
        auto* p = saves.find(key);
        return p ? *p : nullptr;
    }
};

TEST(LetterPool, ThirtyEightEntriesInOrder) {
    const std::vector<std::string> expected = {
        "वि", "द्या", "सु", "ई", "गु", "ला", "ब", "जा", "ब", "न", "फु", "ल", "झ", "ड़ी", "पा", "त", "ल", "पा", "ल",
        "भो", "पा", "ल", "स", "ग", "च", "ब", "क", "ट", "ल", "भो", "श", "ल", "छ", "पा", "थ", "र", "अ", "ति"};
    const auto& pool = LevelManager::LetterPool();
    EXPECT_EQ(pool, expected);
    // Repeats are part of the pool and weight the draw: ल occurs six times, पा four, ब three and
    // भो twice, which is 11 repeats, and 38 - 11 = 27.
    EXPECT_EQ(std::set<std::string>(pool.begin(), pool.end()).size(), 27u);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), "ल"), 6);
    // Compared by bytes because this letter also has a precomposed form that looks the same on
    // screen but is a different string.
    EXPECT_EQ(pool[13], "\xE0\xA4\xA1\xE0\xA4\xBC\xE0\xA5\x80");  // U+0921 U+093C U+0940
    // Each instance starts with its own full copy of the pool, which dealing then uses up.
    EXPECT_EQ(LevelManager().randomLetters, expected);
}

TEST_F(Level, PreparesTheRiddleFromTheStore) {
    StartStore();
    LevelManager* lm = Open(1, {5, 3, 0});  // row 1 -> level 3: चाँद तारे
    EXPECT_TRUE(eng::Log::Contains("Initialize called"));
    EXPECT_EQ(LevelManager::rightAnswer, "चाँद तारे");
    EXPECT_EQ(LevelManager::rightAnswerNoSpaces, "चाँदतारे");
    // The space keeps its own entry here, so positions in this list differ from those in the
    // answer without spaces.
    EXPECT_EQ(LevelManager::rightAnswerList, (std::vector<std::string>{"चाँ", "द", " ", "ता", "रे"}));
    EXPECT_EQ(LevelManager::completeLvlCoins, 8);
    EXPECT_EQ(LevelManager::hintsCost, (std::vector<int>{30, 20, 5}));
    ASSERT_TRUE(LevelManager::infoTosave);
    // Compares pointers: the level works on the store's own record, not on a copy.
    EXPECT_EQ(LevelManager::infoTosave, *dm->levelInfo.find("ghar_3"));
    EXPECT_EQ((*dm->savedData.find("ghar"))->currentLevel, 1);  // the row, not the level index
    EXPECT_TRUE(LevelManager::revealedLetterIndex.empty());

    // 4 answer units plus 8 extra letters: 4 look like the answer's units, 4 are drawn from this
    // instance's pool.
    ASSERT_EQ(LevelManager::fullList.size(), 12u);
    const std::vector<std::string> units = {"चाँ", "द", "ता", "रे"};
    // A multiset, because a tile may occur twice. Erasing through the iterator takes out one copy,
    // while erasing by value would take out all of them.
    std::multiset<std::string> tiles(LevelManager::fullList.begin(), LevelManager::fullList.end());
    for (const auto& unit : units) {
        auto it = tiles.find(unit);
        ASSERT_NE(it, tiles.end()) << unit;
        tiles.erase(it);
    }
    // The whole pool minus what the instance still holds leaves exactly the letters that were
    // drawn.
    std::multiset<std::string> drawn(LevelManager::LetterPool().begin(), LevelManager::LetterPool().end());
    for (auto& l : lm->randomLetters) drawn.erase(drawn.find(l));  // drawn without replacement
    int lookAlikes = 0;
    for (auto& t : tiles) {
        bool alike = false;
        for (const auto& u : units) {
            const auto l = LevelManager::LookAlikesOf(u, units);
            alike = alike || std::find(l.begin(), l.end(), t) != l.end();
        }
        if (alike) {
            ++lookAlikes;
            continue;
        }
        auto it = drawn.find(t);
        ASSERT_NE(it, drawn.end()) << t;
        drawn.erase(it);
    }
    // A lower bound, since a letter drawn from the pool can happen to look like a unit of the
    // answer and is then counted here too.
    EXPECT_GE(lookAlikes, 4);
    EXPECT_LE(lm->randomLetters.size(), 38u - 4u);
}

TEST_F(Level, TileCountIsTheBoardOrTheAnswerWhenLonger) {
    // 14 units: क ख ग घ च छ ज झ ट ठ ड ढ त थ
    const std::string catalogue = R"({"ghar": {"name": "g", "Levels": [
      {"number": 1, "rightAnswer": "किताब मेला", "cost": 1},
      {"number": 2, "rightAnswer": "कखगघचछजझटठडढतथ", "cost": 1},
      {"number": 3, "rightAnswer": "कखगघच छजझटठडढ", "cost": 1}]}})";
    StartStore("{}", catalogue);
    // The board has 12 tiles unless the answer needs more, and spaces are not counted. Level 0 has
    // 5 units and so 7 extras, of which at least 7 / 2 = 3 come from the pool, leaving at most 35
    // letters in it.
    struct Case {
        int level;
        size_t units, tiles;
    } cases[] = {{0, 5, 12}, {1, 14, 14}, {2, 12, 12}};
    for (const auto& c : cases) {
        // Earlier levels stay in the world. The static fields are overwritten by each new one,
        // while randomLetters belongs to the instance.
        LevelManager* lm = Open(c.level);
        size_t units = std::count_if(LevelManager::rightAnswerList.begin(), LevelManager::rightAnswerList.end(),
                                     [](const std::string& u) { return u != " "; });
        EXPECT_EQ(units, c.units) << c.level;
        EXPECT_EQ(LevelManager::fullList.size(), c.tiles) << c.level;
        // The pool gives at least the extras that are not look-alikes (half, rounded down).
        EXPECT_LE(lm->randomLetters.size(), 38u - (c.tiles - c.units) / 2) << c.level;
        if (c.tiles == c.units) {
            EXPECT_EQ(lm->randomLetters.size(), 38u) << c.level;
        }
    }
}

TEST_F(Level, TheSameSeedDealsTheSameShuffledBoard) {
    StartStore();
    std::vector<std::vector<std::string>> boards;
    for (std::uint64_t seed : {77u, 77u, 78u}) {
        // Seeded right before Open(), because the letters are drawn and shuffled while the level
        // is being added.
        eng::Random::Seed(seed);
        Open(1, {5, 3, 0});
        boards.push_back(LevelManager::fullList);
    }
    EXPECT_EQ(boards[0], boards[1]);
    EXPECT_NE(boards[0], boards[2]);
}

TEST_F(Level, HintPricesAreCopiedWhenTheRiddleStarts) {
    StartStore(R"({"hintsCost": [50, 25, 10]})");
    Open(0);
    EXPECT_EQ(LevelManager::hintsCost, (std::vector<int>{50, 25, 10}));
    dm->remoteConfig->hintsCost = {1, 1, 1};  // a later configuration does not change this riddle
    const int before = dm->GetCoinsCount();
    // Charges by index from LevelManager::hintsCost, so hint 2 costs the 10 copied at the start
    // and not the 1 now in the configuration.
    dm->SpendCoins(2, nullptr);
    EXPECT_EQ(dm->GetCoinsCount(), before - 10);
}

TEST_F(Level, RestoresRevealedPositionsAndAnnouncesTheRiddleOnce) {
    StartStore();
    Write("saves.json", R"({"ghar_2": {"sectionName": "ghar", "currentLevel": 2, "lettersOppened": 0,
      "isLettersRemoved": true, "revealedLettersIndex": [2, 0]}})");
    // The running store has already loaded its records, so only a new one picks up the file just
    // written.
    eng::World::Get().Reset();
    dm = MakeStore();
    dm->currentSectionName = "ghar";
    std::vector<std::shared_ptr<SectionInfo>> announced;
    // Subscribed before Open() so that an announcement made too early, during preparation, would
    // be caught.
    LevelManager::OnLevelStart.Subscribe([&](std::shared_ptr<SectionInfo> s) { announced.push_back(s); });
    Open(2);
    EXPECT_EQ(LevelManager::revealedLetterIndex, (std::vector<int>{2, 0}));
    EXPECT_TRUE(LevelManager::isLetterRemoved());
    EXPECT_TRUE(announced.empty());  // not before the first run
    Frames(3);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], LevelManager::infoTosave);
}

TEST_F(Level, RecordsHintUseInTheRiddlesRecord) {
    StartStore();
    Open(0);
    auto rec = LevelManager::infoTosave;
    // The first argument selects the hint: 0 counts an opened letter, 1 marks the letters as
    // removed, 2 stores the revealed positions passed in the std::any.
    UIManagerEvents::OnHintUsed.Raise(0, std::any());
    UIManagerEvents::OnHintUsed.Raise(0, std::any());
    EXPECT_EQ(rec->lettersOppened, 2);
    EXPECT_FALSE(LevelManager::isLetterRemoved());
    UIManagerEvents::OnHintUsed.Raise(1, std::any());
    EXPECT_TRUE(LevelManager::isLetterRemoved());
    UIManagerEvents::OnHintUsed.Raise(2, std::any(std::vector<int>{3, 1}));
    EXPECT_EQ(rec->revealedLettersIndex, (std::optional<std::vector<int>>{{3, 1}}));
    UIManagerEvents::OnHintUsed.Raise(2, std::any());  // none: the positions are removed
    EXPECT_FALSE(rec->revealedLettersIndex);
    UIManagerEvents::OnHintUsed.Raise(2, std::any(std::string("junk")));  // ignored, logged
    EXPECT_FALSE(rec->revealedLettersIndex);
    // An unknown hint index changes nothing, even with a payload that hint 2 would accept.
    UIManagerEvents::OnHintUsed.Raise(9, std::any(std::vector<int>{1}));
    EXPECT_EQ(rec->lettersOppened, 2);
    EXPECT_TRUE(rec->isLettersRemoved);
    EXPECT_FALSE(rec->revealedLettersIndex);
}

TEST_F(Level, PauseAndResumeSaveTwiceKeepingRevealedPositions) {
    StartStore();
    LevelManager* lm = Open(4);
    Frames(2);  // pause and resume reach components that have run
    LevelManager::revealedLetterIndex = {1, 3};
    journal.clear();
    eng::World::Get().BroadcastPause(true);
    // Added between the two saves, so only the save on resume can bring the 0 to disk.
    LevelManager::revealedLetterIndex.push_back(0);
    eng::World::Get().BroadcastPause(false);
    EXPECT_EQ(Count("write saves.json"), 2);
    auto disk = OnDisk("ghar_4");
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->revealedLettersIndex, (std::optional<std::vector<int>>{{1, 3, 0}}));

    // The record handed out at start keeps being written after each read-back.
    UIManagerEvents::OnHintUsed.Raise(0, std::any());
    // Each save makes the store replace its records with newly read objects. The hint above went
    // into the level's older object, so it reaches the file only if the level puts that object
    // back before saving.
    lm->OnApplicationQuit();
    EXPECT_EQ(OnDisk("ghar_4")->lettersOppened, 1);
    EXPECT_EQ(Count("write saves.json"), 3);
}

TEST_F(Level, CompletionSavesMarksSolvedAndMovesToTheNextRow) {
    StartStore();
    Open(1, {5, 2, 4});
    journal.clear();
    UIManagerEvents::OnLevelComplete.Raise();
    EXPECT_EQ(Count("write saves.json"), 1);
    // This 2 is the level index at row 1 of {5, 2, 4}. The 2 expected below is the next row.
    EXPECT_EQ((*dm->savedData.find("ghar"))->solvedLevels, std::vector<int>{2});
    EXPECT_EQ(dm->currentLevelNum, 2);
    // Durable at once: a crash before the screen goes away keeps the solve.
    OrderedMap<std::string, std::shared_ptr<DataToSave>> stored;
    ASSERT_TRUE(ReadProgress(settings->GetString("SOLVE_PUZZLES", ""), stored, nullptr));
    ASSERT_TRUE(stored.contains("ghar"));
    EXPECT_EQ((*stored.find("ghar"))->solvedLevels, std::vector<int>{2});

    // The last row stays where it is.
    eng::World::Get().Reset();
    dm = MakeStore();
    dm->currentSectionName = "ghar";
    Open(2, {5, 2, 4});
    UIManagerEvents::OnLevelComplete.Raise();
    EXPECT_EQ(dm->currentLevelNum, 2);
    // The 2 was read back from the settings after the restart. The 4 is the level at row 2, the
    // last row, which has no row to move on to.
    EXPECT_EQ((*dm->savedData.find("ghar"))->solvedLevels, (std::vector<int>{2, 4}));
}

TEST_F(Level, PreviousLevelCountsDownToZero) {
    StartStore();
    struct Case {
        int level, previous;
    } cases[] = {{0, 0}, {1, 0}, {5, 4}};
    for (const auto& c : cases) {
        // The row stays 0 and the level index varies, which shows that the previous level is
        // counted from the index: 5 gives 4, and 0 stays 0.
        Open(0, {c.level});
        EXPECT_EQ(LevelManager::previousLevel(), c.previous) << c.level;
    }
}

TEST_F(Level, RemovalSavesAndUnhooksTheScreen) {
    StartStore();
    // Counted before Open() because the events are static and may already have other subscribers.
    const auto hints = UIManagerEvents::OnHintUsed.Count();
    const auto completes = UIManagerEvents::OnLevelComplete.Count();
    LevelManager* lm = Open(0);
    EXPECT_EQ(UIManagerEvents::OnHintUsed.Count(), hints + 1);
    EXPECT_EQ(UIManagerEvents::OnLevelComplete.Count(), completes + 1);
    // A foreign subscriber: removing the level clears OnLevelStart completely, not just
    // subscriptions of its own.
    LevelManager::OnLevelStart.Subscribe([](std::shared_ptr<SectionInfo>) {});
    LevelManager::revealedLetterIndex = {2};
    journal.clear();

    // Destroys at once, so the save and the unsubscribing are done before the checks, without
    // running a frame.
    eng::GameObject::DestroyImmediate(lm->gameObject());
    EXPECT_EQ(Count("write saves.json"), 1);
    EXPECT_EQ(OnDisk("ghar_0")->revealedLettersIndex, (std::optional<std::vector<int>>{{2}}));
    EXPECT_FALSE(LevelManager::OnLevelStart.HasSubscribers());
    EXPECT_EQ(UIManagerEvents::OnHintUsed.Count(), hints);
    EXPECT_EQ(UIManagerEvents::OnLevelComplete.Count(), completes);
    EXPECT_EQ(LevelManager::OnDataSave.Count(), 1u);  // the store stays subscribed
}

TEST_F(Level, WithoutTheStoreItLogsAndStillSubscribes) {
    const auto hints = UIManagerEvents::OnHintUsed.Count();
    auto* go = eng::GameObject::Create("LevelManager");
    go->AddComponent<LevelManager>();
    EXPECT_TRUE(eng::Log::ContainsError("You should start the game from 'StartMenu' scene. Or some references are broken"));
    EXPECT_TRUE(eng::Log::Contains("Initialize called"));
    // Three zero prices remain, so hint indexes 0 to 2 still find an entry.
    EXPECT_EQ(LevelManager::hintsCost, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(UIManagerEvents::OnHintUsed.Count(), hints + 1);
    // Nothing to record, nothing crashes.
    UIManagerEvents::OnHintUsed.Raise(0, std::any());
    UIManagerEvents::OnLevelComplete.Raise();
    eng::GameObject::DestroyImmediate(go);
}

TEST_F(Level, TooFewHintPricesIsAStartError) {
    // Three prices are needed, one for each hint. Two end in the same logged error as a missing
    // store.
    StartStore(R"({"hintsCost": [1, 2]})");
    Open(0);
    EXPECT_TRUE(eng::Log::ContainsError("You should start the game from 'StartMenu' scene. Or some references are broken"));
    // The steps before the failure stay done.
    EXPECT_EQ(LevelManager::rightAnswer, "ताला");
    EXPECT_EQ(LevelManager::completeLvlCoins, 5);
}

}  // namespace

namespace {
// A riddle completed again (its completion raised twice, or a solved riddle played once more) is
// listed once: it counts once toward the unlocks. A hint count read at the top of an int stays
// there instead of wrapping.
TEST_F(Level, ACompletedRiddleIsListedOnceAndAHintCountNeverWraps) {
    StartStore();
    Open(1, {5, 2, 4});
    UIManagerEvents::OnLevelComplete.Raise();
    // Restarting makes the second completion come from a new level, with the earlier solve loaded
    // from the settings, so the duplicate has to be noticed against stored progress.
    eng::World::Get().Reset();
    dm = MakeStore();
    dm->currentSectionName = "ghar";
    Open(1, {5, 2, 4});
    UIManagerEvents::OnLevelComplete.Raise();
    EXPECT_EQ((*dm->savedData.find("ghar"))->solvedLevels, std::vector<int>{2});

    // One more would overflow the int, which is undefined for signed values, so the count has to
    // stop at the maximum.
    LevelManager::infoTosave->lettersOppened = std::numeric_limits<int>::max();
    UIManagerEvents::OnHintUsed.Raise(0, std::any());
    EXPECT_EQ(LevelManager::infoTosave->lettersOppened, std::numeric_limits<int>::max());
}
}  // namespace
