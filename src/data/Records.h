#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One riddle of the catalogue.
struct PuzzleData {
    int number = 0;  // level index + 1
    std::string rightAnswer;
    std::optional<std::string> questionText;
    int cost = 0;
};

// One section of the catalogue; the position in Levels is the level index.
struct SectionData {
    std::string name;
    int orderNumber = 0;
    std::vector<PuzzleData> Levels;
};

// Saved state of one riddle, stored under its level key ("<section>_<index>").
struct SectionInfo {
    std::string sectionName;
    int currentLevel = 0;
    int lettersOppened = 0;
    bool isLettersRemoved = false;
    std::optional<std::vector<int>> revealedLettersIndex;  // none until the level state first saves it

    SectionInfo();
    SectionInfo(std::string section, int level);
};

// Saved progress of one section.
struct DataToSave {
    int currentLevel = 0;  // row position of the riddle last started
    std::vector<int> solvedLevels;
};

// The riddle in play as handed out by the store; the saved record is shared, not copied.
struct CurrentSection {
    std::shared_ptr<SectionInfo> sectionSavedInfo;
    PuzzleData puzzleData;
    std::string sectionDisplayName;
    int sectionLength = 0;
};

struct RemoteNotificationData {
    std::string content;
    std::vector<int> date;
};

// Tuning configuration; a member missing from the file keeps these values.
struct RemoteConfig {
    int startCoins = 40;
    int interstitialCount = 20;
    int prevNextAdCount = 4;
    int CrossPromoCount = 2;
    bool CanShowCrossPromo = true;
    int AskRatingCount = 5;
    std::vector<int> unlockPuzzlesCount{0, 5, 20, 30};
    std::vector<int> hintsCost{30, 20, 5};
    std::vector<int> dialyRewardCoins{5, 10, 15, 20, 25, 50, 75, 100};
    int dailyStreakBonus = 5;  // paid with each day's riddle of आज की पहेली
    std::optional<std::vector<RemoteNotificationData>> remoteNotificationsData;
};

// Level key of a riddle: section key, "_", level index in plain decimal.
std::string LevelKey(const std::string& sectionKey, int levelIndex);
