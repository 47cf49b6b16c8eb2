#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/StaticBehaviorsFeedback.h"
#include "data/DailyRiddle.h"
#include "data/OrderedMap.h"
#include "data/Records.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Services.h"

// The one long-lived game data store: catalogue, riddle states, section progress,
// configuration, coins and the settings flags.
//
// Access: `DataManager::Instance` is a plain static pointer to the live store (nullptr before
// the StartMenu scene created it); game code reads it through Store() below. A second copy
// destroys its own object in Awake.
//
// The current riddle is always temp[currentLevelNum] within currentSectionName.
class DataManager : public eng::Component {
public:
    int howMuchLettersOnBoard = 12;  // "Letters buttons count"
    inline static eng::Event<> coinsUpdated;
    std::string currentSectionName;
    std::optional<OrderedMap<std::string, SectionData>> SectionsData;
    OrderedMap<std::string, std::shared_ptr<SectionInfo>> levelInfo;
    OrderedMap<std::string, std::shared_ptr<DataToSave>> savedData;
    daily::DailyRecord daily;  // आज की पहेली: every date solved ("daily.json")
    std::optional<RemoteConfig> remoteConfig;
    std::vector<int> temp;  // display-order list: level indices in level-list row order
    inline static int gameCount = 0;
    inline static std::string currentNotificationAnswer;
    inline static DataManager* Instance = nullptr;
    // The checks a downloaded configuration must pass, applied to the local copy whenever it is
    // read: one line per problem, none when sound. Installed by the app (the checker sits above
    // the store); without one only the format is checked.
    inline static std::function<std::vector<std::string>(const std::string&)> configChecker;
    int currentLevelNum = 0;  // row position within temp

    static constexpr const char* VIBRATEPPSKEY = StaticBehaviors::kVibrateSettingKey;
    static constexpr const char* PRIVACYPPSKEY = "PRIVACYPPSKEY";
    static constexpr const char* TAPTICPPSKEY = "TAPTICPPSKEY";
    static constexpr const char* SOLVE_PUZZLES = "SOLVE_PUZZLES";
    static constexpr const char* COINS = "COINS";
    // How many directory positions, from the first, the player has had open: a configuration
    // that raises their thresholds later leaves them open.
    static constexpr const char* kOpenedSectionsKey = "OPENED_SECTIONS";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    CurrentSection GetData();
    // Makes the section current and returns its riddle at temp[currentLevelNum]. A key the
    // catalogue lacks is logged and gives a result whose sectionSavedInfo is nullptr.
    CurrentSection GetData(const std::string& sectionName);
    std::shared_ptr<SectionInfo> GetSectionState(const std::string& sectionName);
    void SetSectionState(const std::shared_ptr<SectionInfo>& current);
    // Puts the record back, writes everything, then reads the maps back (records handed out
    // earlier are no longer the maps' own afterwards). After a failed write the maps are kept.
    void SaveGameState(const std::shared_ptr<SectionInfo>& data);
    // "COINS" and "SOLVE_PUZZLES" (flushed) first, then "saves.json" by atomic replace.
    void SaveDataToJson(const std::string& path);
    const std::vector<PuzzleData>* GetPuzzlesData(const std::string& dirname) const;
    int GetCoinsCount() const;
    void SpendCoins(int hintIndex, eng::GameObject* obj);
    // Credits any amount in one call (a whole coin flight's remainder at once); the balance stays
    // between 0 and the largest int, whatever is earned or spent.
    void EarnCoins(int value);
    int SetVibrate();
    int IsVibrate();
    int SetTaptic();
    int IsTaptic();
    void SetPrivacy(bool value);
    bool ShowPrivacy();

    // The store's own loading steps (SaveGameState reruns the second).
    void InitializePuzzleData();
    void InitializeSaveData();
    void ReloadSavedMaps();

    // The level index at the current row position, clamped into temp (row 0 when out of range).
    int CurrentLevelIndex() const;
    const std::string& savesPath() const { return path; }

private:
    void LoadRemoteConfig();
    void NoteWrites();
    int ReadCoins();
    void KeepOpenedSections();
    void DropDamagedRecords();
    void DropDamagedProgress();
    void TellRecovery();
    void Worse(eng::ISettingsStore::Recovery r);

    std::string path;
    bool dailyBlocked_ = false;  // an unreadable daily.json that could not be moved aside
    CurrentSection currentSection;
    int coins = 0;
    bool registered_ = false;
    bool lastWriteOk_ = true;  // saves.json
    bool writesOk_ = true;     // saves.json and the settings, as the player was last told
    bool savesBlocked_ = false;  // an unreadable saves.json that could not be moved aside
    std::map<std::string, std::vector<int>> beyondCatalogue_;  // solved past the end of a section, kept on disk
    eng::ISettingsStore::Recovery recovery_ = eng::ISettingsStore::Recovery::None;  // what this start repaired
    eng::Event<std::shared_ptr<SectionInfo>>::Handle saveHandle_ = 0;
};

// The live store, or nullptr before there is one: the one way game code reaches it.
inline DataManager* Store() { return DataManager::Instance; }

// Creates the store on its own object (the StartMenu scene calls this each time it loads).
eng::GameObject* CreateDataManager();
