/*
 * Reads the basic field types from scene-file JSON and reports bad input by throwing FieldError.
 * Floats, vectors, rotations and colour arrays go through readNumber, so they share its checks for
 * type, finiteness and float range. Each read assigns its value only after the input has passed,
 * so a rejected field keeps what it held before. Object references are resolved through the
 * FieldContext while reading, and remap later points them at copies through a CopyMap.
 */
#include "platform/core/FieldCodec.h"

#include <cmath>
#include <limits>

#include "platform/core/ContentJson.h"
#include "platform/core/GameObject.h"

namespace cr {

namespace {

float readNumber(const nlohmann::json& j) {
    if (!j.is_number()) {
        throw FieldError("expected a number");
    }
    double v = j.get<double>();
    if (!std::isfinite(v)) {
        throw FieldError("expected a finite number");
    }
    // A double beyond a float's range would become infinity in the field.
    if (std::fabs(v) > std::numeric_limits<float>::max()) {
        throw FieldError("number out of range for float");
    }
    return static_cast<float>(v);
}

// Up to four numbers, as every number field reads; a fixed array, since scene loads read
// thousands of them.
struct Numbers {
    // Entries past count stay 0, so callers with an optional last number must look at size()
    // rather than the value.
    float values[4] = {};
    std::size_t count = 0;
    float operator[](std::size_t i) const { return values[i]; }
    std::size_t size() const { return count; }
};

// Accepts an array of minCount to maxCount numbers; what completes the error message. maxCount
// must not exceed 4, the size of the fixed array, because the length test is what keeps the loop
// in bounds.
Numbers readNumbers(const nlohmann::json& j, std::size_t minCount, std::size_t maxCount,
                    const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        throw FieldError(std::string("expected ") + what);
    }
    Numbers numbers;
    for (const auto& item : j) {
        numbers.values[numbers.count++] = readNumber(item);
    }
    return numbers;
}

Color parseHexColor(const std::string& text) {
    // Both lengths are odd, so after the '#' the digits form whole pairs and text[i + 1] below
    // stays inside the text.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        throw FieldError("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]");
    }
    // Alpha starts at 1 and keeps that value when the text has three pairs only.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int hi = hexDigitValue(text[i]);
        int lo = hexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0) {
            throw FieldError("bad hex digit in colour \"" + text + "\"");
        }
        // Two digits give 0 to 255, scaled to 0 to 1: "#FF8000" becomes 1, 128 / 255 (about
        // 0.502), 0 and alpha 1.
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

void FieldCodec<bool>::read(bool& value, const nlohmann::json& j, FieldContext&) {
    if (!j.is_boolean()) {
        throw FieldError("expected true or false");
    }
    value = j.get<bool>();
}

void FieldCodec<int>::read(int& value, const nlohmann::json& j, FieldContext&) {
    // This goes by how the number is written: 3 is accepted, while 3.0 is stored as floating point
    // and refused.
    if (!j.is_number_integer()) {
        throw FieldError("expected a whole number");
    }
    // Read unsigned values as such: a huge one would wrap round as a signed 64-bit number.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::numeric_limits<int>::max()) {
        throw FieldError("number out of range for int");
    }
    // The range is tested in 64 bits, before the narrowing cast could change the value.
    auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        throw FieldError("number out of range for int");
    }
    value = static_cast<int>(v);
}

void FieldCodec<float>::read(float& value, const nlohmann::json& j, FieldContext&) {
    value = readNumber(j);
}

void FieldCodec<double>::read(double& value, const nlohmann::json& j, FieldContext&) {
    value = readNumber(j);
}

void FieldCodec<std::string>::read(std::string& value, const nlohmann::json& j, FieldContext&) {
    if (!j.is_string()) {
        throw FieldError("expected a text");
    }
    value = j.get<std::string>();
}

void FieldCodec<Vec2>::read(Vec2& value, const nlohmann::json& j, FieldContext&) {
    auto v = readNumbers(j, 2, 2, "[x, y]");
    value = {v[0], v[1]};
}

void FieldCodec<Vec3>::read(Vec3& value, const nlohmann::json& j, FieldContext&) {
    auto v = readNumbers(j, 3, 3, "[x, y, z]");
    value = {v[0], v[1], v[2]};
}

void FieldCodec<Quat>::read(Quat& value, const nlohmann::json& j, FieldContext&) {
    auto v = readNumbers(j, 3, 4, "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
    // The number count picks the meaning: three are Euler angles, four are quaternion components,
    // normalized so that hand-written values need not have unit length.
    value =
        v.size() == 3 ? Quat::euler(v[0], v[1], v[2]) : Quat{v[0], v[1], v[2], v[3]}.normalized();
}

void FieldCodec<Color>::read(Color& value, const nlohmann::json& j, FieldContext&) {
    if (j.is_string()) {
        value = parseHexColor(j.get<std::string>());
        return;
    }
    // Array channels are taken as written, without scaling or clamping, so [2, 0, 0] keeps its 2;
    // hex text cannot go above 1.
    auto v = readNumbers(j, 3, 4, "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]");
    value = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

void FieldCodec<Handle<GameObject>>::read(Handle<GameObject>& value, const nlohmann::json& j,
                                          FieldContext& context) {
    // null is a valid value that clears the reference, unlike a field of the wrong type, which
    // throws.
    if (j.is_null()) {
        value.reset();
        return;
    }
    if (!j.is_string()) {
        throw FieldError("expected a reference \"#path\" or null");
    }
    // The text is passed on whole, including any leading '#'. resolveObject returns a reference,
    // so clearing the handle is left to the null case above.
    value.reset(&context.resolveObject(j.get<std::string>()));
}

void FieldCodec<Handle<GameObject>>::remap(Handle<GameObject>& value, const CopyMap& map) {
    // A handle that yields no object is left as it is, so the map is not asked about null.
    if (GameObject* original = value.get()) {
        value.reset(map.object(original));
    }
}

}  // namespace cr
