#pragma once
// A player that the game builds in for `--autoplay`: it plays the run through input events
// alone, as a recording would, and says when the run is over. The runner feeds its events
// through the input feed like any other source (so `--record` keeps them), and knows nothing
// of how it decides what to press.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/InputSource.h"

namespace cr {

class GameServices;

struct AutoplayEnd {
    int exitCode = 0;     // 0: it did what it set out to do
    std::string message;  // for standard error; empty when there is nothing to say
};

class AutoplaySource : public InputSource {
public:
    // Set once the player is done; the runner stops after the frame in which it is set.
    virtual std::optional<AutoplayEnd> end() const = 0;
};

struct AutoplayRequest {
    std::optional<int> levels;                        // --levels N; none: every level
    std::function<void(std::string_view)> printLine;  // progress, one line at a time
};

// Builds the player for a run's services, or returns null with `error` saying why the request
// cannot be met (the runner then exits with code 2).
using AutoplayMaker = std::function<std::unique_ptr<AutoplaySource>(
    GameServices& services, const AutoplayRequest& request, std::string& error)>;

}  // namespace cr
