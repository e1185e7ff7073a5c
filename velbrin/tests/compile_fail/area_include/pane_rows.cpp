// Must not build: a folder below the runtime that includes the runtime's state.
// The include check reads it; it is never compiled.

#include "app/app_state.h"
#include "session/terminal.h"
