#include "gameplay/Ace_IngameUiControl.h"

#include "frontend/MainMenuScreens.h"
#include "gameplay/FAILDPANNEL.h"
#include "gameplay/RaceClock.h"
#include "gameplay/Startpoint.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "state/SoundController.h"
#include "state/TotalCoins.h"

namespace cr {
namespace {

// An empty handle is skipped, so a scene may leave out panels; setLabel treats labels the same
// way.
void show(const Handle<GameObject>& object, bool visible) {
    if (GameObject* o = object.get()) {
        o->setActive(visible);
    }
}

void setLabel(const Handle<Text>& label, std::string text) {
    if (Text* t = label.get()) {
        t->text = std::move(text);
    }
}

// Null when there is no sound controller, so each caller tests the result.
SoundController* sound() {
    return SoundController::Static.get();
}

void playClick() {
    if (SoundController* s = sound()) {
        s->PlayClickSound();
    }
}

}  // namespace

void Ace_IngameUiControl::start() {
    ads = scene().findObjectOfType<AdController>();
    Static = this;
    current = this;
    startGameTime = static_cast<float>(time().levelTime());
    time().setTimeScale(1);
    ismenuactive = false;
}

void Ace_IngameUiControl::onDestroy() {
    // A finish held by this level never outlives it.
    engine().get<SettingsStore>().releaseCommits();
}

void Ace_IngameUiControl::lateUpdate() {
    Time_IngameCount();
    NuberofChancesDisplay();

    if (engine().get<Input>().getKeyDown(Key::Escape)) {
        // The back key pauses quietly: no click, no ad, and the nitro keeps refilling.
        if (isGemeOver) {
            engine().get<SceneManager>().loadSceneAsync("MainMenu");
        } else if (endPanelShown()) {
            // Only the panel's own buttons go on from here; a pause or resume would run the
            // game behind it.
        } else if (time().timeScale() == 1) {
            time().setTimeScale(0);
            show(pausemenuparent, false);
            show(Resumemenuparent, true);
        } else if (time().timeScale() == 0) {
            // The same state as the resume button leaves, whichever way the pause came.
            time().setTimeScale(1);
            ismenuactive = false;
            show(pausemenuparent, true);
            show(Resumemenuparent, false);
            if (SoundController* s = sound()) {
                s->resetListner();
            }
        }
    }

    if (!ismenuactive) {
        AutoNitrousUpdate();
    }
}

bool Ace_IngameUiControl::endPanelShown() const {
    const auto up = [](const Handle<GameObject>& panel) {
        const GameObject* object = panel.get();
        // Asks for visibility in the hierarchy: a panel that is switched on under a hidden parent
        // does not count as up.
        return object != nullptr && object->activeInHierarchy();
    };
    if (up(gameendmenuparent) || up(gamefinishmenuparent)) {
        return true;
    }
    // The world-edge panel belongs to the vehicles, whichever of them is driven.
    for (const FAILDPANNEL* fail : scene().findObjectsOfType<FAILDPANNEL>(true)) {
        if (up(fail->faldpannel)) {
            return true;
        }
    }
    return false;
}

void Ace_IngameUiControl::Time_IngameCount() {
    const double elapsed = time().levelTime() - startGameTime;
    const ClockReading clock = readClock(elapsed);
    setLabel(Score, setFormate(clock.minutes) + ":" + setFormate(clock.seconds));
    // After the finish the label goes on following the clock, but this write must stop, or it
    // would replace the finishing time on the next frame.
    if (!raceTimeFixed_) {
        currentRaceTime = static_cast<float>(elapsed);
    }
}

void Ace_IngameUiControl::NuberofChancesDisplay() {
    setLabel(chances, std::to_string(chancesCount));
    setLabel(level, scene().name());
    setLabel(coin, std::to_string(GlobalVariable::totCoin));
}

void Ace_IngameUiControl::ScoreDisplay() {
    setLabel(Score, std::to_string(ingamescore));
}

// Fills by nitrousReduceCount / 2000 per second of frame time: a value of 200 gives 0.1 a second,
// so ten seconds from empty to full. A step may pass 1 slightly; the next call brings it back to
// 1.
void Ace_IngameUiControl::AutoNitrousUpdate() {
    if (nitrousEnergy < 1) {
        nitrousEnergy += (nitrousReduceCount / 2000.0f) * time().frameSeconds();
    } else {
        nitrousEnergy = 1;
    }
}

// Drains by nitrousReduceCount / 300, more than six times the refill rate: 200 costs about 0.67 a
// second. The refill still runs in lateUpdate, so with one call a frame the net loss is about
// 0.57. The test comes before the step, so the last step can end a little below 0.
void Ace_IngameUiControl::ReduceNitrousEnergy() {
    if (nitrousEnergy > 0) {
        nitrousEnergy += (nitrousReduceCount / -300.0f) * time().frameSeconds();
    }
}

std::string Ace_IngameUiControl::setFormate(int time) {
    return twoDigits(time);
}

// Names are matched exactly, and an unknown one does nothing.
void Ace_IngameUiControl::OnbuttonClick(std::string buttonname) {
    SceneManager& scenes = engine().get<SceneManager>();
    if (buttonname == "Pause") {
        // Unlike the back key, this pause also stops the nitro refill, mutes the sounds and asks
        // for a video ad.
        ismenuactive = true;
        time().setTimeScale(0);
        show(pausemenuparent, false);
        show(Resumemenuparent, true);
        playClick();
        if (SoundController* s = sound()) {
            s->muteSounds();
        }
        if (AdController* a = ads.get()) {
            a->showVideoAd();
        }
    } else if (buttonname == "Resume") {
        time().setTimeScale(1);
        ismenuactive = false;
        show(Resumemenuparent, false);
        show(pausemenuparent, true);
        playClick();
        if (SoundController* s = sound()) {
            s->resetListner();
        }
    } else if (buttonname == "PlayAgain") {
        // Pausing leaves the time scale at 0, so it goes back to 1 before the scene is loaded
        // again; Home does the same.
        time().setTimeScale(1);
        scenes.loadScene(scene().name());
        playClick();
        ismenuactive = false;
    } else if (buttonname == "Home") {
        playClick();
        time().setTimeScale(1);
        scenes.loadScene("MainMenu");
        if (AdController* a = ads.get()) {
            a->showInterstitial();
        }
    } else if (buttonname == "NextLevel") {
        // After the last level the player picks again from the levels, never lands in a
        // scene that is not a level.
        const BuildEntry* next = scenes.buildList().byIndex(scene().buildIndex() + 1);
        // From build index 7, entry 8 is loaded if it exists and is flagged as a level; otherwise
        // the main menu opens.
        if (next != nullptr && next->level) {
            scenes.loadScene(next->index);
        } else {
            // Set before the load, because this component goes away with its scene.
            MainMenuScreens::screenOnReturn = MainMenuScreens::LevelSelectionMenu;
            scenes.loadScene("MainMenu");
        }
        show(Resumemenuparent, false);
        playClick();
        ismenuactive = false;
    } else if (buttonname == "Replay") {
        // With no chance left the button is dead: not even the click.
        if (chancesCount < 1) {
            return;
        }
        // From the default 5, the fifth replay takes the count to 0, still resets to the start
        // point and then hides the button.
        chancesCount -= 1;
        if (Startpoint* start = Startpoint::Static.get()) {
            start->Reset();
        }
        playClick();
        if (chancesCount <= 0) {
            show(RetryButton, false);
        }
    } else if (buttonname == "comingsoon") {
        scenes.loadSceneAsync("UpGradeLevel");
        playClick();
    }
}

void Ace_IngameUiControl::gameend() {
    // No guard of its own: the callers raise it once per level.
    show(gameendmenuparent, true);
    show(pausemenuparent, false);
    if (SoundController* s = sound()) {
        s->muteSounds();
    }
    // Stops the refill behind the panel; the time scale is left alone.
    ismenuactive = true;
    if (AdController* a = ads.get()) {
        a->showVideoAd();
    }
    invoke("lateDisplayAd", 1.0f);
}

void Ace_IngameUiControl::GameFinishMenuActive() {
    if (doOnce) {
        return;
    }
    doOnce = true;
    // Reached without the finish line too (the car level's controller): the finish's writes
    // are held until the finished panel has paid, as FinishLineScript holds them.
    engine().get<SettingsStore>().holdCommits();
    if (SoundController* s = sound()) {
        s->playSoundFromName("claps");
    }
    invoke("GameFinish", 0.3f);
}

void Ace_IngameUiControl::GameFinish() {
    SettingsStore& store = engine().get<SettingsStore>();
    const std::string& sceneName = scene().name();
    const SettingKey<float> best = keys::bestTime(sceneName);

    // Measured afresh, since the value from the last lateUpdate may be a frame old; the flag below
    // then keeps it.
    currentRaceTime = static_cast<float>(time().levelTime() - startGameTime);
    raceTimeFixed_ = true;  // the finished panel and the run's summary read the finishing time
    // A stored 0 stands for no best time yet. With 62.5 stored, finishing in 60 writes 60 and
    // earns 100 + 10 coins, while finishing in 65 earns the 10 alone.
    const float stored = readSetting(store, best);
    // Equal to the best is not a new best.
    if (stored == 0 || stored > currentRaceTime) {
        writeSetting(store, best, currentRaceTime);
        addToWallet(store, 100);
    }
    // Read after the write above, so a new best is already included.
    BestRaceTime = readSetting(store, best);
    addToWallet(store, 10);

    show(gamefinishmenuparent, true);
    show(pausemenuparent, false);
    // Kept per scene name, like the best time, so renaming a level scene loses both records.
    writeSetting(store, keys::levelFinished(sceneName), 1);

    if (SoundController* s = sound()) {
        s->muteSounds();
    }
    ismenuactive = true;
    invoke("lateDisplayAd", 1.0f);
}

void Ace_IngameUiControl::lateDisplayAd() {
    // Calling an empty std::function throws, so a run with no handler set must skip the call. The
    // handler is static and carries over from level to level.
    if (showAdsOnFinish) {
        showAdsOnFinish();
    }
}

}  // namespace cr
