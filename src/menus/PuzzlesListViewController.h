#pragma once
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/Graphics.h"
#include "engine/Object.h"
#include "engine/UI.h"

class PuzzleListItem;

// The level list of the current section: solved riddles first (in the order solved), then the
// open ones in catalogue order. It hands the store that order as the display-order list.
//
// Rows are real objects placed by code (no layout pass over them), but a row is only active,
// and its question only measured and shortened, while it is in or near the view: a section of a
// thousand riddles opens without shaping a thousand labels.
class PuzzlesListViewController : public eng::Component {
public:
    inline static std::string currentDir;
    eng::Template puzzleListItem;   // one row: PuzzleListItem + Button
    eng::Template container;        // the content panel; a fresh copy holds the rows
    eng::Button* backBtn = nullptr;
    eng::ScrollRect* ScrollView = nullptr;
    eng::GameObject* viewPortTransfrom = nullptr;
    eng::Text* coinsText = nullptr;
    eng::SpriteRef solvedSprite;
    eng::SpriteRef playSprite;
    eng::SpriteRef lockedSprite;
    eng::GameObject* newContainer = nullptr;
    std::vector<PuzzleData> tasks;
    int currentLevel = 0;

    // Row placement, set up with the screen.
    float rowHeight = 112;
    float rowSpacing = 14;
    float listPadding = 16;
    float rowInset = 6;  // left and right, inside the view
    // Row backgrounds: solved rows and the play-marker row stand out from the open ones.
    eng::Color solvedRowColor = eng::Color::Hex(0xE4F3DC);
    eng::Color playRowColor = eng::Color::Hex(0xFFE08A);
    eng::Color playIconColor = eng::Color::Hex(0x0E4D57);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The rows' riddle indices, top to bottom: the solved ones in the order solved (indices the
    // section no longer has left out), then the open ones by their catalogue number (the row's
    // own index when the number names no riddle of the section).
    static std::vector<int> DisplayOrder(const std::vector<int>& solvedLevels, const std::vector<PuzzleData>& tasks);

    void SpawnPuzzleList();
    void LevelClicked(int index);
    void AutoScroll(int currentLvlIndex);

    // Rows at these positions are made ready and shown; the rest are hidden.
    void EnsureRowsVisible(int first, int last);
    int activeRowCount() const;

private:
    struct RowState {
        PuzzleListItem* item = nullptr;
        bool open = false;    // an unsolved riddle: its question still needs shortening
        bool ready = false;   // shortened (or nothing to shorten)
    };
    std::vector<RowState> rows_;
    int shownFirst_ = 0, shownLast_ = -1;
    float pitch() const { return rowHeight + rowSpacing; }
    void UpdateVisibleRows();
    void PrepareRow(int r);
};
