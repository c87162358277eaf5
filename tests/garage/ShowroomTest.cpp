// The shipped car showroom driven by the pointer over its button models and by keys: pressed
// and normal looks, release acting on what lies under the pointer, wrap-around browsing, the
// coin purchase with its two outcomes, the hand-overs and the developer keys.
#include <gtest/gtest.h>

#include "garage/GarageScene.h"
#include "garage/carSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "state/TotalCoins.h"

namespace cr::garagetest {
namespace {

// Drives the shipped showroom scene the way a player does and checks what it shows and stores. Its
// browse, buy and play buttons are models in the world, so a click is aimed by projecting the
// model through the camera, while the dialogs are canvas widgets reached with tap(). The chosen
// car lives in the static carSelection::carIndex, and coins and ownership live in the settings
// store. Each test opens the scene with a known balance, then follows index, text lines, button
// visibility and store together.
constexpr const char* kNormal = "textures/showroom_button.png";
constexpr const char* kPressed = "textures/showroom_button_pressed.png";

class ShowroomTest : public GarageScene {
protected:
    // The index is static and outlives the scene, so it is reset on both sides of a test: the
    // tests here expect to start at car 0, and later ones must not inherit a choice.
    ShowroomTest() { carSelection::carIndex = 0; }
    ~ShowroomTest() override { carSelection::carIndex = 0; }

    // Writes the balance before the scene opens, so that the components start with it. A test that
    // changes the balance afterwards also calls UpdateCoins.
    void openShowroom(int coins) {
        writeSetting(kit.store, keys::TotalCoins, coins);
        open("CarShowroom");
        showroom = kit.find("Showroom");
    }
    // The depth of the projected point is dropped, as a pointer event needs only the screen
    // position.
    Vec2 screenPointOf(const std::string& button) {
        const Camera& camera = *object("Main Camera").getComponent<Camera>();
        const Vec3 p =
            camera.worldToScreenPoint(object("Showroom/Buttons/" + button).transform().position());
        return {p.x, p.y};
    }
    // The move comes first, so the pointer already lies over the target when the press arrives.
    // Press and release each get their own frame, which lets a test look at the pressed state in
    // between.
    void down(Vec2 at) {
        kit.send(PointerEvent{PointerAction::Move, 0, at});
        kit.send(PointerEvent{PointerAction::Down, 0, at});
        kit.frame();
    }
    void up(Vec2 at) {
        kit.send(PointerEvent{PointerAction::Move, 0, at});
        kit.send(PointerEvent{PointerAction::Up, 0, at});
        kit.frame();
    }
    void click(const std::string& button) {
        const Vec2 at = screenPointOf(button);
        down(at);
        up(at);
    }
    std::string look(const std::string& button) {
        return object("Showroom/Buttons/" + button)
            .getComponent<MeshRenderer>()
            ->material()
            .texture;
    }
    std::string world(const std::string& line) {
        return object("Showroom/" + line).getComponent<TextMesh>()->text;
    }
    // A plain name finds only an active object, so the showroom is held from its opening.
    bool showroomUp() { return showroom.get() != nullptr && showroom->activeSelf(); }
    Handle<GameObject> showroom;
    // Counts the voices on both sound channels together, so a test need not know which of the two
    // played the click.
    int clicks() {
        int count = 0;
        for (const char* channel : {"Channel0", "Channel1"}) {
            count += static_cast<int>(
                kit.audio
                    .voicesOf(*object(std::string("Sound/") + channel).getComponent<AudioSource>())
                    .size());
        }
        return count;
    }
};

TEST_F(ShowroomTest, PressingWwqShowsItsPressedLookAndItsReleaseDoesNothingElse) {
    openShowroom(0);
    EXPECT_TRUE(kit.log.contains("carSelection is Attached to Showroom"));
    const Vec2 at = screenPointOf("wwq");
    down(at);
    EXPECT_EQ(look("wwq"), kPressed);
    EXPECT_EQ(look("next"), kNormal);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(kit.log.contains("mouse hit on wwq"));
    up(at);
    EXPECT_EQ(look("wwq"), kNormal);
    EXPECT_EQ(carSelection::carIndex, 0);
    EXPECT_TRUE(showroomUp());
    EXPECT_EQ(world("Heading"), "MODEL : JET");
}

TEST_F(ShowroomTest, BrowsingWrapsBothWaysAndShowsEachCarsLines) {
    openShowroom(0);
    // Stepping back from 0 lands on 5, so the cars run from 0 to 5; stepping on from 5 returns to
    // 0.
    click("previous");
    EXPECT_EQ(carSelection::carIndex, 5);
    EXPECT_EQ(world("Heading"), "MODEL : TRUCK");
    EXPECT_EQ(world("Speed"), "Top speed : 150 kmh");
    EXPECT_EQ(world("Price"), "PRice  :     7000 ");
    EXPECT_TRUE(shown("Showroom/Cars/Car5"));
    EXPECT_FALSE(shown("Showroom/Cars/Car0"));
    EXPECT_TRUE(shown("Showroom/Buttons/buycar"));
    EXPECT_FALSE(shown("Showroom/Buttons/play"));
    click("next");
    EXPECT_EQ(carSelection::carIndex, 0);
    EXPECT_EQ(world("Heading"), "MODEL : JET");
    EXPECT_EQ(world("Price"), "PRice  :    FREE ");
    EXPECT_TRUE(shown("Showroom/Buttons/play"));
    EXPECT_FALSE(shown("Showroom/Buttons/buycar"));
    click("next");
    EXPECT_EQ(world("Heading"), "MODEL : EAGLE");
    EXPECT_EQ(world("Speed"), "Top speed : 135 kmh");
    EXPECT_EQ(world("Price"), "PRice  :     1000 ");
}

TEST_F(ShowroomTest, ReleaseActsOnTheButtonUnderThePointerNotTheOnePressed) {
    openShowroom(0);
    down(screenPointOf("next"));
    EXPECT_EQ(look("next"), kPressed);
    // Starting from car 0, next would give 1 and previous wraps to 5, so the index shows which
    // button acted.
    up(screenPointOf("previous"));
    EXPECT_EQ(look("next"), kNormal);
    EXPECT_EQ(carSelection::carIndex, 5);

    // Released over nothing: only the looks come back.
    down(screenPointOf("previous"));
    // The point near the screen's corner has no button under it. Had the pressed button still
    // acted, the index would have gone from 5 to 4.
    up({2, 2});
    EXPECT_EQ(look("previous"), kNormal);
    EXPECT_EQ(carSelection::carIndex, 5);

    // A press on nothing hits nothing: no sound, no line.
    kit.log.clearRecent();
    down({2, 2});
    EXPECT_FALSE(kit.log.contains("mouse hit on"));
}

TEST_F(ShowroomTest, BuyingNeedsTheFullPriceAndYesMarksTheCarOwned) {
    // One coin short of car 1's price of 1000, so the refusal is tested right at its limit.
    openShowroom(999);
    click("next");
    click("buycar");
    EXPECT_FALSE(showroomUp());
    EXPECT_FALSE(shown("Canvas/BuyPopup"));
    ASSERT_TRUE(shown("Canvas/NoCoins"));
    EXPECT_EQ(wallet(), 999);
    tap("Canvas/NoCoins/Frame/Ok");
    EXPECT_TRUE(showroomUp());

    writeSetting(kit.store, keys::TotalCoins, 1000);
    // The store was changed while the scene was open, so the wallet is told to take up the new
    // balance before the next try.
    TotalCoins::Static->UpdateCoins();
    click("buycar");
    EXPECT_FALSE(showroomUp());
    ASSERT_TRUE(shown("Canvas/BuyPopup"));
    tap("Canvas/BuyPopup/Frame/YES");
    // Exactly the price is enough: 1000 less 1000 leaves 0, and the play button takes the place of
    // the buy button.
    EXPECT_EQ(wallet(), 0);
    EXPECT_EQ(stored(keys::carPurchased(1)), 1);
    EXPECT_TRUE(showroomUp());
    EXPECT_TRUE(shown("Showroom/Buttons/play"));
    EXPECT_FALSE(shown("Showroom/Buttons/buycar"));
}

TEST_F(ShowroomTest, NoLeavesTheCarLockedAndTheLastCarCostsSixThousand) {
    // The balance equals what car 5 takes from the wallet, so No must leave all 6000 and Yes must
    // leave 0.
    openShowroom(6000);
    click("previous");
    click("buycar");
    tap("Canvas/BuyPopup/Frame/NO");
    EXPECT_EQ(stored(keys::carPurchased(5)), 0);
    EXPECT_EQ(wallet(), 6000);
    EXPECT_TRUE(shown("Showroom/Buttons/buycar"));
    click("buycar");
    tap("Canvas/BuyPopup/Frame/YES");
    EXPECT_EQ(wallet(), 0);
    EXPECT_EQ(stored(keys::carPurchased(5)), 1);
}

TEST_F(ShowroomTest, YesWithTheBalanceGoneMeanwhileBuysNothing) {
    openShowroom(1000);
    click("next");
    click("buycar");
    ASSERT_TRUE(shown("Canvas/BuyPopup"));
    // The dialog opened while 1000 coins were there. Cutting them to 10 before Yes shows that the
    // balance is checked again at that moment, not only when the dialog opens.
    writeSetting(kit.store, keys::TotalCoins, 10);
    TotalCoins::Static->UpdateCoins();
    tap("Canvas/BuyPopup/Frame/YES");
    EXPECT_EQ(wallet(), 10);
    EXPECT_EQ(stored(keys::carPurchased(1)), 0);
    EXPECT_TRUE(showroomUp());
    EXPECT_TRUE(shown("Showroom/Buttons/buycar"));
}

TEST_F(ShowroomTest, PlayAndTheBackKeyHandOverToTheirObjects) {
    openShowroom(0);
    click("play");
    EXPECT_FALSE(showroomUp());
    EXPECT_TRUE(shown("Loading"));

    // Play switched the showroom off, so the scene is loaded afresh before the key is tried.
    openShowroom(0);
    key(Key::Escape);
    EXPECT_FALSE(showroomUp());
    // The press and the release have each had a frame by now; one more lets the requested scene
    // change take place before the name is read.
    kit.frame();
    EXPECT_EQ(scenes.currentName(), "MainMenu");
}

TEST_F(ShowroomTest, EnablingRefreshesOnlyTheButtonsAndNotForTheFirstCar) {
    openShowroom(0);
    // Switched on by hand as a marker. If enabling refreshed the buttons for car 0, this one would
    // be hidden again, as car 0 is free.
    object("Showroom/Buttons/buycar").setActive(true);
    showroom->setActive(false);
    showroom->setActive(true);
    EXPECT_TRUE(shown("Showroom/Buttons/buycar"));
    EXPECT_TRUE(shown("Showroom/Buttons/play"));

    writeSetting(kit.store, keys::carPurchased(3), 1);
    // Set directly and not by browsing, so nothing but the enabling can update the screen. The
    // buttons then follow car 3, while the heading still names car 0.
    carSelection::carIndex = 3;
    showroom->setActive(false);
    showroom->setActive(true);
    EXPECT_TRUE(shown("Showroom/Buttons/play"));
    EXPECT_FALSE(shown("Showroom/Buttons/buycar"));
    EXPECT_EQ(world("Heading"), "MODEL : JET");
}

TEST_F(ShowroomTest, DeveloperKeysAddCoinsAndClearTheStore) {
    openShowroom(1);
    writeSetting(kit.store, keys::carPurchased(2), 1);
    key(Key::P);
    // The wallet's own key adds its 10000 on the press, the showroom its 999999 on the release.
    EXPECT_EQ(wallet(), 1 + 10000 + 999999);
    key(Key::Q);
    // The keys must be gone altogether, not set to 0, so this asks the store itself: wallet()
    // gives a number and could not tell the two apart.
    EXPECT_FALSE(kit.store.hasKey("TotalCoins"));
    EXPECT_FALSE(kit.store.hasKey("iscar2Purchased"));
}

}  // namespace
}  // namespace cr::garagetest
