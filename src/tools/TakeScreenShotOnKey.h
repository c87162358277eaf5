#pragma once
// The one-key screenshot: when `key` goes down it asks for a 640 x 1136 window, then saves the
// next frame, enlarged by `currentSize`, as
// "ScreenShot-" + width + "X" + height + "-" + counter + "size_" + factor + "_.png", with the
// screen size as it stands at the key press and the stored counter "number", which goes up by
// one after every capture.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/input/KeyCode.h"

namespace cr {

class takeScreenShot : public Behaviour {
public:
    enum class size { asperResoultion = 1, doubleD = 2, tripleD = 3, Quad = 4 };
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 1136;

    size currentSize = size::asperResoultion;
    int key = Key::G;
    std::string resolution;  // the screen size text at the last capture

    void update() override;

    static std::string fileName(const std::string& resolution, int counter, size factor);

    static void describe(Describe<takeScreenShot>& d) {
        d.field("currentSize", &takeScreenShot::currentSize).field("key", &takeScreenShot::key);
    }
};

}  // namespace cr
