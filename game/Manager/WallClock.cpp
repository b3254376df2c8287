/*
 * Answers with the time of a replaceable source when one is set, otherwise with the system
 * clock's.
 */
#include "Manager/WallClock.h"

#include <utility>

namespace {
// A function-local static is built on first use, so calls made during static initialisation work
// too.
std::function<WallClock::TimePoint()>& Source() {
    static std::function<WallClock::TimePoint()> source;
    return source;
}
}  // namespace

WallClock::TimePoint WallClock::Now() {
    auto& source = Source();
    return source ? source() : std::chrono::system_clock::now();
}

std::tm WallClock::ToLocal(TimePoint t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

void WallClock::SetSource(std::function<TimePoint()> source) {
    Source() = std::move(source);
}
