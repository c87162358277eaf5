#pragma once
// Small helpers the garage's panels share: switching a panel object and the menu click.
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

// A missing object is skipped: a panel left unset in the scene is simply not shown.
void setShown(const Handle<GameObject>& object, bool active);
bool isShown(const Handle<GameObject>& object);
// The current scene's sound controller's click, when there is one.
void playGarageClick();

}  // namespace cr
