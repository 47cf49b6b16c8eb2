/*
 * Ties the puzzle screen together in one component: its own fields are the scene objects it
 * drives, while the slots, tiles, panels and state flags its methods share are inherited. Player
 * input comes in as plain calls, and work that lasts several frames runs as an eng::Routine.
 * Letter reveals, whether bought, earned by an ad or part of a full solve, report back through
 * CheckResult. UseHint and RevealClicked both refuse to act once the level is complete or a solve
 * is running.
 */
#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "common/UIManagerEvents.h"
#include "puzzle/PuzzleBoard.h"

class BoardShuffle;
class KeyboardPlay;
class Letter;
class LetterField;
class RiddleVoice;

// The controller of the puzzle screen: builds one riddle from the level state, reacts to every
// row check, runs hints, completion, coins and the previous/next buttons.
class UIManager : public eng::Component, public UIManagerEvents, public PuzzleBoard {
public:
    eng::Text* taskText = nullptr;
    eng::Text* hintText = nullptr;
    eng::Template letterPrefab;
    eng::Template letterFieldPrefab;
    eng::GameObject* lettersFields = nullptr;
    eng::Template horizontalLyoutPrefab;
    eng::GameObject* coinText = nullptr;
    eng::GameObject* taskTrans = nullptr;
    eng::GameObject* ConfettiParent = nullptr;
    // Order matters: using hint 1 switches off buttons[1]. Entries may be null, so loops over them
    // check each one.
    std::vector<eng::Button*> buttons;
    eng::Button* backBtn = nullptr;
    eng::Button* prevBtn = nullptr;
    eng::Button* nextBtn = nullptr;
    eng::Button* revealBtn = nullptr;
    eng::Button* earnCoins = nullptr;
    KeyboardPlay* keyboard = nullptr;  // typing the answer
    BoardShuffle* shuffle = nullptr;
    RiddleVoice* voice = nullptr;      // reading the riddle aloud
    eng::Ease ScaleUpEase = eng::Ease::OutBack;
    eng::Ease taskEase = eng::Ease::OutBack;
    inline static int prevNextBtnCount = 0;
    inline static UIManager* instance = nullptr;

    // Sizes of the answer area's pieces.
    static constexpr int kMaxSlotsPerRow = 9;
    // A full row of nine slots takes 9 * 70 = 630 units before any spacing. At the largest answer
    // scale one slot grows to 101.5 by 111.65.
    static constexpr float kSlotWidth = 70.f, kSlotHeight = 77.f;
    static constexpr float kSpacerWidth = 60.f, kSpacerHeight = 85.f;
    static constexpr float kMaxAnswerScale = 1.45f;  // how much a short answer's slots may grow

    static UIManager* Instance() { return instance; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SpawnTask(std::shared_ptr<SectionInfo> data);
    std::vector<Letter*> CreateLetterList(const std::vector<std::string>& arr);
    std::vector<LetterField*> CreateLetterFields(const std::vector<std::string>& arr);
    eng::Routine SpawnLetters(std::vector<Letter*> letterList, std::shared_ptr<SectionInfo> data);
    // The two vectors are copied into the coroutine, but rightanswerlList is a bare pointer, so
    // the list it points to must outlive the routine.
    eng::Routine RevealSavedLetters(std::vector<LetterField*> fields, std::vector<Letter*> letters,
                                    std::vector<std::string>* rightanswerlList);
    void CheckResult(bool isCorrect);
    eng::Routine WrongAnsAnim();
    void LoadPrevLevel();
    void LoadNextLevel();
    void AddButtonsListeneres();
    void ClearAll();
    void PopupClosed(bool imageClicked, std::string imageName);

    // Completion.
    eng::Routine LevelCompleteCoroutine();
    eng::Routine solvePuzzle();

    // Hints.
    void HintClicked(int index);
    void UseHint(int index);
    // Static, so it can be raised without a controller. UseHint puts a std::vector<int> in obj,
    // and a listener must any_cast to exactly that type.
    static void HintEvent(int hint, std::any obj);
    void RevealClicked();
    void AnimateHintButtons();

    // Coins.
    void ShowEarnCoin();
    void RewardEarnCoin(int amount);

private:
    void ConnectPanels();
    void StepLevel(int by);
    eng::GameObject* CoinGroup() const;  // the coin counter pill around the label
    eng::Event<std::shared_ptr<SectionInfo>>::Handle spawnHandle_ = 0;
    bool spawnSubscribed_ = false;
};
