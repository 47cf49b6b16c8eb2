// akshar-check: validates riddle catalogues and configuration files before
// they are packed or uploaded, and shows how words are cut into tiles.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "contentcheck/ContentCheck.h"
#include "TtfGlyphChecker.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "engine/Random.h"

#ifndef AKSHAR_DEFAULT_FONT
// Used only when the build does not define the macro itself. Catalogue starts from this path and
// --font replaces it, so a machine without this font gets a warning and no glyph check unless
// another font is named.
#define AKSHAR_DEFAULT_FONT "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"
#endif

namespace {

// Returns the exit status along with printing the help, so every command can refuse its arguments
// with a plain `return Usage();`. The text goes to stderr and leaves stdout to the results.
int Usage() {
    std::cerr << "usage:\n"
                 "  akshar-check catalogue FILE [--font FONT.ttf | --no-glyphs] [--playable-only]\n"
                 "  akshar-check config FILE [--catalogue CATALOGUE]\n"
                 "  akshar-check ads FILE                      (TamarindSettings.json)\n"
                 "  akshar-check keeps PREVIOUS NEW            (the device's keeps-progress rule)\n"
                 "  akshar-check split WORD...\n"
                 "  akshar-check boards CATALOGUE [--seed N] [--board N] [--list]   (answer tiles with a look-alike)\n"
                 "exit status: 0 valid, 1 problems found, 2 usage or read error\n";
    return 2;
}

// Binary mode hands the checks the file's bytes without newline translation. When the file cannot
// be opened, out keeps its old value; an empty file still counts as read and gives an empty
// string.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Turns a list of problems into output and exit status: an empty list prints okLine and gives 0,
// anything else gives 1. Status 2 is left to the callers, for usage and read errors.
int Report(const std::vector<std::string>& problems, const std::string& okLine) {
    for (const auto& line : problems) std::cout << line << '\n';
    if (!problems.empty()) {
        // The closing count borrows its label from the first problem, up to the colon: three lines
        // starting with "config: " end in "config: 3 problems". Problem lines therefore need such
        // a prefix; without a colon the whole first line would be repeated.
        std::cout << problems.front().substr(0, problems.front().find(':')) << ": " << problems.size()
                  << (problems.size() == 1 ? " problem\n" : " problems\n");
        return 1;
    }
    std::cout << okLine << '\n';
    return 0;
}

int Catalogue(const std::vector<std::string>& args) {
    std::string file, font = AKSHAR_DEFAULT_FONT;
    bool glyphs = true, quality = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A trailing --font with no value fails this test, matches no other option and is not
        // taken as a file because of its dashes, so it ends in Usage. A second file name ends
        // there too.
        if (args[i] == "--font" && i + 1 < args.size())
            font = args[++i];
        else if (args[i] == "--no-glyphs")
            glyphs = false;
        else if (args[i] == "--playable-only")  // what a device checks before it keeps a download
            quality = false;
        else if (file.empty() && args[i].rfind("--", 0) != 0)
            file = args[i];
        else
            return Usage();
    }
    if (file.empty()) return Usage();
    std::string text;
    if (!ReadFile(file, text)) {
        std::cerr << "catalogue: cannot read " << file << '\n';
        return 2;
    }

    // A null checker means no glyph check. The optional sits at function level because checker
    // points into it and must stay valid through CheckCatalogueText; it also keeps the font from
    // being opened at all under --no-glyphs.
    const ContentCheck::GlyphChecker* checker = nullptr;
    std::optional<TtfGlyphChecker> ttf;
    if (glyphs) {
        ttf.emplace(font);
        // A font that is not installed must not stop the rest of the check.
        if (ttf->ok())
            checker = &*ttf;
        else
            std::cerr << "catalogue: warning: cannot open font " << font << " (" << ttf->error()
                      << "); glyph check skipped\n";
    }

    ContentCheck::CatalogueSummary summary;
    auto problems = ContentCheck::CheckCatalogueText(text, checker, &summary);
    if (quality) {
        // Quality problems join the same list as the others, so they count towards exit status 1,
        // unlike the warnings below.
        for (auto& line : ContentCheck::CheckCatalogueQuality(text)) problems.push_back(std::move(line));
        // Warnings are for a reader's judgement and leave the exit status alone.
        const auto warnings = ContentCheck::CheckCatalogueWarnings(text);
        // Warnings are printed before Report runs, so the last line of output is always the
        // verdict that matches the exit status.
        for (const auto& line : warnings) std::cout << line << '\n';
        if (!warnings.empty())
            std::cout << "catalogue: " << warnings.size() << (warnings.size() == 1 ? " warning\n" : " warnings\n");
    }
    // The success line is built in every case but printed only if the list is empty. Its "glyphs
    // not checked" note covers both --no-glyphs and a font that failed to open.
    return Report(problems, "catalogue: " + std::to_string(summary.sections) + " sections, " +
                                std::to_string(summary.riddles) + " riddles, no problems" +
                                (checker ? "" : " (glyphs not checked)"));
}

int Config(const std::vector<std::string>& args) {
    std::string file, catalogueFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--catalogue" && i + 1 < args.size())
            catalogueFile = args[++i];
        else if (file.empty() && args[i].rfind("--", 0) != 0)
            file = args[i];
        else
            return Usage();
    }
    if (file.empty()) return Usage();
    std::string text, catalogue;
    if (!ReadFile(file, text)) {
        std::cerr << "config: cannot read " << file << '\n';
        return 2;
    }
    auto problems = ContentCheck::CheckConfigText(text);
    if (!catalogueFile.empty()) {
        // An unreadable catalogue ends the run with 2 before Report, so problems already found in
        // the configuration are not printed.
        if (!ReadFile(catalogueFile, catalogue)) {
            std::cerr << "config: cannot read " << catalogueFile << '\n';
            return 2;
        }
        // Both checks name a closed first section; once is enough.
        for (auto& line : ContentCheck::CheckConfigForCatalogue(text, catalogue))
            if (std::find(problems.begin(), problems.end(), line) == problems.end()) problems.push_back(std::move(line));
    }
    return Report(problems, catalogueFile.empty() ? "config: no problems"
                                                  : "config: no problems, thresholds fit the catalogue");
}

int Ads(const std::vector<std::string>& args) {
    // Takes no options: the single argument is used as a file name even if it starts with dashes.
    if (args.size() != 1) return Usage();
    std::string text;
    if (!ReadFile(args[0], text)) {
        std::cerr << "ads: cannot read " << args[0] << '\n';
        return 2;
    }
    return Report(ContentCheck::CheckAdSettingsText(text), "ads: no problems");
}

int Keeps(const std::vector<std::string>& args) {
    // The order of the two files matters: the first is the catalogue already in place, the second
    // the one meant to replace it.
    if (args.size() != 2) return Usage();
    std::string previous, next;
    for (int i = 0; i < 2; ++i)
        if (!ReadFile(args[static_cast<std::size_t>(i)], i == 0 ? previous : next)) {
            std::cerr << "catalogue: cannot read " << args[static_cast<std::size_t>(i)] << '\n';
            return 2;
        }
    return Report(ContentCheck::CheckKeepsProgress(previous, next),
                  "catalogue: every section and riddle of the previous catalogue is in place");
}

// Deals every riddle's board as the game does and counts the answer tiles that no extra tile
// looks like (none starts with the same letter), beside the same count for extras drawn from the
// pool alone, as boards were dealt before look-alikes.
int Boards(const std::vector<std::string>& args) {
    std::string file;
    unsigned long long seed = 1;
    int board = 12;
    bool list = false;
    // std::stoull and std::stoi throw on text that is not a number or is out of range; the catch
    // turns that into the usage message.
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--seed" && i + 1 < args.size())
                seed = std::stoull(args[++i]);
            else if (args[i] == "--list")
                list = true;
            else if (args[i] == "--board" && i + 1 < args.size())
                board = std::stoi(args[++i]);
            else if (file.empty() && args[i].rfind("--", 0) != 0)
                file = args[i];
            else
                return Usage();
        }
    } catch (const std::exception&) {
        return Usage();
    }
    std::string text;
    if (file.empty()) return Usage();
    if (!ReadFile(file, text)) {
        std::cerr << "boards: cannot read " << file << '\n';
        return 2;
    }
    // All answers are cut into tiles before anything is dealt, so a file of the wrong shape stops
    // here with status 2 and no partial figures.
    std::vector<std::vector<std::string>> answers;
    try {
        const auto catalogue = nlohmann::json::parse(text);
        for (const auto& [key, section] : catalogue.items())
            for (const auto& riddle : section.at("Levels")) {
                std::vector<std::string> units;
                // A " " unit marks a break between words and takes no tile, so it is left out of
                // the count.
                for (auto& u : StaticBehaviors::SpaceInCharater(riddle.at("rightAnswer").get<std::string>()))
                    if (u != " ") units.push_back(u);
                answers.push_back(std::move(units));
            }
    } catch (const std::exception& e) {
        std::cerr << "boards: " << file << " is not a catalogue (" << e.what() << ")\n";
        return 2;
    }
    struct Count {
        long tiles = 0, bare = 0, bareOrTwin = 0;  // bareOrTwin: only an identical tile looks like it
    };
    // Expects the answer's tiles at the front of dealt, with the extras from index units.size()
    // onwards. Both boards below have to keep that order.
    auto count = [](const std::vector<std::string>& units, const std::vector<std::string>& dealt, Count& c) {
        for (const auto& u : units) {
            bool alike = false, other = false;
            // For the tile "का", an extra "क" sets both flags, so neither counter grows. If "का"
            // itself is the only match, alike is set but other is not, and just bareOrTwin grows.
            // With only "ख", whose third byte differs, both grow. Hence bareOrTwin is never below
            // bare.
            for (std::size_t i = units.size(); i < dealt.size(); ++i)
                if (dealt[i].compare(0, 3, u, 0, 3) == 0) {  // a Devanagari letter is three bytes
                    alike = true;
                    other = other || dealt[i] != u;
                }
            ++c.tiles;
            c.bare += alike ? 0 : 1;
            c.bareOrTwin += other ? 0 : 1;
        }
    };
    Count game, poolOnly;
    // Seeded once for the whole run, not per riddle. The pool draws below continue one sequence,
    // so adding or moving a riddle can change the boards after it even with the same seed.
    eng::Random::Seed(seed);
    for (const auto& units : answers) {
        std::vector<std::string> pool = LevelManager::LetterPool();
        const auto dealt = LevelManager::DealBoard(units, board, pool);
        count(units, dealt, game);
        if (list) {
            std::string line;
            // " || " separates the answer's tiles from the extras.
            for (std::size_t i = 0; i < dealt.size(); ++i) line += (i == units.size() ? " || " : i ? " " : "") + dealt[i];
            std::cout << line << '\n';
        }
        std::vector<std::string> before = units, rest = LevelManager::LetterPool();
        // Fills the comparison board without look-alikes: a 4-tile answer on a board of 12 gets 8
        // extras. An answer as long as the board or longer gets none, and an exhausted pool ends
        // the loop before a pick from nothing.
        for (int n = board - static_cast<int>(units.size()); n > 0 && !rest.empty(); --n) {
            const int k = eng::Random::Range(0, static_cast<int>(rest.size()));
            before.push_back(rest[static_cast<std::size_t>(k)]);
            // Removing the pick means each pool entry is dealt at most once per board. rest is
            // this riddle's own copy, so the next one starts from the full pool.
            rest.erase(rest.begin() + k);
        }
        count(units, before, poolOnly);
    }
    // Gives a percentage with one decimal, so 45 of 180 becomes "25.0 %". A catalogue without
    // answer tiles gives "0.0 %" instead of a division by zero.
    auto share = [](long part, long whole) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f %%", whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
        return std::string(buf);
    };
    std::cout << "boards: " << answers.size() << " riddles, " << game.tiles << " answer tiles, board of " << board
              << ", seed " << seed << '\n'
              << "boards: without a look-alike: " << share(game.bare, game.tiles) << " (" << game.bare
              << "); pool letters alone: " << share(poolOnly.bare, poolOnly.tiles) << " (" << poolOnly.bare << ")\n"
              << "boards: without a look-alike other than an identical tile: " << share(game.bareOrTwin, game.tiles)
              << "; pool letters alone: " << share(poolOnly.bareOrTwin, poolOnly.tiles) << '\n';
    // The shares are a measurement, not a test, so no figure makes the command fail.
    return 0;
}

// Units exactly as the board cuts them; " / " marks a break between words.
int Split(const std::vector<std::string>& words) {
    if (words.empty()) return Usage();
    for (const auto& word : words) {
        std::string line;
        // An empty argument or one of spaces alone skips the cutting and still prints a blank
        // line, which keeps one output line per argument.
        if (word.find_first_not_of(' ') != std::string::npos) {
            // sep holds what goes before the next unit, so nothing trails at the end. The units
            // "क", "म", " ", "ल" come out as "क | म / ल", and several breaks in a row still give
            // one " / ".
            const char* sep = "";
            for (const auto& unit : StaticBehaviors::SpaceInCharater(word)) {
                if (unit == " ") {
                    sep = " / ";
                    continue;
                }
                line += sep + unit;
                sep = " | ";
            }
        }
        std::cout << line << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come first: without a command, argv[1] is null and argv + 2 would lie beyond argv +
    // argc. A command without arguments gives an empty args, which each handler answers with
    // Usage.
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "catalogue") return Catalogue(args);
    if (command == "config") return Config(args);
    if (command == "split") return Split(args);
    if (command == "ads") return Ads(args);
    if (command == "boards") return Boards(args);
    if (command == "keeps") return Keeps(args);
    return Usage();
}
