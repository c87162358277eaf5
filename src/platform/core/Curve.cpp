/*
 * Turns scene-file JSON into keyframe curves and evaluates them. Reading goes from the curve codec
 * to readKey for each entry and readFinite for each number, then Curve::problem checks the order
 * of the times before a Curve is built. Evaluation picks the segment around the time, asks
 * outSlope and inSlope for its two end slopes, and blends them with the key values. The
 * constructor checks nothing itself, so the divisions by time differences rely on callers passing
 * strictly increasing times.
 */
#include "platform/core/Curve.h"

#include <cmath>
#include <limits>
#include <string>

namespace cr {

namespace {

// The keys need different times, or this divides by zero; strictly increasing times guarantee
// that.
float slopeBetween(const Keyframe& a, const Keyframe& b) {
    return (b.value - a.value) / (b.time - a.time);
}

float readFinite(const nlohmann::json& j, const std::string& what) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) {
        throw FieldError(what + ": expected a finite number");
    }
    // Checked as a double before narrowing: 1e39 is finite as a double but too large for a float.
    if (std::fabs(j.get<double>()) > std::numeric_limits<float>::max()) {
        throw FieldError(what + ": number out of range for float");
    }
    return j.get<float>();
}

Keyframe readKey(const nlohmann::json& j, std::size_t index) {
    const std::string where = "keys[" + std::to_string(index) + "]";
    Keyframe key;
    // The short form sets no tangents, so both slopes of such a key come from the curve's mode.
    if (j.is_array()) {
        if (j.size() != 2) {
            throw FieldError(where + ": expected [time, value]");
        }
        key.time = readFinite(j[0], where + " time");
        key.value = readFinite(j[1], where + " value");
        return key;
    }
    if (!j.is_object()) {
        throw FieldError(where + ": expected [time, value] or {\"time\", \"value\", ...}");
    }
    for (const auto& [name, item] : j.items()) {
        if (name == "time") {
            key.time = readFinite(item, where + " time");
        } else if (name == "value") {
            key.value = readFinite(item, where + " value");
        } else if (name == "inTangent") {
            key.inTangent = readFinite(item, where + " inTangent");
        } else if (name == "outTangent") {
            key.outTangent = readFinite(item, where + " outTangent");
        } else {
            // Refusing unknown names makes a misspelled tangent an error instead of a key that
            // silently falls back to the mode.
            throw FieldError(where + ": unknown field \"" + name + "\"");
        }
    }
    // Without this check a missing time or value would pass as the Keyframe default of 0.
    if (!j.contains("time") || !j.contains("value")) {
        throw FieldError(where + ": needs \"time\" and \"value\"");
    }
    return key;
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keys, Tangents mode) : keys_(std::move(keys)), mode_(mode) {}

std::string Curve::problem(const std::vector<Keyframe>& keys) {
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Negated so that equal times fail as well as falling ones. Zero or one key passes, since
        // the loop starts at the second key.
        if (!(keys[i].time > keys[i - 1].time)) {
            return "keys[" + std::to_string(i) + "]: times must increase from key to key";
        }
    }
    return {};
}

float Curve::modeSlope(std::size_t i) const {
    const std::size_t last = keys_.size() - 1;
    if (mode_ == Tangents::Smooth) {
        if (i == 0 || i == last) {
            return 0.0f;
        }
        // The slope runs across both neighbours and ignores the key's own value: for keys (0, 1),
        // (10, 0.4), (30, 0.1) the middle one gets (0.1 - 1) / 30 = -0.03.
        return slopeBetween(keys_[i - 1], keys_[i + 1]);
    }
    return 0.0f;  // linear slopes are per segment; see inSlope/outSlope
}

float Curve::inSlope(std::size_t i) const {
    if (keys_[i].inTangent) {
        return *keys_[i].inTangent;
    }
    // Linear mode reads the key before, so i must be at least 1 unless the key has its own
    // inTangent; evaluate passes the segment's right key, which meets this.
    return mode_ == Tangents::Linear ? slopeBetween(keys_[i - 1], keys_[i]) : modeSlope(i);
}

float Curve::outSlope(std::size_t i) const {
    if (keys_[i].outTangent) {
        return *keys_[i].outTangent;
    }
    // Linear mode reads the key after, so i must not be the last key unless it has its own
    // outTangent; evaluate passes the segment's left key.
    return mode_ == Tangents::Linear ? slopeBetween(keys_[i], keys_[i + 1]) : modeSlope(i);
}

float Curve::evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    if (!(time > keys_.front().time)) {
        return keys_.front().value;  // also for NaN: a curve never answers NaN
    }
    // A single key is fully handled by this test and the one above. Past here there are at least
    // two keys and time lies strictly between the first and the last, so the search below stops
    // without a bounds check.
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    std::size_t i = 1;
    // A time exactly on an inner key moves on to the segment that starts there, where s is 0 and
    // the result is that key's value.
    while (keys_[i].time <= time) {
        ++i;
    }
    const Keyframe& a = keys_[i - 1];
    const Keyframe& b = keys_[i];
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Slopes are per unit of time while the weights work on s from 0 to 1, hence the factor span.
    // With the smooth keys (0, 1), (10, 0.4), (30, 0.1) at time 5: s = 0.5, the weights are 0.5,
    // 0.125, 0.5 and -0.125, the slopes 0 and -0.03, giving 0.5 + 0 + 0.2 + 0.0375 = 0.7375.
    return h00 * a.value + h10 * span * outSlope(i - 1) + h01 * b.value + h11 * span * inSlope(i);
}

void FieldCodec<Curve>::read(Curve& value, const nlohmann::json& j, FieldContext&) {
    // Points into j rather than copying; a bare list of keys is used as it stands, with smooth
    // tangents.
    const nlohmann::json* keyList = &j;
    Curve::Tangents mode = Curve::Tangents::Smooth;
    if (j.is_object()) {
        for (const auto& [name, item] : j.items()) {
            if (name == "tangents") {
                if (item == "linear") {
                    mode = Curve::Tangents::Linear;
                } else if (item == "smooth") {
                    mode = Curve::Tangents::Smooth;
                } else {
                    throw FieldError("tangents: expected \"linear\" or \"smooth\"");
                }
            } else if (name != "keys") {
                throw FieldError("unknown curve field \"" + name + "\"");
            }
        }
        // Must come before the lookup below, because operator[] on a const JSON object requires
        // the key to exist.
        if (!j.contains("keys")) {
            throw FieldError("a curve needs \"keys\"");
        }
        keyList = &j["keys"];
    }
    if (!keyList->is_array()) {
        throw FieldError("expected a curve {\"keys\": [[time, value], ...]} or a list of keys");
    }
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < keyList->size(); ++i) {
        keys.push_back(readKey((*keyList)[i], i));
    }
    if (std::string problem = Curve::problem(keys); !problem.empty()) {
        throw FieldError(problem);
    }
    // Assigned last, so a FieldError on the way leaves the old curve in place. An empty list is
    // accepted and gives a curve that evaluates to 0.
    value = Curve(std::move(keys), mode);
}

}  // namespace cr
