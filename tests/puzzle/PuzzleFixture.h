/*
 * Builds the world a riddle-screen test runs in and gives the test helpers to play it. SetUp
 * installs the services, writes the catalogue and configuration, and only then creates the store
 * and points it at section "test". A test next calls Open, which loads a row and sets ui_; the
 * tile and tap helpers read the board through that pointer, so they need an earlier Open.
 * Subclasses vary the data by overriding Catalogue, ConfigText or BeforeStore, which SetUp calls
 * before the store exists.
 */
#pragma once
// A headless puzzle screen on a temporary data folder: the packed resources, a small
// catalogue, the packed configuration, a fixed seed, and the real "GameScene".
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ads/Advertising.h"
#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "puzzle/CoinAnimationManager.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/UIManager.h"
#include "PuzzleScenes.h"
#include "support/PuzzleStatics.h"

namespace puzzletest {

// The section "test" holding these riddles (one JSON object each).
inline std::string TestSection(std::initializer_list<std::string> riddles) {
    std::string levels;
    // The separator goes in front of each riddle but the first, so two riddles a and b give "a, b"
    // with no trailing comma, which JSON forbids.
    for (const auto& r : riddles) levels += (levels.empty() ? "" : ", ") + r;
    return R"({"test": {"name": "परीक्षा", "orderNumber": 1, "Levels": [)" + levels + "]}}";
}
inline constexpr const char* kLockRiddle =
    R"({"number": 1, "rightAnswer": "ताला", "questionText": "दरवाज़े पर लटका छोटा सा पहरेदार", "cost": 5})";
inline constexpr const char* kStarsRiddle =
    R"({"number": 2, "rightAnswer": "चाँद तारे", "questionText": "रात के आसमान में कौन चमकते हैं?", "cost": 7})";

// Section "test": a one-word riddle, a two-word riddle, a riddle without a question and a
// riddle with a repeated letter.
inline const std::string kCatalogue =
    TestSection({kLockRiddle, kStarsRiddle, R"({"number": 3, "rightAnswer": "किताब", "questionText": null, "cost": 6})",
                 R"({"number": 4, "rightAnswer": "पापा", "questionText": "घर के मुखिया", "cost": 4})"});

class PuzzleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.ok());
        testsupport::GameServices::Options opts;
        opts.manualClock = false;
        services_.Make(dir_, opts);
        services_.Install();
        testsupport::QuietLog();
        eng::Random::Seed(20240601);

        ASSERT_TRUE(eng::App::Get().InitForTests(testsupport::HeadlessConfig(dir_)));
        puzzletest::RegisterPuzzleScenes();

        ResetStatics();
        // SetUp runs after construction, so this virtual call reaches a subclass's override.
        ASSERT_TRUE(data_->WriteText("Hindi.json", Catalogue()));
        auto cfg = resources_->LoadText("RemoteConfig.json");
        ASSERT_TRUE(cfg.has_value());
        ASSERT_TRUE(data_->WriteText("LocalRemoteConfig.json", ConfigText(*cfg)));
        BeforeStore();
        {
            eng::BuildScope scope;
            CreateDataManager();
        }
        store_ = DataManager::Instance;
        ASSERT_NE(store_, nullptr);
        store_->currentSectionName = "test";
        // Maps a list row to a riddle's index: with {3, 0, 1, 2}, row 0 is riddle 3.
        store_->temp = {0, 1, 2, 3};
        store_->currentLevelNum = 0;
        coinsRaised_ = 0;
        // The handler captures this fixture, so TearDown must unsubscribe it before the object
        // dies.
        coinsHandle_ = DataManager::coinsUpdated.Subscribe([this] { ++coinsRaised_; });
    }

    void TearDown() override {
        DataManager::coinsUpdated.Unsubscribe(coinsHandle_);
        testsupport::StopGame();
        testsupport::ResetAdStatics();
        ResetStatics();
        services_.Uninstall();
    }

    virtual std::string Catalogue() const { return kCatalogue; }
    virtual std::string ConfigText(const std::string& packed) const { return packed; }
    virtual void BeforeStore() {}

    static void ResetStatics() { testsupport::ResetPuzzleStatics(); }

    // The current section's riddles in catalogue order, one row each.
    std::vector<int> CatalogueOrder() const {
        // An unknown section gives a null list and so no rows; four riddles give {0, 1, 2, 3}.
        std::vector<int> rows;
        const auto* levels = store_->GetPuzzlesData(store_->currentSectionName);
        for (int i = 0; levels && i < static_cast<int>(levels->size()); ++i) rows.push_back(i);
        return rows;
    }
    // Loads the riddle at row `row` and lets the tiles pop in.
    void Open(int row) {
        store_->temp = CatalogueOrder();  // the level list may have reordered it
        store_->currentLevelNum = row;
        eng::World::Get().LoadSceneImmediate("GameScene");
        driver_.Frames(30);
        ui_ = UIManager::Instance();
        // A failed ASSERT returns from Open alone; the calling test carries on unless it checks
        // for fatal failures.
        ASSERT_NE(ui_, nullptr);
    }
    // Lets a deferred scene load (continue, next, back) happen.
    void FollowLoad() {
        driver_.Frames(3);
        ui_ = UIManager::Instance();
    }

    Letter* FreeTile(const std::string& unit) const {
        // A placed tile is no longer interactable, so for "पा", "पा" the second lookup finds the
        // other tile.
        for (auto* l : ui_->letterList)
            if (l->interactable() && l->textField->text() == unit) return l;
        return nullptr;
    }
    // Taps the answer's units in order (as the player would, through the input path).
    void TapAnswer(const std::vector<std::string>& units) {
        for (const auto& u : units) {
            Letter* t = FreeTile(u);
            ASSERT_NE(t, nullptr) << "no free tile " << u;
            ASSERT_TRUE(driver_.Tap(t->gameObject())) << u;
            driver_.Frames(1);
        }
    }
    Letter* WrongTile() const {
        // A tile counts as wrong only if its text occurs nowhere in the answer, so placing it can
        // never complete the row.
        const auto& answer = LevelManager::rightAnswerList;
        for (auto* l : ui_->letterList)
            if (l->interactable() && std::find(answer.begin(), answer.end(), l->textField->text()) == answer.end()) return l;
        return nullptr;
    }
    int Sounds(const std::string& name) const {
        // Counts add up over the whole test, so a later step has to subtract an earlier count.
        return static_cast<int>(std::count(audio_.oneShots.begin(), audio_.oneShots.end(), name + ".wav"));
    }
    int InteractableTiles() const {
        int n = 0;
        for (auto* l : ui_->letterList) n += l->interactable() ? 1 : 0;
        return n;
    }
    bool Visible(const std::string& name) const {
        auto* go = eng::Driver::Find(name);
        // A name that finds no object also reads as not visible, so a misspelt one passes a
        // negative check.
        return go && go->activeInHierarchy();
    }
    std::shared_ptr<DataToSave> Progress() const {
        // The pointer shares the store's own record, so tests can preset solvedLevels through it;
        // it is null while "test" has no record.
        auto* p = store_->savedData.find("test");
        return p ? *p : nullptr;
    }

    // Declared before the services, so it is destroyed after them.
    testsupport::TempDataDir tmp_{"akshar-puzzle"};
    testsupport::GameServices services_;
    const std::string& dir_ = tmp_.path;
    // These references alias the slots in services_, so a service replaced there is seen here too.
    std::unique_ptr<eng::IDataFolder>& data_ = services_.data;
    std::unique_ptr<eng::ISettingsStore>& settings_ = services_.settings;
    std::unique_ptr<eng::IResources>& resources_ = services_.resources;
    std::unique_ptr<eng::IHaptics>& haptics_ = services_.haptics;
    eng::RecordingAudio& audio_ = services_.audio;
    eng::Driver driver_;
    DataManager* store_ = nullptr;
    UIManager* ui_ = nullptr;
    int coinsRaised_ = 0;
    eng::Event<>::Handle coinsHandle_ = 0;
};

}  // namespace puzzletest
