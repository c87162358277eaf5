// Broken scene files: no scene comes back, and the message says where (file, object path and
// field) and what is wrong.
#include <string>
#include <vector>

#include "SceneTestKit.h"

namespace cr::scenetest {
namespace {

// Feeds faulty scene texts to the loader and checks that each comes back as a null scene with an
// error that says where the fault is. Small helpers build the JSON around a fault, a table pairs
// each text with the pieces its message must contain, and one fixture method loads a row and looks
// for those pieces. Further tests cover which of several faults is named, what a failed load
// leaves untouched, and the limits on what a small file may expand to. The rows lean on prefab and
// layer files in the fixture's content folder, so a change there can change a message expected
// here.
struct BrokenScene {
    const char* name;
    // The whole text of the scene file, handed to the loader as it stands.
    std::string text;
    // Each piece is searched for on its own, so their order in the message is not checked. A row
    // that needs the order fixed puts the whole stretch into one fragment, as the odd_key.json
    // rows do.
    std::vector<std::string> fragments;
};

// Puts the text between the brackets of "objects" unchanged. A caller may therefore pass several
// objects, as long as it writes the commas between them.
std::string objectList(const std::string& object) {
    return R"({"objects": [)" + object + "]}";
}

// A car with a wheel that carries `component`; the car itself has a Gauge and nothing else.
std::string wheelWith(const std::string& component) {
    // The fault lands one level down, so rows built with this can expect the path "Car/Wheel" and
    // catch a message that gives only the object's own name.
    return objectList(R"({"name": "Car", "components": [{"type": "Gauge"}], "children": [
        {"name": "Wheel", "components": [)" +
                      component + "]}]}");
}

// An object with a child with a child... `levels` deep: walked recursively, it would use up
// the stack.
std::string deeplyNested(int levels) {
    // Opens all the levels and then closes them, using loops so that making the text needs no deep
    // stack either. For 2 levels the object is {"name": "N", "children": [{"name": "N",
    // "children": []}]}. The table asks for 100000 levels and expects an ordinary error message
    // back.
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += R"({"name": "N", "children": [)";
    }
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    return objectList(text);
}

// The table of single faults. Where a prefab file is at fault, the message names that file but
// gives the object's path in the scene, as with "Shelf" in prefabs/odd_key.json. An override path
// loses the steps already followed: "Head/Wick" on Post is reported at object "Post/Head" as
// override "Wick", because Head is itself a prefab instance.
const std::vector<BrokenScene>& brokenScenes() {
    static const std::vector<BrokenScene> cases = {
        {"unparsable JSON",
         "{\n  \"objects\": [\n    { \"name\": \"A\" }\n    { \"name\": \"B\" }\n  ]\n}",
         {"table.json: ", "line 4, column 5", "not valid JSON"}},
        {"unknown top-level key",
         R"({"objects": [], "lights": []})",
         {"table.json", "unknown top-level key \"lights\""}},
        {"objects not a list", R"({"objects": {}})", {"table.json", "\"objects\" must be a list"}},
        // Notes have one key; any other is more likely a slip than a note.
        {"a note under another top-level key",
         R"({"_about": "a note", "objects": []})",
         {"table.json", "unknown top-level key \"_about\""}},
        {"a note under another object key",
         objectList(R"({"name": "Car", "children": [{"name": "Wheel", "_why": "a note"}]})"),
         {"table.json", "object \"Car/Wheel\"", "unknown key \"_why\""}},
        {"a note under another component key",
         wheelWith(R"({"type": "Gauge", "_note": "a note"})"),
         {"table.json", "object \"Car/Wheel\"", "component \"Gauge\"", "field \"_note\"",
          "unknown field"}},
        {"object without a name",
         objectList(R"({"name": "Car", "children": [{"tag": "Wheel"}]})"),
         {"table.json", "object under \"Car\"", "needs a \"name\""}},
        {"unknown object key",
         objectList(R"({"name": "Car", "children": [{"name": "Wheel", "positon": [0, 0, 0]}]})"),
         {"table.json", "object \"Car/Wheel\"", "unknown key \"positon\""}},
        {"object key of the wrong type",
         objectList(R"({"name": "Car", "position": [1, 2]})"),
         {"table.json", "object \"Car\"", "\"position\"", "expected [x, y, z]"}},
        {"unknown layer name",
         objectList(R"({"name": "Car", "children": [{"name": "Trigger", "layer": "Pickups"}]})"),
         {"table.json", "object \"Car/Trigger\"", "\"layer\"", "unknown layer \"Pickups\"",
          "physics/layers.json"}},
        {"layer not a name",
         objectList(R"({"name": "Car", "layer": 2})"),
         {"table.json", "object \"Car\"", "\"layer\"", "a layer name"}},
        {"active not a bool",
         objectList(R"({"name": "Car", "active": "no"})"),
         {"object \"Car\"", "\"active\"", "expected true or false"}},
        {"unknown component",
         wheelWith(R"({"type": "Turbo"})"),
         {"table.json", "object \"Car/Wheel\"", "unknown component \"Turbo\""}},
        {"component without a type",
         wheelWith(R"({"count": 1})"),
         {"object \"Car/Wheel\"", "needs a \"type\""}},
        {"unknown field",
         wheelWith(R"({"type": "Gauge", "colour": "#FFFFFF"})"),
         {"table.json", "object \"Car/Wheel\"", "component \"Gauge\"", "field \"colour\"",
          "unknown field",
          "known: lit, count, level, label, offset, turn, tint, gear, steps, target, beacon, "
          "route"}},
        {"field on a component without fields",
         wheelWith(R"({"type": "Plain", "speed": 1})"),
         {"field \"speed\"", "this component has no fields"}},
        {"int given a text",
         wheelWith(R"({"type": "Gauge", "count": "ten"})"),
         {"table.json", "object \"Car/Wheel\"", "field \"count\" (int)",
          "expected a whole number"}},
        {"int given a fraction",
         wheelWith(R"({"type": "Gauge", "count": 1.5})"),
         {"field \"count\" (int)", "expected a whole number"}},
        {"int above its range",
         wheelWith(R"({"type": "Gauge", "count": 2147483648})"),
         {"field \"count\" (int)", "out of range"}},
        {"int below its range",
         wheelWith(R"({"type": "Gauge", "count": -2147483649})"),
         {"field \"count\" (int)", "out of range"}},
        {"bool given 1",
         wheelWith(R"({"type": "Gauge", "lit": 1})"),
         {"field \"lit\" (bool)", "expected true or false"}},
        {"float given a text",
         wheelWith(R"({"type": "Gauge", "level": "full"})"),
         {"field \"level\" (float)", "expected a number"}},
        {"float beyond a float's range",
         wheelWith(R"({"type": "Gauge", "level": 3.5e38})"),
         {"table.json", "object \"Car/Wheel\"", "field \"level\" (float)",
          "number out of range for float"}},
        {"vector with a number beyond a float's range",
         wheelWith(R"({"type": "Gauge", "offset": [0, -1e39, 0]})"),
         {"field \"offset\" (vector3)", "number out of range for float"}},
        {"position beyond a float's range",
         objectList(R"({"name": "Car", "position": [1e39, 0.3, 0]})"),
         {"table.json", "object \"Car\"", "key \"position\"", "number out of range for float"}},
        {"text given a number",
         wheelWith(R"({"type": "Gauge", "label": 5})"),
         {"field \"label\" (text)", "expected a text"}},
        {"vector of the wrong length",
         wheelWith(R"({"type": "Gauge", "offset": [1, 2, 3, 4]})"),
         {"field \"offset\" (vector3)", "expected [x, y, z]"}},
        {"rotation of the wrong length",
         wheelWith(R"({"type": "Gauge", "turn": [90, 0]})"),
         {"field \"turn\" (rotation)", "Euler angles"}},
        {"colour with a bad digit",
         wheelWith(R"({"type": "Gauge", "tint": "#GG0000"})"),
         {"field \"tint\" (colour)", "bad hex digit"}},
        {"enumeration given a text",
         wheelWith(R"({"type": "Gauge", "gear": "First"})"),
         {"field \"gear\"", "expected a whole number"}},
        {"bad item in a list",
         wheelWith(R"({"type": "Gauge", "steps": [1, "two"]})"),
         {"field \"steps\" (list of int)", "item 1", "expected a whole number"}},
        {"dangling reference",
         wheelWith(R"({"type": "Gauge", "target": "#Car/Tyre"})"),
         {"table.json", "object \"Car/Wheel\"", "field \"target\"", "no object at \"#Car/Tyre\""}},
        {"reference without #",
         wheelWith(R"({"type": "Gauge", "target": "Car"})"),
         {"field \"target\"", "must look like \"#Path/To/Object\"", "\"Car\""}},
        {"reference given a number",
         wheelWith(R"({"type": "Gauge", "target": 5})"),
         {"field \"target\"", "expected a reference"}},
        {"component reference to an object without that component",
         wheelWith(R"({"type": "Gauge", "beacon": "#Car"})"),
         {"object \"Car/Wheel\"", "field \"beacon\"", "\"#Car\" has no Beacon"}},
        {"dangling reference in a list",
         wheelWith(R"({"type": "Gauge", "route": ["#Car", "#Ghost"]})"),
         {"field \"route\"", "item 1", "no object at \"#Ghost\""}},
        {"enabled not a bool",
         wheelWith(R"({"type": "Gauge", "enabled": "yes"})"),
         {"object \"Car/Wheel\"", "component \"Gauge\"", "field \"enabled\"",
          "expected true or false"}},
        {"overrides on a plain object",
         objectList(R"({"name": "Car", "overrides": {}})"),
         {"object \"Car\"", "\"overrides\" only applies to a prefab instance"}},
        {"missing prefab file",
         objectList(R"({"name": "Lamp", "prefab": "prefabs/nothing.json"})"),
         {"table.json", "object \"Lamp\"", "cannot open prefab file \"prefabs/nothing.json\""}},
        {"unparsable prefab file",
         objectList(R"({"prefab": "prefabs/garbled.json"})"),
         {"prefabs/garbled.json", "line 3, column 33", "not valid JSON"}},
        {"unknown key on a prefab instance",
         objectList(R"({"name": "Lamp", "prefab": "prefabs/lamp.json", "positon": [1, 2, 3]})"),
         {"table.json", "object \"Lamp\"", "unknown key \"positon\""}},
        {"override of a missing child",
         objectList(R"({"name": "Lamp", "prefab": "prefabs/lamp.json",
                       "overrides": {"Wick": {"active": false}}})"),
         {"table.json", "object \"Lamp\"", "prefabs/lamp.json", "override \"Wick\"",
          "no such child"}},
        {"override of a missing child in a nested prefab",
         objectList(R"({"name": "Post", "prefab": "prefabs/post.json",
                       "overrides": {"Head/Wick": {"active": false}}})"),
         {"prefabs/post.json", "object \"Post/Head\"", "override \"Wick\"", "no such child"}},
        {"override of a missing component",
         objectList(R"({"name": "Lamp", "prefab": "prefabs/lamp.json",
                       "overrides": {"Bulb": {"Beacon": {"channel": 1}}}})"),
         {"table.json", "object \"Lamp\"", "override \"Bulb\"", "no component \"Beacon\""}},
        {"override with a bad field value",
         objectList(R"({"name": "Track", "children": [{"name": "Start",
                       "components": [{"type": "Beacon"}]}]},
                      {"name": "Lamp", "prefab": "prefabs/lamp.json",
                       "overrides": {"Bulb": {"Gauge": {"count": "lots"}}}})"),
         {"object \"Lamp/Bulb\"", "component \"Gauge\"", "field \"count\"",
          "expected a whole number"}},
        // Built from the loaded prefab as it stands, or from a copy with the instance's parts.
        {"unknown key in a prefab file",
         objectList(R"({"name": "Shelf", "prefab": "prefabs/odd_key.json"})"),
         {"prefabs/odd_key.json: object \"Shelf\": unknown key \"colour\""}},
        {"unknown key in a prefab file, instance with parts",
         objectList(R"({"name": "Shelf", "prefab": "prefabs/odd_key.json", "children": []})"),
         {"prefabs/odd_key.json: object \"Shelf\": unknown key \"colour\""}},
        {"an instance's prefab key in a prefab file",
         objectList(R"({"name": "Shelf", "prefab": "prefabs/instance_prefab_key.json"})"),
         {"prefabs/instance_prefab_key.json: object \"Shelf\": unknown key \"prefab\""}},
        {"an instance's overrides in a prefab file",
         objectList(R"({"prefab": "prefabs/instance_overrides_key.json"})"),
         {"prefabs/instance_overrides_key.json: object \"Odd\": unknown key \"overrides\""}},
        {"prefab children not a list",
         objectList(R"({"prefab": "prefabs/odd_parts.json"})"),
         {"prefabs/odd_parts.json", "\"Odd\"", "\"children\" must be a list"}},
        {"prefab children not a list, instance with overrides",
         objectList(R"({"prefab": "prefabs/odd_parts.json", "overrides": {}})"),
         {"prefabs/odd_parts.json", "\"Odd\"", "\"children\" must be a list"}},
        {"prefab that includes itself",
         objectList(R"({"prefab": "prefabs/loop.json"})"),
         {"prefabs/loop.json", "prefabs nest too deep"}},
        {"prefab outside the content folder",
         objectList(R"({"name": "Lamp", "prefab": "../scene_content/prefabs/lamp.json"})"),
         {"table.json", "object \"Lamp\"", "\"..\" in path"}},
        {"prefab by absolute path",
         objectList(R"({"name": "Lamp", "prefab": "/etc/hostname"})"),
         {"table.json", "object \"Lamp\"", "absolute path"}},
        {"prefab that is a folder",
         objectList(R"({"name": "Lamp", "prefab": "prefabs"})"),
         {"table.json", "object \"Lamp\"", "not a regular file"}},
        {"prefab of several objects below another object",
         objectList(R"({"name": "Holder", "children": [{"prefab": "prefabs/frame.json"}]})"),
         {"table.json", "object under \"Holder\"", "\"prefabs/frame.json\" holds several objects",
          "top-level"}},
        {"prefab of several objects given a name",
         objectList(R"({"name": "Frame", "prefab": "prefabs/frame.json"})"),
         {"table.json", "prefabs/frame.json", "takes only \"overrides\", not \"name\""}},
        {"prefab of several objects given children",
         objectList(R"({"prefab": "prefabs/frame.json", "children": []})"),
         {"table.json", "prefabs/frame.json", "not \"children\""}},
        {"override of an object a prefab of several objects lacks",
         objectList(R"({"prefab": "prefabs/frame.json", "overrides": {"Hud/Clock": {}}})"),
         {"table.json", "prefabs/frame.json", "override \"Hud/Clock\"", "no such object"}},
        {"override of the root a prefab of several objects lacks",
         objectList(R"({"prefab": "prefabs/frame.json", "overrides": {"": {"active": false}}})"),
         {"prefabs/frame.json", "override \"\"", "no such object"}},
        {"override of a missing child of an object of several",
         objectList(R"({"prefab": "prefabs/frame.json", "overrides": {"Panel/Knob": {}}})"),
         {"prefabs/frame.json", "in \"Panel\"", "override \"Knob\"", "no such child"}},
        {"override of a missing component of an object of several",
         objectList(R"({"prefab": "prefabs/frame.json",
                       "overrides": {"Dash": {"Gauge": {"count": 1}}}})"),
         {"prefabs/frame.json", "in \"Dash\"", "no component \"Gauge\""}},
        {"override with a bad value in an instance among several",
         objectList(R"({"name": "Track", "children": [{"name": "Start",
                       "components": [{"type": "Beacon"}]}]},
                      {"prefab": "prefabs/frame.json",
                       "overrides": {"Lamp/Bulb": {"Gauge": {"count": "lots"}}}})"),
         {"prefabs/lamp.json", "object \"Lamp/Bulb\"", "field \"count\"",
          "expected a whole number"}},
        {"prefab of several objects that includes itself",
         objectList(R"({"prefab": "prefabs/frame_loop.json"})"),
         {"prefabs/frame_loop.json", "prefabs nest too deep"}},
        {"objects nested too deep", deeplyNested(100000), {"table.json", "nested deeper than"}},
    };
    // Handing out a reference is sound because the static table outlives the function.
    return cases;
}

// Adds one helper to SceneFixture, shared by the table and by the tests that make their own rows.
class SceneErrorTest : public SceneFixture {
protected:
    // Refused, with every fragment in its message.
    void expectRefused(const BrokenScene& broken) {
        // Puts the row's name into any failure reported below. All rows run inside one test, so
        // without it a failure would not say which text was loaded.
        SCOPED_TRACE(broken.name);
        SceneLoadResult result = loadText(broken.text);
        EXPECT_EQ(result.scene, nullptr);
        // These are EXPECT checks, so a row reports all its missing fragments at once, each with
        // the full message, and the loop over the rows carries on.
        for (const std::string& fragment : broken.fragments) {
            EXPECT_NE(result.error.find(fragment), std::string::npos)
                << "missing \"" << fragment << "\" in: " << result.error;
        }
    }
};

TEST_F(SceneErrorTest, EveryBrokenFileIsRefusedWithAMessageSayingWhere) {
    // Each row loads with the same engine and loader, so this also relies on a refused file not
    // spoiling the loads that follow it.
    for (const BrokenScene& broken : brokenScenes()) {
        expectRefused(broken);
    }
}

// With several faults the message names the first in the order a file is checked (syntax,
// top level, objects, then fields in component order), wherever in the file each one sits.
TEST_F(SceneErrorTest, OfSeveralFaultsTheFirstInCheckingOrderIsNamed) {
    // A fault in an object's own keys, which can be found without looking at any component.
    const std::string badKey = R"({"name": "Car", "positon": [0, 0, 0]})";
    // A fault in a field's value. The object's keys are in order, so it comes to light only once
    // fields are read.
    const std::string badField = R"({"name": "Dash", "components": [{"type": "Gauge", "lit": 1}]})";
    // The value has the right form for a reference, but it points at nothing in the scene.
    const std::string badReference =
        R"({"name": "Sign", "components": [{"type": "Gauge", "target": "#Nowhere"}]})";
    // Rows one and two put the broken object first and still expect the later fault. In row one,
    // the opening takes 13 characters, the object 37 and the bracket 1, so column 52 is just past
    // the end, where the closing brace is missing. In row three Dash comes first, yet Car is
    // named, because the keys of all objects are checked before any field. In row four both faults
    // belong to the field step, so the order in the file decides and Sign is named, even though
    // its fault is a reference.
    const std::vector<BrokenScene> cases = {
        {"a syntax fault after a broken object",
         R"({"objects": [)" + badKey + "]",
         {"table.json: line 1, column 52: not valid JSON"}},
        {"an unknown top-level key after a broken object",
         R"({"objects": [)" + badKey + R"(], "lights": []})",
         {"table.json: unknown top-level key \"lights\""}},
        {"a broken object after a broken field",
         objectList(badField + ", " + badKey),
         {"table.json: object \"Car\": unknown key \"positon\""}},
        {"a broken field after a broken reference",
         objectList(badReference + ", " + badField),
         {"table.json: object \"Sign\": component \"Gauge\": field \"target\"",
          "no object at \"#Nowhere\""}},
    };
    // A single fragment runs from the file name to the fault in most of these rows, so naming the
    // other fault would not pass.
    for (const BrokenScene& broken : cases) {
        expectRefused(broken);
    }
}

// A number above 2^63 arrives unsigned; read as signed it would wrap round to -1.
TEST_F(SceneErrorTest, AnIntFarAboveItsRangeIsRefused) {
    // The number is 2^64 - 1. The wrapped value, -1, fits an int, so a range check made after the
    // conversion would let it through and the scene would load.
    SceneLoadResult result =
        loadText(wheelWith(R"({"type": "Gauge", "count": 18446744073709551615})"));
    EXPECT_EQ(result.scene, nullptr);
    EXPECT_NE(result.error.find("out of range"), std::string::npos) << result.error;
}

// The Counter is sound and stands before the broken Gauge. If components were set going as they
// are read, it would already have been created when the fault is met.
TEST_F(SceneErrorTest, AFailedLoadRunsNoComponentAndLeavesTheEngineAlone) {
    // Keeps the address of the current scene, to show afterwards that the failed load did not put
    // another in its place.
    Scene& before = engine_.scene();
    SceneLoadResult result = loadText(objectList(
        R"({"name": "Car", "components": [{"type": "Counter"}, {"type": "Gauge", "lit": 1}]})"));
    EXPECT_EQ(result.scene, nullptr);
    // Gives the engine one frame, so that a component left waiting to start would have its chance
    // and show up in the count below.
    frame();
    EXPECT_EQ(Counter::created, 0);
    // Compares addresses and not contents: it has to be the same scene object, not an equal one.
    EXPECT_EQ(&engine_.scene(), &before);
}

// Ten instances of a prefab of ten instances of the next, and so on: a few kilobytes that
// would build millions of objects. Both limits stop the load early and name the file.
TEST_F(SceneErrorTest, WhatAFileExpandsToIsBounded) {
    // 3000 instances stay far below the limit of 50000 instances, so this text can only run into
    // the limit on objects. To pass 250000 objects, each instance has to bring more than 83.
    std::string wide;
    for (int i = 0; i < 3000; ++i) {
        // The comma goes before each instance but the first. One left at the end would make the
        // text bad JSON, and it would be refused for that instead.
        wide += std::string(i == 0 ? "" : ", ") + R"({"prefab": "prefabs/wide_100.json"})";
    }
    // With ten instances per file, the levels hold 1, 10, 100, 1000 and 10000 instances, 11111
    // together, and the next level of 100000 goes over the limit of 50000. The fragment stops at
    // "prefabs/bomb_" and so leaves open which file of the chain is being read when that happens.
    const std::vector<BrokenScene> cases = {
        {"nested instances",
         objectList(R"({"prefab": "prefabs/bomb_0.json"})"),
         {"prefabs/bomb_", "more than 50000 prefab instances"}},
        {"instances of many objects",
         R"({"objects": [)" + wide + "]}",
         {"prefabs/wide_100.json", "more than 250000 objects"}},
    };
    // The rows go through the same check as the table, so being stopped at a limit must also leave
    // a null scene and an error text, just as any other fault does.
    for (const BrokenScene& broken : cases) {
        expectRefused(broken);
    }
}

// A file that cannot be found is reported in the result like a fault in its content, so a caller
// has one place to look and no exception to catch.
TEST_F(SceneErrorTest, AMissingSceneFileIsNamed) {
    // This goes through loadFile, as the path itself is what is tested. The other tests here pass
    // their text straight in and never open a scene file.
    SceneLoadResult result = loader_.loadFile(engine_, "scenes/nowhere.json", "Nowhere", 0);
    EXPECT_EQ(result.scene, nullptr);
    // Asks only for the path in the message and leaves the rest of the wording open.
    EXPECT_NE(result.error.find("scenes/nowhere.json"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace cr::scenetest
