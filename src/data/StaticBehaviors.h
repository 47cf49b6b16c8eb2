#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace eng {
class Text;
}

// Shared routines of the game. This header holds the letter cutting and shuffling; the tile,
// hint and feedback routines live in the puzzle and menus folders under the same namespace.
namespace StaticBehaviors {

// Letter units of one word, left to right (UTF-8 in and out).
std::vector<std::string> HindiSplit(const std::string& word);
// Letter units of a text of one or more words, with a " " entry between consecutive words.
std::vector<std::string> SpaceInCharater(const std::string& word);

// Fisher-Yates over the game's one shared random source.
template <class T>
void Shuffle(std::vector<T>& list) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
        int k = eng::Random::Range(0, n);  // 0 .. n-1
        --n;
        using std::swap;
        swap(list[static_cast<std::size_t>(n)], list[static_cast<std::size_t>(k)]);
    }
}

// Labels shape Unicode Devanagari themselves, so the display conversion is the identity; call
// sites still go through it so a legacy-font build only has to change these two.
inline std::string ToDisplay(const std::string& s) { return s; }
void SetDisplayText(eng::Text* label, const std::string& unicode);

}  // namespace StaticBehaviors
