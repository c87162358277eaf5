/*
 * Checks how stored numbers turn into graphics levels, how a level turns into a detail record, and
 * how a QualityGovernor moves that detail as frame times arrive. A governor starts at the detail
 * of the level it is built with; frame() feeds it one frame's seconds and detail() reads the
 * current choice. Only the automatic level reacts to what it is fed, so its result depends on the
 * whole run of frames before it, while the fixed levels hold still.
 */
#include "platform/render/GraphicsQuality.h"

#include <gtest/gtest.h>

#include <vector>

namespace cr {
namespace {

TEST(GraphicsLevel, StoredValuesReadAsLevelsAndOddOnesAsNone) {
    const std::pair<int, std::optional<GraphicsLevel>> cases[] = {
        {0, GraphicsLevel::Low},       {1, GraphicsLevel::Medium}, {2, GraphicsLevel::High},
        {3, GraphicsLevel::Automatic}, {4, std::nullopt},          {-1, std::nullopt},
        {1000000, std::nullopt},
    };
    for (auto [stored, expected] : cases) {
        EXPECT_EQ(graphicsLevelFromStored(stored), expected) << stored;
    }
}

TEST(GraphicsLevel, EachFixedLevelHasItsDetail) {
    struct Case {
        GraphicsLevel level;
        GraphicsDetail detail;
        const char* name;
    };
    // The automatic row repeats medium's numbers because a new automatic governor starts there,
    // before it has seen a frame.
    const Case cases[] = {
        {GraphicsLevel::Low, {0.5f, 512, 0.5f}, "low"},
        {GraphicsLevel::Medium, {0.75f, 1024, 0.75f}, "medium"},
        {GraphicsLevel::High, {1.0f, 1024, 1.0f}, "high"},
        {GraphicsLevel::Automatic, {0.75f, 1024, 0.75f}, "automatic"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graphicsDetail(c.level), c.detail) << c.name;
        EXPECT_EQ(graphicsLevelName(c.level), c.name);
        const QualityGovernor fixed(c.level);
        EXPECT_EQ(fixed.detail(), c.detail) << c.name;
    }
}

// Frame-time sequences fed to the automatic level, and the render scale it has chosen after
// each run of frames.
TEST(QualityGovernor, AutomaticStepsTheRenderScaleFromFrameTimesWithoutPumping) {
    struct Run {
        double frameSeconds;
        int frames;
        float scaleAfter;
    };
    struct Case {
        const char* name;
        std::vector<Run> runs;
    };
    // The frame counts sit either side of a time limit: 66 frames of 0.030 s are 1.98 s and change
    // nothing, the 67th makes 2.01 s and steps down by 0.125. Going up, 299 frames of 0.010 s are
    // 2.99 s and two more pass three seconds, with a frame to spare for rounding in the sum.
    const Case cases[] = {
        {"steady in between: stays", {{0.015, 600, 0.75f}}},
        {"long frames: one step down once settled, not before",
         {{0.030, 66, 0.75f}, {0.030, 1, 0.625f}}},
        {"long frames for a while: a step each two seconds, down to the lowest",
         {{0.030, 67, 0.625f}, {0.030, 66, 0.625f}, {0.030, 1, 0.5f}, {0.030, 600, 0.5f}}},
        {"short frames: up after three seconds of them",
         {{0.010, 299, 0.75f},
          {0.010, 2, 0.875f},
          {0.010, 299, 0.875f},
          {0.010, 2, 1.0f},
          {0.010, 600, 1.0f}}},
        {"a second of long frames after short ones: down, then not up for three seconds",
         {{0.010, 301, 0.875f}, {0.030, 67, 0.75f}, {0.010, 299, 0.75f}, {0.010, 2, 0.875f}}},
        {"long and short frames averaging in between: stays",
         {{0.030, 1, 0.75f}, {0.004, 1, 0.75f}, {0.030, 1, 0.75f}, {0.004, 1, 0.75f}}},
        {"loads and pauses are not counted", {{0.5, 20, 0.75f}, {0.010, 299, 0.75f}}},
    };
    for (const Case& c : cases) {
        QualityGovernor governor(GraphicsLevel::Automatic);
        int run = 0;
        for (const Run& r : c.runs) {
            for (int i = 0; i < r.frames; ++i) {
                governor.frame(r.frameSeconds);
            }
            // Exact comparison works because the scales are multiples of an eighth, which a float
            // holds exactly.
            EXPECT_EQ(governor.detail().renderScale, r.scaleAfter) << c.name << ", run " << run;
            ++run;
        }
    }
}

TEST(QualityGovernor, BelowMediumsScaleShadowsAndEffectsComeDownTooAndFixedLevelsNeverMove) {
    QualityGovernor automatic(GraphicsLevel::Automatic);
    // 100 frames of 0.030 s are 3 s: enough for one step, too few for the 134 frames that two
    // need.
    for (int i = 0; i < 100; ++i) {
        automatic.frame(0.030);
    }
    EXPECT_EQ(automatic.detail(), (GraphicsDetail{0.625f, 512, 0.5f}));
    for (GraphicsLevel level : {GraphicsLevel::Low, GraphicsLevel::Medium, GraphicsLevel::High}) {
        QualityGovernor fixed(level);
        for (int i = 0; i < 600; ++i) {
            EXPECT_FALSE(fixed.frame(i % 2 == 0 ? 0.030 : 0.004));
        }
        EXPECT_EQ(fixed.detail(), graphicsDetail(level));
    }
}

}  // namespace
}  // namespace cr
