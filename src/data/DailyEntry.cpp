/*
 * Loads and stores the daily record as one file, never overwriting a damaged one that could not be
 * set aside. LoadEntry reports that case through writeBlocked, which the caller must keep and pass
 * to every SaveEntry.
 */
#include "data/DailyEntry.h"

#include "engine/Log.h"
#include "engine/Services.h"

namespace daily {

void LoadEntry(eng::IDataFolder* folder, DailyRecord& out, bool& writeBlocked) {
    out = DailyRecord{};
    writeBlocked = false;
    if (!folder || !folder->Exists(kEntryFile)) return;
    std::optional<std::string> text = folder->ReadText(kEntryFile);
    // Stands when ReadText gives nothing; ReadDaily puts its own reason here when it refuses the
    // text.
    std::string error = "read failed";
    if (text && ReadDaily(*text, out, &error)) return;
    out = DailyRecord{};
    std::string aside;
    if (folder->MoveAside(kEntryFile, &aside)) {
        eng::Log::Error(std::string(kEntryFile) + " is not readable (" + error + "); moved aside to " + aside +
                        ", the daily streak starts again");
    } else {
        writeBlocked = true;
        eng::Log::Error(std::string(kEntryFile) + " is not readable (" + error + ") and cannot be moved aside; it will not be overwritten");
    }
}

bool SaveEntry(eng::IDataFolder* folder, const DailyRecord& record, bool writeBlocked) {
    if (!folder) return true;
    if (writeBlocked) return false;
    if (record.days.empty() && !folder->Exists(kEntryFile)) return true;
    return folder->WriteText(kEntryFile, WriteDaily(record));
}

}  // namespace daily
