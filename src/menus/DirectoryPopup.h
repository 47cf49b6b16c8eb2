#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/Graphics.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"

// The grid of section tiles on the start menu. Sits on the grid panel itself; the tiles are the
// panel's children in display order. Tiles are built once, when the panel is first shown.
class DirectoryPopup : public eng::Component {
public:
    std::vector<eng::SpriteRef> SectionItemSprites;  // tile backgrounds, entry i mod count
    eng::Template sectionItem;                       // one tile
    std::shared_ptr<SectionInfo> currentInfo;
    CurrentSection currentSection;
    int click = 0;
    int solvedRiddles = 0;
    eng::Vec2 startCellSize;
    eng::Vec2 startGridPanelSize{640, 1000};  // the panel size the cell size was designed for

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    void SpawnSections();
    void UpdateSectionItemSize();
    void SetDirectoryData(eng::GameObject* tile, const std::string& sectionName, int index);
    eng::SpriteRef CreateSprite(const std::string& dirName);
    void AnimateDirectoryButtons();
    eng::Routine ClickTime();

    // The solved-riddle total that opens the tile at display position i. Positions past the end
    // of the configured list keep climbing by the list's last step, so every section still opens
    // one after another (a short list from the server must not lock content away for ever).
    static int UnlockThreshold(const std::vector<int>& unlockPuzzlesCount, int i);

private:
    eng::Routine PulseTimer();
    static constexpr int kPulses = 3;  // then the directory is still
    void OnLockedTap(eng::GameObject* tile);
    static void OnOpenTap(const std::string& sectionKey);
};
