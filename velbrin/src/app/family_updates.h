#pragma once

// The update of each message family. Each visits every variant of its family, so a variant
// added without an arm does not compile; app_update routes a message to its family's update.

#include "app/message_families.h"
#include "app/update_scope.h"
#include "app_runtime/message_family.h"
#include "app_runtime/task.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<FrameMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<WindowMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<PaneMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<DockMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<SessionMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<AgentStatusMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<ProviderMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<LiveShareMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<FileOpenMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<BridgeMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<OrchestratorMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<ProjectMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<SessionHistoryMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<SessionPaletteMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<PaletteMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<ScheduleMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<LauncherMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<LaunchOptionsMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<LocationPickerMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<SettingsMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<SelfUpdateMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<NativeSurfaceMessages>& message);
Task update_family(UpdateScope& scope, FamilyMessage<TestLoopMessages>& message);

}  // namespace velbrin::app
