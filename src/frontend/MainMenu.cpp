/*
 * Opens the menu scene with a consent check, then switches panels in answer to named buttons and
 * the Escape key. The advertising platform is initialised at the start only if a consent answer is
 * on record; otherwise okButton or privacyBtnScript records one and initialises after it. The once
 * flag separates Escape steps, so that one press does not fall through several panels.
 */
#include "frontend/MainMenu.h"

#include "frontend/MainMenuScreens.h"
#include "platform/ads/AdPlatform.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"

namespace cr {

namespace {

// An unset panel counts as hidden, so update passes on to its next case.
bool isShown(const Handle<GameObject>& panel) {
    const GameObject* o = panel.get();
    return o != nullptr && o->activeSelf();
}

}  // namespace

AdPlatform& MainMenu::platform() const {
    return engine().get<AdPlatform>();
}

void MainMenu::start() {
    engine().get<Audio>().setVolume(1.0f);
    ads = scene().findObjectOfType<AdController>();
    AdPlatform& adPlatform = platform();
    if (adPlatform.consentRecorded()) {
        adPlatform.initialise();
        showPanel(GDPRPopUp, false);
    } else {
        showPanel(GDPRPopUp, true);
    }
}

void MainMenu::update() {
    if (!engine().get<Input>().getKey(Key::Escape)) {
        return;
    }
    if (!once) {
        // Innermost panel first: levels go back to player selection, that goes back to the main
        // menu, and with neither shown the app is asked to quit.
        if (isShown(levelSelection)) {
            showPanel(levelSelection, false);
            showPanel(PlayerSelectionmenuParent, true);
            once = true;
        } else if (isShown(PlayerSelectionmenuParent)) {
            showPanel(PlayerSelectionmenuParent, false);
            showPanel(MainMenuParent, true);
            once = true;
        } else {
            engine().get<App>().quit();
        }
    }
    // Rescheduled on every held frame, so a held key steps back every half second.
    cancelInvoke("removeOnce");
    invoke("removeOnce", 0.5f);
}

// Each frame with Escape held cancels and restarts the timer, so this runs half a second after the
// last such frame.
void MainMenu::removeOnce() {
    once = false;
}

void MainMenu::openUrl(const std::string& url) {
    engine().get<App>().openUrl(url);
}

void MainMenu::OnButtunClick(std::string ButtonName) {
    // Names are matched exactly; one not listed here does nothing.
    if (ButtonName == "Play") {
        time().setTimeScale(1);
        playMenuClick();
        showPanel(MainMenuParent, false);
        showPanel(PlayerSelectionmenuParent, true);
        MainMenuScreens::currentScreen = MainMenuScreens::playerSelectionMenu;
        // ads is empty if start found no AdController, and Play then goes on without an advert.
        if (AdController* a = ads.get()) {
            a->showInterstitial();
        }
    } else if (ButtonName == "More") {
        openUrl(webAddresses.developerPage);
        playMenuClick();
    } else if (ButtonName == "Review") {
        openUrl(webAddresses.gamePage);
        playMenuClick();
    } else if (ButtonName == "Credits") {
        playMenuClick();
        showPanel(MainMenuParent, false);
        showPanel(CreditsMenuParent, true);
        MainMenuScreens::currentScreen = MainMenuScreens::CredtsMenu;
    } else if (ButtonName == "Exit") {
        playMenuClick();
        engine().get<App>().quit();
    } else if (ButtonName == "Store") {
        showPanel(StoreMunuParent, true);
        showPanel(MainMenuParent, false);
        playMenuClick();
        MainMenuScreens::currentScreen = MainMenuScreens::StoreMenu;
    }
}

void MainMenu::okButton() {
    AdPlatform& adPlatform = platform();
    adPlatform.recordConsent(true);
    adPlatform.initialise();
    showPanel(GDPRPopUp, false);
}

// Records the answer before initialising, as okButton does, but leaves the consent panel as it is.
void MainMenu::privacyBtnScript() {
    openUrl(webAddresses.privacyPolicy);
    AdPlatform& adPlatform = platform();
    adPlatform.recordConsent(false);
    adPlatform.initialise();
}

}  // namespace cr
