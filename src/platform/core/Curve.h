#pragma once
// A float-to-float curve made of keyframes, for anything tuned by hand in content: steering by
// speed, camera easing, ambient motion. Between two keys it is a cubic Hermite segment through
// the keys' values with their tangents; before the first key and after the last it holds the
// end value. Tangents come from the keys when given, otherwise from the curve's mode:
// linear (straight segments) or smooth (interior keys take the slope across their neighbours,
// end keys are flat). In a scene file:
//   {"keys": [[0, 1], [10, 0.4], [30, 0.1]], "tangents": "smooth"}
//   {"keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1}]}
#include <optional>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace cr {

struct Keyframe {
    float time = 0;
    float value = 0;
    std::optional<float> inTangent;   // slope arriving at the key; none: from the mode
    std::optional<float> outTangent;  // slope leaving the key; none: from the mode
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class Curve {
public:
    enum class Tangents { Linear, Smooth };

    Curve() = default;
    // Keys must have strictly increasing times (see valid()).
    explicit Curve(std::vector<Keyframe> keys, Tangents mode = Tangents::Smooth);

    // 0 for a curve without keys.
    float evaluate(float time) const;
    float operator()(float time) const { return evaluate(time); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    Tangents mode() const { return mode_; }
    // Empty when the keys can make a curve; otherwise what is wrong with them.
    static std::string problem(const std::vector<Keyframe>& keys);

    friend bool operator==(const Curve&, const Curve&) = default;

private:
    float inSlope(std::size_t i) const;
    float outSlope(std::size_t i) const;
    float modeSlope(std::size_t i) const;

    std::vector<Keyframe> keys_;
    Tangents mode_ = Tangents::Smooth;
};

template <>
struct FieldCodec<Curve> {
    static std::string typeName() { return "curve"; }
    static void read(Curve& value, const nlohmann::json& j, FieldContext& context);
};

}  // namespace cr
