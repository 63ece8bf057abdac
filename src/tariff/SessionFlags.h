#pragma once

// The cost engine reads the same session flags the dialer and the session
// monitor share; one definition serves all three.
#include "dialup/SessionFlags.h"
