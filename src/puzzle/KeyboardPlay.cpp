#include "puzzle/KeyboardPlay.h"

#include <algorithm>

#include "engine/Input.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/StaticBehaviorsAnswer.h"
#include "puzzle/PuzzleBoard.h"

namespace {
bool Free(const Letter* l) { return l && l->interactable() && l->gameObject()->activeSelf(); }
bool Shown(eng::GameObject* go) { return go && go->activeInHierarchy(); }
}  // namespace

void KeyboardPlay::Attach(PuzzleBoard* board) {
    board_ = board;
    typing_.Reset();
    Highlight({});
    freeCount_ = FreeCount();
    if (!subscribed_) {
        textHandle_ = eng::Input::TextTyped().Subscribe([this](const std::string& text) { OnText(text); });
        subscribed_ = true;
    }
    eng::Input::StartTextInput();
    ShowBuffer();
}

void KeyboardPlay::Detach() {
    if (subscribed_) eng::Input::TextTyped().Unsubscribe(textHandle_);
    subscribed_ = false;
    if (board_) eng::Input::StopTextInput();
    board_ = nullptr;
}

void KeyboardPlay::OnDisable() { Detach(); }
void KeyboardPlay::OnDestroy() { Detach(); }

int KeyboardPlay::FreeCount() const {
    if (!board_) return 0;
    return static_cast<int>(std::count_if(board_->letterList.begin(), board_->letterList.end(), Free));
}

std::vector<Romanization::BoardTile> KeyboardPlay::Tiles() const {
    std::vector<Romanization::BoardTile> tiles;
    if (!board_) return tiles;
    tiles.reserve(board_->letterList.size());
    for (auto* l : board_->letterList) tiles.push_back({l && l->textField ? l->textField->text() : std::string(), Free(l)});
    return tiles;
}

// Typing plays only where a tap on a tile would: the board showing, no panel over it, the
// row not yet right and no solve filling it.
bool KeyboardPlay::Accepting() const {
    if (!board_ || board_->levelCompleted() || board_->solving() || !Shown(board_->lettersBoard)) return false;
    for (auto* panel : {board_->hintsPanel, board_->earnCoinsPanel, board_->levelCompletePanel, board_->sharePanel})
        if (Shown(panel)) return false;
    return true;
}

void KeyboardPlay::OnText(const std::string& text) {
    if (!Accepting()) return;
    Apply(typing_.Type(text, Tiles()));
}

void KeyboardPlay::Apply(const Romanization::TypingResult& r) {
    for (int i : r.placed) {
        if (i < 0 || i >= static_cast<int>(board_->letterList.size())) continue;
        Letter* l = board_->letterList[static_cast<std::size_t>(i)];
        if (Free(l)) l->button->Click();  // the tap path: sound, slot, row check
        if (!board_ || board_->levelCompleted()) break;
    }
    freeCount_ = FreeCount();
    // Candidates only mean something while letters are still typed towards a tile.
    Highlight(typing_.buffer().empty() ? std::vector<int>{} : r.candidates);
    ShowBuffer();
}

void KeyboardPlay::Update() {
    if (!board_) return;
    if (!Accepting()) {
        if (!lit_.empty()) Highlight({});
        return;
    }
    if (eng::Input::GetKeyDown(eng::Key::Backspace)) {
        Romanization::TypingResult r;
        if (typing_.Backspace(Tiles(), &r)) {
            Highlight(typing_.buffer().empty() ? std::vector<int>{} : r.candidates);
            ShowBuffer();
        } else {
            GiveBackLast();
        }
    }
    if (eng::Input::GetKeyDown(eng::Key::Return) || eng::Input::GetKeyDown(eng::Key::Space)) Apply(typing_.Commit(Tiles()));
    // A tap, a hint or a give-back changed the free tiles: the tint follows.
    if (const int n = FreeCount(); n != freeCount_) {
        freeCount_ = n;
        RefreshCandidates();
    }
}

void KeyboardPlay::BoardChanged() {
    freeCount_ = FreeCount();
    Highlight({});
    RefreshCandidates();
}

void KeyboardPlay::RefreshCandidates() {
    const std::string& typed = typing_.buffer();
    if (typed.empty()) {
        Highlight({});
        return;
    }
    const auto tiles = Tiles();
    if (!typing_.devanagari()) {
        Highlight(Romanization::TilesStartingWith(typed, tiles));
        return;
    }
    std::vector<int> c;
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
        if (tiles[static_cast<std::size_t>(i)].free && tiles[static_cast<std::size_t>(i)].unit.rfind(typed, 0) == 0) c.push_back(i);
    Highlight(c);
}

void KeyboardPlay::GiveBackLast() {
    auto& fields = board_->letterFieldsList;
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        LetterField* f = *it;
        if (!f || f->isEmpty || f->isLocked || !f->letterReference) continue;
        if (f->button)
            f->button->Click();  // as a tap on the slot
        else
            StaticBehaviors::Clear(f);
        freeCount_ = FreeCount();
        return;
    }
}

void KeyboardPlay::Highlight(const std::vector<int>& tiles) {
    if (tiles == lit_) return;
    // Restored by tile, not by index: a shuffle may have moved them in the list.
    for (std::size_t k = 0; k < litTiles_.size(); ++k)
        if (Letter* l = litTiles_[k].get(); l && l->image) l->image->color = litColors_[k];
    lit_.clear();
    litTiles_.clear();
    litColors_.clear();
    if (!board_) return;
    for (int i : tiles) {
        if (i < 0 || i >= static_cast<int>(board_->letterList.size())) continue;
        Letter* l = board_->letterList[static_cast<std::size_t>(i)];
        if (!l || !l->image) continue;
        lit_.push_back(i);
        litTiles_.push_back(eng::Weak<Letter>(l));
        litColors_.push_back(l->image->color);
        l->image->color = kHighlight;
    }
}

void KeyboardPlay::ShowBuffer() {
    if (!typedText) return;
    // What is typed towards the next tile: Latin letters, or a Devanagari letter waiting to
    // see whether a longer one (क before कि) is meant.
    const std::string& want = typing_.buffer();
    if (want == shown_) return;
    shown_ = want;
    typedText->SetText(want);
    if (typedPill) typedPill->SetActive(!want.empty());
}
