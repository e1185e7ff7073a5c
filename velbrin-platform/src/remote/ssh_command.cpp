/*
 * Builds argument vectors for the ssh client, one kind for unattended commands and one for
 * interactive terminals. The terminal kind packs a launch into a single bash command string, which
 * the remote login shell parses first and bash parses again, so values in it are quoted at two
 * levels. A refused value yields an error instead of a command, and "--" closes the options ahead
 * of the destination.
 */
#include "remote/ssh_command.h"

#include <fmt/format.h>

#include <cstdlib>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "remote/shell_quote.h"

namespace velbrin::remote {
namespace {

expected<void, std::string> refuse_option_like(std::string_view what, std::string_view value) {
  if (value.starts_with('-')) return fail(fmt::format("SSH {} must not begin with \"-\": {}", what, value));
  return {};
}

std::string folder_word(const std::string& cwd) {
  // A shell expands the tilde only when it is unquoted, so it stays outside the quotes: "~/my dir"
  // becomes ~/'my dir'.
  if (cwd == "~") return cwd;
  if (cwd.starts_with("~/")) return "~/" + shell_quote(std::string_view(cwd).substr(2));
  return shell_quote(cwd);
}

}  // namespace

std::vector<std::string> SshCommand::argv() const {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

std::string ssh_program_path() { return "ssh"; }

SshCommandResult build_ssh_exec_command(const std::string& destination, std::optional<std::uint16_t> port,
                                        const std::string& remote_command) {
  if (auto ok = refuse_option_like("destination", destination); !ok) return fail(ok.error());
  // ConnectTimeout covers only the connecting. A host that falls silent later is given up after
  // about 3 x 30 = 90 seconds.
  SshCommand command{ssh_program_path(),
                     {"-o", "BatchMode=yes", "-o", "ConnectTimeout=10", "-o", "ServerAliveInterval=30", "-o",
                      "ServerAliveCountMax=3"}};
  if (port) {
    command.args.push_back("-p");
    command.args.push_back(std::to_string(*port));
  }
  command.args.insert(command.args.end(), {"--", destination, remote_command});
  return command;
}

std::string build_remote_exec_command(const RemoteLaunch& launch) {
  std::vector<std::string> steps;
  if (!trim_unicode_white_space(launch.cwd).empty()) steps.push_back("cd " + folder_word(launch.cwd));
  // Pre-commands are shell text and go in unquoted. Blank ones are left out, because an empty step
  // between two "&&" would be a syntax error.
  for (const auto& pre : launch.pre_commands) {
    if (auto step = trim_unicode_white_space(pre); !step.empty()) steps.emplace_back(step);
  }
  // ssh passes TERM on but not COLORTERM: the remote programs learn here that the pane draws
  // 24-bit colour, unless the launch says otherwise.
  std::map<std::string, std::string> env = launch.env;
  env.try_emplace("COLORTERM", "truecolor");
  // This has to be the last step: exec replaces bash, so nothing placed after it would run.
  std::string exec = "exec env";
  for (const auto& [name, value] : env) {
    // A name with "=" cannot be set, and one that begins with "-" would be read as an option of env.
    if (name.find('=') == std::string::npos && !name.starts_with('-'))
      exec += " " + shell_quote(name + "=" + value);
  }
  exec += " ";
  if (launch.program) {
    exec += shell_quote(launch.program->program);
    for (const auto& arg : launch.program->args) exec += " " + shell_quote(arg);
  } else {
    // This must not pass through shell_quote by itself, so that the inner bash still expands it:
    // to SHELL, or to sh when that is unset or empty.
    exec += "\"${SHELL:-sh}\"";
  }
  steps.push_back(std::move(exec));
  std::string joined;
  for (const auto& step : steps) joined += (joined.empty() ? "" : " && ") + step;
  // The second level of quoting keeps the outer shell from touching the steps; an argument already
  // written as 'a b' becomes '\''a b'\'' here.
  return "bash -ilc " + shell_quote(joined);
}

SshCommandResult build_ssh_terminal_command(const SshTerminalTarget& target, const RemoteLaunch& launch) {
  if (auto ok = refuse_option_like("destination", target.destination); !ok) return fail(ok.error());
  // -tt asks for a remote terminal even when ssh's own input is not one. BatchMode is not set, so
  // ssh may prompt in this session.
  SshCommand command{ssh_program_path(),
                     {"-tt", "-o", "ServerAliveInterval=30", "-o", "ServerAliveCountMax=3"}};
  if (target.port) {
    command.args.push_back("-p");
    command.args.push_back(std::to_string(*target.port));
  }
  if (target.forward_agent) command.args.push_back("-A");
  if (!target.jump.empty()) {
    std::string hosts;
    for (const auto& host : target.jump) {
      // Each host is checked before joining, since in the finished list only the first one would
      // show its leading "-".
      if (auto ok = refuse_option_like("jump host", host); !ok) return fail(ok.error());
      hosts += (hosts.empty() ? "" : ",") + host;
    }
    command.args.push_back("-J");
    command.args.push_back(std::move(hosts));
  }
  for (const auto& forward : target.forward) {
    if (trim_unicode_white_space(forward).empty()) continue;
    if (auto ok = refuse_option_like("port forwarding", trim_unicode_white_space(forward)); !ok)
      return fail(ok.error());
    command.args.push_back("-L");
    command.args.push_back(forward);
  }
  command.args.insert(command.args.end(), {"--", target.destination, build_remote_exec_command(launch)});
  return command;
}

std::optional<std::string> env_user_name() {
  for (const char* name : {"USER", "USERNAME"}) {
    const char* value = std::getenv(name);
    // A USER that is empty or not valid UTF-8 is passed over in favour of USERNAME.
    if (value && *value && is_valid_utf8(value)) return std::string(value);
  }
  return std::nullopt;
}

}  // namespace velbrin::remote
