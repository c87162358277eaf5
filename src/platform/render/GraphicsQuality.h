#pragma once
// The graphics setting and what it draws at: three fixed levels, and an automatic one that
// moves the 3D view's render scale a step at a time from measured frame times. It lowers the
// scale after a second of long frames and raises it only after three seconds of short ones,
// never twice within two seconds, so the picture does not pump. Plain logic, no GL: the
// window's loop feeds it frame times and hands what it chose to the drawing.
#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>

namespace cr {

enum class GraphicsLevel { Low = 0, Medium = 1, High = 2, Automatic = 3 };

// The stored setting's key; an int, one of GraphicsLevel.
inline constexpr std::string_view kGraphicsQualityKey = "GraphicsQuality";

// The stored value as a level; none for a value that is no level.
std::optional<GraphicsLevel> graphicsLevelFromStored(int stored);
std::string_view graphicsLevelName(GraphicsLevel level);

struct GraphicsDetail {
    float renderScale = 1;
    int shadowMapSize = 1024;
    float effectDensity = 1;  // the share of particles drawn
    friend bool operator==(const GraphicsDetail&, const GraphicsDetail&) = default;
};

// A fixed level's detail; automatic starts from medium's.
GraphicsDetail graphicsDetail(GraphicsLevel level);

class QualityGovernor {
public:
    // The render scales automatic steps between, lowest first.
    static constexpr float kScales[] = {0.5f, 0.625f, 0.75f, 0.875f, 1.0f};
    static constexpr std::size_t kStartStep = 2;
    static constexpr double kLongFrame = 0.018;   // seconds: lower after a second of these
    static constexpr double kShortFrame = 0.012;  // raise after three seconds of these
    static constexpr double kLowerAfter = 1.0;
    static constexpr double kRaiseAfter = 3.0;
    static constexpr double kSettle = 2.0;  // seconds at least between two steps
    // A frame this long is a load or a pause, not the drawing's cost: not counted.
    static constexpr double kHitch = 0.25;

    explicit QualityGovernor(GraphicsLevel level);

    GraphicsLevel level() const { return level_; }
    // What to draw at now.
    GraphicsDetail detail() const;
    std::size_t step() const { return step_; }
    // One frame's cost in seconds. True when the detail changed.
    bool frame(double seconds);

private:
    double averageOver(double span) const;

    GraphicsLevel level_;
    std::size_t step_ = kStartStep;
    std::deque<double> recent_;  // frame times, newest last, the longest span's worth
    double recentSum_ = 0;
    double sinceChange_ = 0;  // seconds of counted frames since the last step
};

}  // namespace cr
