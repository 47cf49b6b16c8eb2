// The letters that fill a board's free tiles. On its own so the content checker (and its fuzz
// targets) can read it without the level state.
#include "data/LevelManager.h"

const std::vector<std::string>& LevelManager::LetterPool() {
    static const std::vector<std::string> pool = {
        "वि", "द्या", "सु", "ई", "गु", "ला", "ब", "जा", "ब", "न", "फु", "ल", "झ",
        "\u0921\u093C\u0940",  // ड़ी as three code points, not the precomposed letter
        "पा", "त", "ल", "पा", "ल", "भो", "पा", "ल", "स", "ग", "च", "ब", "क", "ट", "ल", "भो",
        "श", "ल", "छ", "पा", "थ", "र", "अ", "ति"};
    return pool;
}
