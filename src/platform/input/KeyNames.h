#pragma once
// Names for the key numbers of KeyCode.h, as content files write them: "Left", "A", "Space",
// "Digit1", "F5", "LeftShift". Names are matched exactly, case included.
#include <string>
#include <string_view>

namespace cr {

// 0 for a name that is no key.
int keyCodeFromName(std::string_view name);
// Empty for a number that has no name.
std::string_view keyName(int code);
// Every name, comma separated, for error messages.
std::string knownKeyNames();

}  // namespace cr
