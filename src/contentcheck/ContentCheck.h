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
// character of a question) must be drawable by the font. Every letter of an
// answer's fullest board must be typeable, and no two of them alike to typing.
std::vector<std::string> CheckCatalogueText(const std::string& text, const GlyphChecker* glyphs,
                                            CatalogueSummary* summary = nullptr);

// One line per problem, each starting with "config: "; empty means valid.
std::vector<std::string> CheckConfigText(const std::string& text);

// The most letter slots one answer row shows; a longer word would be cut
// across two rows.
inline constexpr int kMaxUnitsPerRow = 9;

// Rules a catalogue must keep to be worth publishing, beyond being playable
// (lines start with "catalogue: "): no answer repeated or inflected anywhere in
// the catalogue, no question containing a word of its answer, no word longer
// than an answer row, no precomposed nukta letters, and section costs rising
// on average in directory order. Malformed parts are skipped here; the shape is
// CheckCatalogueText's business.
std::vector<std::string> CheckCatalogueQuality(const std::string& text);

// The configuration against the catalogue it ships with (lines start with
// "config: "): one unlock threshold per section, 0 for the first, strictly
// rising, and each reachable by solving every riddle of the sections before it.
std::vector<std::string> CheckConfigForCatalogue(const std::string& configText, const std::string& catalogueText);

// Whether two words are the same or a plain inflection of each other: equal
// after taking one common ending (ा ी े ों ें एँ ियाँ) off both, or one is the
// other with a plural ending (ें ों एँ ियाँ) added. Deliberately simple;
// हाथ/हाथी and कमर/कमरा stay apart, माला/माली do not.
bool SameOrInflected(const std::string& a, const std::string& b);

}  // namespace ContentCheck
