#pragma once
// Shared bits of the fuzz targets: a property check that stops the run with a readable line,
// record comparisons, and the round trip of a records reader and its writer.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/Formats.h"
#include "engine/Log.h"

// Control bytes (NUL included) as \xNN so the report survives a terminal; UTF-8 stays readable.
inline std::string FuzzPrintable(const std::string& s) {
    std::string out;
    for (unsigned char ch : s) {
        if (ch < 0x20 && ch != '\n') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

[[noreturn]] inline void FuzzPropertyFailed(const char* file, int line, const char* cond, const std::string& detail) {
    std::fprintf(stderr, "==PROPERTY FAILED== %s:%d: %s\n%s\n", file, line, cond, FuzzPrintable(detail).c_str());
    std::fflush(stderr);
    std::abort();  // libFuzzer saves the input as a crash
}

#define FUZZ_REQUIRE(cond, detail)                                          \
    do {                                                                     \
        if (!(cond)) FuzzPropertyFailed(__FILE__, __LINE__, #cond, (detail)); \
    } while (0)

// The engine log keeps every line in memory; start each input with an empty one so a reader
// that logs cannot grow the process until the rss limit trips.
inline void FuzzResetLog() {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
}

inline bool SameInfo(const std::shared_ptr<SectionInfo>& a, const std::shared_ptr<SectionInfo>& b) {
    if (!a || !b) return !a && !b;
    return a->sectionName == b->sectionName && a->currentLevel == b->currentLevel &&
           a->lettersOppened == b->lettersOppened && a->isLettersRemoved == b->isLettersRemoved &&
           a->revealedLettersIndex == b->revealedLettersIndex;
}

inline bool SameProgress(const std::shared_ptr<DataToSave>& a, const std::shared_ptr<DataToSave>& b) {
    if (!a || !b) return !a && !b;
    return a->currentLevel == b->currentLevel && a->solvedLevels == b->solvedLevels;
}

template <class V, class Same>
bool SameMap(const OrderedMap<std::string, V>& a, const OrderedMap<std::string, V>& b, Same same) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& [ka, va] = a.at(i);
        const auto& [kb, vb] = b.at(i);
        if (ka != kb || !same(va, vb)) return false;
    }
    return true;
}

// A reader of records and its writer on fuzzed text. `records` holds what the caller had before
// (a sentinel) and `untouched` says whether it still does. Properties: a failed read says why
// and leaves the map untouched; what a read gives, written and read again, gives the same
// records, and writing those again gives the same text. `what` names the file in the reports.
template <class V, class Read, class Write, class Same, class Untouched>
void FuzzRoundTrip(const std::string& text, OrderedMap<std::string, V>& records, Read read, Write write, Same same,
                   Untouched untouched, const std::string& what) {
    std::string error;
    if (!read(text, records, &error)) {
        FUZZ_REQUIRE(!error.empty(), "a failed read must say why");
        FUZZ_REQUIRE(untouched(records), "a failed read changed the map");
        return;
    }
    const std::string first = write(records);
    OrderedMap<std::string, V> again;
    std::string error2;
    FUZZ_REQUIRE(read(first, again, &error2), "the written " + what + " text does not read back: " + error2 + "\n" + first);
    FUZZ_REQUIRE(SameMap(records, again, same), "the written " + what + " text reads back different records:\n" + first);
    const std::string second = write(again);
    FUZZ_REQUIRE(first == second, "writing the read-back " + what + " changed the text:\n" + first + "\n---\n" + second);
}
