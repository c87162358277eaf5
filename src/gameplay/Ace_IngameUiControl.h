#pragma once
// The level's screen: the clock, chances, level name and coins on the HUD; pause and resume;
// the game-over panel; the finish sequence with best time and coin rewards; and the nitro
// energy the game's own car controller spends. Other components reach it through Static.
#include <functional>
#include <string>

#include "ads/AdController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"
#include "state/LevelHud.h"

namespace cr {

class Ace_IngameUiControl : public LevelHud {
public:
    Handle<GameObject> Resumemenuparent;
    Handle<GameObject> pausemenuparent;
    Handle<GameObject> gameendmenuparent;
    Handle<GameObject> gamefinishmenuparent;
    static inline Handle<Ace_IngameUiControl> Static;
    int ingamescore = 0;
    int chancesCount = 5;
    Handle<Text> Score;
    Handle<Text> chances;
    Handle<Text> level;
    Handle<Text> coin;
    float startGameTime = 0;
    float currentRaceTime = 0;
    float BestRaceTime = 0;
    bool isGemeOver = false;
    static inline bool ismenuactive = false;
    float nitrousEnergy = 0;
    float nitrousReduceCount = 0;
    Handle<GameObject> RetryButton;
    static inline std::function<void()> showAdsOnFinish;
    Handle<AdController> ads;
    bool doOnce = false;

    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

    void OnbuttonClick(std::string buttonname);
    void gameend();
    void GameFinishMenuActive();
    void GameFinish();
    void lateDisplayAd();
    void Time_IngameCount();
    void NuberofChancesDisplay();
    void ScoreDisplay();
    void AutoNitrousUpdate();
    void ReduceNitrousEnergy();
    static std::string setFormate(int time);

    // What the vehicle components see of the screen.
    int chancesLeft() const override { return chancesCount; }
    void loseChance() override { chancesCount -= 1; }
    void countRecovery() override { ingamescore += 1; }
    float nitroEnergy() const override { return nitrousEnergy; }
    void setNitroEnergy(float energy) override { nitrousEnergy = energy; }
    float nitroSpendRate() const override { return nitrousReduceCount; }
    void showGameOver() override { gameend(); }
    void showFinish() override { GameFinishMenuActive(); }

    static void describe(Describe<Ace_IngameUiControl>& d) {
        d.field("Resumemenuparent", &Ace_IngameUiControl::Resumemenuparent)
            .field("pausemenuparent", &Ace_IngameUiControl::pausemenuparent)
            .field("gameendmenuparent", &Ace_IngameUiControl::gameendmenuparent)
            .field("gamefinishmenuparent", &Ace_IngameUiControl::gamefinishmenuparent)
            .field("chancesCount", &Ace_IngameUiControl::chancesCount)
            .field("Score", &Ace_IngameUiControl::Score)
            .field("chances", &Ace_IngameUiControl::chances)
            .field("level", &Ace_IngameUiControl::level)
            .field("coin", &Ace_IngameUiControl::coin)
            .field("isGemeOver", &Ace_IngameUiControl::isGemeOver)
            .field("nitrousEnergy", &Ace_IngameUiControl::nitrousEnergy)
            .field("nitrousReduceCount", &Ace_IngameUiControl::nitrousReduceCount)
            .field("RetryButton", &Ace_IngameUiControl::RetryButton)
            .operation("OnbuttonClick", &Ace_IngameUiControl::OnbuttonClick)
            .operation("gameend", &Ace_IngameUiControl::gameend)
            .operation("GameFinishMenuActive", &Ace_IngameUiControl::GameFinishMenuActive)
            .operation("GameFinish", &Ace_IngameUiControl::GameFinish)
            .operation("lateDisplayAd", &Ace_IngameUiControl::lateDisplayAd)
            .operation("ScoreDisplay", &Ace_IngameUiControl::ScoreDisplay)
            .operation("ReduceNitrousEnergy", &Ace_IngameUiControl::ReduceNitrousEnergy);
    }

private:
    // The game-over, level-finished or world-edge fail panel is up.
    bool endPanelShown() const;
    bool raceTimeFixed_ = false;  // set by GameFinish: the race time stays the finishing time
};

}  // namespace cr
