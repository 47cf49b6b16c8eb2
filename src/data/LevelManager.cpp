#include "data/LevelManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "data/DataManager.h"
#include "data/StaticBehaviors.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "common/UIManagerEvents.h"

namespace {
const char* const kStartError = "You should start the game from 'StartMenu' scene. Or some references are broken";
}

LevelManager::LevelManager() : randomLetters(LetterPool()) {}

void LevelManager::Awake() {
    Initialize();
    eng::Log::Info("Initialize called");
    hintHandle_ = UIManagerEvents::OnHintUsed.Subscribe([this](int hint, std::any data) { SetLevelState(hint, std::move(data)); });
    completeHandle_ = UIManagerEvents::OnLevelComplete.Subscribe([] { SetNewGameState(); });
    subscribed_ = true;
}

void LevelManager::Initialize() {
    // Each step may fail on a screen started without the store; what earlier steps did stays.
    try {
        hintsCost.assign(3, 0);
        DataManager* dm = Store();
        if (!dm) throw std::runtime_error("no data store");
        CurrentSection cs = dm->GetData(dm->currentSectionName);
        if (!cs.sectionSavedInfo) throw std::runtime_error("no such section");
        infoTosave = cs.sectionSavedInfo;
        rightAnswer = cs.puzzleData.rightAnswer;

        auto& progress = dm->savedData[infoTosave->sectionName];
        if (!progress) progress = std::make_shared<DataToSave>();
        progress->currentLevel = dm->currentLevelNum;

        rightAnswerNoSpaces.clear();
        std::copy_if(rightAnswer.begin(), rightAnswer.end(), std::back_inserter(rightAnswerNoSpaces),
                     [](char ch) { return ch != ' '; });
        completeLvlCoins = cs.puzzleData.cost;

        if (!dm->remoteConfig || dm->remoteConfig->hintsCost.size() < 3) throw std::runtime_error("hint prices");
        const auto& prices = dm->remoteConfig->hintsCost;
        hintsCost[2] = prices[2];
        hintsCost[1] = prices[1];
        hintsCost[0] = prices[0];

        fullList = CreateListOfLetters();
        StaticBehaviors::Shuffle(fullList);

        revealedLetterIndex.clear();
        if (infoTosave->revealedLettersIndex)
            revealedLetterIndex.insert(revealedLetterIndex.end(), infoTosave->revealedLettersIndex->begin(),
                                       infoTosave->revealedLettersIndex->end());
    } catch (const std::exception&) {
        eng::Log::Error(kStartError);
    }
}

std::vector<std::string> LevelManager::CreateListOfLetters() {
    rightAnswerList = StaticBehaviors::SpaceInCharater(rightAnswer);
    std::vector<std::string> list;
    for (auto& unit : rightAnswerList)
        if (unit != " ") list.push_back(unit);
    DataManager* dm = Store();
    int board = dm ? dm->howMuchLettersOnBoard : 12;
    // Look-alikes of the answer's units beside the pool's letters, so the riddle must be read.
    return DealBoard(list, board, randomLetters);
}

void LevelManager::Start() {
    if (OnLevelStart.HasSubscribers()) OnLevelStart.Raise(infoTosave);
}

void LevelManager::SetLevelState(int hint, std::any data) {
    if (!infoTosave) return;
    switch (hint) {
        case 0:
            infoTosave->lettersOppened = infoTosave->lettersOppened + 1;
            break;
        case 1:
            infoTosave->isLettersRemoved = true;
            break;
        case 2:
            if (!data.has_value()) {
                infoTosave->revealedLettersIndex.reset();
            } else if (auto* list = std::any_cast<std::vector<int>>(&data)) {
                infoTosave->revealedLettersIndex = *list;
            } else if (auto* opt = std::any_cast<std::optional<std::vector<int>>>(&data)) {
                infoTosave->revealedLettersIndex = *opt;
            } else {
                eng::Log::Error("SetLevelState: the reveal hint needs a list of positions");
            }
            break;
        default:
            break;
    }
}

bool LevelManager::isLetterRemoved() { return infoTosave && infoTosave->isLettersRemoved; }

std::shared_ptr<SectionInfo> LevelManager::GetCurrentState() {
    if (infoTosave) infoTosave->revealedLettersIndex = revealedLetterIndex;
    return infoTosave;
}

void LevelManager::SaveCurrentGameState() {
    auto state = GetCurrentState();
    if (OnDataSave.HasSubscribers()) OnDataSave.Raise(state);
}

void LevelManager::SetNewGameState() {
    DataManager* dm = Store();
    if (!dm || !infoTosave) {
        SaveCurrentGameState();
        eng::Log::Error(kStartError);
        return;
    }
    // The solved mark goes in before the save rather than after it, so a riddle that has been
    // paid for is on disk as solved at once instead of only when the screen goes away.
    auto& progress = dm->savedData[infoTosave->sectionName];
    if (!progress) progress = std::make_shared<DataToSave>();
    progress->solvedLevels.push_back(infoTosave->currentLevel);
    SaveCurrentGameState();

    CurrentSection cs = dm->GetData(dm->currentSectionName);
    // Also bounded by the display-order list, so the row never points past it.
    if (cs.sectionLength > dm->currentLevelNum + 1 && dm->currentLevelNum + 1 < static_cast<int>(dm->temp.size()))
        dm->currentLevelNum += 1;
}

int LevelManager::previousLevel() {
    if (!infoTosave) return 0;
    return infoTosave->currentLevel >= 1 ? infoTosave->currentLevel - 1 : 0;
}

void LevelManager::OnApplicationPause(bool) { SaveCurrentGameState(); }

void LevelManager::OnApplicationQuit() { SaveCurrentGameState(); }

void LevelManager::OnDestroy() {
    auto state = GetCurrentState();
    if (OnDataSave.HasSubscribers()) OnDataSave.Raise(state);
    OnLevelStart.Clear();
    if (subscribed_) {
        UIManagerEvents::OnHintUsed.Unsubscribe(hintHandle_);
        UIManagerEvents::OnLevelComplete.Unsubscribe(completeHandle_);
        subscribed_ = false;
    }
}
