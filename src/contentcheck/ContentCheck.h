#pragma once
// Validation of the riddle catalogue ("Hindi.json") and the tuning
// configuration ("RemoteConfig.json"). Used by the akshar-check tool and by
// anything that must refuse a broken download before it replaces a good copy.
// Needs no SDL: the font check goes through GlyphChecker, which may be null.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ContentCheck {

// The most tiles any board build can hold; longer answers cannot be played.
inline constexpr int kMaxLetterUnits = 14;

// Every number a catalogue or configuration carries has a range, so a slip of the keyboard or a
// hostile download cannot freeze or bankrupt the game. The shipped files sit well inside them
// (docs/operating.md lists both).
inline constexpr int kMaxCost = 1000;             // coins one riddle pays
inline constexpr int kMaxQuestionChars = 400;     // code points; laying out more takes seconds
inline constexpr int kMaxOrderNumber = 100000;
inline constexpr int kMaxStartCoins = 10000;
inline constexpr int kMaxHintPrice = 1000;
inline constexpr int kMaxHintPrices = 10;         // entries of hintsCost
inline constexpr int kMaxWheelPrize = 1000;
inline constexpr int kMaxAdCount = 1000;          // the "every so many" counts of ads and prompts
inline constexpr int kMaxStreakBonus = 1000;      // coins a day's riddle of आज की पहेली adds
// Solved riddles. More than 8 MiB of catalogue can hold, and low enough that the directory's
// extrapolation past the last threshold (last + step * sections) stays inside an int.
inline constexpr int kMaxThreshold = 30000;
inline constexpr int kMaxThresholds = 1000;
inline constexpr int kMaxAdIntervalSeconds = 3600;
inline constexpr int kMaxDateEntry = 9999;        // a notification's year, month and day

// Tells whether the game font can draw a code point.
class GlyphChecker {
public:
    virtual ~GlyphChecker() = default;
    virtual bool HasGlyph(char32_t codePoint) const = 0;
};

// Typing on boards that share one letter pool: a board is the pool plus a riddle's own units.
// What depends on the pool alone is worked out once, and each unit's clashes with the pool once
// per distinct unit, instead of the whole pool for every riddle. The results are those of
// Romanization::IndistinguishableUnits and UntypeableUnits on the whole board, as sets.
class BoardTyping {
public:
    explicit BoardTyping(std::vector<std::string> pool);
    std::vector<std::pair<std::string, std::string>> Indistinguishable(const std::vector<std::string>& units);
    std::vector<std::string> Untypeable(const std::vector<std::string>& units) const;

private:
    std::vector<std::string> pool_;  // distinct entries, in pool order
    std::vector<std::pair<std::string, std::string>> poolPairs_;
    std::vector<std::string> poolUntypeable_;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> withPool_;
};

struct CatalogueSummary {
    int sections = 0;
    int riddles = 0;
};

// One line per problem, each starting with "catalogue: "; empty means valid.
// With glyphs given, every letter of an answer (and every Devanagari
// character of a question) must be drawable by the font. Every letter of an
// answer and of the letter pool must be typeable, and no two of them alike to
// typing (the deal adds a look-alike only when typing tells it from the rest).
// A section's "dailyPins" ({"YYYY-MM-DD": riddle number}) must hold only pins the game keeps
// (daily::ReadPins): real dates, riddles of the section with an answer, no date or riddle
// pinned twice, and no date given twice in one object.
std::vector<std::string> CheckCatalogueText(const std::string& text, const GlyphChecker* glyphs,
                                            CatalogueSummary* summary = nullptr);

// One line per problem, each starting with "config: "; empty means valid.
std::vector<std::string> CheckConfigText(const std::string& text);

// What the game checks before it keeps a download: the catalogue or configuration check, and for
// a catalogue, when the device has a local copy, that the download keeps every section and riddle
// of it in place (CheckKeepsProgress), so saved progress never points at a different riddle.
std::vector<std::string> CheckDownload(const std::string& text, bool catalogue, const std::string* localCatalogue);

// What the game installs as its download check (Firebase_Storage::contentValidator):
// CheckDownload against the catalogue `localName` in the data folder (eng::Services) when the
// device has one.
std::function<std::vector<std::string>(const std::string& text, bool catalogue)> DeviceDownloadCheck(
    std::string localName = "Hindi.json");

// Whether `next` keeps the progress players of `previous` have saved (lines start with
// "catalogue: "; empty means kept): every section of `previous` still there under its key, in its
// place in the file, with at least as many riddles, the old ones first with the same answers.
// tools/keeps_progress.py applies the same rule before publishing.
std::vector<std::string> CheckKeepsProgress(const std::string& previous, const std::string& next);

// The ad settings file (TamarindSettings.json): its intervals in seconds (lines start with "ads: ").
std::vector<std::string> CheckAdSettingsText(const std::string& text);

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

// Characters the question card shows in large-text mode at its smallest letters; a longer
// question runs off the card (tests/tools/QuestionCardTest.cpp measures it with the game's font).
inline constexpr int kCardQuestionChars = 250;

// What a second reader should look at, as lines starting with "catalogue: warning: " (they do
// not make a catalogue unpublishable): a word of a two-word answer that is another riddle's whole
// answer (चाँद रात, चाँद); a form of an answer word in its own question that the plain rule
// misses (नई for नया, मिठाइयाँ for मिठाई); an answer named in one of the three questions before
// it in its section; the letter count spelt out ("नाम में बस तीन अक्षर"); a question longer than
// the card shows at large text; a pin before daily::kEpochDay.
std::vector<std::string> CheckCatalogueWarnings(const std::string& text);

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
