/*
 * Builds the texts that serve as map keys for launch defaults, joining a kind, a place and an
 * agent word with "|". The keys are stored, so a change to any part cuts off the defaults saved
 * before.
 */
#include "stores/launch_keys.h"

namespace velbrin::stores {
namespace {

std::string target_text(const projects::ProjectTarget& target) {
  if (const auto* wsl = std::get_if<projects::target::Wsl>(&target)) return "wsl:" + wsl->distro;
  if (const auto* ssh = std::get_if<projects::target::Ssh>(&target))
    return "ssh:" + projects::ssh_host_text(*ssh);
  // Every target that is neither WSL nor SSH shares this word.
  return "local";
}

std::string joined(std::string_view head, std::string_view middle, AgentKind agent) {
  std::string key(head);
  key += '|';
  key += middle;
  key += '|';
  key += agent_word(agent);
  return key;
}

}  // namespace

std::string project_launch_key(std::string_view project_id, AgentKind agent) {
  return joined("proj-id", project_id, agent);
}

std::string legacy_project_launch_key(std::string_view project_name, AgentKind agent) {
  return joined("proj", project_name, agent);
}

std::string folder_launch_key(const projects::ProjectTarget& target, std::string_view path, AgentKind agent) {
  // The target joins the head, so the key has four parts: "loc|wsl:Ubuntu|/srv/x|codex".
  return joined("loc|" + target_text(target), path, agent);
}

}  // namespace velbrin::stores
