// Must not build: a test loop folder that names only the panes and includes the workspace too.
// The include check reads it; it is never compiled.

#include "panes/messages.h"
#include "runtime/task.h"
#include "workspace/title_bar.h"
