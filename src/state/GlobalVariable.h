#pragma once
// The level flags: state that a level's components share without holding references to each
// other. Class-wide, never stored, and untouched by scene loads; `reset` clears the per-level part.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class GlobalVariable : public Behaviour {
public:
    static inline bool levelComp = false;
    static inline bool levelFailed = false;
    static inline bool isBrake = false;
    static inline bool isHandBrake = false;
    static inline bool inWater = false;
    static inline bool gamePause = false;
    static inline bool isTarbine = true;
    static inline int currentLevel = 1;
    static inline int cpNo = 0;
    static inline int carSpeed = 0;
    static inline int totCoin = 0;
    static inline float levelTime = 111.0f;
    static inline float gameCash = 0.0f;
    static inline float camHeight = 0.0f;
    static inline Handle<GameObject> fellowCam;
    static inline Handle<GameObject> arrowPointer;

    static void reset();
};

}  // namespace cr
