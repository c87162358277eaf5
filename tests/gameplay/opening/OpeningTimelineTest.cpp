// The opening's table: which phase, caption, count and card a given level second shows, on a
// level that holds its controls back for the opening and on one that drives from the start.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/OpeningTimeline.h"

namespace cr {
namespace {

// Pins the opening's table by asking OpeningTimeline's static functions about chosen seconds, with
// no scene or clock involved. The second argument tells a level that holds its controls back from
// one that drives at once, and the expected values change with it. Times are picked on and just
// before each boundary, which shows that a phase owns its first instant and not its last. This
// function turns a phase into a word, so that a failed comparison prints a readable name.
const char* phaseName(OpeningPhase phase) {
    switch (phase) {
        case OpeningPhase::Preview:
            return "preview";
        case OpeningPhase::Return:
            return "return";
        case OpeningPhase::Driver:
            return "driver";
        case OpeningPhase::Countdown:
            return "countdown";
        case OpeningPhase::Go:
            return "go";
        case OpeningPhase::Done:
            return "done";
    }
    // Reached only by a value outside the listed phases, and it then matches no expected name.
    return "?";
}

TEST(OpeningTimeline, EachMomentOfAHeldOpeningShowsItsPhaseCaptionAndCount) {
    struct Case {
        double seconds;
        const char* phase;
        const char* caption;
        const char* count;
    };
    // The caption counts whole seconds up to 19, rounded up: at 8.999 there are 10.001 left, shown
    // as 11, and at 9.0 exactly 10. The big count follows the same rule, so 16.0 gives 3 and
    // 18.999 still gives 1.
    const Case cases[] = {
        {0.0, "preview", "Route preview  \u00B7  controls in 19 s", ""},
        {0.5, "preview", "Route preview  \u00B7  controls in 19 s", ""},
        {1.0, "preview", "Route preview  \u00B7  controls in 18 s", ""},
        {8.999, "preview", "Route preview  \u00B7  controls in 11 s", ""},
        {9.0, "return", "Back to the start  \u00B7  controls in 10 s", ""},
        {11.999, "return", "Back to the start  \u00B7  controls in 8 s", ""},
        {12.0, "driver", "Your driver gets in  \u00B7  controls in 7 s", ""},
        {15.5, "driver", "Your driver gets in  \u00B7  controls in 4 s", ""},
        {16.0, "countdown", "Get ready", "3"},
        {16.999, "countdown", "Get ready", "3"},
        {17.0, "countdown", "Get ready", "2"},
        {18.0, "countdown", "Get ready", "1"},
        {18.999, "countdown", "Get ready", "1"},
        {19.0, "go", "", "GO"},
        {19.999, "go", "", "GO"},
        {20.0, "done", "", ""},
        {95.0, "done", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_STREQ(phaseName(OpeningTimeline::phaseAt(c.seconds, true)), c.phase);
        EXPECT_EQ(OpeningTimeline::captionAt(c.seconds, true), c.caption);
        EXPECT_EQ(OpeningTimeline::countdownAt(c.seconds, true), c.count);
    }
}

TEST(OpeningTimeline, ALevelThatDrivesFromTheStartShowsOnlyItsCard) {
    // On a held level these moments fall in the preview, the countdown and the go phase, so a
    // missing check of the flag would show up here.
    for (double seconds : {0.0, 3.0, 16.5, 19.0}) {
        SCOPED_TRACE(seconds);
        EXPECT_STREQ(phaseName(OpeningTimeline::phaseAt(seconds, false)), "done");
        EXPECT_EQ(OpeningTimeline::captionAt(seconds, false), "");
        EXPECT_EQ(OpeningTimeline::countdownAt(seconds, false), "");
    }
}

TEST(OpeningTimeline, TheCardFadesInAndOutAroundItsTime) {
    struct Case {
        double seconds;
        bool held;
        float shown;
    };
    // Each fade lasts half a second and is linear, so its midpoint gives 0.5. A held level's card
    // rises from 0.5 to 1.0 and falls from 6.5 to 7.0; a live level's rises from 0.0 to 0.5 and
    // falls from 3.5 to 4.0.
    const Case cases[] = {
        {0.0, true, 0.0f},   {0.5, true, 0.0f},   {0.75, true, 0.5f},  {1.0, true, 1.0f},
        {6.5, true, 1.0f},   {6.75, true, 0.5f},  {7.0, true, 0.0f},   {12.0, true, 0.0f},
        {0.0, false, 0.0f},  {0.25, false, 0.5f}, {0.5, false, 1.0f},  {3.5, false, 1.0f},
        {3.75, false, 0.5f}, {4.0, false, 0.0f},  {10.0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + (c.held ? " held" : " live"));
        EXPECT_FLOAT_EQ(OpeningTimeline::cardAt(c.seconds, c.held), c.shown);
    }
}

TEST(OpeningTimeline, TheCardNamesTheLevelByItsNumberAndNameAndGivesTheBestTime) {
    EXPECT_EQ(OpeningTimeline::levelTitle(1, "Meadow Lane"), "1 \u00B7 Meadow Lane");
    EXPECT_EQ(OpeningTimeline::levelTitle(10, "Highway"), "10 \u00B7 Highway");
    EXPECT_EQ(OpeningTimeline::levelTitle(3, ""), "Level 3") << "a level without a name";
    EXPECT_EQ(OpeningTimeline::levelTitle(0, "Test Track"), "Test Track") << "a test scene";

    struct Case {
        float best;
        const char* line;
    };
    // Zero and negative values mean that no time is stored. Fractions are dropped, so 42.7 shows
    // 42S, yet 59.9996 must carry into 1M 0S and show neither 59S nor 60S. Whole hours drop out:
    // 3725 s is 1 h 2 min 5 s and shows 2M 5S.
    const Case cases[] = {
        {0.0f, "No best time yet"},    {-4.0f, "No best time yet"}, {42.7f, "Best time 0M 42S"},
        {59.9996f, "Best time 1M 0S"}, {75.4f, "Best time 1M 15S"}, {3725.0f, "Best time 2M 5S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        EXPECT_EQ(OpeningTimeline::bestTimeLine(c.best), c.line);
    }
}

}  // namespace
}  // namespace cr
