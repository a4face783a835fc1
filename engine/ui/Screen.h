#pragma once
// The user interface lays out on the one screen shared with cameras.
#include "engine/graphics/Screen.h"
