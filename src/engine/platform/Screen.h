#pragma once
// The screen lives in engine/core/Screen.h; this name is kept for the platform code that
// includes it.

#include "engine/core/Screen.h"
