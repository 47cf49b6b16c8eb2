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

    FuzzRoundTrip(
        text, progress, ReadProgress, WriteProgress, SameProgress,
        [&](const Progress& p) {
            return p.size() == 1 && p.find("sentinel") && *p.find("sentinel") == sentinel && sentinel->currentLevel == -7 &&
                   sentinel->solvedLevels.size() == 2;
        },
        "progress");
    return 0;
}
