#pragma once
// The built-in player of `--autoplay`. Each frame it looks at the screen and the level as a
// player would and answers with touches on the on-screen controls and key presses, nothing
// else: it taps through the splash, the consent popup, the daily reward, Play, the vehicle,
// the level and the control layout, drives each level to its finish along its checkpoints,
// and goes on to the next level until every level of its plan is done (the car-controller
// levels once with each layout). After each level it prints one JSON line of what happened.
// It gives up, with exit code 3, when nothing moves on for two minutes of game time or a level
// will not be finished in five attempts, so an unattended run always ends.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "autopilot/Course.h"
#include "autopilot/DrivePolicy.h"
#include "autopilot/Fingers.h"
#include "autopilot/LevelPlan.h"
#include "autopilot/LevelReading.h"
#include "autopilot/ScreenControls.h"
#include "platform/app/Autoplay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class Engine;
class SceneManager;
class SettingsStore;
class UiService;

class Autopilot : public AutoplaySource {
public:
    struct Services {
        Engine& engine;
        const UiService& ui;
        const SceneManager& scenes;
        const SettingsStore& store;
    };
    using PrintLine = std::function<void(std::string_view)>;

    static constexpr long kNoProgressFrames = 120 * 60;  // two minutes of frames
    static constexpr int kMostAttempts = 5;

    Autopilot(Services services, LevelPlan plan, PrintLine printLine);

    std::vector<InputEvent> poll(long frame) override;
    std::optional<AutoplayEnd> end() const override { return end_; }
    // Its troubles on the road over the whole run, the attempt under way included.
    DriveTally tally() const;

private:
    enum class Screen { Unknown, Splash, Menu, Level, Other };

    void followScene();
    Screen screenNow();
    void act();
    void onSplash();
    void onMenu();
    bool levelSelectionShown() const;
    void onLevel();
    void startAttempt(const LevelState& level);
    void layCourse(Vec3 start);
    void drive(const LevelState& level);
    std::optional<Controls> controlsShown() const;
    DriveSituation situation(const LevelState& level);
    void keepClear(const LevelState& level, DriveSituation& s, Vec3 routeGround);
    void holdFor(const DriveCommand& command, Controls controls);
    void recover();
    void report(const LevelState& level, bool finished);
    void leaveFinishedLevel();

    bool tapControl(std::initializer_list<std::string_view> names);
    void tap(Vec2 at, const std::string& what);
    void hold(const std::map<std::string, Vec2>& wanted);
    void pressKey(int code);
    void progressed() {
        lastProgress_ = frame_;
        tappedSinceProgress_.clear();
    }
    void giveUp(const std::string& why);

    Services services_;
    LevelPlan plan_;
    PrintLine printLine_;
    std::optional<AutoplayEnd> end_;

    std::vector<InputEvent> events_;  // this frame's
    Fingers fingers_;
    long frame_ = 0;
    long waitUntil_ = 0;
    bool tapping_ = false;
    std::optional<int> keyUp_;
    long lastProgress_ = 0;
    std::set<std::string> tappedSinceProgress_;

    int sceneIndex_ = -1;
    Handle<GameObject> screenObject_;  // the level's screen: new for every attempt
    Screen screen_ = Screen::Unknown;

    // The attempt at the level under way.
    Route route_;
    Course course_;
    std::vector<float> gateAlong_;  // where each checkpoint is along the course
    float finishAlong_ = 0;
    DrivePolicy policy_;
    DriveTally pastTally_;  // of the attempts before this one
    std::optional<Controls> controls_;
    std::map<int, int> attempts_;  // by build index
    int coinsAtStart_ = 0;
    bool reported_ = false;
    float bestProgress_ = 0;
    std::size_t bestGate_ = 0;
    std::optional<float> along_;  // where on the course the vehicle was last frame
    Vec3 lastPosition_;
    int recoveryStep_ = 0;  // 0: none; then pause, replay, resume
    long recoveryStepSince_ = 0;
};

}  // namespace cr
