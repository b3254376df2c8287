/*
 * Turns game events into JSON lines that go to the log and to the end of a file in the persistent
 * data folder. The level and ad events build a name and pass it to LogEvent, and both LogEvent
 * overloads end in Send, which does the writing. The file is opened anew for each event, so no
 * handle is held between calls.
 */
#include "Manager/Analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Manager/Profile.h"
#include "Manager/WallClock.h"
#include "Storage/JsonRecord.h"

namespace {
// UTC, to the millisecond: "2025-05-05T14:03:07.250Z".
std::string IsoTime(WallClock::TimePoint t) {
    // Splits the time into whole seconds and a rest: 1746453787250 ms gives 1746453787 s, which is
    // 14:03:07 UTC, and 250 for the digits after the point.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 4 print as 2025-05.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}
}  // namespace

// hasParam tells an event without a parameter from one whose parameter name or value is an empty
// string.
void Analytics::Send(const std::string& name, std::string_view param, std::string_view value, bool hasParam) {
    orrin::JsonRecord::Json line = orrin::JsonRecord::Json::object();
    line["name"] = name;
    // Set even when there is no parameter, so that each line carries the key, with {} as its
    // value.
    line["parameters"] = orrin::JsonRecord::Json::object();
    if (hasParam) line["parameters"][std::string(param)] = std::string(value);
    line["time"] = IsoTime(WallClock::Now());
    const std::string text = line.dump();
    orrin::Log::Info("Analytics event: " + text, this);

    const std::string& folder = orrin::Application::PersistentDataPath();
    // Without a data folder the event is in the log only.
    if (folder.empty()) return;
    const std::filesystem::path path = std::filesystem::path(folder) / FILE_NAME;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << text << '\n';
    // A failed open leaves the stream in a failed state, so this one test covers it as well as a
    // write error seen so far.
    if (!out) orrin::Log::Warning("Could not append to " + path.string(), this);
}

void Analytics::LogEvent(const std::string& name) {
    Send(name, {}, {}, false);
}

void Analytics::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
    Send(name, param, value, true);
}

void Analytics::LevelEvent(const char* suffix) {
    Profile* profile = Profile::Instance();
    if (!profile) return;  // shutting down: there is no level to speak of
    // Level 7 with the suffix "_win" is logged as "level_7_win".
    LogEvent("level_" + std::to_string(profile->LevelNumber()) + suffix);
}

void Analytics::LevelStart() {
    LevelEvent("_start");
}
void Analytics::LevelComplete() {
    LevelEvent("_win");
}
void Analytics::LevelFail() {
    LevelEvent("_lose");
}
void Analytics::LevelRevive() {
    LevelEvent("_revive");
}
void Analytics::LevelTimeout() {
    LevelEvent("_timeout");
}

void Analytics::AdEvent(GAAdAction adAction, GAAdType adType, const std::string&, const std::string&) {
    LogEvent(std::string(GAAdActionName(adAction)) + "_" + GAAdTypeName(adType));
}

void Analytics::Init() {
    StartRoutine(ConversionRequest());
}
void Analytics::RequestConversion() {
    StartRoutine(ConversionRequest());
}

// The attribution request has no back end here; it keeps its frame of delay.
orrin::Routine Analytics::ConversionRequest() {
    co_await orrin::WaitNextFrame{};
}
