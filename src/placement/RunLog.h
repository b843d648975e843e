#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace stmk {

/// The texts of the progress log entries written by a placement run. Lines
/// inside one entry are joined with CR LF; the log box joins entries the same way.
namespace runlog {

inline constexpr std::string_view kCrLf = "\r\n";

/// Local time of day as "hh:mm:ss" (24-hour clock).
std::string FormatLogTime(std::chrono::system_clock::time_point time);
/// Whole seconds between two times as the log shows them (second boundaries passed).
std::int64_t WholeSecondsBetween(std::chrono::system_clock::time_point start,
                                 std::chrono::system_clock::time_point end);

std::string Started(std::string_view time);
std::string Finished(std::string_view time, std::int64_t seconds, std::int64_t placedCount);
std::string Aborted(std::string_view time);
std::string Paused(std::string_view time);
std::string Resumed(std::string_view time);

std::string CyclingHeightWeights(std::int64_t rangeCount);
std::string CyclingSlopeWeights(std::int64_t rangeCount);
std::string CyclingGroups();
std::string GroupHeader(std::int64_t group, std::string_view name);
std::string GroupEmpty(std::int64_t group, std::string_view name);

std::string EdgeStage(std::int64_t tileCount);
std::string HeightStage(std::int64_t rangeCount);
std::string SlopeStage(std::int64_t rangeCount);
std::string GroupStage(std::int64_t placedCount);
std::string LocationStage(std::int64_t locationCount);
std::string MapFeatureStage(std::int64_t featureCount);

std::string RandomPhase(std::int64_t featureCount);
std::string ListBuilding(std::int64_t tileCount);
std::string ListPhase(std::int64_t featureCount);

}  // namespace runlog
}  // namespace stmk
