#include "agent_launch/ssh_command.h"

#include "base/unicode_text.h"

namespace velbrin::agent_launch {
namespace {

bool is_blank(std::string_view text) { return trim_unicode_white_space(text).empty(); }

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined.append(separator);
    joined.append(part);
  }
  return joined;
}

// "~" stays bare so the remote shell expands it.
std::string quoted_folder(const std::string& folder) {
  if (folder == "~") return folder;
  if (folder.starts_with("~/")) return "~/" + shell_single_quote(std::string_view(folder).substr(2));
  return shell_single_quote(folder);
}

std::string exec_part(const RemoteCommandSpec& remote) {
  std::vector<std::string> words = {"exec"};
  if (!remote.env.empty()) {
    words.emplace_back("env");
    for (const auto& [key, value] : remote.env) {
      if (key.find('=') != std::string::npos) continue;
      words.push_back(shell_single_quote(key + "=" + value));
    }
  }
  if (remote.program) {
    words.push_back(shell_single_quote(remote.program->program));
    for (const std::string& arg : remote.program->args) words.push_back(shell_single_quote(arg));
  } else {
    words.emplace_back("\"${SHELL:-sh}\"");
  }
  return join(words, " ");
}

}  // namespace

std::string shell_single_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted.append("'\\''");
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

std::string remote_command_script(const RemoteCommandSpec& remote) {
  std::vector<std::string> parts;
  if (!is_blank(remote.folder)) parts.push_back("cd " + quoted_folder(remote.folder));
  for (const std::string& command : remote.prelude) {
    const std::string_view trimmed = trim_unicode_white_space(command);
    if (!trimmed.empty()) parts.emplace_back(trimmed);
  }
  parts.push_back(exec_part(remote));
  return join(parts, " && ");
}

LaunchCommand build_ssh_terminal_command(const SshLaunchTarget& target, const RemoteCommandSpec& remote) {
  LaunchCommand command{.program = "ssh",
                        .args = {"-tt", "-o", "ServerAliveInterval=30", "-o", "ServerAliveCountMax=3"},
                        .cwd = std::nullopt,
                        .env = {}};
  if (target.port) {
    command.args.emplace_back("-p");
    command.args.push_back(std::to_string(*target.port));
  }
  if (target.forward_agent) command.args.emplace_back("-A");
  if (!target.jump_hosts.empty()) {
    command.args.emplace_back("-J");
    command.args.push_back(join(target.jump_hosts, ","));
  }
  for (const std::string& forward : target.forwards) {
    if (is_blank(forward)) continue;
    command.args.emplace_back("-L");
    command.args.push_back(forward);
  }
  command.args.emplace_back("--");
  command.args.push_back(target.destination);
  command.args.push_back("bash -ilc " + shell_single_quote(remote_command_script(remote)));
  return command;
}

std::string remote_pid_marker() { return R"(printf '\033]777;VELBRIN_REMOTE_PID=%s\033\\' "$$")"; }

}  // namespace velbrin::agent_launch
