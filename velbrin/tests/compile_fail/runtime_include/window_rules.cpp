// Must not build: a runtime file outside the composition root that includes a feature.
// The include check reads it; it is never compiled.

#include "runtime/task.h"
#include "workspace/title_bar.h"
