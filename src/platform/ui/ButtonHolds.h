#pragma once
// Presses an on-screen button by name for as long as any control holds it: two keys, or a key
// and a pad button, on one button press it once and let go of it with the last one up.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace cr {

class UiService;

class ButtonHolds {
public:
    explicit ButtonHolds(UiService& ui) : ui_(ui) {}

    void hold(const std::string& button);   // pointer down with the first holder
    void release(std::string_view button);  // pointer up with the last; unheld: nothing
    void forget() { holds_.clear(); }       // the canvas dropped its presses itself

private:
    UiService& ui_;
    std::map<std::string, int, std::less<>> holds_;  // button -> controls holding it
};

}  // namespace cr
