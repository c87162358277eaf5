#pragma once
// The purchase confirmation over the vehicle selection: "YES" marks the vehicle on show as
// bought, saves at once and only then takes the coins; "NO" goes back. Either brings the
// selection panel back.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class buyPopUP : public Behaviour {
public:
    // Price of the purchase under way; set by the selection when it opens this popup.
    static inline int PlayerCost = 0;

    Handle<GameObject> PlayerSelectionMenuParent;
    Handle<GameObject> buyPopUpMenuParent;
    Handle<GameObject> SelectBtn;
    Handle<GameObject> BuyBtn;

    void OnButtonClick(std::string ButtonName);

    static void describe(Describe<buyPopUP>& d) {
        d.field("PlayerSelectionMenuParent", &buyPopUP::PlayerSelectionMenuParent)
            .field("buyPopUpMenuParent", &buyPopUP::buyPopUpMenuParent)
            .field("SelectBtn", &buyPopUP::SelectBtn)
            .field("BuyBtn", &buyPopUP::BuyBtn)
            .operation("OnButtonClick", &buyPopUP::OnButtonClick);
    }
};

}  // namespace cr
