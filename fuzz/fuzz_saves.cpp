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

    FuzzRoundTrip(
        text, saves, ReadSaves, WriteSaves, SameInfo,
        [&](const Saves& s) {
            return s.size() == 1 && s.find("sentinel_-7") && *s.find("sentinel_-7") == sentinel && sentinel->currentLevel == -7 &&
                   sentinel->sectionName == "sentinel";
        },
        "saves");
    return 0;
}
