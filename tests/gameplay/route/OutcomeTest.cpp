/*
 * Checks what ends or interrupts a level: fail triggers, water, the edge of the world and the
 * vehicle's start-point trigger. Each fixture loads a scene with the component under test and some
 * differently named or tagged bodies, then moves a body into contact and reads the effects. Those
 * show up in GlobalVariable, the in-game UI's static members, audio sources, the ad history and
 * the engine's time scale. Several tests run many contacts in one scene, so they undo earlier
 * effects between cases, or a stale value could pass for a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/Startpoint.h"
#include "gameplay/WaterScript.h"
#include "gameplay/route/RouteScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"

namespace cr::route {
namespace {

// The car's starting place in the start-point scene, 40 m below the containers.
constexpr Vec3 kParking{0, -40, 0};

// ---- fail triggers ----

class RouteFailTrigger : public RouteScene {
protected:
    // Places the named probes in a row at x 10, 20, 30 and so on, 40 m below the trigger, so that
    // they touch neither it nor each other until moved.
    void loadFailScene(const std::vector<std::string>& probes) {
        std::string objects = R"({"name": "Ads", "components": [{"type": "AdController"}]}, )" +
                              volume("FailTrigger", {0, 0, 0},
                                     R"({"type": "LevelFailedScript"},
                                        {"type": "AudioSource", "clip": "sounds/carHit.json"})");
        float x = 0;
        for (const auto& name : probes) {
            objects += ", " + probe(name, {x += 10, -40, 0});
        }
        // Comes before load, because loading runs a frame and AdController should find the ads
        // ready in it.
        kit.ads.initialise();
        load(objects);
    }
    AudioSource& failSound() { return *object("FailTrigger").getComponent<AudioSource>(); }
    // Counts whatever is in the ad history apart from banners: a history of 3 with 1 banner gives
    // 2.
    int videoAds() const { return static_cast<int>(kit.ads.history().size()) - banners(); }
    int banners() const { return kit.ads.shownCount(AdKind::Banner); }
};

TEST_F(RouteFailTrigger, GroundCheckpointsAndACompletedRouteNeverFail) {
    struct Case {
        const char* name;
        bool routeComplete;
    };
    // "Truckcp" shows that "cp" need not stand at the start of the name. Car would fail the level,
    // as the next test shows, so in its case the completed route alone prevents that.
    const std::vector<Case> cases = {
        {"Terrain", false}, {"cp3", false}, {"Truckcp", false}, {"Car", true}};
    loadFailScene({"Terrain", "cp3", "Truckcp", "Car"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalVariable::levelComp = c.routeComplete;
        GameObject& mover = object(c.name);
        touch(mover, object("FailTrigger"));
        EXPECT_FALSE(GlobalVariable::levelFailed);
        EXPECT_FALSE(GlobalVariable::isHandBrake);
        EXPECT_FLOAT_EQ(GlobalVariable::camHeight, 0.0f);
        EXPECT_FALSE(failSound().isPlaying());
        EXPECT_EQ(videoAds(), 0);
        moveAway(mover, {0, -60, 0});
    }
}

TEST_F(RouteFailTrigger, AnyOtherContactFailsTheLevelEveryTime) {
    // Names are compared case-sensitively: "CP7" is no checkpoint, "Terrain2" no ground.
    loadFailScene({"Car", "CP7", "Terrain2"});
    // Car comes twice to show that the trigger does not wear out after its first use.
    for (const char* name : {"Car", "CP7", "Terrain2", "Car"}) {
        SCOPED_TRACE(name);
        // Without this and the Stop below, the flags, camera height and sound of the previous
        // contact would satisfy the checks for the next one.
        clearLevelFlags();
        failSound().Stop();
        kit.runSeconds(7);  // the previous video ad has run out
        // Counted after the wait and compared as a difference, so ads shown for earlier contacts
        // don't matter.
        const int adsBefore = videoAds();
        GameObject& mover = object(name);
        touch(mover, object("FailTrigger"));
        EXPECT_TRUE(GlobalVariable::levelFailed);
        EXPECT_TRUE(GlobalVariable::isHandBrake);
        EXPECT_FLOAT_EQ(GlobalVariable::camHeight, 20.0f);
        EXPECT_TRUE(failSound().isPlaying());
        EXPECT_EQ(videoAds(), adsBefore + 1);
        EXPECT_EQ(kit.engine.time().timeScale(), 1.0f);  // the level goes on
        moveAway(mover, {0, -60, 0});
    }
}

// ---- water ----

class RouteWater : public RouteScene {
protected:
    // The four probes differ in name and parking place only, so any difference in the water's
    // reaction comes from the name. WaterEffect starts inactive, which lets effectOn show whether
    // the water switched it on.
    void loadWaterScene() {
        load(
            volume(
                "Water", {0, 0, 0},
                R"({"type": "WaterScript"}, {"type": "AudioSource", "clip": "sounds/start.json"})") +
            R"(, {"name": "CamPoint", "children": [{"name": "Dust"}, {"name": "Rain"},
                                                    {"name": "WaterEffect", "active": false}]}, )" +
            probe("carcoll", {10, -40, 0}) + ", " + probe("collider", {20, -40, 0}) + ", " +
            probe("Coll", {30, -40, 0}) + ", " + probe("Car", {40, -40, 0}));
        // CamPoint exists only once the scene is loaded, so the camera point is still empty during
        // the first frame and is set here.
        GlobalVariable::fellowCam = &object("CamPoint");
    }
    bool effectOn() { return object("CamPoint/WaterEffect").activeSelf(); }
    WaterScript& water() { return *object("Water").getComponent<WaterScript>(); }
    AudioSource& splash() { return *object("Water").getComponent<AudioSource>(); }
};

TEST_F(RouteWater, StartingSetsTheGlobalVolumeToFull) {
    // Set away from full before loading, so that a volume of 1 afterwards must come from the
    // water's start.
    kit.audio.setVolume(0.25f);
    loadWaterScene();
    EXPECT_FLOAT_EQ(kit.audio.volume(), 1.0f);
}

TEST_F(RouteWater, OnlyCollidersNamedCollStartTheEffect) {
    struct Case {
        const char* name;
        bool starts;
    };
    loadWaterScene();
    // The match is for lowercase "coll" anywhere in the name: at the end of "carcoll" and at the
    // start of "collider". "Coll" differs in case and "Car" lacks it.
    for (Case c :
         {Case{"carcoll", true}, Case{"collider", true}, Case{"Coll", false}, Case{"Car", false}}) {
        SCOPED_TRACE(c.name);
        GameObject& mover = object(c.name);
        touch(mover, object("Water"));
        EXPECT_EQ(GlobalVariable::inWater, c.starts);
        EXPECT_EQ(effectOn(), c.starts);
        EXPECT_EQ(water().runOnce, c.starts);
        EXPECT_EQ(splash().isPlaying(), c.starts);
        moveAway(mover, {0, -60, 0});
        EXPECT_FALSE(GlobalVariable::inWater);
        EXPECT_FALSE(effectOn());
        EXPECT_FALSE(water().runOnce);
        // Silences the splash so that the next case can't mistake it for its own.
        splash().Stop();
    }
}

TEST_F(RouteWater, ASecondEntryAddsNothingAndAnyLeavingEndsTheEffect) {
    loadWaterScene();
    touch(object("carcoll"), object("Water"));
    ASSERT_TRUE(effectOn());
    // Stopped by hand while the effect stays on, so a splash started by the second entry would be
    // noticed.
    splash().Stop();

    touch(object("collider"), object("Water"));
    EXPECT_FALSE(splash().isPlaying());  // no second splash
    EXPECT_TRUE(effectOn());

    // A body that never counted leaving still ends it, though the car is still inside.
    touch(object("Car"), object("Water"));
    moveAway(object("Car"), {0, -60, 0});
    EXPECT_FALSE(GlobalVariable::inWater);
    EXPECT_FALSE(effectOn());
    EXPECT_FALSE(water().runOnce);
}

TEST_F(RouteWater, WithoutACameraPointOnlyTheFlagAndSoundChange) {
    loadWaterScene();
    // Undoes what loadWaterScene set. effectOn finds the object by its path, so it still works
    // without the camera point.
    GlobalVariable::fellowCam.reset();
    touch(object("carcoll"), object("Water"));
    EXPECT_TRUE(GlobalVariable::inWater);
    EXPECT_TRUE(splash().isPlaying());
    EXPECT_FALSE(effectOn());
}

// ---- the edge of the world ----

class RouteWorldBounds : public RouteScene {
protected:
    // Wall and Edge are trigger boxes of equal size on either side of the parked car. Only Edge
    // has the WorldBounds tag, so the tag decides the outcome. The component that reacts sits on
    // the car's root, while the tagged collider is on its child.
    void loadBoundsScene() {
        kit.ads.initialise();
        load(R"({"name": "Ads", "components": [{"type": "AdController"}]},
            {"name": "Sound", "components": [{"type": "SoundController", "carEngine": "#Sound/Engine"}],
             "children": [{"name": "Engine", "components": [
                 {"type": "AudioSource", "clip": "sounds/engine.json", "loop": true, "playOnAwake": true}]}]},
            {"name": "UI", "children": [{"name": "FailPanel", "active": false}]},
            {"name": "Car", "position": [0, -40, 0],
             "components": [{"type": "RigidBody", "useGravity": false},
                            {"type": "FAILDPANNEL", "faldpannel": "#UI/FailPanel"}],
             "children": [{"name": "Body", "tag": "Player",
                           "components": [{"type": "BoxCollider", "size": [2, 1, 4]}]}]}, )" +
             volume("Wall", {50, 0, 0}, "") + ", " +
             volume("Edge", {-50, 0, 0}, "", R"(, "tag": "WorldBounds")"));
    }
    bool panelShown() { return object("UI/FailPanel").activeSelf(); }
};

TEST_F(RouteWorldBounds, StopsTheGameWithTheFailPanelInTheSameFrame) {
    loadBoundsScene();
    ASSERT_TRUE(object("Sound/Engine").getComponent<AudioSource>()->enabled());
    // Moves the car directly instead of using touch, which runs four frames at once and would hide
    // the frame in which the panel appears.
    object("Car").transform().setPosition(object("Edge").transform().position());
    int frames = 0;
    // Steps one frame at a time, at most ten. While the panel is hidden the time scale must still
    // be 1; once it shows, the scale must already be 0, so the two changes can't be a frame apart.
    while (!panelShown() && frames++ < 10) {
        kit.frame();
        if (!panelShown()) {
            EXPECT_EQ(kit.engine.time().timeScale(), 1.0f);
        }
    }
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(kit.engine.time().timeScale(), 0.0f);
    EXPECT_TRUE(Ace_IngameUiControl::ismenuactive);
    EXPECT_FALSE(object("Sound/Engine").getComponent<AudioSource>()->enabled());
    // Taking the banners out of the history leaves exactly one ad for the fail panel.
    EXPECT_EQ(kit.ads.history().size() - kit.ads.shownCount(AdKind::Banner), 1u);
}

TEST_F(RouteWorldBounds, OtherVolumesDoNothing) {
    loadBoundsScene();
    touch(object("Car"), object("Wall"));
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(kit.engine.time().timeScale(), 1.0f);
    EXPECT_FALSE(Ace_IngameUiControl::ismenuactive);
}

// ---- the vehicle's start-point trigger ----

// Stands in for the vehicle's recovery: records each request and the chances at that moment.
class ResetRecorder : public Behaviour {
public:
    std::vector<int> chancesAtReset;
    void ResetCarStateToStart() {
        // Reads the chances at the moment of the call, which lets a test prove the order of
        // request and loss. -100 marks that no in-game UI exists and can't be confused with the 5
        // or 4 seen in these tests.
        chancesAtReset.push_back(
            Ace_IngameUiControl::Static ? Ace_IngameUiControl::Static->chancesCount : -100);
    }
    // Registers the method under its name, so it can be called without knowing this type.
    static void describe(Describe<ResetRecorder>& d) {
        d.operation("ResetCarStateToStart", &ResetRecorder::ResetCarStateToStart);
    }
};

class RouteStartpoint : public RouteScene {
protected:
    // Here the trigger travels with the car and the containers are the solid boxes it meets, the
    // reverse of the scenes above. ResetRecorder must be registered before load, which has to
    // create it from its type name. The containers stand 20 m apart, so the car meets one at a
    // time.
    void loadStartScene(bool withRecorder, bool withUi = true) {
        kit.registry.add<ResetRecorder>();
        std::string carComponents = R"({"type": "RigidBody", "useGravity": false})";
        if (withRecorder) {
            carComponents += R"(, {"type": "ResetRecorder"})";
        }
        // The conditional yields a plain character pointer, so it is wrapped in std::string to let
        // + join the pieces.
        load(std::string(
                 withUi ? R"({"name": "UI", "components": [{"type": "Ace_IngameUiControl"}]}, )"
                        : "") +
             R"({"name": "Car", "position": [0, -40, 0], "components": [)" + carComponents + R"(],
              "children": [{"name": "StartPoint", "tag": "StartPoint", "components": [
                  {"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 4]},
                  {"type": "Startpoint"}]}]},
             {"name": "Container", "position": [0, 0, 0],
              "components": [{"type": "BoxCollider", "size": [3, 3, 3]}]},
             {"name": "container", "position": [20, 0, 0],
              "components": [{"type": "BoxCollider", "size": [3, 3, 3]}]},
             {"name": "Container2", "position": [40, 0, 0],
              "components": [{"type": "BoxCollider", "size": [3, 3, 3]}]})");
    }
    ResetRecorder* recorder() { return object("Car").getComponent<ResetRecorder>(); }
    // Follows the UI's static reference, so it may be called only when the scene was loaded with
    // the UI.
    int chances() { return Ace_IngameUiControl::Static->chancesCount; }
};

TEST_F(RouteStartpoint, AContainerSendsTheVehicleBackThenCostsAChance) {
    loadStartScene(true);
    ASSERT_EQ(Startpoint::Static.get(), object("Car/StartPoint").getComponent<Startpoint>());
    ASSERT_EQ(chances(), 5);
    touch(object("Car"), object("Container"));
    EXPECT_EQ(recorder()->chancesAtReset, std::vector<int>{5});  // sent before the loss
    // The recorder saw 5 and the count is now 4, so the request went out before the chance was
    // taken.
    EXPECT_EQ(chances(), 4);
}

TEST_F(RouteStartpoint, OnlyTheNameContainerCounts) {
    loadStartScene(true);
    // One name differs in case and the other by a suffix, so the match must be exact and
    // case-sensitive.
    for (const char* name : {"container", "Container2"}) {
        SCOPED_TRACE(name);
        touch(object("Car"), object(name));
        moveAway(object("Car"), kParking);
    }
    EXPECT_TRUE(recorder()->chancesAtReset.empty());
    EXPECT_EQ(chances(), 5);
}

// The car carries no component with the reset operation, so the request goes unanswered, yet the
// count still drops from 5 to 4.
TEST_F(RouteStartpoint, WithNoOneToAnswerTheChanceIsStillLost) {
    loadStartScene(false);
    touch(object("Car"), object("Container"));
    EXPECT_EQ(chances(), 4);
}

TEST_F(RouteStartpoint, WithoutTheInGameUiOnlyTheRequestGoesOut) {
    loadStartScene(true, false);
    touch(object("Car"), object("Container"));
    // A single entry of -100 shows that the request was sent once and that the missing UI did not
    // stop it.
    EXPECT_EQ(recorder()->chancesAtReset, std::vector<int>{-100});
}

TEST_F(RouteStartpoint, ResetAsksOnlyTheVehicle) {
    loadStartScene(true);
    // Called directly, with no container involved: two calls make two requests and leave all 5
    // chances.
    Startpoint::Static->Reset();
    Startpoint::Static->Reset();
    EXPECT_EQ(recorder()->chancesAtReset.size(), 2u);
    EXPECT_EQ(chances(), 5);  // the button that calls it pays the chance itself
}

}  // namespace
}  // namespace cr::route
