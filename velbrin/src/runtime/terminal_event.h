#pragma once

// TerminalEvent: what the user does inside one terminal pane widget, one value per action.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "pathlink/link_target.h"

namespace velbrin::runtime {

namespace terminal_event {

#define VELBRIN_PANE_EVENT(Name)                                \
  struct Name {                                                 \
    friend bool operator==(const Name&, const Name&) = default; \
  }
#define VELBRIN_PANE_TEXT_EVENT(Name)                           \
  struct Name {                                                 \
    std::string text;                                           \
    friend bool operator==(const Name&, const Name&) = default; \
  }

VELBRIN_PANE_EVENT(Focus);
// An empty text copies the pane's selection.
VELBRIN_PANE_TEXT_EVENT(Copy);
VELBRIN_PANE_EVENT(Paste);
VELBRIN_PANE_TEXT_EVENT(CommitText);
VELBRIN_PANE_TEXT_EVENT(Input);  // raw bytes for the session
struct ContextMenu {
  float x = 0;
  float y = 0;
  friend bool operator==(const ContextMenu&, const ContextMenu&) = default;
};
VELBRIN_PANE_EVENT(SelectAll);
// A text delivered into the pane's session as one paste.
VELBRIN_PANE_TEXT_EVENT(Text);
VELBRIN_PANE_EVENT(Refresh);
VELBRIN_PANE_EVENT(OpenFind);
VELBRIN_PANE_EVENT(CloseFind);
VELBRIN_PANE_TEXT_EVENT(SetFindQuery);
VELBRIN_PANE_EVENT(FindNext);
VELBRIN_PANE_EVENT(FindPrevious);
VELBRIN_PANE_EVENT(ToggleFindCase);
VELBRIN_PANE_EVENT(ToggleFindRegex);
struct Resize {
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const Resize&, const Resize&) = default;
};
struct Zoom {
  std::int32_t delta = 0;
  friend bool operator==(const Zoom&, const Zoom&) = default;
};
// A clicked link and the pointer, in window units. `search` (the file name and the path as
// clicked) lets a missing file be looked for by its name.
struct OpenLink {
  pathlink::LinkTarget link;
  std::optional<std::pair<std::string, std::string>> search;
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const OpenLink&, const OpenLink&) = default;
};
struct ShareFiles {
  pathlink::LinkTarget link;
  std::optional<std::pair<std::string, std::string>> origin;
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const ShareFiles&, const ShareFiles&) = default;
};

// A selection the pointer finished, with its text: it becomes the primary selection.
VELBRIN_PANE_TEXT_EVENT(SelectionFinished);
// A middle click: the primary selection goes into the pane's session as one paste.
VELBRIN_PANE_EVENT(PastePrimary);

#undef VELBRIN_PANE_EVENT
#undef VELBRIN_PANE_TEXT_EVENT

}  // namespace terminal_event

using TerminalEvent =
    std::variant<terminal_event::Focus, terminal_event::Copy, terminal_event::Paste,
                 terminal_event::CommitText, terminal_event::Input, terminal_event::ContextMenu,
                 terminal_event::SelectAll, terminal_event::Text, terminal_event::Refresh,
                 terminal_event::OpenFind, terminal_event::CloseFind, terminal_event::SetFindQuery,
                 terminal_event::FindNext, terminal_event::FindPrevious, terminal_event::ToggleFindCase,
                 terminal_event::ToggleFindRegex, terminal_event::Resize, terminal_event::Zoom,
                 terminal_event::OpenLink, terminal_event::ShareFiles, terminal_event::SelectionFinished,
                 terminal_event::PastePrimary>;

}  // namespace velbrin::runtime
