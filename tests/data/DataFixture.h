/*
 * Puts journalling wrappers between the game and its storage, so that a test can check what was
 * written and in which order, and can make chosen writes fail. SetUp builds the services on the
 * temporary folder, wraps the data folder and the settings store, installs the wrappers and only
 * then starts the app. TearDown stops the game before it takes the services away. Both wrappers
 * append to one journal, so file and settings writes appear in the order they were called. Write
 * and Read go to the real folder, past the journal and the refusals.
 */
#pragma once
// The game's services on a fresh temporary data folder, with recording audio and haptics and
// a clock that only moves when told. No scene is loaded; tests build the objects they need.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "common/MusicManager.h"
#include "common/UIManagerEvents.h"
#include "support/GameServices.h"

// Wraps a data folder, recording every write and optionally refusing the writes of one file.
class RecordingFolder : public eng::IDataFolder {
public:
    RecordingFolder(eng::IDataFolder* inner, std::vector<std::string>* journal) : inner_(inner), journal_(journal) {}
    std::string failWritesOf;  // name whose writes fail, as a full disk would
    bool refuseMoveAside = false;

    std::string Path() const override { return inner_->Path(); }
    std::string PathOf(const std::string& n) const override { return inner_->PathOf(n); }
    bool Exists(const std::string& n) const override { return inner_->Exists(n); }
    std::optional<std::string> ReadText(const std::string& n) const override { return inner_->ReadText(n); }
    bool WriteText(const std::string& n, const std::string& t) override {
        // Journalled before the refusal is checked, so a refused write still leaves its entry and
        // a test can see that it was tried.
        journal_->push_back("write " + n);
        if (n == failWritesOf) return false;
        return inner_->WriteText(n, t);
    }
    bool Remove(const std::string& n) override {
        journal_->push_back("remove " + n);
        return inner_->Remove(n);
    }
    bool MoveAside(const std::string& n, std::string* newName) override {
        journal_->push_back("aside " + n);
        // A refusal leaves newName untouched and the file where it was, because the inner folder
        // is not asked.
        if (refuseMoveAside) return false;
        return inner_->MoveAside(n, newName);
    }

private:
    eng::IDataFolder* inner_;
    std::vector<std::string>* journal_;
};

// Wraps a settings store, recording writes and saves into the same journal.
class RecordingSettings : public eng::ISettingsStore {
public:
    RecordingSettings(eng::ISettingsStore* inner, std::vector<std::string>* journal) : inner_(inner), journal_(journal) {}
    int GetInt(const std::string& k, int d) override { return inner_->GetInt(k, d); }
    void SetInt(const std::string& k, int v) override {
        // The entry holds the key without its value; tests read values back through GetInt or
        // GetString.
        journal_->push_back("set " + k);
        inner_->SetInt(k, v);
    }
    std::string GetString(const std::string& k, const std::string& d) override { return inner_->GetString(k, d); }
    void SetString(const std::string& k, const std::string& v) override {
        journal_->push_back("set " + k);
        inner_->SetString(k, v);
    }
    bool HasKey(const std::string& k) override { return inner_->HasKey(k); }
    // Deletes leave no entry, unlike the setters, so an exact comparison of the journal does not
    // show them.
    void DeleteKey(const std::string& k) override { inner_->DeleteKey(k); }
    void Save() override {
        journal_->push_back("settings saved");
        inner_->Save();
    }
    void EndOfFrame() override { inner_->EndOfFrame(); }
    bool lastSaveOk() const override { return inner_->lastSaveOk(); }

private:
    eng::ISettingsStore* inner_;
    std::vector<std::string>* journal_;
};

class DataFixture : public ::testing::Test {
protected:
    testsupport::TempDataDir tmp{"akshar-data"};
    testsupport::GameServices services;
    const std::string& dir = tmp.path;
    std::vector<std::string> journal;
    // A reference to the owning pointer, not to the folder itself: it is bound when the fixture is
    // constructed, before SetUp calls services.Make, and follows whatever the pointer holds later.
    std::unique_ptr<eng::IDataFolder>& realFolder = services.data;
    // The wrappers hold raw pointers into services and journal. Being declared after both, they
    // are destroyed first.
    std::unique_ptr<RecordingFolder> folder;
    std::unique_ptr<eng::ISettingsStore>& memorySettings = services.settings;
    std::unique_ptr<RecordingSettings> settings;
    std::unique_ptr<eng::IResources>& resources = services.resources;
    std::unique_ptr<eng::IHaptics>& haptics = services.haptics;
    std::unique_ptr<eng::IGraphics>& graphics = services.graphics;
    eng::ManualClock& clock = services.clock;
    eng::RecordingAudio& audio = services.audio;

    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        testsupport::GameServices::Options opts;
        opts.browser = false;
        opts.network = false;
        opts.quit = false;
        services.Make(dir, opts);
        // Has to follow services.Make, since the wrapper keeps the raw pointer it is given here.
        folder = std::make_unique<RecordingFolder>(realFolder.get(), &journal);
        settings = std::make_unique<RecordingSettings>(memorySettings.get(), &journal);

        auto& s = services.Install();
        // Only these two entries are replaced. It happens before InitForTests, so the app meets
        // the wrappers from its first access.
        s.settings = settings.get();
        s.data = folder.get();
        testsupport::QuietLog();
        eng::AppConfig cfg = testsupport::HeadlessConfig(dir);
        cfg.seed = 1234;
        ASSERT_TRUE(eng::App::Get().InitForTests(cfg));
        // Seeded again after start-up, so the numbers a test draws do not depend on how many the
        // start-up used.
        eng::Random::Seed(1234);
        ResetStatics();
    }

    void TearDown() override {
        testsupport::StopGame();
        services.Uninstall();
        ResetStatics();
    }

    static void ResetStatics() { testsupport::ResetDataStatics(); }

    // A failed ASSERT leaves only this helper: the test is marked as failed but runs on.
    void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(realFolder->WriteText(name, text)); }
    std::string Read(const std::string& name) { return realFolder->ReadText(name).value_or("<missing>"); }

    // A small catalogue: section "ghar" of six riddles and a Devanagari-keyed one of three.
    static std::string SmallCatalogue() {
        // Levels are numbered from 1 here but looked up from 0, so the record "ghar_1" belongs to
        // number 2, "चाबी". The second section also covers a questionText that is absent and one
        // that is null.
        return R"({
  "ghar": {"name": "घर", "orderNumber": 1, "Levels": [
    {"number": 1, "rightAnswer": "ताला", "questionText": "q1", "cost": 5},
    {"number": 2, "rightAnswer": "चाबी", "questionText": "q2", "cost": 6},
    {"number": 3, "rightAnswer": "किताब", "questionText": "q3", "cost": 7},
    {"number": 4, "rightAnswer": "चाँद तारे", "questionText": "q4", "cost": 8},
    {"number": 5, "rightAnswer": "विद्यालय", "questionText": "q5", "cost": 9},
    {"number": 6, "rightAnswer": "पानी", "questionText": "q6", "cost": 10}
  ]},
  "खेल": {"name": "खेल-कूद", "orderNumber": 2, "Levels": [
    {"number": 1, "rightAnswer": "गेंद", "cost": 3},
    {"number": 2, "rightAnswer": "बल्ला", "questionText": null, "cost": 4},
    {"number": 3, "rightAnswer": "मैदान", "questionText": "q", "cost": 5}
  ]}
})";
    }

    void PutContent(const std::string& catalogue = SmallCatalogue(), const std::string& config = "{}") {
        // Call this before MakeStore, which reads both files. With the default "{}" config the
        // store starts with 40 coins.
        Write("Hindi.json", catalogue);
        Write("LocalRemoteConfig.json", config);
    }

    // The store as the StartMenu scene makes it.
    DataManager* MakeStore() {
        eng::GameObject* go = CreateDataManager();
        auto* dm = go->GetComponent<DataManager>();
        EXPECT_EQ(DataManager::Instance, dm);
        // Drops whatever loading wrote, so a test's journal starts with its own actions.
        journal.clear();
        return dm;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::App::Get().Step();
    }
};
