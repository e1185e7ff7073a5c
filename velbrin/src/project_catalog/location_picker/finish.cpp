/*
 * Turns the picker's choice into a launch message. finish_location_picker has
 * validate_new_agent_location check the open picker; an error goes back into that picker as a
 * Failed status with its text, while a good place closes the picker and travels on with the path
 * and agent. The check covers the place alone: this computer, a WSL distribution or SSH alias by
 * list index, or a typed SSH destination. The folder path is passed on unchecked here.
 */
#include "project_catalog/location_picker/finish.h"

#include <charconv>

#include "agents/launcher/messages.h"

namespace velbrin::project_catalog {
namespace {

namespace target = projects::target;

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // Blank text ends here, so the search for the last character below always finds one.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A port as typed: decimal 1 to 65535, an optional leading '+'.
std::optional<std::uint16_t> typed_port(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // Wider than 16 bits, so 70000 still parses and is then turned down by the range test.
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text such as "22x"; a lone "+" is empty by now and fails too.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 1 || value > 65535)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

expected<agent_state::AgentLocation, std::string> typed_destination(
    const catalog_state::LocationPicker& picker) {
  const std::string_view host = trimmed(picker.ssh_host);
  if (host.empty()) return fail(std::string("Host is required"));
  const std::string_view port_text = trimmed(picker.ssh_port);
  std::optional<std::uint16_t> port;
  // A blank port is no error: it stays unset in the result.
  if (!port_text.empty()) {
    port = typed_port(port_text);
    if (!port) return fail(std::string("Port must be 1..=65535"));
  }
  return target::Ssh{std::string(host), std::string(trimmed(picker.ssh_user)), port};
}

}  // namespace

expected<agent_state::AgentLocation, std::string> validate_new_agent_location(
    const catalog_state::LocationPicker& picker) {
  switch (picker.target) {
    case catalog_state::LocationTargetKind::Local:
      return target::Local{};
    case catalog_state::LocationTargetKind::Wsl:
      if (!picker.wsl_selection) return fail(std::string("No WSL distro selected"));
      // The index is checked against the list as it is now; with 2 distributions, 2 is already
      // refused.
      if (*picker.wsl_selection >= picker.wsl_distributions.size())
        return fail(std::string("Selected WSL distro is out of range"));
      return target::Wsl{picker.wsl_distributions[*picker.wsl_selection]};
    case catalog_state::LocationTargetKind::Ssh:
      break;
  }
  if (picker.custom_destination) return typed_destination(picker);
  if (!picker.ssh_alias_selection) return fail(std::string("No SSH host selected"));
  if (*picker.ssh_alias_selection >= picker.ssh_aliases.size())
    return fail(std::string("Selected host out of range"));
  // The SSH client resolves the alias itself.
  const catalog_state::SshAlias& alias = picker.ssh_aliases[*picker.ssh_alias_selection];
  return target::Ssh{alias.name, alias.user.value_or(""), alias.port};
}

std::optional<runtime::AppMessage> finish_location_picker(catalog_state::ProjectCatalogState& catalog) {
  if (!catalog.location_picker) return std::nullopt;
  expected<agent_state::AgentLocation, std::string> location =
      validate_new_agent_location(*catalog.location_picker);
  if (!location) {
    catalog.location_picker->status = catalog_state::PickerStatus::Failed;
    catalog.location_picker->failure = std::move(location.error());
    return std::nullopt;
  }
  // The picker is moved out before the reset destroys it, as the message still takes its path and
  // agent.
  catalog_state::LocationPicker picker = std::move(*catalog.location_picker);
  catalog.location_picker.reset();
  return runtime::AppMessage(
      agents::LaunchAgentInFolder{std::move(picker.path), std::move(*location), picker.launch_agent});
}

}  // namespace velbrin::project_catalog
