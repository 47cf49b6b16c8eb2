// The section progress reader (the "SOLVE_PUZZLES" value) and its writer.
// Properties:
//  - the reader never crashes, leaks or trips a sanitizer;
//  - a failed read leaves the caller's map untouched;
//  - what it reads, written and read again, gives the same records, and writing those again
//    gives the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCommon.h"

using Progress = OrderedMap<std::string, std::shared_ptr<DataToSave>>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzResetLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    Progress progress;
    auto sentinel = std::make_shared<DataToSave>();
    sentinel->currentLevel = -7;
    sentinel->solvedLevels = {-1, -2};
    progress.insert_or_assign("sentinel", sentinel);

    std::string error;
    if (!ReadProgress(text, progress, &error)) {
        FUZZ_REQUIRE(!error.empty(), "a failed read must say why");
        FUZZ_REQUIRE(progress.size() == 1 && progress.find("sentinel") && *progress.find("sentinel") == sentinel &&
                         sentinel->currentLevel == -7 && sentinel->solvedLevels.size() == 2,
                     "a failed read changed the map");
        return 0;
    }

    const std::string first = WriteProgress(progress);
    Progress again;
    std::string error2;
    FUZZ_REQUIRE(ReadProgress(first, again, &error2), "written progress does not read back: " + error2 + "\n" + first);
    FUZZ_REQUIRE(SameMap(progress, again, SameProgress), "written progress reads back different records:\n" + first);
    const std::string second = WriteProgress(again);
    FUZZ_REQUIRE(first == second, "writing the read-back progress changed the text:\n" + first + "\n---\n" + second);
    return 0;
}
