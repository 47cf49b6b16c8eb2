// The riddle catalogue reader and the content checker on the same bytes.
// Properties:
//  - neither crashes, leaks or trips a sanitizer on any input;
//  - a failed read leaves the caller's map untouched;
//  - a catalogue the checker passes is one the game can read (the checker guards downloads,
//    so passing something the store then rejects would break the next start);
//  - for such a catalogue the checker counts the same sections and riddles as the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "contentcheck/ContentCheck.h"
#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzResetLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    OrderedMap<std::string, SectionData> catalogue;
    SectionData sentinel;
    sentinel.name = "sentinel";
    sentinel.orderNumber = -7;
    catalogue.insert_or_assign("sentinel", sentinel);

    std::string error;
    const bool read = ReadCatalogue(text, catalogue, &error);
    if (!read) {
        FUZZ_REQUIRE(!error.empty(), "a failed read must say why");
        FUZZ_REQUIRE(catalogue.size() == 1 && catalogue.find("sentinel") &&
                         catalogue.find("sentinel")->orderNumber == -7,
                     "a failed read changed the map");
    }

    ContentCheck::CatalogueSummary summary;
    const auto problems = ContentCheck::CheckCatalogueText(text, nullptr, &summary);
    for (const auto& line : problems)
        FUZZ_REQUIRE(line.rfind("catalogue: ", 0) == 0, "problem line without its prefix: " + line);

    if (problems.empty()) {
        FUZZ_REQUIRE(read, "the checker passed a catalogue the game cannot read: " + error);
        int riddles = 0;
        for (const auto& [key, section] : catalogue) riddles += static_cast<int>(section.Levels.size());
        FUZZ_REQUIRE(summary.sections == static_cast<int>(catalogue.size()) && summary.riddles == riddles,
                     "checker counted " + std::to_string(summary.sections) + " sections / " +
                         std::to_string(summary.riddles) + " riddles, reader " + std::to_string(catalogue.size()) +
                         " / " + std::to_string(riddles));
    }
    return 0;
}
