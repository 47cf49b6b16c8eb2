#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Records.h"

class Letter;
class LetterField;

// Rules that move letters between the tiles and the answer slots, shared by taps, hints and the
// restore of a saved riddle.
namespace StaticBehaviors {
using CheckCallback = std::function<void(bool)>;

// Puts the tile's letter into the first empty slot, then checks the row.
void LetterClick(Letter* letter, std::vector<LetterField*>& list, CheckCallback checkResult);
// Once no slot is empty, reports whether the row spells the answer.
void CheckAnswer(std::vector<LetterField*>& fields, CheckCallback checkResult);
// Empties one slot and gives its letter back; a locked slot shakes instead.
void Clear(LetterField* item);
// Empties every filled, unlocked slot.
void ClearAll(std::vector<LetterField*>& list);
// Reveals the right letter in a random empty slot, using up one matching tile.
void RevealLetter(std::vector<LetterField*>& fields, std::vector<Letter*>& letters, std::vector<std::string>& rightLetters,
                  CheckCallback checkResult, std::function<void()> onRevealSucess);
// Takes most of the tiles that the answer does not need off the board.
void RemoveWrongLetters(std::vector<LetterField*>& fields, std::vector<Letter*>& letters, std::vector<std::string>& rightLetters);
// Leaves the puzzle screen after a completed riddle.
void OnLevelComplete(std::shared_ptr<SectionInfo> data);

// How many tiles on the board (or placed in unlocked slots) the answer has no use for.
int WrongTilesOnBoard(const std::vector<LetterField*>& fields, const std::vector<Letter*>& letters);
// How many wrong tiles may stay after the removal, from the entries left in the right-letters list.
int WrongTilesAllowed(int rightLettersLeft);
}  // namespace StaticBehaviors
