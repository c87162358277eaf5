#pragma once
// Game-pad button and axis numbers, as recorded timelines store them: plain ints with fixed
// values that must never change. Every pad reads through the same standard layout (a face
// button cross, two sticks, two shoulders, two triggers, a d-pad), whatever its maker.

namespace cr::PadButton {

constexpr int A = 0;  // the bottom face button
constexpr int B = 1;  // the right face button
constexpr int X = 2;  // the left face button
constexpr int Y = 3;  // the top face button
constexpr int Back = 4;
constexpr int Guide = 5;
constexpr int Start = 6;
constexpr int LeftStickPress = 7;
constexpr int RightStickPress = 8;
constexpr int LeftShoulder = 9;
constexpr int RightShoulder = 10;
constexpr int DpadUp = 11;
constexpr int DpadDown = 12;
constexpr int DpadLeft = 13;
constexpr int DpadRight = 14;
constexpr int Count = 15;

}  // namespace cr::PadButton

namespace cr::PadAxis {

// Sticks read -1..1 with right and up positive; triggers read 0 (let go) to 1 (pulled).
constexpr int LeftX = 0;
constexpr int LeftY = 1;
constexpr int RightX = 2;
constexpr int RightY = 3;
constexpr int LeftTrigger = 4;
constexpr int RightTrigger = 5;
constexpr int Count = 6;

}  // namespace cr::PadAxis
