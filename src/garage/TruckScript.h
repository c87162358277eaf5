#pragma once
// The truck garage: browse the trucks (no wrap), buy a locked one and one-step upgrades (speed,
// acceleration, brake: 50 to 100) with the garage's own "Cash", and start play with an owned
// truck. Every purchase is stored the moment it happens; truck 0 is always owned.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cr {

class SettingsStore;

class TruckScript : public Behaviour {
public:
    std::vector<Handle<GameObject>> trucks;  // display order; at most 4
    Handle<GameObject> noCashDialog;
    Handle<GameObject> buyCarDialog;
    int truckIndex = 0;
    Handle<Text> accelrationValue;
    Handle<Text> speedValue;
    Handle<Text> brakeValue;
    Handle<Text> cashText;
    Handle<Text> priceText;  // its parent is the price group
    Handle<Text> buyText;
    Handle<Slider> speeedSlider;
    Handle<Slider> accelSlider;
    Handle<Slider> brakeSlider;
    Handle<Image> lockImage;

    std::array<std::string, 4> price{"Free", "100000", "200000", "300000"};
    std::array<int, 4> speed{10000, 15000, 20000, 25000};
    std::array<int, 4> accel{12000, 18000, 24000, 36000};
    std::array<int, 4> brake{8000, 12000, 20000, 25000};

    void start() override;
    void update() override;

    void nextBtnScript();
    void preBtnScript();
    void buyCarScript();
    void okBtnScript();
    void cancelBtnScript();
    void speedBtnClick();
    void accelBtnClick();
    void brakeBtnClick();
    void playBtnScript();
    void menuBtnScript();

    void setLockImage();
    void setTruckDetail(const std::string& option);
    void buyCar();
    void resetPosition();

    static void describe(Describe<TruckScript>& d) {
        d.field("trucks", &TruckScript::trucks)
            .field("noCashDialog", &TruckScript::noCashDialog)
            .field("buyCarDialog", &TruckScript::buyCarDialog)
            .field("accelrationValue", &TruckScript::accelrationValue)
            .field("speedValue", &TruckScript::speedValue)
            .field("brakeValue", &TruckScript::brakeValue)
            .field("cashText", &TruckScript::cashText)
            .field("priceText", &TruckScript::priceText)
            .field("buyText", &TruckScript::buyText)
            .field("speeedSlider", &TruckScript::speeedSlider)
            .field("accelSlider", &TruckScript::accelSlider)
            .field("brakeSlider", &TruckScript::brakeSlider)
            .field("lockImage", &TruckScript::lockImage)
            .operation("nextBtnScript", &TruckScript::nextBtnScript)
            .operation("preBtnScript", &TruckScript::preBtnScript)
            .operation("buyCarScript", &TruckScript::buyCarScript)
            .operation("okBtnScript", &TruckScript::okBtnScript)
            .operation("cancelBtnScript", &TruckScript::cancelBtnScript)
            .operation("speedBtnClick", &TruckScript::speedBtnClick)
            .operation("accelBtnClick", &TruckScript::accelBtnClick)
            .operation("brakeBtnClick", &TruckScript::brakeBtnClick)
            .operation("playBtnScript", &TruckScript::playBtnScript)
            .operation("menuBtnScript", &TruckScript::menuBtnScript);
    }

private:
    SettingsStore& store() const;
    bool owned(int n) const;
    bool inTables(int n) const;
    GameObject* truck(int n) const;
    void showTruck(int n);
    void showLock(bool locked);
    void showCash(int cash);
    void playClick();
};

// An upgrade level as stored ("50" or "100"); anything unreadable counts as the base level.
int upgradeLevel(const std::string& stored);

}  // namespace cr
