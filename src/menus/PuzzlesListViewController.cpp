#include "menus/PuzzlesListViewController.h"

#include <algorithm>
#include <cmath>

#include "data/StaticBehaviors.h"
#include "engine/Input.h"
#include "common/StaticBehaviorsFeedback.h"
#include "menus/MenuStore.h"
#include "menus/PuzzleListItem.h"

void PuzzlesListViewController::OnEnable() {
    auto* dm = Store();
    if (coinsText) coinsText->SetText(std::to_string(menus::Coins()));
    currentDir = dm ? dm->currentSectionName : std::string();
    tasks.clear();
    if (dm)
        if (auto* levels = dm->GetPuzzlesData(currentDir)) tasks = *levels;
    newContainer = container && viewPortTransfrom ? eng::Instantiate(container, viewPortTransfrom) : nullptr;
    currentLevel = 0;
    if (dm)
        if (auto* saved = dm->savedData.find(currentDir))
            if (*saved) currentLevel = (*saved)->currentLevel;
    if (ScrollView && newContainer) ScrollView->content = newContainer->transform();
    SpawnPuzzleList();
}

std::vector<int> PuzzlesListViewController::DisplayOrder(const std::vector<int>& solvedLevels,
                                                        const std::vector<PuzzleData>& tasks) {
    auto isSolved = [&](int j) { return std::find(solvedLevels.begin(), solvedLevels.end(), j) != solvedLevels.end(); };
    const int count = static_cast<int>(tasks.size());
    std::vector<int> order;
    order.reserve(count);
    // A catalogue update may have shortened the section: solved indices it no longer has are
    // left out, so every row (and every entry the puzzle screen picks) names a real riddle.
    for (int j : solvedLevels)
        if (j >= 0 && j < count) order.push_back(j);
    for (int j = 0; j < count; ++j)
        if (!isSolved(j)) {
            int idx = tasks[j].number - 1;
            order.push_back(idx >= 0 && idx < count ? idx : j);
        }
    return order;
}

void PuzzlesListViewController::SpawnPuzzleList() {
    auto* dm = Store();
    rows_.clear();
    shownFirst_ = 0;
    shownLast_ = -1;
    if (!dm) return;
    std::vector<int> solvedLevels;
    if (auto* saved = dm->savedData.find(dm->currentSectionName))
        if (*saved) solvedLevels = (*saved)->solvedLevels;
    auto isSolved = [&](int j) { return std::find(solvedLevels.begin(), solvedLevels.end(), j) != solvedLevels.end(); };
    const std::vector<int> L = DisplayOrder(solvedLevels, tasks);
    dm->temp.clear();
    dm->temp = L;
    if (L.empty() || !newContainer || !puzzleListItem) return;

    auto* content = newContainer->transform();
    content->sizeDelta.y = listPadding * 2 + L.size() * pitch() - rowSpacing;
    rows_.resize(L.size());
    for (int r = 0; r < static_cast<int>(L.size()); ++r) {
        int j = L[r];
        const PuzzleData& task = tasks[j];
        auto* row = eng::Instantiate(puzzleListItem, newContainer);
        if (!row) continue;
        row->SetName("Row_" + std::to_string(r));
        auto* rt = row->transform();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = {-2 * rowInset, rowHeight};
        rt->anchoredPosition = {0, -(listPadding + r * pitch() + rowHeight * 0.5f)};

        auto* item = row->GetComponent<PuzzleListItem>();
        rows_[r].item = item;
        if (auto* b = row->GetComponent<eng::Button>()) b->onClick += [this, r] { LevelClicked(r); };
        if (!item) continue;
        item->index = r;
        if (isSolved(j)) {
            if (item->middleText) {
                item->middleText->gameObject()->SetActive(true);
                StaticBehaviors::SetDisplayText(item->middleText, task.rightAnswer);
            }
            if (item->IndexText) {
                item->IndexText->gameObject()->SetActive(true);
                item->IndexText->SetText(std::to_string(r + 1) + ".");
            }
            if (item->puzzleStatusImage) item->puzzleStatusImage->sprite = solvedSprite;
            if (auto* img = row->GetComponent<eng::Image>()) img->color = solvedRowColor;
            rows_[r].ready = true;
        } else {
            if (item->leftAndMiddleText) {
                item->leftAndMiddleText->gameObject()->SetActive(true);
                StaticBehaviors::SetDisplayText(item->leftAndMiddleText, task.questionText.value_or(""));
            }
            if (item->puzzleStatusImage) item->puzzleStatusImage->sprite = lockedSprite;
            // Shortening measures the label; it waits until the row comes into view.
            rows_[r].open = true;
        }
        if (r == currentLevel) {
            if (item->puzzleStatusImage) item->puzzleStatusImage->sprite = playSprite;
            if (auto* img = row->GetComponent<eng::Image>()) img->color = playRowColor;
            if (item->puzzleStatusImage) item->puzzleStatusImage->color = playIconColor;
        }
        row->SetActive(false);
    }
    UpdateVisibleRows();
}

void PuzzlesListViewController::Start() {
    if (ScrollView) ScrollView->SetVerticalNormalizedPosition(1);
    // The saved row may name no row (an empty section, or a catalogue update that shortened it):
    // then the list simply stays at the top.
    if (newContainer && currentLevel >= 0 && currentLevel < newContainer->childCount() && ScrollView) {
        float y = newContainer->GetChild(currentLevel)->transform()->localPosition().y;
        float h = ScrollView->rectTransform()->rect().height;
        if (y < -h / 2) {
            // The play row near the middle, the scroll snapped to whole rows so the top row is
            // never cut under the title bar. The content grows by less than a row so that its
            // end, too, is a whole number of rows from the top.
            auto* content = newContainer->transform();
            const float step = pitch();
            // Scrolled by base + k rows, row k starts one spacing below the top edge and the
            // row above it ends exactly there.
            const float base = listPadding - rowSpacing;
            if (content->sizeDelta.y > h + base)
                content->sizeDelta.y = h + base + std::ceil((content->sizeDelta.y - h - base) / step) * step;
            const float rows = std::max(0.f, std::floor((content->sizeDelta.y - h - base) / step + 0.5f));
            const float k = std::clamp(std::round((-h / 2 - y - base) / step), 0.f, rows);
            const float offset = k > 0 ? base + k * step : 0.f;
            eng::Vec3 p = content->localPosition();
            content->SetLocalPosition({p.x, offset, 0});
        }
    }
    if (backBtn)
        backBtn->onClick += [] {
            StaticBehaviors::LoadScene("StartMenu");
            MusicManager::Play("blup");
        };
    UpdateVisibleRows();
}

void PuzzlesListViewController::Update() {
    if (eng::Input::GetKeyDown(eng::Key::Escape)) StaticBehaviors::LoadScene("StartMenu");
    UpdateVisibleRows();
}

void PuzzlesListViewController::OnDisable() {
    // Leaving the scene tears the rows down with it; only a plain hide needs to drop them here.
    if (newContainer && !destroyed() && !gameObject()->destroyed() && !newContainer->destroyed())
        eng::GameObject::Destroy(newContainer);
    newContainer = nullptr;
    rows_.clear();
    shownFirst_ = 0;
    shownLast_ = -1;
}

void PuzzlesListViewController::LevelClicked(int index) {
    if (auto* dm = Store()) dm->currentLevelNum = index;
    StaticBehaviors::LoadScene("GameScene");
}

void PuzzlesListViewController::AutoScroll(int currentLvlIndex) {
    if (!ScrollView) return;
    int n = static_cast<int>(tasks.size());
    // One riddle (or none) has nowhere to scroll: the top.
    float v = n <= 1 ? 1.f : 1.f - static_cast<float>(currentLvlIndex) / static_cast<float>(n - 1);
    ScrollView->SetVerticalNormalizedPosition(eng::Clamp01(v));
}

void PuzzlesListViewController::UpdateVisibleRows() {
    if (!newContainer || rows_.empty() || !viewPortTransfrom) return;
    eng::Rect view = viewPortTransfrom->transform()->rect();
    float h = std::max(view.height, pitch());
    // How far the content's top has moved up past the viewport's top edge.
    float offset = newContainer->transform()->localPosition().y - view.yMax();
    int perView = static_cast<int>(std::ceil(h / pitch()));
    int first = static_cast<int>(std::floor((offset - listPadding) / pitch())) - perView;
    int last = static_cast<int>(std::floor((offset + h - listPadding) / pitch())) + perView;
    EnsureRowsVisible(first, last);
}

void PuzzlesListViewController::EnsureRowsVisible(int first, int last) {
    int n = static_cast<int>(rows_.size());
    first = std::clamp(first, 0, n - 1);
    last = std::clamp(last, 0, n - 1);
    if (first == shownFirst_ && last == shownLast_) return;
    // Hide what leaves the window, then show (and prepare) what enters it.
    for (int r = shownFirst_; r <= shownLast_ && r < n; ++r)
        if ((r < first || r > last) && rows_[r].item) rows_[r].item->gameObject()->SetActive(false);
    for (int r = first; r <= last; ++r) {
        if (!rows_[r].item) continue;
        if (r < shownFirst_ || r > shownLast_) rows_[r].item->gameObject()->SetActive(true);
        PrepareRow(r);
    }
    shownFirst_ = first;
    shownLast_ = last;
}

void PuzzlesListViewController::PrepareRow(int r) {
    auto& row = rows_[r];
    if (row.ready || !row.item) return;
    row.item->TruncateTextWithEllipsis();
    row.ready = true;
}

int PuzzlesListViewController::activeRowCount() const {
    int c = 0;
    for (auto& r : rows_)
        if (r.item && r.item->gameObject()->activeSelf()) ++c;
    return c;
}
