// The letter splitter. Every input is run (no crash, no sanitizer finding even outside the
// splitter's domain); the properties are checked only on text the game can hand it: valid
// UTF-8 whose words do not start with a virama.
// Properties:
//  - HindiSplit only cuts: its units joined give the input without its spaces, and no unit
//    is empty or holds a space;
//  - SpaceInCharater gives the HindiSplit units of each word with one " " entry between
//    consecutive words: never empty units, no " " first, last or twice in a row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <utf8cpp/utf8.h>

#include "FuzzCommon.h"
#include "data/StaticBehaviors.h"

namespace {

const std::string kVirama = "\xE0\xA5\x8D";  // U+094D

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string cur;
    for (char ch : text) {
        if (ch == ' ') {
            if (!cur.empty()) words.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) words.push_back(cur);
    return words;
}

std::string WithoutSpaces(const std::string& s) {
    std::string out;
    for (char ch : s)
        if (ch != ' ') out += ch;
    return out;
}

std::string Show(const std::vector<std::string>& units) {
    std::string out;
    for (const auto& u : units) out += "[" + u + "]";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzResetLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto units = StaticBehaviors::HindiSplit(text);
    const auto spaced = StaticBehaviors::SpaceInCharater(text);

    if (!utf8::is_valid(text.begin(), text.end())) return 0;
    const auto words = Words(text);
    for (const auto& w : words)
        if (w.rfind(kVirama, 0) == 0) return 0;
    if (text.rfind(kVirama, 0) == 0) return 0;
    const std::string input = "input [" + text + "]\n";

    std::string joined;
    for (const auto& u : units) {
        FUZZ_REQUIRE(!u.empty(), input + "HindiSplit gave an empty unit: " + Show(units));
        FUZZ_REQUIRE(u.find(' ') == std::string::npos, input + "HindiSplit unit holds a space: " + Show(units));
        joined += u;
    }
    FUZZ_REQUIRE(joined == WithoutSpaces(text), input + "HindiSplit units do not join to the input: " + Show(units));

    std::vector<std::string> expected;
    for (const auto& w : words) {
        if (!expected.empty()) expected.emplace_back(" ");
        for (auto& u : StaticBehaviors::HindiSplit(w)) expected.push_back(u);
    }
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        FUZZ_REQUIRE(!spaced[i].empty(), input + "SpaceInCharater gave an empty unit: " + Show(spaced));
        if (spaced[i] == " ")
            FUZZ_REQUIRE(i > 0 && i + 1 < spaced.size() && spaced[i - 1] != " ",
                         input + "misplaced \" \" separator: " + Show(spaced));
        else
            FUZZ_REQUIRE(spaced[i].find(' ') == std::string::npos,
                         input + "SpaceInCharater unit holds a space: " + Show(spaced));
    }
    FUZZ_REQUIRE(spaced == expected, input + "SpaceInCharater " + Show(spaced) + " differs from the words' units " +
                                         Show(expected));
    return 0;
}
