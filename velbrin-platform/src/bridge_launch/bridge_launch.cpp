/*
 * Adds an MCP server entry and two environment variables to an agent's launch command, so that the
 * agent can start the given executable with --agent-bridge-attach. The checks, the path resolution
 * and the writing of a file come before the first change to the command, which is how a failed
 * check leaves it intact. The entry travels either as -c overrides with TOML values or as a JSON
 * file in a temporary folder. The returned object must be kept as long as the agent needs that
 * file, since its destructor removes the folder. The secret is put only into the environment, not
 * into the arguments or the file.
 */
#include "bridge_launch/bridge_launch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "os/file_write.h"
#include "os/unique_fd.h"

namespace velbrin::bridge_launch {

namespace fs = std::filesystem;

namespace {

AgentBridgeLaunchError message(std::string text) { return {std::move(text)}; }

AgentBridgeLaunchError artifact(int error) {
  return {"Agent Bridge launch artifact failed: " + std::string(std::strerror(error))};
}

// The two styles differ in what counts as a conflict: with overrides only entries for the bridge's
// own server do, while in the file style any MCP config option does, whatever file it names.
bool declares_config(const std::vector<std::string>& args, McpConfigStyle style) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& arg = args[i];
    if (style == McpConfigStyle::Overrides) {
      bool option = arg == "-c" || arg == "--config";
      if (bridge_mcp_override_present(arg) ||
          (option && i + 1 < args.size() && bridge_mcp_override_present(args[i + 1])))
        return true;
    } else {
      // Cutting at the first '=' catches both "--mcp-config=x.json" and a bare "--mcp-config";
      // without one, find gives npos and the whole argument is compared.
      auto name = std::string_view(arg).substr(0, arg.find('='));
      if (name == "--strict-mcp-config" || name == "--mcp-config") return true;
    }
  }
  return false;
}

// Each setting is a "-c" followed by key=value, with the value written as TOML, hence the quoting.
// env_vars lists the variables' names, not their values. The keys must stay in step with
// bridge_mcp_override_present, which looks for the same three.
std::vector<std::string> override_arguments(const std::string& exe) {
  const std::string prefix = "mcp_servers." + std::string(kBridgeServerName) + ".";
  return {"-c",
          prefix + "command=" + toml_basic_string(exe),
          "-c",
          prefix + "args=[" + toml_basic_string("--agent-bridge-attach") + "]",
          "-c",
          prefix + "env_vars=[" + toml_basic_string(kEndpointVariable) + "," +
              toml_basic_string(kTokenVariable) + "]"};
}

// A private folder (mode 0700, unguessable name) holding the configuration, created exclusively.
expected<AgentBridgeLaunch, AgentBridgeLaunchError> write_config_file(const std::string& exe) {
  std::error_code ignored;
  std::string pattern = (fs::temp_directory_path(ignored) / "velbrin-agent-bridge-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name from here
  // on.
  if (!::mkdtemp(pattern.data())) return fail(artifact(errno));
  AgentBridgeLaunch launch(pattern, fs::path(pattern) / "mcp.json");  // removes the folder on failure

  nlohmann::ordered_json document = {
      {"mcpServers",
       {{kBridgeServerName, {{"args", {"--agent-bridge-attach"}}, {"command", exe}, {"type", "stdio"}}}}}};
  std::string text;
  try {
    // dump throws on a string that is not valid UTF-8; the exception is turned into an ordinary
    // failure here.
    text = document.dump(2);
  } catch (const nlohmann::json::exception& error) {
    return fail(AgentBridgeLaunchError{"Agent Bridge MCP config failed: " + std::string(error.what())});
  }
  os::UniqueFd file(
      ::open(launch.config_file()->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.valid()) return fail(artifact(errno));
  if (auto written = os::write_all_file(file.get(), text); !written) return fail(artifact(EIO));
  // The temporary folder's path has not been checked yet, unlike exe, and it is about to become a
  // command argument.
  if (auto path = exact_utf8_path(*launch.config_file()); !path) return fail(path.error());
  return launch;
}

}  // namespace

// A plain move would leave the other object's optionals engaged, and its destructor would still
// act on a folder it no longer owns. Exchanging them with nullopt keeps a single owner.
AgentBridgeLaunch::AgentBridgeLaunch(AgentBridgeLaunch&& other) noexcept
    : folder_(std::exchange(other.folder_, std::nullopt)),
      config_file_(std::exchange(other.config_file_, std::nullopt)) {}

AgentBridgeLaunch& AgentBridgeLaunch::operator=(AgentBridgeLaunch&& other) noexcept {
  if (this != &other) {
    // Takes over the folder held so far; the local's destructor deletes it at the end of this
    // block, after the new paths are in place.
    AgentBridgeLaunch released(std::move(*this));
    folder_ = std::exchange(other.folder_, std::nullopt);
    config_file_ = std::exchange(other.config_file_, std::nullopt);
  }
  return *this;
}

AgentBridgeLaunch::~AgentBridgeLaunch() {
  // No folder means nothing is owned, as with the Overrides style or after a move.
  if (!folder_) return;
  std::error_code ignored;
  fs::remove_all(*folder_, ignored);
}

bool bridge_mcp_override_present(std::string_view argument) {
  const std::string prefix = "mcp_servers." + std::string(kBridgeServerName) + ".";
  if (!argument.starts_with(prefix)) return false;
  auto rest = argument.substr(prefix.size());
  return rest.starts_with("command=") || rest.starts_with("args=") || rest.starts_with("env_vars=");
}

std::string toml_basic_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t c = next_utf8_character(text, i);
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out.append(text.substr(start, i - start));
        }
    }
  }
  return out + "\"";
}

// The path ends up inside JSON or TOML text, or as an argument, where other bytes could not be
// carried unchanged and a NUL would cut it short.
expected<std::string, AgentBridgeLaunchError> exact_utf8_path(const fs::path& path) {
  const std::string& text = path.native();
  if (!is_valid_utf8(text) || text.find('\0') != std::string::npos)
    return fail(message("Agent Bridge executable/config path is not exact UTF-8"));
  return text;
}

expected<AgentBridgeLaunch, AgentBridgeLaunchError> launch_bridge_agent(agent_launch::LaunchCommand& command,
                                                                        McpConfigStyle style,
                                                                        const fs::path& executable,
                                                                        std::string_view endpoint,
                                                                        std::string_view secret) {
  std::error_code error;
  if (!executable.is_absolute() || !fs::is_regular_file(executable, error))
    return fail(message("Agent Bridge Velbrin executable must be an absolute existing file"));
  // Trimming serves only this test; the endpoint is passed on as given.
  if (trim_unicode_white_space(endpoint).empty() || secret.empty())
    return fail(message("Agent Bridge attachment endpoint and token are required"));
  if (declares_config(command.args, style))
    return fail(message("Agent Bridge provider MCP configuration is already present"));
  auto resolved = fs::canonical(executable, error);
  if (error) return fail(artifact(error.value()));
  auto exe = exact_utf8_path(resolved);
  if (!exe) return fail(exe.error());

  AgentBridgeLaunch launch;
  if (style == McpConfigStyle::Overrides) {
    for (auto& arg : override_arguments(*exe)) command.args.push_back(std::move(arg));
  } else {
    // Writing the file can fail, so it precedes the pushes below.
    auto written = write_config_file(*exe);
    if (!written) return fail(written.error());
    launch = std::move(*written);
    command.args.push_back("--mcp-config");
    command.args.push_back(launch.config_file()->native());
  }
  // Replaces values the command's environment may already hold, so the agent gets this launch's
  // endpoint and secret.
  command.env.insert_or_assign(std::string(kEndpointVariable), std::string(endpoint));
  command.env.insert_or_assign(std::string(kTokenVariable), std::string(secret));
  return launch;
}

}  // namespace velbrin::bridge_launch
