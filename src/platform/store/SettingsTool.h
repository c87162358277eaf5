#pragma once
// The `settings` command line: inspect and edit the stored settings outside the game.
// Values are checked before anything is opened, so a rejected command writes nothing;
// every change is saved before returning and a failed save is reported, never hidden.
#include <ostream>
#include <string>
#include <vector>

namespace cr {

class Log;

// args are the words after `settings`:
//   [--data-dir DIR] list | get KEY | set KEY int|float|text VALUE | delete KEY | clear
// Exit codes: 0 done; 1 no such key, or the settings file cannot be opened or saved;
// 2 bad usage or a value that does not parse as its type.
int runSettingsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    Log& log);

}  // namespace cr
