#include "data/DataManager.h"

#include <filesystem>
#include <fstream>

#include "data/DailyEntry.h"
#include "data/Formats.h"
#include "data/LevelManagerShared.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "common/StaticBehaviorsFeedback.h"
#include "common/Notice.h"
#include "common/MusicManager.h"

namespace {

constexpr const char* kCatalogueFile = "Hindi.json";
constexpr const char* kSavesFile = "saves.json";
constexpr const char* kConfigFile = "LocalRemoteConfig.json";
constexpr const char* kPackedCatalogue = "Hindi.json";
constexpr const char* kPackedConfig = "RemoteConfig.json";

eng::ISettingsStore* Settings() { return eng::Services::Get().settings; }
eng::IDataFolder* Folder() { return eng::Services::Get().data; }

// Writes a file outside the data folder the same way the folder does: temp file, then rename.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
        f.flush();
        if (!f) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

// Puts the packed copy of a data file back in place and returns its text (empty on failure).
std::string RestoreFromPacked(const char* fileName, const char* packedName) {
    auto* res = eng::Services::Get().resources;
    std::optional<std::string> packed = res ? res->LoadText(packedName) : std::nullopt;
    if (!packed || packed->empty()) {
        eng::Log::Error(std::string("No packed copy of ") + fileName + " to restore");
        return {};
    }
    if (auto* folder = Folder(); !folder || !folder->WriteText(fileName, *packed))
        eng::Log::Error(std::string("Could not write ") + fileName);
    return *packed;
}

}  // namespace

void DataManager::Awake() {
    if (Instance && Instance != this) {
        eng::GameObject::Destroy(gameObject());
        return;
    }
    Instance = this;
    registered_ = true;
    eng::GameObject* root = gameObject();
    while (root->parent()) root = root->parent();
    eng::GameObject::DontDestroyOnLoad(root);

    levelInfo.clear();
    savedData.clear();
    temp = {1};

    InitializePuzzleData();
    InitializeSaveData();

    StaticBehaviors::SetCoinsSource([this] { return GetCoinsCount(); });
    saveHandle_ = LevelManagerShared::OnDataSave.Subscribe([this](std::shared_ptr<SectionInfo> data) { SaveGameState(data); });
}

// The settings (coins, section progress) are flushed at the end of the frame they changed in;
// the next frame's Update is the first to see how that went.
void DataManager::Update() { NoteWrites(); }

// Whichever file fails, saves.json or the settings, or a written change the platform could not
// keep, the player is told once per failure streak: at the first failure after everything was
// kept.
void DataManager::NoteWrites() {
    auto* settings = Settings();
    auto* folder = Folder();
    const bool ok = lastWriteOk_ && (!settings || settings->lastSaveOk()) && (!folder || folder->lastWriteKept());
    if (!ok && writesOk_) common::ShowNotice(common::kSaveFailedNotice);
    writesOk_ = ok;
}

void DataManager::OnDestroy() {
    // Only the registered store unhooks itself; a copy that removed itself never hooked in.
    if (!registered_) return;
    LevelManagerShared::OnDataSave.Unsubscribe(saveHandle_);
    StaticBehaviors::SetCoinsSource(nullptr);
    if (Instance == this) Instance = nullptr;
    registered_ = false;
}

namespace {

// Reads a data file of the data folder with read. An absent, empty or unreadable one would leave
// the game unplayable for good: the copy packed with the game is put back in its place and read
// instead (a newer one is downloaded at the next start). False when neither reads; out is then
// left as it was.
template <class T, class Out, class Reader>
bool LoadLocalElsePacked(const char* fileName, const char* packedName, const char* what, Reader read, Out& out) {
    auto* folder = Folder();
    std::optional<std::string> text = folder ? folder->ReadText(fileName) : std::nullopt;
    T value{};
    std::string error;
    if (text && !text->empty() && read(*text, value, &error)) {
        out = std::move(value);
        return true;
    }
    const std::string name = fileName;
    const std::string restoring = std::string("; restoring the packed ") + what;
    if (!text)
        eng::Log::Error(name + " is missing" + restoring);
    else if (text->empty())
        eng::Log::Error(name + " is empty" + restoring);
    else
        eng::Log::Error(name + " is not valid (" + error + ")" + restoring);
    std::string packed = RestoreFromPacked(fileName, packedName);
    value = T{};
    error.clear();
    if (!packed.empty() && read(packed, value, &error)) {
        out = std::move(value);
        return true;
    }
    if (!packed.empty()) eng::Log::Error(std::string("The packed ") + what + " is not valid (" + error + ")");
    return false;
}

}  // namespace

void DataManager::InitializePuzzleData() {
    LoadLocalElsePacked<OrderedMap<std::string, SectionData>>(kCatalogueFile, kPackedCatalogue, "catalogue", ReadCatalogue,
                                                              SectionsData);
}

void DataManager::LoadRemoteConfig() {
    if (!LoadLocalElsePacked<RemoteConfig>(kConfigFile, kPackedConfig, "configuration", ReadRemoteConfig, remoteConfig))
        remoteConfig = RemoteConfig{};  // the built-in initial values keep the game playable
}

void DataManager::InitializeSaveData() {
    auto* folder = Folder();
    auto* settings = Settings();
    path = folder ? folder->PathOf(kSavesFile) : std::string(kSavesFile);

    const bool savesExist = folder && folder->Exists(kSavesFile);
    if (savesExist) {
        std::optional<std::string> text = folder->ReadText(kSavesFile);
        OrderedMap<std::string, std::shared_ptr<SectionInfo>> saves;
        std::string error;
        if (text && ReadSaves(*text, saves, &error)) {
            levelInfo = std::move(saves);
        } else {
            // Keep the unreadable file for a human to look at.
            std::string aside;
            std::string why = text ? error : std::string("read failed");
            if (folder->MoveAside(kSavesFile, &aside)) {
                eng::Log::Error("saves.json is not readable (" + why + "); moved aside to " + aside +
                                ", starting without riddle states");
                // A fresh file at once: without one the next start would not read the section
                // progress either, and its first save would write empty progress over it.
                if (!folder->WriteText(kSavesFile, WriteSaves(OrderedMap<std::string, std::shared_ptr<SectionInfo>>{})))
                    eng::Log::Error("Could not write a fresh " + path);
            } else {
                // It could not be kept elsewhere: never write over it.
                savesBlocked_ = true;
                eng::Log::Error("saves.json is not readable (" + why + ") and cannot be moved aside; it will not be overwritten");
            }
            levelInfo.clear();
        }
    }

    // Section progress is read whenever there is any, also without saves.json (a file lost or
    // never rewritten): the next save would otherwise write empty progress over it.
    std::string progressText = settings ? settings->GetString(SOLVE_PUZZLES, "") : std::string();
    if (savesExist || !progressText.empty()) {
        // Every save writes the progress before saves.json, so with saves.json present an empty
        // value means it was lost.
        if (progressText.empty())
            eng::Log::Error("SOLVE_PUZZLES is empty although saves.json exists; starting without section progress");
        OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
        std::string error;
        if (ReadProgress(progressText, progress, &error)) {
            savedData = std::move(progress);
        } else {
            std::string asideKey = std::string(SOLVE_PUZZLES) + ".unreadable";
            if (settings) settings->SetString(asideKey, progressText);
            eng::Log::Error("SOLVE_PUZZLES is not readable (" + error + "); kept as " + asideKey +
                            ", starting without section progress");
            savedData.clear();
        }
    }

    daily::LoadEntry(folder, daily, dailyBlocked_);
    LoadRemoteConfig();
    coins = settings ? settings->GetInt(COINS, remoteConfig->startCoins) : remoteConfig->startCoins;
}

int DataManager::CurrentLevelIndex() const {
    if (temp.empty()) {
        eng::Log::Error("The display-order list is empty; using level 0");
        return 0;
    }
    if (currentLevelNum < 0 || currentLevelNum >= static_cast<int>(temp.size())) {
        eng::Log::Error("Row " + std::to_string(currentLevelNum) + " is outside the display-order list of " +
                        std::to_string(temp.size()) + "; using row 0");
        return temp[0];
    }
    return temp[static_cast<std::size_t>(currentLevelNum)];
}

CurrentSection DataManager::GetData() { return GetData(currentSectionName); }

CurrentSection DataManager::GetData(const std::string& sectionName) {
    currentSectionName = sectionName;
    const SectionData* item = SectionsData ? SectionsData->find(sectionName) : nullptr;
    if (!item) {
        eng::Log::Error("GetData: the catalogue has no section '" + sectionName + "'");
        CurrentSection none = currentSection;
        none.sectionSavedInfo = nullptr;
        return none;
    }
    currentSection.sectionDisplayName = item->name;
    if (!savedData.contains(currentSectionName) || !*savedData.find(currentSectionName))
        savedData.insert_or_assign(currentSectionName, std::make_shared<DataToSave>());
    currentSection.sectionSavedInfo = GetSectionState(currentSectionName);

    const int length = static_cast<int>(item->Levels.size());
    const int index = CurrentLevelIndex();
    if (currentSection.sectionSavedInfo->currentLevel < length) {
        if (index >= 0 && index < length)
            currentSection.puzzleData = item->Levels[static_cast<std::size_t>(index)];
        else
            eng::Log::Error("GetData: level " + std::to_string(index) + " is outside section '" + sectionName +
                            "' of " + std::to_string(length) + " riddles");
    } else {
        // The riddle is kept from the previous lookup, as before; the log says why.
        eng::Log::Error("GetData: saved level " + std::to_string(currentSection.sectionSavedInfo->currentLevel) +
                        " is outside section '" + sectionName + "' of " + std::to_string(length) + " riddles");
    }
    currentSection.sectionLength = length;
    return currentSection;
}

std::shared_ptr<SectionInfo> DataManager::GetSectionState(const std::string& sectionName) {
    const int index = CurrentLevelIndex();
    const std::string key = LevelKey(currentSectionName, index);
    std::shared_ptr<SectionInfo>* found = levelInfo.find(key);
    if (!found || !*found) {
        levelInfo.insert_or_assign(key, std::make_shared<SectionInfo>(sectionName, index));
        found = levelInfo.find(key);
    }
    return *found;
}

void DataManager::SetSectionState(const std::shared_ptr<SectionInfo>& current) {
    if (!current) return;
    const int index = CurrentLevelIndex();
    const std::string key = LevelKey(currentSectionName, index);
    if (levelInfo.contains(key) && current->currentLevel == index) levelInfo.insert_or_assign(key, current);
}

void DataManager::SaveGameState(const std::shared_ptr<SectionInfo>& data) {
    SetSectionState(data);
    SaveDataToJson(path);
    // Reading back after a failed write would replace this session's progress with the older
    // file; keep the maps so the next save can still write them.
    if (lastWriteOk_) ReloadSavedMaps();
}

// After a successful save the maps are what was just written: instead of parsing the files
// again (most of a save's time with thousands of records), the maps are rebuilt as new
// records with the same content, so records handed out before the save are stale as always.
void DataManager::ReloadSavedMaps() {
    OrderedMap<std::string, std::shared_ptr<SectionInfo>> states;
    states.reserve(levelInfo.size());
    for (const auto& [key, record] : levelInfo)
        states.insert_or_assign(key, record ? std::make_shared<SectionInfo>(*record) : nullptr);
    levelInfo = std::move(states);
    OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
    progress.reserve(savedData.size());
    for (const auto& [key, record] : savedData)
        progress.insert_or_assign(key, record ? std::make_shared<DataToSave>(*record) : nullptr);
    savedData = std::move(progress);
    auto* settings = Settings();
    LoadRemoteConfig();
    coins = settings ? settings->GetInt(COINS, remoteConfig->startCoins) : remoteConfig->startCoins;
}

void DataManager::SaveDataToJson(const std::string& filePath) {
    auto* settings = Settings();
    auto* folder = Folder();
    if (settings) settings->SetInt(COINS, coins);
    std::string saves = WriteSaves(levelInfo);
    if (settings) {
        settings->SetString(SOLVE_PUZZLES, WriteProgress(savedData));
        // Progress must be on disk before the riddle states that refer to it.
        settings->Save();
    }

    bool ok;
    if (savesBlocked_ && (!folder || filePath.empty() || filePath == folder->PathOf(kSavesFile)))
        ok = false;
    else if (folder && (filePath.empty() || filePath == folder->PathOf(kSavesFile)))
        ok = folder->WriteText(kSavesFile, saves);
    else if (folder && std::filesystem::path(filePath).parent_path() == std::filesystem::path(folder->Path()))
        ok = folder->WriteText(std::filesystem::path(filePath).filename().string(), saves);
    else
        ok = WriteFileAtomically(filePath, saves);
    if (!daily::SaveEntry(folder, daily, dailyBlocked_)) ok = false;  // after the solved marks it refers to
    // A full disk fails every save until space comes back: the player is told, and the log
    // told, once per failure streak; every later change tries again.
    if (!ok && lastWriteOk_) eng::Log::Error("Could not write " + filePath);
    lastWriteOk_ = ok;
    NoteWrites();
}

const std::vector<PuzzleData>* DataManager::GetPuzzlesData(const std::string& dirname) const {
    if (!SectionsData) return nullptr;
    const SectionData* s = SectionsData->find(dirname);
    return s ? &s->Levels : nullptr;
}

int DataManager::GetCoinsCount() const { return coins; }

void DataManager::SpendCoins(int hintIndex, eng::GameObject* obj) {
    if (hintIndex < 0 || hintIndex >= static_cast<int>(LevelManagerShared::hintsCost.size())) {
        eng::Log::Error("SpendCoins: no price for hint " + std::to_string(hintIndex));
        return;
    }
    coins -= LevelManagerShared::hintsCost[static_cast<std::size_t>(hintIndex)];
    if (auto* s = Settings()) s->SetInt(COINS, coins);
    MusicManager::Play("coins");
    StaticBehaviors::SetCoinsText();
    if (obj) StaticBehaviors::AnimateSpendCoins(obj);
}

void DataManager::EarnCoins(int value) {
    coins += value;
    if (auto* s = Settings()) s->SetInt(COINS, coins);
    StaticBehaviors::SetCoinsText();
    if (coinsUpdated.HasSubscribers()) coinsUpdated.Raise();
}

int DataManager::IsVibrate() {
    auto* s = Settings();
    return s ? s->GetInt(VIBRATEPPSKEY, 1) : 1;
}

int DataManager::SetVibrate() {
    int value = IsVibrate() != 1 ? 1 : 0;
    if (auto* s = Settings()) s->SetInt(VIBRATEPPSKEY, value);
    if (value == 1)
        if (auto* h = eng::Services::Get().haptics) h->PlayPredefined(3);
    return value;
}

int DataManager::IsTaptic() {
    auto* s = Settings();
    return s ? s->GetInt(TAPTICPPSKEY, 1) : 1;
}

int DataManager::SetTaptic() {
    int value = IsTaptic() != 1 ? 1 : 0;
    if (auto* s = Settings()) s->SetInt(TAPTICPPSKEY, value);
    if (value == 1)
        if (auto* h = eng::Services::Get().haptics) h->HeavyImpact();
    return value;
}

void DataManager::SetPrivacy(bool value) {
    if (auto* s = Settings()) s->SetInt(PRIVACYPPSKEY, value ? 1 : 0);
}

bool DataManager::ShowPrivacy() {
    auto* s = Settings();
    return (s ? s->GetInt(PRIVACYPPSKEY, 1) : 1) == 1;
}

eng::GameObject* CreateDataManager() {
    auto* go = eng::GameObject::Create("DataManager");
    go->AddComponent<DataManager>();
    return go;
}
