#pragma once
// A padlock overlay that removes itself once the level it names has been finished (or always,
// on the first level's).
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class LockLevels : public Behaviour {
public:
    std::string LocklevelName;
    bool isThisForLevel1 = false;

    void start() override;

    static void describe(Describe<LockLevels>& d) {
        d.field("LocklevelName", &LockLevels::LocklevelName)
            .field("isThisForLevel1", &LockLevels::isThisForLevel1);
    }
};

}  // namespace cr
