#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/LevelManagerShared.h"
#include "data/Records.h"
#include "engine/Event.h"
#include "engine/Object.h"

// State of the one riddle being played. Lives on the puzzle screen; the static fields carry
// over between riddles and are overwritten by the next one's preparation.
class LevelManager : public eng::Component, public LevelManagerShared {
public:
    inline static std::string rightAnswer;
    inline static std::string rightAnswerNoSpaces;
    inline static int completeLvlCoins = 0;
    inline static std::vector<std::string> rightAnswerList;
    inline static std::vector<std::string> fullList;
    inline static std::shared_ptr<SectionInfo> infoTosave;
    inline static std::vector<int> revealedLetterIndex;
    inline static eng::Event<std::shared_ptr<SectionInfo>> OnLevelStart;
    static constexpr const char* SOLVE_PUZZLES = "SOLVE_PUZZLES";

    std::vector<std::string> randomLetters;  // pool of extra letters; shrinks as they are drawn

    LevelManager();

    static int previousLevel();
    void SetLevelState(int hint, std::any data);
    static bool isLetterRemoved();
    static void SetNewGameState();
    static void SaveCurrentGameState();
    static std::shared_ptr<SectionInfo> GetCurrentState();
    void Initialize();
    std::vector<std::string> CreateListOfLetters();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The 38 extra letters every riddle starts with.
    static const std::vector<std::string>& LetterPool();
    // Letters that look like `unit` (its consonant with another vowel sign, a conjunct's first
    // letter, a ड़/ढ़ nukta twin) and cannot be read as any of `answerUnits` spelt another
    // accepted way (चां for चाँ, जमीं for ज़मीं, ि for ी); in a fixed order.
    static std::vector<std::string> LookAlikesOf(const std::string& unit, const std::vector<std::string>& answerUnits);
    // Whether the tiles of `board` spell the answer, exactly or in an accepted variant, with a
    // tile that is not one of its units: such a board would have two right answers.
    static bool SpellsAnswerAnotherWay(const std::vector<std::string>& answerUnits, const std::vector<std::string>& board);
    // A riddle's board before shuffling: the answer's units, then the extra letters up to
    // `boardSize` tiles. Half the extras (rounded up) are look-alikes of the answer's units, one
    // unit after another; the rest are drawn from `pool`, which loses what is drawn. Never a
    // tile that typing cannot tell from another on the board, nor one that spells the answer
    // another way. Every choice comes from eng::Random, so one seed deals one board.
    static std::vector<std::string> DealBoard(const std::vector<std::string>& answerUnits, int boardSize,
                                              std::vector<std::string>& pool);

private:
    eng::Event<int, std::any>::Handle hintHandle_ = 0;
    eng::Event<>::Handle completeHandle_ = 0;
    bool subscribed_ = false;
};
