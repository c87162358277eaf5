#pragma once
// Moved to core, so that scene files and sounds are read under the same checks.
#include "platform/core/ContentFile.h"
