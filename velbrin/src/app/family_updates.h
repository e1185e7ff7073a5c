/*
 * Declares one update_family overload per message family, so the type of the argument alone picks
 * the code that runs. Each overload works on the caller's UpdateScope through a mutable reference
 * and hands back a runtime::Task. There is no catch-all template among them, so a family without
 * its own overload finds no match here at the call. Callers need just these signatures, which lets
 * the definitions sit apart, family by family.
 */
#pragma once

// The update of each message family. Each visits every variant of its family, so a variant
// added without an arm does not compile; app_update routes a message to its family's update.

#include "app/message_families.h"
#include "app/update_scope.h"
#include "runtime/message_family.h"
#include "runtime/task.h"

namespace velbrin::app {

// The message comes by non-const reference, so an update may move its contents out. A temporary
// does not bind to it: the caller needs a named message and should not count on its contents after
// the call.
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<workspace::FrameMessages>& message);
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<workspace::WindowMessages>& message);
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<panes::PaneMessages>& message);
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<workspace::DockMessages>& message);
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<panes::SessionMessages>& message);
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<agents::AgentStatusMessages>& message);
// A returned task that runs later must own what it needs from the message, since the reference is
// good only while the caller's object lives.
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<model_providers::ProviderMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<live_share::LiveShareMessages>& message);
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<panes::FileOpenMessages>& message);
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<bridge::BridgeMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<orchestrator::OrchestratorMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<project_catalog::ProjectMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<agents::SessionHistoryMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<agents::SessionPaletteMessages>& message);
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<palette::PaletteMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<scheduled_input::ScheduleMessages>& message);
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<agents::LauncherMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<agents::LaunchOptionsMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<project_catalog::LocationPickerMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<settings_dialog::SettingsMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<self_update::SelfUpdateMessages>& message);
runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<native_surface::NativeSurfaceMessages>& message);
// A new family needs an overload here and a definition; a missing definition shows up at link
// time, once something calls it.
runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<test_loop::TestLoopMessages>& message);

}  // namespace velbrin::app
