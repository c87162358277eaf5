#pragma once
// A development camera for stills: W/A/S/D fly the object it sits on (when `controlable`;
// left Shift makes W and S four times faster), and pressing L saves the next frame, enlarged
// `resolution` times, as customPath + imageName + index + ".png" with `canvas` hidden until L
// is let go. The next number lives in memory and is stored only when the application quits.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class TakeScreenshot : public Behaviour {
public:
    Handle<GameObject> canvas;
    bool controlable = false;
    float moveSpeed = 1.0f;
    int resolution = 3;
    std::string imageName = "Screenshot_";
    std::string customPath = "D:/gamescreenshots/";  // written directly before the name
    bool resetIndex = false;
    int index = 1;

    void onCreate() override;
    void update() override;
    void lateUpdate() override;
    void onApplicationQuit() override;

    // The file of capture number `number`.
    std::string fileName(int number) const;

    static void describe(Describe<TakeScreenshot>& d) {
        d.field("canvas", &TakeScreenshot::canvas)
            .field("controlable", &TakeScreenshot::controlable)
            .field("moveSpeed", &TakeScreenshot::moveSpeed)
            .field("resolution", &TakeScreenshot::resolution)
            .field("imageName", &TakeScreenshot::imageName)
            .field("customPath", &TakeScreenshot::customPath)
            .field("resetIndex", &TakeScreenshot::resetIndex);
    }

private:
    void capture();
};

}  // namespace cr
