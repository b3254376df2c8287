#pragma once
#include <chrono>
#include <ctime>
#include <functional>

// The calendar time the game stamps on files and analytics events. Tests
// set a fixed moment; the game reads the system clock.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    // The local date and time of a moment.
    static std::tm ToLocal(TimePoint t);
    static std::tm LocalNow() { return ToLocal(Now()); }
    // A fixed source (tests); an empty function goes back to the system clock.
    static void SetSource(std::function<TimePoint()> source);
};
