/*
 * Works out a frame's draw calls from its lists and flags alone, without drawing anything.
 */
#include "platform/render/RenderFrame.h"

namespace cr {

int countDrawCalls(const RenderFrame& frame) {
    int calls = 0;
    for (const RenderPass& pass : frame.passes) {
        if (pass.camera.clearToSky && pass.camera.clearColorBuffer) {
            ++calls;
        }
        calls += static_cast<int>(pass.opaque.size() + pass.transparent.size());
        if (frame.environment.shadows) {
            // Casters count a second time: three opaque batches, two of them casting, make five
            // calls.
            for (const DrawBatch& batch : pass.opaque) {
                calls += batch.castShadows ? 1 : 0;
            }
        }
        calls += pass.billboards.empty() ? 0 : 1;
        calls += static_cast<int>(pass.texts.size());
    }
    return calls;
}

}  // namespace cr
