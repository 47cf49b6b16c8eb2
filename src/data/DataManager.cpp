#include "data/DataManager.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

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

// The balance after a change, held between 0 and the counter's top: a rich player's reward or a
// damaged price never wraps it round.
int AddCoins(int balance, long long change) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(balance) + change, 0, INT_MAX));
}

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
    TellRecovery();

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

// Damaged saves are told once, at the start that found them: whether everything came back from
// the last good copies or something had to start over.
void DataManager::TellRecovery() {
    using Recovery = eng::ISettingsStore::Recovery;
    Recovery r = recovery_;
    if (auto* settings = Settings(); settings && static_cast<int>(settings->loadRecovery()) > static_cast<int>(r))
        r = settings->loadRecovery();
    if (r == Recovery::Lost)
        common::ShowNotice(common::kSavesLostNotice, 8.f);
    else if (r == Recovery::Recovered)
        common::ShowNotice(common::kSavesRecoveredNotice, 8.f);
}

void DataManager::Worse(eng::ISettingsStore::Recovery r) {
    if (static_cast<int>(r) > static_cast<int>(recovery_)) recovery_ = r;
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
// instead (a newer one is downloaded at the next start). check, when given, also judges the local
// text (the packed copy ships checked): a problem it names makes the local copy invalid. False
// when neither reads; out is then left as it was.
template <class T, class Out, class Reader>
bool LoadLocalElsePacked(const char* fileName, const char* packedName, const char* what, Reader read, Out& out,
                         const std::function<std::string(const std::string&)>& check = {}) {
    auto* folder = Folder();
    std::optional<std::string> text = folder ? folder->ReadText(fileName) : std::nullopt;
    T value{};
    std::string error;
    if (text && !text->empty() && read(*text, value, &error) && (!check || (error = check(*text)).empty())) {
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
    // The local copy may be older than the checks a download passes today, or changed on disk.
    std::function<std::string(const std::string&)> check;
    if (configChecker)
        check = [](const std::string& text) {
            std::vector<std::string> problems = configChecker(text);
            if (problems.empty()) return std::string();
            std::string all;
            for (auto& p : problems) all += (all.empty() ? "" : "; ") + p;
            return all;
        };
    if (!LoadLocalElsePacked<RemoteConfig>(kConfigFile, kPackedConfig, "configuration", ReadRemoteConfig, remoteConfig, check))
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
            DropDamagedRecords();
        } else {
            Worse(eng::ISettingsStore::Recovery::Lost);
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
        const bool lost = progressText.empty() && savesExist;
        OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
        std::string error;
        if (!lost && ReadProgress(progressText, progress, &error)) {
            savedData = std::move(progress);
        } else {
            std::string why = "SOLVE_PUZZLES is empty although saves.json exists;";
            if (!lost) {
                std::string asideKey = std::string(SOLVE_PUZZLES) + ".unreadable";
                if (settings) settings->SetString(asideKey, progressText);
                why = "SOLVE_PUZZLES is not readable (" + error + "); kept as " + asideKey + ",";
            }
            // The last good copy of the settings may still hold a readable one.
            std::optional<std::string> lastGood = settings ? settings->LastGoodString(SOLVE_PUZZLES) : std::nullopt;
            OrderedMap<std::string, std::shared_ptr<DataToSave>> kept;
            if (lastGood && !lastGood->empty() && ReadProgress(*lastGood, kept, nullptr)) {
                eng::Log::Error(why + " read the last good copy's instead");
                savedData = std::move(kept);
                settings->SetString(SOLVE_PUZZLES, *lastGood);
                Worse(eng::ISettingsStore::Recovery::Recovered);
            } else {
                eng::Log::Error(why + " starting without section progress");
                savedData.clear();
                // Told once: the next start reads this empty progress as sound.
                if (settings) settings->SetString(SOLVE_PUZZLES, WriteProgress(savedData));
                Worse(eng::ISettingsStore::Recovery::Lost);
            }
        }
        DropDamagedProgress();
    }

    daily::LoadEntry(folder, daily, dailyBlocked_);
    LoadRemoteConfig();
    KeepOpenedSections();
    coins = ReadCoins();
}

// The stored balance, which is never negative: a negative one is damage, replaced by the last
// good copy's balance when that one is sound, else by the start coins.
int DataManager::ReadCoins() {
    auto* settings = Settings();
    const int start = std::max(0, remoteConfig->startCoins);
    if (!settings || !settings->HasKey(COINS)) return start;
    const int stored = settings->GetInt(COINS, INT_MIN);  // a value of the wrong kind logs itself
    if (stored >= 0) return stored;
    const std::optional<int> good = settings->LastGoodInt(COINS);
    const std::string was = stored == INT_MIN ? std::string("not a number") : std::to_string(stored);
    if (good && *good >= 0) {
        eng::Log::Error("Settings value 'COINS' (" + was + ") is not a balance; using the last good copy's " + std::to_string(*good));
        Worse(eng::ISettingsStore::Recovery::Recovered);
        settings->SetInt(COINS, *good);
        return *good;
    }
    eng::Log::Error("Settings value 'COINS' (" + was + ") is not a balance; using the start coins");
    Worse(eng::ISettingsStore::Recovery::Lost);
    settings->SetInt(COINS, start);
    return start;
}

// A riddle state belongs under its own level key, and a level index is never negative: a record
// that does not match its key is dropped (a fresh one is made when the riddle is next shown).
void DataManager::DropDamagedRecords() {
    std::vector<std::string> bad;
    for (const auto& [key, record] : levelInfo)
        if (!record || record->currentLevel < 0 || LevelKey(record->sectionName, record->currentLevel) != key) bad.push_back(key);
    if (bad.empty()) return;
    OrderedMap<std::string, std::shared_ptr<SectionInfo>> kept;
    kept.reserve(levelInfo.size());
    for (const auto& [key, record] : levelInfo)
        if (std::find(bad.begin(), bad.end(), key) == bad.end()) kept.insert_or_assign(key, record);
    for (const auto& key : bad) {
        const SectionInfo* r = levelInfo.find(key)->get();
        eng::Log::Error("saves.json: the record under '" + key + "' is for " +
                        (r ? "'" + r->sectionName + "' level " + std::to_string(r->currentLevel) : std::string("nothing")) +
                        "; dropped");
    }
    levelInfo = std::move(kept);
}

// Each solved riddle counts once toward the sections' unlocks, and only when it is a riddle of
// its section: duplicates and negative indices are dropped; indices past the end of a section in
// the catalogue do not count either, but are written back with the progress, since a catalogue
// put back from the packed copy may be shorter than the one they were solved in. A negative row
// position reads as the first row.
void DataManager::DropDamagedProgress() {
    beyondCatalogue_.clear();
    for (auto& [section, progress] : savedData) {
        if (!progress) continue;
        const SectionData* known = SectionsData ? SectionsData->find(section) : nullptr;
        const int length = known ? static_cast<int>(known->Levels.size()) : INT_MAX;
        std::vector<int> kept, beyond;
        std::string dropped;
        for (int level : progress->solvedLevels) {
            const bool seen = std::find(kept.begin(), kept.end(), level) != kept.end() ||
                              std::find(beyond.begin(), beyond.end(), level) != beyond.end();
            if (level < 0 || seen)
                dropped += (dropped.empty() ? "" : ", ") + std::to_string(level);
            else
                (level >= length ? beyond : kept).push_back(level);
        }
        if (!dropped.empty())
            eng::Log::Error("SOLVE_PUZZLES: section '" + section + "' lists solved riddles repeated or below 0 (" + dropped +
                            "); dropped");
        if (!beyond.empty()) {
            std::string list;
            for (int b : beyond) list += (list.empty() ? "" : ", ") + std::to_string(b);
            eng::Log::Error("SOLVE_PUZZLES: section '" + section + "' lists solved riddles past its " + std::to_string(length) +
                            " (" + list + "); not counted, kept on disk");
            beyondCatalogue_[section] = std::move(beyond);
        }
        progress->solvedLevels = std::move(kept);
        if (progress->currentLevel < 0) {
            eng::Log::Error("SOLVE_PUZZLES: section '" + section + "' has row " + std::to_string(progress->currentLevel) +
                            "; reading it as row 0");
            progress->currentLevel = 0;
        }
    }
}

namespace {
// The directory's threshold at position i: the configured one, or past the end of the list the
// last one plus the last step, once per further position.
int ThresholdAt(const std::vector<int>& counts, int i) {
    if (counts.empty()) return 0;
    const int n = static_cast<int>(counts.size());
    if (i < n) return counts[static_cast<std::size_t>(i)];
    const long long step = n >= 2 ? std::max(0LL, static_cast<long long>(counts[n - 1]) - counts[n - 2]) : 0;
    return static_cast<int>(std::clamp<long long>(counts[n - 1] + step * (i - (n - 1)), INT_MIN, INT_MAX));
}
}  // namespace

// A downloaded configuration may raise the thresholds; it never locks a section the player has
// opened. The directory opens position i once the riddles solved in the sections up to it reach
// its threshold; the store remembers how many positions from the first have been open (the
// highest opened) and sets their thresholds to 0 in the configuration it hands out.
void DataManager::KeepOpenedSections() {
    if (!remoteConfig || !SectionsData) return;
    std::vector<std::pair<std::string, int>> order;  // the directory's order: by orderNumber, stable
    for (const auto& [key, section] : *SectionsData) order.emplace_back(key, section.orderNumber);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second < b.second; });

    auto* settings = Settings();
    const int kept = settings ? std::clamp(settings->GetInt(kOpenedSectionsKey, 0), 0, static_cast<int>(order.size())) : 0;
    std::vector<int>& counts = remoteConfig->unlockPuzzlesCount;
    std::vector<int> effective;
    const int positions = std::max(static_cast<int>(order.size()), static_cast<int>(counts.size()));
    for (int i = 0; i < positions; ++i) effective.push_back(i < kept ? 0 : ThresholdAt(counts, i));

    int opened = 0;
    long long solved = 0;
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        if (auto* p = savedData.find(order[static_cast<std::size_t>(i)].first); p && *p)
            solved += static_cast<long long>((*p)->solvedLevels.size());
        if (solved >= effective[static_cast<std::size_t>(i)]) opened = i + 1;
    }
    if (!effective.empty() && counts != effective) counts = std::move(effective);
    if (opened > kept && settings) settings->SetInt(kOpenedSectionsKey, opened);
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
    KeepOpenedSections();
    coins = settings ? settings->GetInt(COINS, remoteConfig->startCoins) : remoteConfig->startCoins;
}

void DataManager::SaveDataToJson(const std::string& filePath) {
    auto* settings = Settings();
    auto* folder = Folder();
    if (settings) settings->SetInt(COINS, coins);
    std::string saves = WriteSaves(levelInfo);
    if (settings) {
        if (beyondCatalogue_.empty()) {
            settings->SetString(SOLVE_PUZZLES, WriteProgress(savedData));
        } else {
            // The riddles solved past a shorter catalogue's end go back with the rest.
            OrderedMap<std::string, std::shared_ptr<DataToSave>> stored;
            for (const auto& [key, record] : savedData) {
                auto copy = std::make_shared<DataToSave>(record ? *record : DataToSave{});
                if (auto it = beyondCatalogue_.find(key); it != beyondCatalogue_.end())
                    copy->solvedLevels.insert(copy->solvedLevels.end(), it->second.begin(), it->second.end());
                stored.insert_or_assign(key, std::move(copy));
            }
            settings->SetString(SOLVE_PUZZLES, WriteProgress(stored));
        }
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
    coins = AddCoins(coins, -static_cast<long long>(LevelManagerShared::hintsCost[static_cast<std::size_t>(hintIndex)]));
    if (auto* s = Settings()) s->SetInt(COINS, coins);
    MusicManager::Play("coins");
    StaticBehaviors::SetCoinsText();
    if (obj) StaticBehaviors::AnimateSpendCoins(obj);
}

void DataManager::EarnCoins(int value) {
    coins = AddCoins(coins, value);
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
