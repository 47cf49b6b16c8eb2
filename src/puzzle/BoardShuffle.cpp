#include "puzzle/BoardShuffle.h"

#include <algorithm>
#include <string>

#include "engine/Random.h"
#include "engine/Tween.h"
#include "puzzle/KeyboardPlay.h"
#include "puzzle/Letter.h"
#include "puzzle/PuzzleAccess.h"
#include "puzzle/PuzzleBoard.h"

namespace {
bool Free(const Letter* l) { return l && l->interactable() && l->gameObject()->activeSelf(); }
const std::string& UnitOf(const Letter* l) { return l->textField->text(); }
}  // namespace

void BoardShuffle::Attach(PuzzleBoard* board) {
    board_ = board;
    if (button) button->gameObject()->SetActive(Playable());
}

void BoardShuffle::Start() {
    if (button && !subscribed_) {
        button->onClick.Subscribe([this] {
            if (Shuffle()) puzzle::Sound("blup");
        });
        subscribed_ = true;
    }
}

bool BoardShuffle::Playable() const {
    if (!board_ || board_->levelCompleted() || !board_->lettersBoard || !board_->lettersBoard->activeInHierarchy()) return false;
    return !board_->letterList.empty();
}

void BoardShuffle::Update() {
    // Gone with the board once the riddle is solved.
    if (button && button->gameObject()->activeSelf() && !Playable()) button->gameObject()->SetActive(false);
}

bool BoardShuffle::Shuffle() {
    if (!Playable() || board_->solving()) return false;
    auto& list = board_->letterList;
    std::vector<std::size_t> cells;  // places of the free tiles in the list (board order)
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Free(list[i])) cells.push_back(i);
    if (cells.size() < 2) return false;

    std::vector<Letter*> before, dealt;
    for (auto i : cells) before.push_back(list[i]);
    dealt = before;
    for (std::size_t i = dealt.size() - 1; i > 0; --i)
        std::swap(dealt[i], dealt[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(i) + 1))]);
    auto sameLetters = [&] {
        for (std::size_t k = 0; k < dealt.size(); ++k)
            if (UnitOf(dealt[k]) != UnitOf(before[k])) return false;
        return true;
    };
    if (sameLetters()) {
        // The deal came out as it was: the first tile trades places with one of another letter.
        auto other = std::find_if(dealt.begin() + 1, dealt.end(), [&](Letter* l) { return UnitOf(l) != UnitOf(dealt[0]); });
        if (other == dealt.end()) return false;  // every free tile shows the same letter
        std::iter_swap(dealt.begin(), other);
    }

    // Where each cell sits now, without any slide still running.
    std::vector<eng::Vec2> at;
    for (auto* l : before) {
        eng::Tweens::KillAll(l->gameObject(), true);
        auto* rt = l->gameObject()->transform();
        at.push_back(rt->anchoredPosition - rt->layoutOffset);
    }
    std::vector<Letter*> order = list;
    for (std::size_t k = 0; k < cells.size(); ++k) order[cells[k]] = dealt[k];
    // The board lays its children out in sibling order; the list follows it.
    std::vector<int> siblings;
    for (auto* l : list) siblings.push_back(l->gameObject()->siblingIndex());
    std::sort(siblings.begin(), siblings.end());
    for (std::size_t j = 0; j < order.size(); ++j) order[j]->gameObject()->SetSiblingIndex(siblings[j]);
    list = order;

    for (std::size_t k = 0; k < dealt.size(); ++k) {
        const auto from = static_cast<std::size_t>(std::find(before.begin(), before.end(), dealt[k]) - before.begin());
        const eng::Vec2 delta = at[from] - at[k];
        if (delta.x == 0 && delta.y == 0) continue;
        auto* rt = dealt[k]->gameObject()->transform();
        rt->layoutOffset = delta;
        eng::Tweens::Float(dealt[k]->gameObject(), 1, 0, kSlideSeconds, [rt, delta](float v) { rt->layoutOffset = delta * v; })
            .SetEase(eng::Ease::OutCubic);
    }
    if (keyboard) keyboard->BoardChanged();
    return true;
}
