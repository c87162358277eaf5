/*
 * Declares a scene component that links the menu's panels and answers named button operations.
 * describe gives the scene loader the names under which fields are filled in and operations are
 * called, while start and update are the hooks overridden from Behaviour. The two private helpers
 * stay out of that list.
 */
#pragma once
// The main menu panel: its buttons, the menu scene's back key and the advertising-consent
// popup, which stays up until the player has answered once.
#include <string>

#include "ads/AdController.h"
#include "frontend/WebAddresses.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class AdPlatform;

class MainMenu : public Behaviour {
public:
    Handle<GameObject> MainMenuParent;
    Handle<GameObject> CreditsMenuParent;
    Handle<GameObject> StoreMunuParent;
    Handle<GameObject> PlayerSelectionmenuParent;
    Handle<GameObject> levelSelection;
    Handle<GameObject> GDPRPopUp;
    // Filled through FieldCodec<WebAddresses>: the scene gives a content file's name, not the
    // addresses themselves, and a bad file stops the load.
    WebAddresses webAddresses;
    Handle<AdController> ads;
    bool once = false;

    void start() override;
    void update() override;

    void OnButtunClick(std::string ButtonName);
    void okButton();
    void privacyBtnScript();
    void removeOnce();

    // The quoted names must match those used in scene data, odd spellings included. ads and once
    // are not listed, so they are not described as scene fields.
    static void describe(Describe<MainMenu>& d) {
        d.field("MainMenuParent", &MainMenu::MainMenuParent)
            .field("CreditsMenuParent", &MainMenu::CreditsMenuParent)
            .field("StoreMunuParent", &MainMenu::StoreMunuParent)
            .field("PlayerSelectionmenuParent", &MainMenu::PlayerSelectionmenuParent)
            .field("levelSelection", &MainMenu::levelSelection)
            .field("GDPRPopUp", &MainMenu::GDPRPopUp)
            .field("webAddresses", &MainMenu::webAddresses)
            .operation("OnButtunClick", &MainMenu::OnButtunClick)
            .operation("okButton", &MainMenu::okButton)
            .operation("privacyBtnScript", &MainMenu::privacyBtnScript)
            .operation("removeOnce", &MainMenu::removeOnce);
    }

private:
    AdPlatform& platform() const;
    void openUrl(const std::string& url);
};

}  // namespace cr
