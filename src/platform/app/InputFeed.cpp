/*
 * Polls once per frame, so the recorder and the input state share one event list and one unscaled
 * frame time; without a source the list is simply empty.
 */
#include "platform/app/InputFeed.h"

namespace cr {

void InputFeed::beginFrame(Engine& engine) {
    long frame = static_cast<long>(engine.time().frameCount());
    std::vector<InputEvent> events;
    if (source_ != nullptr) {
        events = source_->poll(frame);
    }
    if (recorder_ != nullptr) {
        if (!events.empty()) {
            recorder_->record(frame, events);
        }
        recorder_->recordFrameSeconds(frame, engine.time().unscaledFrameSeconds());
    }
    input_.beginFrame(events, engine.time().unscaledFrameSeconds());
}

}  // namespace cr
