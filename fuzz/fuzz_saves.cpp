// The riddle states reader ("saves.json") and its writer.
// Properties:
//  - the reader never crashes, leaks or trips a sanitizer;
//  - a failed read leaves the caller's map untouched;
//  - whatever it reads, the writer writes text that reads back to the same records (a save
//    must never produce a file the next start cannot load), and writing those again gives
//    the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCommon.h"

using Saves = OrderedMap<std::string, std::shared_ptr<SectionInfo>>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzResetLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    Saves saves;
    auto sentinel = std::make_shared<SectionInfo>("sentinel", -7);
    saves.insert_or_assign("sentinel_-7", sentinel);

    std::string error;
    if (!ReadSaves(text, saves, &error)) {
        FUZZ_REQUIRE(!error.empty(), "a failed read must say why");
        FUZZ_REQUIRE(saves.size() == 1 && saves.find("sentinel_-7") && *saves.find("sentinel_-7") == sentinel &&
                         sentinel->currentLevel == -7 && sentinel->sectionName == "sentinel",
                     "a failed read changed the map");
        return 0;
    }

    const std::string first = WriteSaves(saves);
    Saves again;
    std::string error2;
    FUZZ_REQUIRE(ReadSaves(first, again, &error2), "written saves do not read back: " + error2 + "\n" + first);
    FUZZ_REQUIRE(SameMap(saves, again, SameInfo), "written saves read back different records:\n" + first);
    const std::string second = WriteSaves(again);
    FUZZ_REQUIRE(first == second, "writing the read-back saves changed the text:\n" + first + "\n---\n" + second);
    return 0;
}
