/*
 * Runs the truck garage: browsing, buying, upgrading and starting play. truckIndex names the truck
 * on show, and the settings store holds cash, ownership, upgrade levels and the chosen truck, so
 * each action reads the store afresh. Every change of truck goes through showTruck, which ends in
 * setLockImage to redraw the panel. Purchases and upgrades write the store first and then update
 * just the labels they touch.
 */
#include "garage/TruckScript.h"

#include <charconv>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneManager.h"
#include "state/GameModeScript.h"
#include "state/Settings.h"

namespace cr {

namespace {

// Scene numbers handed to loadScene as they are.
constexpr int kPlayScene = 2;
constexpr int kMenuScene = 0;
constexpr int kBaseLevel = 50;
// An upgrade is a single step straight to this level, and a stored "100" is how a bought one is
// recognised.
constexpr int kTopLevel = 100;

void setText(const Handle<Text>& label, const std::string& text) {
    if (Text* t = label.get()) {
        t->text = text;
    }
}

void setSlider(const Handle<Slider>& slider, int value) {
    if (Slider* s = slider.get()) {
        s->setValue(static_cast<float>(value));
    }
}

void setShownObject(GameObject* object, bool active) {
    if (object != nullptr) {
        object->setActive(active);
    }
}

// Succeeds only if the whole text is one number: "1500" passes, while "", " 1500" and "12a" fail.
// On "12a" value has already become 12, so callers must go by the result.
bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && at == end;
}

}  // namespace

int upgradeLevel(const std::string& stored) {
    int level = kBaseLevel;
    // The fallback is chosen again on failure because parsing may have changed level: "80x" gives
    // 50, not 80.
    return parseInt(stored, level) ? level : kBaseLevel;
}

SettingsStore& TruckScript::store() const {
    return engine().get<SettingsStore>();
}

// Truck 0 is free and needs no stored entry; the others need exactly "yes".
bool TruckScript::owned(int n) const {
    return n == 0 || readSetting(store(), keys::truckOwned(n)) == "yes";
}

// Trucks past the four-entry price tables can be shown but not bought or upgraded.
bool TruckScript::inTables(int n) const {
    return n >= 0 && n < static_cast<int>(price.size());
}

// Null covers both a number outside the list and an entry whose object is missing, so callers need
// one test.
GameObject* TruckScript::truck(int n) const {
    if (n < 0 || n >= static_cast<int>(trucks.size())) {
        return nullptr;
    }
    return trucks[static_cast<std::size_t>(n)].get();
}

void TruckScript::playClick() {
    if (AudioSource* click = getComponent<AudioSource>()) {
        click->Play();
    }
}

void TruckScript::showCash(int cash) {
    setText(cashText, std::to_string(cash));
}

void TruckScript::showLock(bool locked) {
    if (Image* lock = lockImage.get()) {
        lock->gameObject().setActive(locked);
    }
    if (Text* label = priceText.get()) {
        // The label's parent is switched, so whatever surrounds the price disappears with it.
        setShownObject(label->gameObject().parent(), locked);
    }
}

void TruckScript::start() {
    truckIndex = readSetting(store(), keys::Truck);
    // A stored number with no truck behind it (an edited store) opens on the free truck.
    if (truck(truckIndex) == nullptr) {
        truckIndex = 0;
    }
    // Shows the stored truck but hides no other, so the scene has to start with the rest inactive.
    setShownObject(truck(truckIndex), true);
    showCash(readSetting(store(), keys::Cash));
    setLockImage();
    applySoundSetting(store(), engine().get<Audio>());
}

void TruckScript::update() {
    if (!engine().get<Input>().getKeyDown(Key::Escape)) {
        return;
    }
    // One press closes at most one dialog, the no-cash one first. The menu loads only when neither
    // is open.
    if (GameObject* dialog = noCashDialog.get(); dialog != nullptr && dialog->activeSelf()) {
        dialog->setActive(false);
    } else if (GameObject* buy = buyCarDialog.get(); buy != nullptr && buy->activeSelf()) {
        buy->setActive(false);
    } else {
        engine().get<SceneManager>().loadScene(kMenuScene);
    }
}

// Rebuilds the panel from the store for truckIndex, which must already be set. Levels are shown
// for locked trucks too.
void TruckScript::setLockImage() {
    const int n = truckIndex;
    const int speedLevel = upgradeLevel(readSetting(store(), keys::truckSpeed(n)));
    const int accelLevel = upgradeLevel(readSetting(store(), keys::truckAccel(n)));
    const int brakeLevel = upgradeLevel(readSetting(store(), keys::truckBrake(n)));
    if (owned(n)) {
        showLock(false);
        setText(buyText, n == 0 ? "Free" : "Purchased");
    } else {
        showLock(true);
        setText(buyText, "BUY VEHICLE");
        // A truck beyond the price table gets an empty price instead of a read past the end.
        setText(priceText, inTables(n) ? price[static_cast<std::size_t>(n)] : "");
    }
    setText(speedValue, std::to_string(speedLevel));
    setText(accelrationValue, std::to_string(accelLevel));
    setText(brakeValue, std::to_string(brakeLevel));
    setSlider(speeedSlider, speedLevel);
    setSlider(accelSlider, accelLevel);
    setSlider(brakeSlider, brakeLevel);
}

void TruckScript::resetPosition() {
    setShownObject(truck(truckIndex), false);
}

void TruckScript::showTruck(int n) {
    // Hides the old truck while truckIndex still names it; after the assignment below it would
    // hide the new one and leave the old one visible.
    resetPosition();
    truckIndex = n;
    if (GameObject* shown = truck(n)) {
        if (RigidBody* body = shown->getComponent<RigidBody>()) {
            // Done before activation, so physics can move the truck as soon as it appears.
            body->setKinematic(false);
        }
        shown->setActive(true);
    }
    setLockImage();
}

void TruckScript::nextBtnScript() {
    playClick();
    // Browsing stops at the ends instead of wrapping: with four trucks, index 3 stays at 3. The
    // click is heard either way. An empty list gives a limit of -1 and also returns.
    if (truckIndex >= static_cast<int>(trucks.size()) - 1) {
        return;
    }
    showTruck(truckIndex + 1);
}

void TruckScript::preBtnScript() {
    playClick();
    if (truckIndex <= 0) {
        return;
    }
    showTruck(truckIndex - 1);
}

void TruckScript::buyCarScript() {
    const int n = truckIndex;
    // Opens the confirmation only; the purchase itself waits for okBtnScript.
    if (n != 0 && readSetting(store(), keys::truckOwned(n)) == "no") {
        if (GameObject* dialog = buyCarDialog.get()) {
            dialog->setActive(true);
        }
    }
}

void TruckScript::okBtnScript() {
    // May open the no-cash dialog. The confirmation closes after it whatever the outcome, leaving
    // that dialog alone on screen.
    buyCar();
    if (GameObject* dialog = buyCarDialog.get()) {
        dialog->setActive(false);
    }
}

void TruckScript::cancelBtnScript() {
    if (GameObject* dialog = noCashDialog.get()) {
        dialog->setActive(false);
    }
}

void TruckScript::buyCar() {
    const int n = truckIndex;
    // Checked again here because the purchase must not rely on how the dialog was opened; inTables
    // also guards the price lookup below.
    if (n == 0 || !inTables(n) || readSetting(store(), keys::truckOwned(n)) != "no") {
        return;
    }
    const int balance = readSetting(store(), keys::Cash);
    int cost = 0;
    // Prices are kept as text, so one that is not a plain whole number cancels the purchase before
    // anything is written.
    if (!parseInt(price[static_cast<std::size_t>(n)], cost)) {
        return;
    }
    if (balance < cost) {
        if (GameObject* dialog = noCashDialog.get()) {
            dialog->setActive(true);
        }
        return;
    }
    // Past this point the purchase is certain. With 5000 cash and a price of 3000, the truck
    // becomes "yes" and 2000 is stored and shown.
    writeSetting(store(), keys::truckOwned(n), "yes");
    writeSetting(store(), keys::Cash, balance - cost);
    showCash(balance - cost);
    showLock(false);
    setText(buyText, "Purchased");
}

// One path serves all three upgrades: the option picks the cost table, label, slider and key, and
// the rest is shared. The truck must be owned and have a table entry.
void TruckScript::setTruckDetail(const std::string& option) {
    const int n = truckIndex;
    if (!owned(n) || !inTables(n)) {
        return;
    }
    const int balance = readSetting(store(), keys::Cash);
    const std::array<int, 4>* table = nullptr;
    Handle<Text> value;
    Handle<Slider> slider;
    SettingKey<std::string> key;
    if (option == "Speed") {
        table = &speed;
        value = speedValue;
        slider = speeedSlider;
        key = keys::truckSpeed(n);
    } else if (option == "Accel") {
        table = &accel;
        value = accelrationValue;
        slider = accelSlider;
        key = keys::truckAccel(n);
    } else if (option == "Brake") {
        table = &brake;
        value = brakeValue;
        slider = brakeSlider;
        key = keys::truckBrake(n);
    } else {
        return;
    }
    // Compared as text with "100", so an upgrade already at the top is not charged twice.
    if (readSetting(store(), key) == std::to_string(kTopLevel)) {
        return;
    }
    // The cost depends on the truck, not on its current level, since there is just one step to
    // buy.
    const int cost = (*table)[static_cast<std::size_t>(n)];
    if (balance < cost) {
        if (GameObject* dialog = noCashDialog.get()) {
            dialog->setActive(true);
        }
        return;
    }
    writeSetting(store(), key, std::to_string(kTopLevel));
    writeSetting(store(), keys::Cash, balance - cost);
    // Only the upgraded value is redrawn; the other two labels and sliders are still right.
    setText(value, std::to_string(kTopLevel));
    setSlider(slider, kTopLevel);
    showCash(balance - cost);
}

void TruckScript::speedBtnClick() {
    // The text must match a case in setTruckDetail exactly; an unknown option is ignored.
    setTruckDetail("Speed");
}

void TruckScript::accelBtnClick() {
    setTruckDetail("Accel");
}

void TruckScript::brakeBtnClick() {
    setTruckDetail("Brake");
}

void TruckScript::playBtnScript() {
    const int n = truckIndex;
    if (!owned(n)) {
        return;
    }
    engine().get<SceneManager>().loadScene(kPlayScene);
    playClick();
    // Browsing changes only truckIndex. The choice is stored here, so leaving through the menu
    // keeps the truck chosen earlier.
    writeSetting(store(), keys::Truck, n);
}

void TruckScript::menuBtnScript() {
    engine().get<SceneManager>().loadScene(kMenuScene);
    playClick();
}

}  // namespace cr
