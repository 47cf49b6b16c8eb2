#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/OrderedMap.h"
#include "data/Records.h"

// Readers and writers of the stored forms. Readers return false (and fill *error when given)
// on text that is not valid JSON or has the wrong shape; `out` is left untouched then.

// "Hindi.json": members matched by name, missing ones keep defaults, unknown ones ignored.
bool ReadCatalogue(const std::string& text, OrderedMap<std::string, SectionData>& out, std::string* error);

// "saves.json": level key -> riddle state, in file order.
bool ReadSaves(const std::string& text, OrderedMap<std::string, std::shared_ptr<SectionInfo>>& out, std::string* error);
std::string WriteSaves(const OrderedMap<std::string, std::shared_ptr<SectionInfo>>& saves);

// "SOLVE_PUZZLES" settings value: section key -> progress. Empty text reads as an empty map.
bool ReadProgress(const std::string& text, OrderedMap<std::string, std::shared_ptr<DataToSave>>& out, std::string* error);
std::string WriteProgress(const OrderedMap<std::string, std::shared_ptr<DataToSave>>& progress);

// "LocalRemoteConfig.json": strict and name-exact. Absent members keep the values `out` holds;
// a member of the wrong type makes the whole text invalid (out untouched).
bool ReadRemoteConfig(const std::string& text, RemoteConfig& out, std::string* error);

// Packed date form of "Daily_Reward_Time": bit 63 marks a local time, bits 0-61 hold the moment
// as UTC ticks (100 ns since 0001-01-01). Local time here = UTC ticks + the device's offset.
constexpr std::int64_t kPackedLocalFlag = std::int64_t(1) << 62 << 1;  // bit 63
constexpr std::int64_t kPackedTicksMask = (std::int64_t(1) << 62) - 1;  // bits 0-61

// A local moment already converted to UTC ticks -> packed value (bit 63 set, bit 62 clear).
std::int64_t PackLocalTime(std::int64_t utcTicks);
// Local ticks -> packed value, converting to UTC through the clock service's offset.
std::int64_t PackLocalTicks(std::int64_t localTicks);
// Packed value -> UTC ticks (bits 62 and 63 cleared).
std::int64_t UnpackToUtcTicks(std::int64_t packed);
// Packed value -> local ticks. A value without bit 63 is taken as is (no conversion).
std::int64_t UnpackToLocalTicks(std::int64_t packed);
std::string PackedToString(std::int64_t packed);
bool ParsePacked(const std::string& text, std::int64_t& packed);

// Local time helpers over eng::Services::Get().clock.
std::int64_t NowLocalTicks();
std::int64_t UtcToLocalTicks(std::int64_t utcTicks);
std::int64_t LocalToUtcTicks(std::int64_t localTicks);
// Ticks of a calendar date and time (proleptic Gregorian, no zone).
std::int64_t TicksFromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
