#pragma once
// Feeds each frame's events from a source into the input state, and into a recorder when
// the run is being recorded.
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputSource.h"

namespace cr {

class InputFeed : public EngineService {
public:
    InputFeed(Input& input, InputSource* source, InputRecorder* recorder)
        : input_(input), source_(source), recorder_(recorder) {}

    void setSource(InputSource* source) { source_ = source; }
    void beginFrame(Engine& engine) override;

private:
    Input& input_;
    InputSource* source_;
    InputRecorder* recorder_;
};

}  // namespace cr
