// Must not build: a test loop folder that names only the panes and includes the workspace too.
// The include check reads it; it is never compiled.

#include "app_runtime/task.h"
#include "panes/messages.h"
#include "workspace/title_bar.h"
