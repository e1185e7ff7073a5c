#pragma once

// Must not build together with window_rules.cpp: this file plays the composition root, which may
// include a feature; the include check reads it and lets it through. It is never compiled.

#include "panes/messages.h"
