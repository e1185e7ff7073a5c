/*
 * Builds, during compilation, a table that turns a message's catalogue number into the position of
 * its family in AppMessageFamilies. A helper walks the family list in order and writes the current
 * position at every number the family's types declare. Lookup is then a plain array read, with no
 * search and no start-up work. The positions come from the order of the list, so moving a family
 * changes the values stored for it and for the families it passes.
 */
#pragma once

// The list of every message family, which names every feature's messages: composition-root
// knowledge. The router finds a message's family here.

#include <array>
#include <cstdint>

#include "agents/launcher/launch_options_messages.h"
#include "agents/launcher/messages.h"
#include "agents/session_history_messages.h"
#include "agents/session_palette_messages.h"
#include "agents/status/messages.h"
#include "bridge/messages.h"
#include "live_share/messages.h"
#include "model_providers/messages.h"
#include "native_surface/messages.h"
#include "orchestrator/messages.h"
#include "palette/messages.h"
#include "panes/file_open_messages.h"
#include "panes/messages.h"
#include "panes/session_messages.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/messages.h"
#include "runtime/app_message.h"
#include "runtime/message_catalogue.h"
#include "runtime/message_type_list.h"
#include "scheduled_input/messages.h"
#include "self_update/messages.h"
#include "settings_dialog/messages.h"
#include "test_loop/messages.h"
#include "workspace/dock_messages.h"
#include "workspace/frame_messages.h"
#include "workspace/window_messages.h"

namespace velbrin::app {

// Every family; each catalogue number belongs to exactly one (checked in message_families.cpp).
using AppMessageFamilies = runtime::MessageFamilyList<
    workspace::FrameMessages, workspace::WindowMessages, panes::PaneMessages, workspace::DockMessages,
    panes::SessionMessages, agents::AgentStatusMessages, model_providers::ProviderMessages,
    live_share::LiveShareMessages, panes::FileOpenMessages, bridge::BridgeMessages,
    orchestrator::OrchestratorMessages, project_catalog::ProjectMessages, agents::SessionHistoryMessages,
    agents::SessionPaletteMessages, palette::PaletteMessages, scheduled_input::ScheduleMessages,
    agents::LauncherMessages, agents::LaunchOptionsMessages, project_catalog::LocationPickerMessages,
    settings_dialog::SettingsMessages, self_update::SelfUpdateMessages, native_surface::NativeSurfaceMessages,
    test_loop::TestLoopMessages>;

namespace message_detail {

// The array index must be a constant expression, so a kNumber at or past kMessageCount stops the
// build instead of writing outside the table.
template <class... Family>
constexpr std::array<std::uint8_t, runtime::kMessageCount> families_of(
    runtime::MessageFamilyList<Family...>) {
  // Zero is also the first family's position, so an unclaimed number would look like one of
  // FrameMessages; the partition check rules that out.
  std::array<std::uint8_t, runtime::kMessageCount> families{};
  std::uint8_t index = 0;
  const auto mark = [&]<class... T>(runtime::MessageTypeList<T...>) {
    ((families[T::kNumber] = index), ...);
    // Moves on only after the whole family is marked: frame messages get 0, window messages 1,
    // pane messages 2.
    ++index;
  };
  (mark(Family{}), ...);
  // Positions are stored in eight bits, so the list can hold at most 256 families.
  return families;
}

}  // namespace message_detail

// The position in AppMessageFamilies of the family each catalogue number belongs to.
inline constexpr std::array<std::uint8_t, runtime::kMessageCount> kFamilyOfNumber =
    message_detail::families_of(AppMessageFamilies{});

}  // namespace velbrin::app
