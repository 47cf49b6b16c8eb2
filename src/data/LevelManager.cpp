#include "data/LevelManager.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <numeric>
#include <stdexcept>

#include "data/DataManager.h"
#include "data/Romanization.h"
#include "data/StaticBehaviors.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "common/UIManagerEvents.h"

namespace {
const char* const kStartError = "You should start the game from 'StartMenu' scene. Or some references are broken";
}

// Each level takes its own copy of the pool, because CreateListOfLetters erases what it draws.
LevelManager::LevelManager() : randomLetters(LetterPool()) {}

void LevelManager::Awake() {
    Initialize();
    eng::Log::Info("Initialize called");
    // The handler captures this, so OnDestroy has to remove it before the object goes.
    hintHandle_ = UIManagerEvents::OnHintUsed.Subscribe([this](int hint, std::any data) { SetLevelState(hint, std::move(data)); });
    completeHandle_ = UIManagerEvents::OnLevelComplete.Subscribe([] { SetNewGameState(); });
    subscribed_ = true;
}

void LevelManager::Initialize() {
    // Each step may fail on a screen started without the store; what earlier steps did stays.
    try {
        // Three zeros first: if a later step throws, readers still find three entries and no
        // prices left from the previous riddle.
        hintsCost.assign(3, 0);
        DataManager* dm = Store();
        if (!dm) throw std::runtime_error("no data store");
        CurrentSection cs = dm->GetData(dm->currentSectionName);
        if (!cs.sectionSavedInfo) throw std::runtime_error("no such section");
        infoTosave = cs.sectionSavedInfo;
        rightAnswer = cs.puzzleData.rightAnswer;

        // operator[] adds a null pointer for a section seen for the first time, hence the check
        // below.
        auto& progress = dm->savedData[infoTosave->sectionName];
        if (!progress) progress = std::make_shared<DataToSave>();
        progress->currentLevel = dm->currentLevelNum;

        // Copying byte by byte is fine for UTF-8, since the space byte never occurs inside a
        // longer character.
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
        // The list arrives with the answer's units first and in order, so it must be mixed before
        // it is shown.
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

std::vector<std::string> LevelManager::DealBoard(const std::vector<std::string>& answerUnits, int boardSize,
                                                 std::vector<std::string>& pool) {
    std::vector<std::string> list = answerUnits;
    const int extras = boardSize - static_cast<int>(answerUnits.size());
    if (extras <= 0) return list;
    std::size_t pairs = Romanization::IndistinguishableUnits(list).size();
    // A tile joins only when typing can still tell every tile apart and the answer keeps one spelling.
    auto add = [&](const std::string& tile) {
        // A decoy typed like one of the answer's letters would take that letter's keys.
        if (std::find(answerUnits.begin(), answerUnits.end(), tile) == answerUnits.end())
            for (const auto& u : answerUnits)
                if (Romanization::TypedAlike(tile, u)) return false;
        std::vector<std::string> next = list;
        next.push_back(tile);
        if (SpellsAnswerAnotherWay(answerUnits, next)) return false;
        const std::size_t now = Romanization::IndistinguishableUnits(next).size();
        if (now > pairs) return false;
        pairs = now;
        list = std::move(next);
        return true;
    };

    std::vector<std::vector<std::string>> choices;
    for (const auto& u : answerUnits) choices.push_back(LookAlikesOf(u, answerUnits));
    std::vector<int> order(answerUnits.size());
    std::iota(order.begin(), order.end(), 0);
    StaticBehaviors::Shuffle(order);
    // The first code point's bytes: the letter the eye meets first.
    auto firstLetter = [](const std::string& s) {
        const unsigned char c = s.empty() ? 0 : static_cast<unsigned char>(s[0]);
        return s.substr(0, c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4);
    };
    std::vector<std::string> covered;  // first letters some extra tile already starts with
    const int wanted = (extras + 1) / 2;
    int dealt = 0;
    for (int round = 0; dealt < wanted; ++round) {
        bool any = false;
        for (int i : order) {
            auto& c = choices[static_cast<std::size_t>(i)];
            if (dealt >= wanted || c.empty()) continue;
            any = true;
            // First every unit no extra looks like yet, then second look-alikes.
            const std::string first = firstLetter(answerUnits[static_cast<std::size_t>(i)]);
            if (round == 0 && std::find(covered.begin(), covered.end(), first) != covered.end()) continue;
            while (!c.empty()) {
                const int k = eng::Random::Range(0, static_cast<int>(c.size()));
                const std::string tile = c[static_cast<std::size_t>(k)];
                c.erase(c.begin() + k);
                if (std::find(list.begin(), list.end(), tile) != list.end() || !add(tile)) continue;
                ++dealt;
                covered.push_back(firstLetter(tile));
                break;
            }
        }
        if (!any) break;
    }

    while (static_cast<int>(list.size()) < boardSize && !pool.empty()) {
        const int k = eng::Random::Range(0, static_cast<int>(pool.size()));
        const std::string tile = pool[static_cast<std::size_t>(k)];
        pool.erase(pool.begin() + k);
        add(tile);
    }
    // A pool used up (or set aside) still leaves a full board: more look-alikes fill it.
    for (auto& c : choices)
        for (const auto& tile : c)
            if (static_cast<int>(list.size()) < boardSize && std::find(list.begin(), list.end(), tile) == list.end()) add(tile);
    return list;
}

void LevelManager::Start() {
    if (OnLevelStart.HasSubscribers()) OnLevelStart.Raise(infoTosave);
}

void LevelManager::SetLevelState(int hint, std::any data) {
    if (!infoTosave) return;
    switch (hint) {
        case 0:
            if (infoTosave->lettersOppened < INT_MAX) infoTosave->lettersOppened = infoTosave->lettersOppened + 1;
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
    // After this the record holds a list, even an empty one, and no longer none.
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
    // Listed once: a riddle completed again must not count twice toward the unlocks.
    auto& solved = progress->solvedLevels;
    if (std::find(solved.begin(), solved.end(), infoTosave->currentLevel) == solved.end()) solved.push_back(infoTosave->currentLevel);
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
    // The event is static and outlives this screen, so its listeners are dropped here.
    OnLevelStart.Clear();
    // Without the flag, a level whose Awake never finished would unsubscribe handles it never got.
    if (subscribed_) {
        UIManagerEvents::OnHintUsed.Unsubscribe(hintHandle_);
        UIManagerEvents::OnLevelComplete.Unsubscribe(completeHandle_);
        subscribed_ = false;
    }
}
