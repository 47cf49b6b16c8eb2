#include "puzzle/KeyboardPlay.h"

#include <algorithm>

#include "ads/Advertising.h"
#include "ads/CrossPromo.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "common/StaticBehaviorsFeedback.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/PuzzleAccess.h"
#include "puzzle/StaticBehaviorsAnswer.h"
#include "puzzle/PuzzleBoard.h"

namespace {
bool Free(const Letter* l) { return l && l->interactable() && l->gameObject()->activeSelf(); }
bool Shown(eng::GameObject* go) { return go && go->activeInHierarchy(); }

constexpr float kRefusedSeconds = 0.45f;
const eng::Color kRefusedColor(0.95f, 0.25f, 0.2f, 1);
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
    if (screenKeyboardButton) {
        if (!keyboardButtonWired_)
            screenKeyboardButton->onClick.Subscribe([] { eng::Input::ShowScreenKeyboard(true); });
        keyboardButtonWired_ = true;
        screenKeyboardButton->gameObject()->SetActive(eng::Input::screenKeyboardAvailable());
    }
    ShowBuffer();
}

void KeyboardPlay::Detach() {
    if (subscribed_) eng::Input::TextTyped().Unsubscribe(textHandle_);
    subscribed_ = false;
    if (board_) eng::Input::StopTextInput();
    // The phone's keyboard belongs to the board: the next screen gets the whole screen back.
    if (board_ && eng::Input::screenKeyboardShown()) eng::Input::ShowScreenKeyboard(false);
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

int KeyboardPlay::EmptySlots() const {
    if (!board_) return 0;
    return static_cast<int>(std::count_if(board_->letterFieldsList.begin(), board_->letterFieldsList.end(),
                                          [](const LetterField* f) { return f && f->isEmpty; }));
}

// Typing plays only where a tap on a tile would: the board showing, no panel, pop-up or
// full-screen ad over it, the row not yet right and no solve filling it.
bool KeyboardPlay::Accepting() const {
    if (!board_ || board_->levelCompleted() || board_->solving() || !Shown(board_->lettersBoard)) return false;
    for (auto* panel : {board_->hintsPanel, board_->earnCoinsPanel, board_->levelCompletePanel, board_->sharePanel})
        if (Shown(panel)) return false;
    return !Tamarind::Advertising::IsFullScreenAdShowing() && !CrossPromo::IsShowing();
}

void KeyboardPlay::OnText(const std::string& text) {
    if (!Accepting()) return;
    const auto r = typing_.Type(text, Tiles(), EmptySlots());
    Apply(r);
    if (r.rejected) Refuse(r.refused);
}

void KeyboardPlay::Apply(const Romanization::TypingResult& r) {
    clicking_ = true;
    for (int i : r.placed) {
        if (i < 0 || i >= static_cast<int>(board_->letterList.size())) continue;
        Letter* l = board_->letterList[static_cast<std::size_t>(i)];
        if (Free(l)) l->button->Click();  // the tap path: sound, slot, row check
        if (!board_ || board_->levelCompleted()) break;
    }
    clicking_ = false;
    freeCount_ = FreeCount();
    // Candidates only mean something while letters are still typed towards a tile.
    Highlight(typing_.buffer().empty() ? std::vector<int>{} : r.candidates);
    ShowBuffer();
}

// The refused letters show after the pending ones, in red, and the pill shakes.
void KeyboardPlay::Refuse(const std::string& refused) {
    if (!typedText) return;
    if (refusedUntil_ < 0) typedColor_ = typedText->color;
    refusedUntil_ = eng::Time::time() + kRefusedSeconds;
    shown_ = typing_.buffer() + refused;
    typedText->SetText(shown_);
    typedText->color = kRefusedColor;
    if (typedPill) {
        typedPill->SetActive(true);
        eng::Tweens::KillAll(typedPill, true);
        eng::Tweens::ShakeX(typedPill, eng::WorldUnitsToCanvas(0.1f), 0.3f);
    }
    puzzle::Sound("wrong");
}

void KeyboardPlay::Update() {
    if (!board_) return;
    if (refusedUntil_ >= 0 && eng::Time::time() >= refusedUntil_) {
        refusedUntil_ = -1;
        if (typedText) typedText->color = typedColor_;
        shown_ = std::string(1, '\0');  // shown again below
        ShowBuffer();
    }
    if (!Accepting()) {
        // Whatever covers the board takes the keys; what was typed before it goes.
        ClearPending();
        return;
    }
    if (eng::Input::GetKeyDown(eng::Key::Backspace)) {
        Romanization::TypingResult r;
        if (typing_.Backspace(Tiles(), &r, EmptySlots())) {
            Highlight(typing_.buffer().empty() ? std::vector<int>{} : r.candidates);
            ShowBuffer();
        } else {
            GiveBackLast();
        }
    }
    if (eng::Input::GetKeyDown(eng::Key::Return) || eng::Input::GetKeyDown(eng::Key::Space)) {
        const auto r = typing_.Commit(Tiles(), EmptySlots());
        Apply(r);
        if (r.rejected) Refuse("");
    }
    // A hint or anything else changed the free tiles: the pending letters no longer fit them.
    if (const int n = FreeCount(); n != freeCount_) {
        freeCount_ = n;
        ClearPending();
    }
}

void KeyboardPlay::BoardChanged() {
    freeCount_ = FreeCount();
    ClearPending();
}

void KeyboardPlay::Tapped() {
    if (!clicking_) ClearPending();
}

bool KeyboardPlay::ClearPending() {
    const bool had = !typing_.buffer().empty();
    typing_.Reset();
    if (!lit_.empty()) Highlight({});
    ShowBuffer();
    return had;
}

void KeyboardPlay::RefreshCandidates() {
    if (typing_.buffer().empty()) {
        Highlight({});
        return;
    }
    Highlight(typing_.Describe(Tiles(), EmptySlots()).candidates);
}

void KeyboardPlay::GiveBackLast() {
    auto& fields = board_->letterFieldsList;
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        LetterField* f = *it;
        // A revealed letter stays; the placed one left of it is the one to give back.
        if (!f || f->isEmpty || f->isLocked || !f->letterReference) continue;
        clicking_ = true;
        if (f->button)
            f->button->Click();  // as a tap on the slot
        else
            StaticBehaviors::Clear(f);
        clicking_ = false;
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
    if (!typedText || refusedUntil_ >= 0) return;
    // What is typed towards the next tile: Latin letters, or a Devanagari letter waiting to
    // see whether a longer one (क before कि) is meant.
    const std::string& want = typing_.buffer();
    if (want == shown_) return;
    shown_ = want;
    typedText->SetText(want);
    if (!typedPill) return;
    typedPill->SetActive(!want.empty());
    if (!want.empty()) PlacePill();
}

// The pill sits on the answer row where the typed letters will land: over the first empty
// slot, reaching right over the empty ones after it (or left, from a slot in the row's right
// half, so it stays on screen).
void KeyboardPlay::PlacePill() {
    if (!board_ || !typedPill) return;
    LetterField* at = nullptr;
    for (auto* f : board_->letterFieldsList)
        if (f && f->isEmpty) {
            at = f;
            break;
        }
    if (!at && !board_->letterFieldsList.empty()) at = board_->letterFieldsList.back();
    if (!at) return;
    eng::Vec2 c[4];
    at->gameObject()->transform()->GetWorldCorners(c);
    const float middleY = (c[0].y + c[1].y) * 0.5f;
    auto* rt = typedPill->transform();
    const bool right = (c[0].x + c[2].x) * 0.5f > 0;
    rt->pivot = {right ? 1.f : 0.f, 0.5f};
    rt->SetPosition({right ? c[2].x : c[0].x, middleY, 0});
}
