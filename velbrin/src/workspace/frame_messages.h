#pragma once

// The window frame's messages: the empty message (the runtime's, what a moved-from message
// holds), the status notice and the project load animation. Each variant keeps its catalogue
// number (message_catalogue.h).

#include "runtime/ignored_message.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::workspace {

struct StatusNoticeTick {
  static constexpr std::uint16_t kNumber = 9;
  friend bool operator==(const StatusNoticeTick&, const StatusNoticeTick&) = default;
};
struct ProjectLoadTick {
  static constexpr std::uint16_t kNumber = 70;
  friend bool operator==(const ProjectLoadTick&, const ProjectLoadTick&) = default;
};
struct ShowStatusNotice {
  static constexpr std::uint16_t kNumber = 106;
  std::optional<std::string> text;
  friend bool operator==(const ShowStatusNotice&, const ShowStatusNotice&) = default;
};

// The family's variants, in catalogue order.
using FrameMessages =
    runtime::MessageTypeList<runtime::Ignored, StatusNoticeTick, ProjectLoadTick, ShowStatusNotice>;

}  // namespace velbrin::workspace
