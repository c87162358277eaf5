/*
 * Key numbers for the keyboard and mouse, shared by the name table, the SDL translation and
 * recorded timelines. Character and control keys use their ASCII values, with letters as lower
 * case, so A is 97 and not 65. Arrows, function keys and modifiers sit above 127, from 273 to 308,
 * so they cannot collide with ASCII. No key here is 0, which lets the lookups return 0 for "no
 * such key".
 */
#pragma once
// Key and pointer button numbers. They are plain ints, not an enum, because scene files and
// recorded timelines store the numbers; the values are fixed and must never change.

namespace cr::Key {

constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Digit0 = 48;
constexpr int Digit1 = 49;
constexpr int Digit2 = 50;
constexpr int Digit3 = 51;
constexpr int Digit4 = 52;
constexpr int Digit5 = 53;
constexpr int Digit6 = 54;
constexpr int Digit7 = 55;
constexpr int Digit8 = 56;
constexpr int Digit9 = 57;
constexpr int A = 97;
constexpr int B = 98;
constexpr int C = 99;
constexpr int D = 100;
constexpr int E = 101;
constexpr int F = 102;
constexpr int G = 103;
constexpr int H = 104;
constexpr int I = 105;
constexpr int J = 106;
constexpr int K = 107;
constexpr int L = 108;
constexpr int M = 109;
constexpr int N = 110;
constexpr int O = 111;
constexpr int P = 112;
constexpr int Q = 113;
constexpr int R = 114;
constexpr int S = 115;
constexpr int T = 116;
constexpr int U = 117;
constexpr int V = 118;
constexpr int W = 119;
constexpr int X = 120;
constexpr int Y = 121;
constexpr int Z = 122;
constexpr int Delete = 127;
constexpr int Up = 273;
constexpr int Down = 274;
constexpr int Right = 275;
constexpr int Left = 276;
constexpr int F1 = 282;
constexpr int F2 = 283;
constexpr int F3 = 284;
constexpr int F4 = 285;
constexpr int F5 = 286;
constexpr int F6 = 287;
constexpr int F7 = 288;
constexpr int F8 = 289;
constexpr int F9 = 290;
constexpr int F10 = 291;
constexpr int F11 = 292;
constexpr int F12 = 293;
constexpr int RightShift = 303;
constexpr int LeftShift = 304;
constexpr int RightControl = 305;
constexpr int LeftControl = 306;
constexpr int RightAlt = 307;
constexpr int LeftAlt = 308;

}  // namespace cr::Key

namespace cr::PointerButton {

// Zero is a real button here, unlike in the key numbers, so it cannot be used to mean "none".
constexpr int Left = 0;
constexpr int Right = 1;
constexpr int Middle = 2;

}  // namespace cr::PointerButton
