// "PuzzlesScene": the level list of the current section.
#include "data/DataManager.h"
#include "menus/PuzzleListItem.h"
#include "menus/PuzzlesListViewController.h"
#include "menus/ScreenScripts.h"
#include "menus/MenuScenes.h"
#include "common/Widgets.h"

namespace {

using eng::GameObject;

// Builds one blank row. SpawnPuzzleList then anchors it across the content, sets its height and
// position, and fills in its texts and icon.
GameObject* ListRow(GameObject* parent) {
    auto* row = ui::Node(parent, "Row", {640, 112});
    auto* bg = ui::Background(row, "panel", ui::color::Cream);
    auto* b = row->AddComponent<eng::Button>();
    b->targetGraphic = bg;
    b->transition = eng::Button::Transition::Scale;
    auto* item = row->AddComponent<PuzzleListItem>();

    item->IndexText = ui::Label(row, "IndexText", "", 36, {90, 90}, {-262, 2}, ui::color::Saffron, true);
    item->middleText = ui::Label(row, "middleText", "", 38, {420, 90}, {-20, 2}, ui::color::Ink, true, eng::TextAlign::MiddleLeft);
    // The box is 545 wide around x = -32, so it ends at 240.5, just short of the status icon,
    // whose left edge is at 274 - 32 = 242.
    item->leftAndMiddleText =
        ui::Label(row, "leftAndMiddleText", "", 32, {545, 90}, {-32, 2}, ui::color::Ink, false, eng::TextAlign::MiddleLeft);
    // The shortened question nearly always fits; a run of very long words shrinks instead of
    // running under the status icon.
    item->leftAndMiddleText->bestFit = true;
    item->leftAndMiddleText->minFontSize = 28;  // 14 CSS px on a 360-wide phone
    // All three labels start hidden. SpawnPuzzleList turns on the number and the answer for a
    // solved riddle, or the question alone for an open one.
    item->IndexText->gameObject()->SetActive(false);
    item->middleText->gameObject()->SetActive(false);
    item->leftAndMiddleText->gameObject()->SetActive(false);
    item->puzzleStatusImage = ui::Picture(row, "StatusImage", "", {64, 64}, {274, 0});
    item->puzzleStatusImage->preserveAspect = true;
    item->puzzleStatusImage->raycastTarget = false;
    return row;
}

// The content hangs from the viewport's top edge with its pivot there, so added height extends
// downwards. It starts at zero height; SpawnPuzzleList sets it from the row count, for example 2 *
// 16 + 10 * 126 - 14 = 1278 for ten rows.
GameObject* ListContent(GameObject* parent) {
    auto* content = eng::GameObject::Create("Content", parent);
    auto* rt = content->transform();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition = {0, 0};
    return content;
}

}  // namespace

void BuildPuzzlesScene() {
    auto* canvas = ui::Canvas("PuzzlesCanvas");
    auto* bg = ui::Fill(canvas, "Background");
    ui::Background(bg, "bg_menu");
    auto* safe = ui::Fill(canvas, "SafeArea");
    safe->AddComponent<AutoResizePanel>();

    // The title stays empty when the store, its sections or the current section cannot be found;
    // the list is still built.
    std::string title;
    if (auto* dm = Store())
        if (dm->SectionsData)
            if (auto* s = dm->SectionsData->find(dm->currentSectionName)) title = s->name;

    auto* bar = eng::GameObject::Create("TitleBar", safe);
    auto* brt = bar->transform();
    brt->anchorMin = {0, 1};
    brt->anchorMax = {1, 1};
    brt->pivot = {0.5f, 1};
    brt->sizeDelta = {0, 130};
    brt->anchoredPosition = {0, 0};
    ui::Background(bar, "panel_dark");
    auto* back = ui::IconButton(bar, "BackBtn", "icon_back", {96, 96}, {-300, 0});
    auto* titleLabel = ui::Label(bar, "SectionTitle", title, 46, {330, 90}, {-60, 2}, ui::color::Cream, true);
    titleLabel->bestFit = true;
    auto* coins = ui::CoinCounter(bar, {230, 0}, {210, 74});

    // The top margin of 146 is the title bar's 130 plus a gap of 16.
    auto* viewObj = ui::Fill(safe, "ScrollView", 20, 20, 146, 96);  // the banner sits below
    ui::Background(viewObj, "", eng::Color(1, 1, 1, 0));  // catches drags between rows
    auto* scroll = viewObj->AddComponent<eng::ScrollRect>();
    auto* viewport = ui::Fill(viewObj, "Viewport");
    // The pivot must stay at the top edge: Start writes the scroll offset straight into the
    // content's local position, which is measured from this pivot.
    viewport->transform()->pivot = {0.5f, 1};
    viewport->AddComponent<eng::RectMask>();
    scroll->viewport = viewport->transform();

    auto* controller = safe->AddComponent<PuzzlesListViewController>();
    // Both templates are builder functions: OnEnable makes one content object, then
    // SpawnPuzzleList makes a row for each entry in the display order.
    controller->puzzleListItem = [](GameObject* parent) { return ListRow(parent); };
    controller->container = [](GameObject* parent) { return ListContent(parent); };
    controller->backBtn = back;
    controller->ScrollView = scroll;
    controller->viewPortTransfrom = viewport;
    controller->coinsText = coins;
    controller->solvedSprite = ui::Art("icon_solved");
    controller->playSprite = ui::Art("icon_play");
    // Despite its name, lockedSprite marks riddles that are open; the row at currentLevel gets
    // playSprite instead, whichever icon it had before.
    controller->lockedSprite = ui::Art("icon_open");
}
