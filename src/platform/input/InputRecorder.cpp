/*
 * Builds an input timeline in memory and writes it out as text. Event batches and frame lengths
 * arrive by separate calls and land in separate containers, which meet only when save formats them
 * together. Values are brought into the range a timeline file may hold on the way in, so the
 * in-memory timeline already matches what a replay reads back. Saving changes nothing in the
 * recorder, so recording can go on afterwards.
 */
#include "platform/input/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace cr {

void InputRecorder::record(long frame, std::span<const InputEvent> events) {
    if (frame < 0) {
        throw std::invalid_argument("input recorder: frame " + std::to_string(frame) +
                                    " is before the first frame");
    }
    // Finds the spot after the last event of this frame or an earlier one. With frames 1, 3, 3, 5
    // stored, a batch for 3 goes just before the 5, so calls for one frame keep their order.
    const auto at = std::upper_bound(timeline_.begin(), timeline_.end(), frame,
                                     [](long f, const TimedEvent& e) { return f < e.frame; });
    // The batch is finished before the timeline is touched, which keeps the insert position valid
    // until it is used.
    Timeline batch;
    batch.reserve(events.size());
    for (const auto& event : events) {
        TimedEvent timed{frame, event};
        // Record what the game saw: it reads axis values clamped, and the file holds only -1..1.
        if (auto* axis = std::get_if<AxisEvent>(&timed.event)) {
            axis->value = clampAxisValue(axis->value);
        }
        if (auto* scroll = std::get_if<ScrollEvent>(&timed.event)) {
            // The game ignores a turn that is not a number; a file cannot hold one.
            if (!std::isfinite(scroll->notches)) {
                scroll->notches = 0.0f;
            }
        }
        batch.push_back(std::move(timed));
    }
    timeline_.insert(at, std::make_move_iterator(batch.begin()),
                     std::make_move_iterator(batch.end()));
}

void InputRecorder::recordFrameSeconds(long frame, float seconds) {
    if (frame < 0) {
        throw std::invalid_argument("input recorder: frame " + std::to_string(frame) +
                                    " is before the first frame");
    }
    // A replay could not read a time outside what a file may hold.
    if (!(seconds > 0.0f)) {
        // NaN fails the comparison above and lands here along with zero and negatives; infinity
        // passes it and is cut to the longest time below.
        seconds = FrameTimes::kDefaultSeconds;
    }
    seconds = std::min(seconds, FrameTimes::kLongestSeconds);
    std::vector<float>& times = frameTimes_.seconds;
    const auto at = static_cast<std::size_t>(frame);
    // A first call for frame 3 grows the list to 4 entries, with frames 0 to 2 at the default.
    if (times.size() <= at) {
        times.resize(at + 1, FrameTimes::kDefaultSeconds);
    }
    times[at] = seconds;
}

SaveResult InputRecorder::save(const std::filesystem::path& path) const {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return {path.string() + ": cannot write input recording"};
        }
        out << formatTimeline(timeline_, frameTimes_);
        // Closing flushes buffered text, so a full disk may show up only now; the stream must be
        // checked after this and before the rename.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return {path.string() + ": writing the input recording failed"};
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return {path.string() + ": cannot replace file: " + ec.message()};
    }
    return {};
}

}  // namespace cr
