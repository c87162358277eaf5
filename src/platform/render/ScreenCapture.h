#pragma once
// Screen captures asked for by the game: "save the next drawn frame to PATH, k times the
// screen size". Requests wait here until the window has drawn the frame; it then draws that
// frame again offscreen at k times the size (so an enlarged capture is sharp, not magnified),
// writes the PNG and reports back. Paths are used as given (relative ones from the working
// folder), opened directly and never handed to a shell. Headless runs draw nothing, so their
// requests are reported as not written.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace cr {

struct CaptureRequest {
    std::string path;
    int scale = 1;
};

struct CaptureResult {
    std::string path;
    bool written = false;
    std::string error;  // why not, when not written
};

class ScreenCapture {
public:
    static constexpr int kLargestScale = 8;

    // Scales outside 1..8 are brought into it.
    void captureNextFrame(std::string path, int scale = 1) {
        requests_.push_back({std::move(path), std::clamp(scale, 1, kLargestScale)});
    }
    bool pending() const { return !requests_.empty(); }
    // By the drawing side, once a frame is drawn.
    std::vector<CaptureRequest> takeRequests() { return std::exchange(requests_, {}); }
    void report(CaptureResult result) { results_.push_back(std::move(result)); }
    // Every request's outcome so far, oldest first.
    const std::vector<CaptureResult>& results() const { return results_; }

private:
    std::vector<CaptureRequest> requests_;
    std::vector<CaptureResult> results_;
};

}  // namespace cr
