/*
 * Turns the argument list into one options record in a single left-to-right pass, without touching
 * files or printing anything. Each value is checked as its flag is read, and the first problem
 * writes an error text and ends the pass, leaving whatever was set before it in the options. A
 * caller must therefore look at the error before using the options. Rules that span several flags
 * are checked after the pass, so the order of flags doesn't matter. A leading "settings" word
 * skips all of this and hands the other arguments on unparsed.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace cr {

namespace {

// Succeeds only when the whole text is one number that fits N: "12" passes, while "12x" stops
// before the end, " 12" and "+12" fail at the first character, and an overflowing number sets ec.
// The decimal point is a dot in every locale.
template <class N>
bool parseNumber(const std::string& text, N& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The error texts for --size and --frame-delay spell these bounds out as digits, so a change here
// needs the same change there.
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 16384;
constexpr int kLongestFrameDelayMs = 1000;

// "1280x720": two whole numbers of pixels joined by an x.
bool parseSize(const std::string& text, WindowSizeOption& size) {
    // Splits at the first x only: "1280x720x2" leaves "720x2" for the height, which fails because
    // parsing stops at the second x.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    // The range checks come last, so they only see sides that were really parsed.
    return parseNumber(text.substr(0, x), size.width) &&
           parseNumber(text.substr(x + 1), size.height) && size.width >= kSmallestSide &&
           size.height >= kSmallestSide && size.width <= kLargestSide &&
           size.height <= kLargestSide;
}

// Flags that each make sense alone but not together.
std::string conflicts(const Options& o) {
    if (o.levels && !o.autoplay) {
        return "--levels counts the levels the autoplay plays: it needs --autoplay";
    }
    if (o.autoplay && o.inputFile) {
        return "--autoplay and --input both play the run: give one of them";
    }
    return {};
}

}  // namespace

std::string usageText() {
    return "usage: checkpoint-rush [--headless] [--scene NAME|INDEX] [--seconds S] [--frames N]\n"
           "                       [--data-dir DIR] [--input FILE [--stop-after-input]]\n"
           "                       [--record FILE] [--seed N] [--size WxH]\n"
           "                       [--screenshot FILE.png] [--autoplay [--levels N]]\n"
           "                       [--log-level debug|info|warning|error]\n"
           "                       [--frame-delay MS]\n"
           "       checkpoint-rush settings list | get KEY | set KEY int|float|text VALUE\n"
           "                       | delete KEY | clear [--data-dir DIR]\n";
}

ParsedOptions parseCommandLine(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    // Only the first argument is compared; "settings" after another flag is an unknown argument.
    if (!args.empty() && args[0] == "settings") {
        o.settingsArgs = std::vector<std::string>(args.begin() + 1, args.end());
        return parsed;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Steps i onto the value, so the loop doesn't read it as a flag next. The next argument is
        // taken whatever it looks like: "--scene --headless" asks for a scene named "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                parsed.error = flag + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--autoplay") {
            o.autoplay = true;
        } else if (flag == "--levels") {
            int n = 0;
            // The error is already set by value(), so leaving the loop is enough.
            if (!value(text)) {
                break;
            }
            if (!parseNumber(text, n) || n < 1) {
                parsed.error =
                    "--levels needs a whole number of levels, 1 or more, not \"" + text + "\"";
                break;
            }
            o.levels = n;
        } else if (flag == "--stop-after-input") {
            o.stopAfterInput = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--scene") {
            if (!value(text)) {
                break;
            }
            o.scene = text;
        } else if (flag == "--seconds") {
            double s = 0;
            if (!value(text)) {
                break;
            }
            // "inf" and "nan" parse as valid doubles, hence the finite check.
            if (!parseNumber(text, s) || !std::isfinite(s) || s < 0) {
                parsed.error = "--seconds needs a number of seconds, not \"" + text + "\"";
                break;
            }
            if (s > kLongestRunSeconds) {
                parsed.error = "--seconds is at most 1e9 (about 31 years), not \"" + text + "\"";
                break;
            }
            o.seconds = s;
        } else if (flag == "--frames") {
            long n = 0;
            if (!value(text)) {
                break;
            }
            if (!parseNumber(text, n) || n < 0) {
                parsed.error = "--frames needs a whole number, not \"" + text + "\"";
                break;
            }
            o.frames = n;
        } else if (flag == "--seed") {
            std::uint64_t n = 0;
            if (!value(text)) {
                break;
            }
            // N is unsigned here, so "-1" is refused rather than wrapped to a huge seed.
            if (!parseNumber(text, n)) {
                parsed.error = "--seed needs a whole number, not \"" + text + "\"";
                break;
            }
            o.seed = n;
        } else if (flag == "--log-level") {
            if (!value(text)) {
                break;
            }
            const std::optional<LogLevel> level = logLevelFromName(text);
            if (!level) {
                parsed.error =
                    "--log-level needs debug, info, warning or error, not \"" + text + "\"";
                break;
            }
            o.logLevel = *level;
        } else if (flag == "--size") {
            if (!value(text)) {
                break;
            }
            // A local copy, because a failed parse may already have filled in the width.
            WindowSizeOption size;
            if (!parseSize(text, size)) {
                parsed.error =
                    "--size needs WIDTHxHEIGHT in pixels (64 to 16384 each), like "
                    "1280x720, not \"" +
                    text + "\"";
                break;
            }
            o.size = size;
        } else if (flag == "--frame-delay") {
            int ms = 0;
            if (!value(text)) {
                break;
            }
            if (!parseNumber(text, ms) || ms < 0 || ms > kLongestFrameDelayMs) {
                parsed.error =
                    "--frame-delay needs whole milliseconds, 0 to 1000, not \"" + text + "\"";
                break;
            }
            o.frameDelayMs = ms;
        } else if (flag == "--data-dir" || flag == "--input" || flag == "--record" ||
                   flag == "--screenshot") {
            if (!value(text)) {
                break;
            }
            if (text.empty()) {
                parsed.error = flag + " needs a path";
                break;
            }
            (flag == "--data-dir" ? o.dataDir
             : flag == "--input"  ? o.inputFile
             : flag == "--record" ? o.recordFile
                                  : o.screenshotFile) = text;
        } else {
            parsed.error = "unknown argument \"" + flag + "\"";
            break;
        }
    }
    // Skipped after an error, so the first message isn't overwritten and half-read flags aren't
    // judged together.
    if (parsed.error.empty()) {
        parsed.error = conflicts(o);
    }
    return parsed;
}

}  // namespace cr
