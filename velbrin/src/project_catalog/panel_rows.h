#pragma once

// The pieces of the Projects panel: a glyph button with a tooltip, a section header with its
// count, a project row, the agent chooser under a project, and a WSL distribution or SSH host row
// with its fold chevron and, for a host, its connection status and, while expanded, why its last
// test failed. `s` scales every length.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalog_state/dialog_state.h"
#include "runtime/view_element.h"

namespace velbrin::project_catalog {

// What a host row says about the host's last connection test.
struct HostStatus {
  std::string address;  // the host's connection text
  catalog_state::HostConnectionState state = catalog_state::HostConnectionState::Untested;
  std::string failure;  // why the last test did not connect, shown while the row is expanded
};

// The status label ("" while untested) and the tone of its dot.
std::string_view host_state_label(catalog_state::HostConnectionState state);
std::uint8_t host_state_tone(catalog_state::HostConnectionState state);
// The line under a host's name: the address, then the label after "  ·  " when there is one.
std::string host_status_line(const HostStatus& status);

enum class TipPlacement : std::uint8_t { Above, Below };

runtime::AppElement tooltip_icon_button(std::string_view icon, std::string_view tip,
                                        runtime::AppMessage message, const theme::ThemeTokens& theme, float s,
                                        TipPlacement placement);

runtime::AppElement section_header(std::string_view english, std::uint64_t count,
                                   const theme::ThemeTokens& theme, float s);

struct ProjectRowMessages {
  runtime::AppMessage open;
  runtime::AppMessage choose_agent;
  runtime::AppMessage history;
  runtime::AppMessage edit;
};
runtime::AppElement project_row(const std::string& title, const std::string& detail,
                                ProjectRowMessages messages, const theme::ThemeTokens& theme, float s);

// Claude, Codex and OpenCode; each starts that agent in the project.
runtime::AppElement agent_chooser_row(const std::string& project, const theme::ThemeTokens& theme, float s);

struct HostRowMessages {
  runtime::AppMessage toggle;
  std::optional<runtime::AppMessage> add_project;
  std::optional<runtime::AppMessage> edit;
};
runtime::AppElement host_row(const std::string& name, const std::optional<HostStatus>& status, bool expanded,
                             HostRowMessages messages, const theme::ThemeTokens& theme, float s);

}  // namespace velbrin::project_catalog
