#pragma once
// The showroom's purchase confirmation: "YES" marks the car on show as owned
// ("iscar" + n + "Purchased"), saves at once, then takes its price from the wallet; "NO" only
// goes back. Either way the showroom comes back, which shows play or buy for the car.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class carBuyPopUp : public Behaviour {
public:
    Handle<GameObject> showroomObj;
    Handle<GameObject> buyPopUpMenuParent;

    void OnButtonClick(std::string ButtonName);

    static void describe(Describe<carBuyPopUp>& d) {
        d.field("showroomObj", &carBuyPopUp::showroomObj)
            .field("buyPopUpMenuParent", &carBuyPopUp::buyPopUpMenuParent)
            .operation("OnButtonClick", &carBuyPopUp::OnButtonClick);
    }
};

}  // namespace cr
