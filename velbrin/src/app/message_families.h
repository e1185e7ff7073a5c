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
#include "app_runtime/app_message.h"
#include "app_runtime/message_catalogue.h"
#include "app_runtime/message_type_list.h"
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
#include "scheduled_input/messages.h"
#include "self_update/messages.h"
#include "settings_dialog/messages.h"
#include "test_loop/messages.h"
#include "workspace/dock_messages.h"
#include "workspace/frame_messages.h"
#include "workspace/window_messages.h"

namespace velbrin::app {

// Every family; each catalogue number belongs to exactly one (checked in message_families.cpp).
using AppMessageFamilies =
    MessageFamilyList<FrameMessages, WindowMessages, PaneMessages, DockMessages, SessionMessages,
                      AgentStatusMessages, ProviderMessages, LiveShareMessages, FileOpenMessages,
                      BridgeMessages, OrchestratorMessages, ProjectMessages, SessionHistoryMessages,
                      SessionPaletteMessages, PaletteMessages, ScheduleMessages, LauncherMessages,
                      LaunchOptionsMessages, LocationPickerMessages, SettingsMessages, SelfUpdateMessages,
                      NativeSurfaceMessages, TestLoopMessages>;

namespace message_detail {

template <class... Family>
constexpr std::array<std::uint8_t, kMessageCount> families_of(MessageFamilyList<Family...>) {
  std::array<std::uint8_t, kMessageCount> families{};
  std::uint8_t index = 0;
  const auto mark = [&]<class... T>(MessageTypeList<T...>) {
    ((families[T::kNumber] = index), ...);
    ++index;
  };
  (mark(Family{}), ...);
  return families;
}

}  // namespace message_detail

// The position in AppMessageFamilies of the family each catalogue number belongs to.
inline constexpr std::array<std::uint8_t, kMessageCount> kFamilyOfNumber =
    message_detail::families_of(AppMessageFamilies{});

}  // namespace velbrin::app
