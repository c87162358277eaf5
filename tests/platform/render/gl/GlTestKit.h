#pragma once
// A hidden window with a GL context of one dialect (SDL's offscreen driver under the tests),
// and hand-built frames to draw in it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/gl/GlCapture.h"
#include "platform/render/gl/GlContext.h"

namespace cr::testing {

inline const char* dialectLabel(GlDialect d) {
    return d == GlDialect::Desktop33 ? "Desktop33" : "Es30";
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class GlTest : public ::testing::TestWithParam<GlDialect> {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        GlWindowSettings settings;
        settings.size = {kWidth, kHeight};
        settings.hidden = true;
        settings.resizable = false;
        settings.dialect = GetParam();
        std::string error;
        window_ = GlWindow::open(settings, error);
        if (!window_) {
            GTEST_SKIP() << "no " << dialectName(GetParam()) << " context: " << error;
        }
    }

    // The pixel at (x, y) counted from the top left of what was drawn.
    static Rgb at(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    std::unique_ptr<GlWindow> window_;
};

inline Mat4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovDegrees * 0.5f * kDegToRad);
    Mat4 m;
    m.at(0, 0) = f / aspect;
    m.at(1, 1) = f;
    m.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    m.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    m.at(3, 2) = -1;
    m.at(3, 3) = 0;
    return m;
}

inline Mat4 placed(Vec3 position, float scale = 1) {
    Mat4 m;
    m.at(0, 0) = m.at(1, 1) = m.at(2, 2) = scale;
    m.at(0, 3) = position.x;
    m.at(1, 3) = position.y;
    m.at(2, 3) = position.z;
    return m;
}

// A 1 m cube centred on the origin, four corners and one normal per face.
inline MeshRef unitCube() {
    auto mesh = std::make_shared<MeshData>();
    mesh->name = "test cube";
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 v = cross(n, u);
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : s) {
            mesh->vertices.push_back(
                {(n + u * c[0] + v * c[1]) * 0.5f, n, {(c[0] + 1) / 2, (c[1] + 1) / 2}, {}});
        }
        for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) {
            mesh->indices.push_back(base + i);
        }
    }
    mesh->bounds = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    return mesh;
}

// A camera at the origin looking along world +z (view space looks down -z), sky behind a
// red cube 4 m ahead.
inline RenderFrame redCubeFrame(int width, int height, MeshRef cube) {
    RenderFrame frame;
    frame.width = width;
    frame.height = height;
    RenderPass pass;
    pass.camera.view.at(2, 2) = -1;
    pass.camera.projection = perspective(60, static_cast<float>(width) / height, 0.3f, 100);
    pass.camera.position = {0, 0, 0};
    pass.camera.forward = {0, 0, 1};
    DrawBatch batch;
    batch.mesh = std::move(cube);
    batch.material.color = Color{1, 0, 0, 1};
    batch.instances.push_back(placed({0, 0, 4}));
    pass.opaque.push_back(batch);
    frame.passes.push_back(pass);
    return frame;
}

// What the sky shader gives straight ahead at this view elevation (sine of the angle).
inline Rgb skyAt(const Environment& e, float up) {
    const float t = std::sqrt(std::clamp(up, 0.0f, 1.0f));
    auto mix = [t](float a, float b) {
        return static_cast<int>(std::lround((a + (b - a) * t) * 255));
    };
    return {mix(e.horizonColor.r, e.skyColor.r), mix(e.horizonColor.g, e.skyColor.g),
            mix(e.horizonColor.b, e.skyColor.b)};
}

}  // namespace cr::testing
