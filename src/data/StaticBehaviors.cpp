#include "data/StaticBehaviors.h"

#include <utf8cpp/utf8.h>

#include "engine/UI.h"

namespace StaticBehaviors {

namespace {

constexpr char32_t kVirama = 0x094D;

// Signs and marks that belong to the letter before them. Comma, colon and space are in the
// set on purpose: the game's answers were cut with this exact table.
bool IsAttaching(char32_t c) {
    switch (c) {
        case 0x093E: case 0x093F: case 0x0940: case 0x0941: case 0x0942: case 0x0943:
        case 0x002C: case 0x0949: case 0x0020: case 0x093C: case 0x0947: case 0x0948:
        case 0x094B: case 0x094C: case 0x0902: case 0x003A: case 0x0901: case 0x0945:
            return true;
        default:
            return false;
    }
}

// Code points rather than UTF-16 units: for Devanagari (all in the basic plane) the two are
// the same, and a character outside it (an emoji in a downloaded answer) is not cut in half.
std::u32string ToUtf32(const std::string& s) {
    try {
        return utf8::utf8to32(s);
    } catch (const utf8::exception&) {
        std::string fixed = utf8::replace_invalid(s);
        return utf8::utf8to32(fixed);
    }
}

std::string ToUtf8(const std::u32string& s) {
    try {
        return utf8::utf32to8(s);
    } catch (const utf8::exception&) {
        return std::string();  // cannot happen for text that came from valid UTF-8
    }
}

// Cuts at the separators, dropping empty pieces.
template <class Str>
std::vector<Str> SplitOn(const Str& s, typename Str::value_type sep) {
    std::vector<Str> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t pos = s.find(sep, start);
        if (pos == Str::npos) pos = s.size();
        if (pos > start) out.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> HindiSplit(const std::string& word) {
    // Walks from the end, inserting a space before each recognised unit, then cuts at spaces.
    std::u32string w = ToUtf32(word);
    long i = static_cast<long>(w.size()) - 1;
    while (i > 0) {
        char32_t c = w[static_cast<std::size_t>(i)];
        char32_t a = w[static_cast<std::size_t>(i - 1)];
        long p;
        if (IsAttaching(c)) {
            p = IsAttaching(a) ? i - 1 : i;
            if (p < 4) {
                // Too close to the start to look for a conjunct; the next pass, starting at
                // the consonant before the sign, puts the cut in place.
                i = p - 1;
                continue;
            }
            p = (w[static_cast<std::size_t>(p - 2)] == kVirama) ? p - 3 : p - 1;
        } else {
            p = (a == kVirama) ? i - 2 : i;  // c closes a two-consonant conjunct
        }
        if (p < 0) p = 0;  // a word starting with a virama: the cut before the start is empty
        w.insert(static_cast<std::size_t>(p), 1, U' ');
        i = p - 1;
    }
    std::vector<std::string> units;
    for (auto& piece : SplitOn(w, U' ')) units.push_back(ToUtf8(piece));
    return units;
}

std::vector<std::string> SpaceInCharater(const std::string& word) {
    std::vector<std::string> out;
    for (auto& piece : SplitOn(word, ' ')) {
        for (auto& u : HindiSplit(piece)) out.push_back(std::move(u));
        out.emplace_back(" ");
    }
    if (!out.empty()) out.pop_back();
    return out;
}

void SetDisplayText(eng::Text* label, const std::string& unicode) {
    if (label) label->SetText(ToDisplay(unicode));
}

}  // namespace StaticBehaviors
