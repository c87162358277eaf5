#pragma once
// The race clock's reading: minutes and seconds of a time in seconds, as the level's labels show
// them. The time is taken to the nearest millisecond first, and whole hours are dropped.
#include <cmath>
#include <string>

namespace cr {

struct ClockReading {
    int minutes = 0;  // 0..59
    int seconds = 0;  // 0..59
};

inline ClockReading readClock(double seconds) {
    const long long millis = std::llround(seconds * 1000.0);
    const long long whole = millis / 1000;
    return {static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60)};
}

// A two-digit field: 7 reads "07", 12 reads "12".
inline std::string twoDigits(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace cr
