#pragma once
// The stored entry of आज की पहेली: "daily.json" in the data folder, beside saves.json, written
// by the store with the rest of the progress (each write atomic, as every write of the folder).
#include "data/DailyRiddle.h"

namespace eng {
class IDataFolder;
}

namespace daily {

inline constexpr const char* kEntryFile = "daily.json";

// No file: an empty record (a save from before the daily riddle). A damaged file is moved
// aside for a human and the record starts empty; nothing else of the progress is touched.
// When it cannot be moved aside, writeBlocked is set so it is never written over.
void LoadEntry(eng::IDataFolder* folder, DailyRecord& out, bool& writeBlocked);
// Writes the record unless it is empty and there is no file yet (older saves stay as they are).
bool SaveEntry(eng::IDataFolder* folder, const DailyRecord& record, bool writeBlocked);

}  // namespace daily
