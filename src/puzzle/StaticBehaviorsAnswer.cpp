/*
 * Moves letters between the board's tiles and the answer slots, judges the row and picks the scene
 * that follows a solved riddle. A tap fills the first empty slot and a reveal locks a letter into
 * a random one; both then pass the row to CheckAnswer. A filled slot keeps a weak reference to its
 * tile, which Clear uses to give the tile back. The answer is split into units so that unit i
 * belongs to slot i, and letters are compared in display form.
 */
#include "puzzle/StaticBehaviorsAnswer.h"

#include <algorithm>

#include "data/DailyRiddle.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "common/StaticBehaviorsFeedback.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/PuzzleAccess.h"

namespace StaticBehaviors {

void LetterClick(Letter* letter, std::vector<LetterField*>& list, CheckCallback checkResult) {
    LetterField* slot = nullptr;
    for (auto* f : list)
        if (f && f->isEmpty) {
            slot = f;
            break;
        }
    if (slot && letter) {
        ScaleDownAnim(letter->gameObject());
        // A placed tile stays off until Clear turns it on again, so one tile cannot fill two
        // slots.
        if (letter->button) letter->button->interactable = false;
        slot->text->SetText(letter->textField->text());  // already in display form
        slot->PlayClip("FieldFadeIn");
        slot->isEmpty = false;
        slot->letterReference = eng::Weak<Letter>(letter);
        puzzle::Sound("blup");
    }
    // Runs even when nothing was placed: a tap on a full row reports its result again, so the
    // callback must cope with repeats.
    CheckAnswer(list, std::move(checkResult));
}

void CheckAnswer(std::vector<LetterField*>& fields, CheckCallback checkResult) {
    if (fields.empty()) return;  // a row without slots spells nothing, not a right answer
    std::string row;
    for (auto* f : fields)
        if (f && f->text) row += f->text->text();
    const std::string expected = ToDisplay(LevelManager::rightAnswerNoSpaces);
    // One empty slot ends the check without a callback, so a half-filled row is never reported as
    // wrong.
    for (auto* f : fields)
        if (f && f->isEmpty) return;
    if (checkResult) checkResult(row == expected);
}

void Clear(LetterField* item) {
    if (!item) return;
    if (item->isLocked) {
        eng::Tweens::ShakeX(item->gameObject(), eng::WorldUnitsToCanvas(0.1f), 0.1f);
        puzzle::Sound("wrong");
        return;
    }
    if (item->isEmpty) return;
    if (Letter* tile = item->letterReference.get()) {
        if (tile->animation) tile->animation->Play("FadeIn");
        PopAnimation(tile->gameObject());
    }
    item->PlayClip("FieldFadeOut");
    puzzle::Sound("delete");
    item->text->SetText("");
    item->isEmpty = true;
    if (Letter* tile = item->letterReference.get())
        if (tile->button) tile->button->interactable = true;
    // Dropped last, because the steps above still need it to find the tile.
    item->letterReference = eng::Weak<Letter>();
}

void ClearAll(std::vector<LetterField*>& list) {
    for (auto* f : list)
        if (f && f->letterReference && !f->isLocked) Clear(f);
    // Plays even when no slot was cleared, as when RemoveWrongLetters starts on an untouched row.
    puzzle::Sound("delete");
}

void RevealLetter(std::vector<LetterField*>& fields, std::vector<Letter*>& letters, std::vector<std::string>& rightLetters,
                  CheckCallback checkResult, std::function<void()> onRevealSucess) {
    const std::vector<std::string> units = SpaceInCharater(LevelManager::rightAnswerNoSpaces);
    std::vector<int> empty;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
        if (fields[i] && fields[i]->isEmpty) empty.push_back(i);
    if (empty.empty()) return;
    const int p = empty[eng::Random::Range(0, static_cast<int>(empty.size()))];
    // Each reveal erases its entry from rightLetters, so slot p's entry has moved left by the
    // number of locked slots before it. In a one-word answer with slots 0 and 2 locked, slot 4 is
    // now entry 2.
    int lockedBefore = 0;
    for (int i = 0; i < p; ++i)
        if (fields[i] && fields[i]->isLocked) ++lockedBefore;
    const std::string t = p < static_cast<int>(units.size()) ? ToDisplay(units[p]) : std::string();

    for (auto* tile : letters) {
        if (!tile || !tile->interactable() || tile->textField->text() != t) continue;
        puzzle::Sound("blup");
        LetterField* slot = fields[p];
        slot->Lock(t);
        const int at = p - lockedBefore;
        if (at >= 0 && at < static_cast<int>(rightLetters.size())) rightLetters.erase(rightLetters.begin() + at);
        ScaleDownAnim(tile->gameObject());
        slot->PlayClip("FieldFadeIn");
        tile->button->interactable = false;
        // Checked before the success callback, so a reveal that fills the last slot reports the
        // row's result first.
        CheckAnswer(fields, checkResult);
        if (onRevealSucess) onRevealSucess();
        break;
    }
    LevelManager::revealedLetterIndex.push_back(p);
}

int WrongTilesOnBoard(const std::vector<LetterField*>& fields, const std::vector<Letter*>& letters) {
    // Judged as the removal judges them, after the unlocked slots have given their letters back.
    const std::vector<std::string> units = SpaceInCharater(LevelManager::rightAnswerNoSpaces);
    std::vector<std::string> needed;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
        if (fields[i] && !fields[i]->isLocked) needed.push_back(i < static_cast<int>(units.size()) ? ToDisplay(units[i]) : std::string());
    // The removal starts by clearing the row, so a tile in an unlocked slot counts as if it were
    // back on the board. Tiles that are off for another reason are skipped.
    auto placed = [&fields](const Letter* tile) {
        return std::any_of(fields.begin(), fields.end(),
                           [tile](LetterField* f) { return f && !f->isLocked && f->letterReference.get() == tile; });
    };
    int wrong = 0;
    for (auto* tile : letters) {
        if (!tile || (!tile->interactable() && !placed(tile))) continue;
        // Each tile uses up one needed entry, so surplus copies count as wrong: if A, B, A are
        // needed, tiles A, A, A, B, C give 2.
        auto it = std::find(needed.begin(), needed.end(), tile->textField->text());
        if (it != needed.end())
            needed.erase(it);
        else
            ++wrong;
    }
    return wrong;
}

// The allowance grows as reveals shorten the list: 8 entries left let 1 wrong tile stay, 7 let 2
// stay and 3 let 3 stay.
int WrongTilesAllowed(int rightLettersLeft) {
    if (rightLettersLeft <= 3) return 3;
    if (rightLettersLeft <= 7) return 2;
    return 1;
}

void RemoveWrongLetters(std::vector<LetterField*>& fields, std::vector<Letter*>& letters, std::vector<std::string>& rightLetters) {
    // Must come first: it turns the player's placed tiles on again, and the loop below passes over
    // tiles that are off.
    ClearAll(fields);
    const std::vector<std::string> units = SpaceInCharater(LevelManager::rightAnswerNoSpaces);
    std::vector<std::string> needed;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const std::string t = i < static_cast<int>(units.size()) ? ToDisplay(units[i]) : std::string();
        LetterField* f = fields[i];
        // A slot that already shows its right letter needs no tile, so a spare copy of that letter
        // can count as wrong.
        if (f && !f->isEmpty && f->text->text() == t) continue;
        needed.push_back(t);
    }
    const int allowed = WrongTilesAllowed(static_cast<int>(rightLetters.size()));
    int kept = 0;
    for (auto* tile : letters) {
        if (!tile || !tile->interactable()) continue;
        const std::string& s = tile->textField->text();
        auto it = std::find(needed.begin(), needed.end(), s);
        if (it != needed.end()) {
            needed.erase(it);
            continue;
        }
        // The allowance is a ceiling, not a promise. Until it is reached each wrong tile goes with
        // a chance of two in three, then all the rest go; with 2 allowed and 5 wrong tiles,
        // anything from 0 to 2 stay.
        if (kept >= allowed) {
            DisableButton(tile->button);
            ++kept;
        } else if (eng::Random::Range(0, 3) >= 1) {
            DisableButton(tile->button);
        } else {
            ++kept;
        }
    }
}

void OnLevelComplete(std::shared_ptr<SectionInfo> data) {
    auto* dm = Store();
    if (!dm || !data) return;
    int solved = 0;
    if (auto* progress = dm->savedData.find(data->sectionName); progress && *progress)
        solved = static_cast<int>((*progress)->solvedLevels.size());
    const int length = dm->GetData(data->sectionName).sectionLength;
    // Continue goes down the level list, whose rows need not follow the riddles' numbers. The
    // level state has moved the row on already unless the solved riddle sat in the last row,
    // so a row that still holds the solved riddle means the list is done.
    if (daily::Playing()) {
        // Today's riddle goes on to the streak, not into a section that may be locked.
        LoadScene("DailyStreak");
        // Daily riddles count too; UIManager::Start reads this counter to time the cross
        // promotion.
        ++DataManager::gameCount;
        return;
    }
    const int row = dm->currentLevelNum;
    const bool listed = row >= 0 && row < static_cast<int>(dm->temp.size());
    // Without a valid row the riddle's own number decides: in a section of 10, riddle 8 has a next
    // one and riddle 9 does not.
    const bool nextRow = listed ? dm->temp[static_cast<std::size_t>(row)] != data->currentLevel : data->currentLevel < length - 1;
    // A fully solved section goes to the start menu even if another row follows. A section with no
    // saved progress counts as 0 solved.
    if (solved < length)
        LoadScene(nextRow ? "GameScene" : "PuzzlesScene");
    else
        LoadScene("StartMenu");
    ++DataManager::gameCount;
}

}  // namespace StaticBehaviors
