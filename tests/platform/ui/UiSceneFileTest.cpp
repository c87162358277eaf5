/*
 * Loads small UI scenes from JSON text and checks what reaches the components: field values,
 * button bindings, and the error text when a binding or an enum name is refused. Each test builds
 * its own UiFixture and loads into it; an empty string from load() means the scene is in place and
 * its objects can be looked up by path. The first three tests read one shared scene, so a change
 * to that text touches them together. The last two build a scene around a single bad piece and
 * search the error for fragments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTestKit.h"

namespace cr {
namespace {

using uitest::Other;
using uitest::Recorder;
using uitest::UiFixture;

// The fill amount of 1.5 and the slider value of 150 lie outside their ranges, so a test can see
// them held to 1 and 100. On Panel, Other stands before Recorder, and that order decides which of
// them a "Ping" without a component name reaches. OK targets its own parent, so a copy of Popup
// contains both ends of the binding.
constexpr const char* kWidgets = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "Other"}, {"type": "Recorder"}]},
    {"name": "Clock", "components": [
      {"type": "Text", "text": "01:15", "color": "#FF0000", "fontSize": 40,
       "alignment": "middleRight", "raycastTarget": false}]},
    {"name": "Meter", "components": [
      {"type": "Image", "sprite": "ui/meter.png", "fillMethod": "radial360", "fillOrigin": 2,
       "fillClockwise": false, "fillAmount": 1.5}]},
    {"name": "Speed", "components": [
      {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 150}]},
    {"name": "Any", "components": [
      {"type": "Button", "onClick": [{"target": "#UI/Panel", "operation": "Ping"}]}]},
    {"name": "Named", "components": [
      {"type": "Button", "onClick": [{"target": "#UI/Panel", "component": "Recorder",
                                      "operation": "Ping"}]}]},
    {"name": "Popup", "components": [{"type": "Recorder"}], "children": [
      {"name": "OK", "components": [
        {"type": "Image"},
        {"type": "Button", "interactable": false,
         "onClick": [{"target": "#UI/Popup", "operation": "OnbuttonClick", "argument": "OK"}]}]}]}
  ]}]})";

TEST(UiSceneFile, WidgetFieldsLoadAsWritten) {
    UiFixture game;
    ASSERT_EQ(game.load(kWidgets), "");

    const Text& clock = game.component<Text>("UI/Clock");
    EXPECT_EQ(clock.text, "01:15");
    EXPECT_EQ(clock.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(clock.fontSize, 40);
    EXPECT_EQ(clock.alignment, TextAlignment::MiddleRight);
    EXPECT_FALSE(clock.raycastTarget);

    const Image& meter = game.component<Image>("UI/Meter");
    EXPECT_EQ(meter.sprite, "ui/meter.png");
    EXPECT_EQ(meter.fillMethod, FillMethod::Radial360);
    EXPECT_EQ(meter.fillOrigin, 2);
    EXPECT_FALSE(meter.fillClockwise);
    EXPECT_FLOAT_EQ(meter.fillAmount(), 1.0f);  // held within 0..1 from the file too

    // The scene asks for 150 with a maxValue of 100, so the slider reads back 100.
    EXPECT_FLOAT_EQ(game.component<Slider>("UI/Speed").value(), 100.0f);
    EXPECT_FALSE(game.component<Button>("UI/Popup/OK").interactable);
}

TEST(UiSceneFile, ABindingWithoutComponentPicksTheFirstThatHasTheOperation) {
    UiFixture game;
    ASSERT_EQ(game.load(kWidgets), "");
    // Both components on Panel offer "Ping" and this binding names neither, so the first listed
    // gets the call: Other counts 1 and the Recorder hears nothing.
    EXPECT_TRUE(game.ui().press("Any"));
    EXPECT_EQ(game.component<Other>("UI/Panel").pings, 1);
    EXPECT_TRUE(game.component<Recorder>("UI/Panel").calls.empty());

    EXPECT_TRUE(game.ui().press("Named"));
    // Still 1, left from the first press: naming "Recorder" in the binding passes over Other
    // although it comes first.
    EXPECT_EQ(game.component<Other>("UI/Panel").pings, 1);
    EXPECT_EQ(game.component<Recorder>("UI/Panel").calls, std::vector<std::string>{"ping"});
}

TEST(UiSceneFile, ACopiedPanelsButtonsCallTheCopy) {
    UiFixture game;
    ASSERT_EQ(game.load(kWidgets), "");
    GameObject& original = game.object("UI/Popup");
    GameObject& copy = game.engine().scene().instantiate(original, original.parent());
    // The button is reached through the copy's own child and not by path, so there is no doubt
    // which of the two popups it belongs to.
    const Button& button = *copy.findChild("OK")->getComponent<Button>();
    ASSERT_EQ(button.onClick.size(), 1u);
    // The target lies inside the copied tree, so it has to move with the copy. If it still pointed
    // at the original's Recorder, pressing OK in the copy would report to the wrong popup.
    EXPECT_EQ(button.onClick[0].target.get(), copy.getComponent<Recorder>());
    EXPECT_EQ(button.onClick[0].operation, "OnbuttonClick");
    EXPECT_EQ(std::get<std::string>(button.onClick[0].argument), "OK");
}

// One button whose field holds `calls`; the panel has a Recorder and an Other.
std::string sceneWithButton(const std::string& field, const std::string& calls) {
    // Both strings are pasted in as they are, so `calls` must be valid JSON by itself; that also
    // lets a case pass an object where a list is expected. Recorder comes before Other here, the
    // reverse of the shared scene.
    return R"({"objects": [{"name": "UI", "children": [
      {"name": "Panel", "components": [{"type": "Recorder"}, {"type": "Other"}]},
      {"name": "Btn", "components": [{"type": "Button", ")" +
           field + R"(": )" + calls + "}]}]}]}";
}

TEST(UiSceneFile, BadBindingsAreRefusedNamingTheField) {
    struct Case {
        const char* field;
        const char* calls;
        const char* expected;
    };
    for (
        const Case& c : {
            // Recorder has three operations and Other has just "Ping". "Select" is therefore
            // missing when a binding names Other, but is found when no component is named, and
            // those cases fail on the argument instead. The 1e39 case is a valid JSON number
            // beyond float's largest value, about 3.4e38.
            Case{"onClick", R"([{"target": "#UI/Nope", "operation": "Ping"}])", "no object at"},
            Case{"onClick", R"([{"target": "#UI/Panel", "operation": "Pong"}])", "\"Pong\""},
            Case{
                "onClick",
                R"([{"target": "#UI/Panel", "component": "Other", "operation": "Select", "argument": 1}])",
                "\"Other\" with the operation \"Select\""},
            Case{"onClick", R"([{"target": "#UI/Panel", "operation": "OnbuttonClick"}])",
                 "needs an \"argument\""},
            Case{"onPointerDown",
                 R"([{"target": "#UI/Panel", "operation": "Ping", "argument": "x"}])",
                 "takes no \"argument\""},
            Case{"onPointerUp", R"([{"target": "#UI/Panel", "opertion": "Ping"}])",
                 "unknown key \"opertion\""},
            Case{"onClick", R"([{"target": "#UI/Panel", "operation": "Select", "argument": true}])",
                 "\"argument\" must be"},
            Case{"onClick", R"([{"target": "#UI/Panel", "operation": "Select", "argument": 1e39}])",
                 "\"argument\" is out of range for float"},
            Case{"onClick", R"([{"operation": "Ping"}])", "missing \"target\""},
            Case{"onClick", R"([{"target": "UI/Panel", "operation": "Ping"}])", "#Path"},
            Case{"onClick", R"({"target": "#UI/Panel", "operation": "Ping"})", "expected a list"},
        }) {
        UiFixture game;
        const std::string error = game.load(sceneWithButton(c.field, c.calls));
        // The field, the reason and the object are searched for separately, so the wording between
        // them may change. An empty error, meaning the bad scene was accepted, fails all three
        // searches.
        EXPECT_NE(error.find(std::string("field \"") + c.field + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("Btn"), std::string::npos) << error;
    }
}

TEST(UiSceneFile, UnknownAlignmentsAndFillMethodsAreRefused) {
    struct Case {
        const char* component;
        const char* field;
    };
    for (const Case& c : {
             // "middle" lacks the side that "middleRight" has, and a number is refused as well, so
             // an alignment cannot be given by index.
             Case{R"({"type": "Text", "alignment": "middle"})", "alignment"},
             Case{R"({"type": "Text", "alignment": 4})", "alignment"},
             Case{R"({"type": "Image", "fillMethod": "radial90"})", "fillMethod"},
         }) {
        UiFixture game;
        const std::string error = game.load(
            std::string(R"({"objects": [{"name": "W", "components": [)") + c.component + "]}]}");
        EXPECT_NE(error.find(std::string("field \"") + c.field + "\""), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace cr
