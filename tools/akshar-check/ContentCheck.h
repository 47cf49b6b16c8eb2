#pragma once
// Validation of the riddle catalogue ("Hindi.json") and the tuning
// configuration ("RemoteConfig.json"). Used by the akshar-check tool and by
// anything that must refuse a broken download before it replaces a good copy.
// Needs no SDL: the font check goes through GlyphChecker, which may be null.

#include <string>
#include <vector>

namespace ContentCheck {

// The most tiles any board build can hold; longer answers cannot be played.
inline constexpr int kMaxLetterUnits = 14;

// Tells whether the game font can draw a code point.
class GlyphChecker {
public:
    virtual ~GlyphChecker() = default;
    virtual bool HasGlyph(char32_t codePoint) const = 0;
};

struct CatalogueSummary {
    int sections = 0;
    int riddles = 0;
};

// One line per problem, each starting with "catalogue: "; empty means valid.
// With glyphs given, every letter of an answer (and every Devanagari
// character of a question) must be drawable by the font.
std::vector<std::string> CheckCatalogueText(const std::string& text, const GlyphChecker* glyphs,
                                            CatalogueSummary* summary = nullptr);

// One line per problem, each starting with "config: "; empty means valid.
std::vector<std::string> CheckConfigText(const std::string& text);

}  // namespace ContentCheck
