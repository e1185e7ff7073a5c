#include "cli/command_line.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "cli/mode_usage.h"
#include "cli/text_rules.h"
#include "manager_records/home_location.h"
#include "relay/invite.h"

namespace velbrin::cli {
namespace {

using Args = std::vector<std::string>;

constexpr std::size_t kMaxInviteBytes = 8192;
constexpr std::size_t kMaxRunIdBytes = 512;

ArgumentError error(std::string_view tag, std::string_view text) { return {tag, std::string(text)}; }

ArgumentError usage_error(std::string_view tag, const ModeUsage& usage) {
  return {tag, std::string(usage.lead).append(usage.form)};
}

bool any_of(const Args& args, auto predicate) { return std::any_of(args.begin(), args.end(), predicate); }

bool starts_with(std::string_view arg, std::string_view prefix) { return arg.starts_with(prefix); }

// A left-to-right reader of value options.
class Cursor {
 public:
  explicit Cursor(const Args& args) : args_(args) {}
  bool done() const { return next_ >= args_.size(); }
  const std::string& take() { return args_[next_++]; }
  // The argument after an option, whatever it is.
  const std::string* value() { return done() ? nullptr : &args_[next_++]; }

 private:
  const Args& args_;
  std::size_t next_ = 0;
};

expected<RunMode, ArgumentError> parse_isolated(const Args& args) {
  if (args.size() != 2 || args[0] != "--isolated-gui-root")
    return fail(usage_error(kIsolatedGuiTag, kIsolatedUsage));
  if (!is_absolute_path(args[1])) {
    return fail(error(kIsolatedGuiTag, "isolated GUI root must be a new absolute directory"));
  }
  return GuiMode{args[1]};
}

// Sets a once-only text slot from the next argument. Returns the usage error on a repeat,
// a missing value or (when `unicode`) a value that is not UTF-8.
bool take_once(Cursor& cursor, std::optional<std::string>& slot, bool unicode) {
  if (slot) return false;
  const std::string* value = cursor.value();
  if (value == nullptr || (unicode && !is_valid_utf8(*value))) return false;
  slot = *value;
  return true;
}

expected<RunMode, ArgumentError> parse_collection(const Args& args) {
  const auto usage = [] { return fail(usage_error(kCollectionTag, kCollectionUsage)); };
  bool flag = false;
  std::optional<std::string> registry, manager_id, run_id;
  Cursor cursor(args);
  while (!cursor.done()) {
    const std::string& arg = cursor.take();
    if (arg == "--manager-collect-receipts") {
      if (flag) return usage();
      flag = true;
    } else if (arg == "--manager-registry") {
      if (!take_once(cursor, registry, false)) return usage();
      if (!is_absolute_path(*registry))
        return fail(error(kCollectionTag, "collection registry must be absolute"));
    } else if (arg == "--manager-id") {
      if (!take_once(cursor, manager_id, true)) return usage();
      if (!manager::is_manager_id(*manager_id)) return fail(error(kCollectionTag, "invalid Manager ID"));
    } else if (arg == "--manager-run-id") {
      if (!take_once(cursor, run_id, true)) return usage();
      const bool fits = run_id->size() <= kMaxRunIdBytes && !trim_unicode_white_space(*run_id).empty() &&
                        run_id->find('\0') == std::string::npos;
      if (!fits) return fail(error(kCollectionTag, "invalid or oversized original Run ID"));
    } else {
      return usage();
    }
  }
  if (!flag || !registry || !manager_id || !run_id) return usage();
  return ReceiptCollectionArgs{*registry, *manager_id, *run_id};
}

expected<RunMode, ArgumentError> parse_manager_mcp(const Args& args) {
  const auto usage = [] { return fail(usage_error(kManagerMcpTag, kManagerMcpUsage)); };
  std::optional<ManagerMcpKind> kind;
  std::optional<std::string> registry, manager_id;
  Cursor cursor(args);
  while (!cursor.done()) {
    const std::string& arg = cursor.take();
    if (arg == "--manager-read-mcp" || arg == "--manager-planning-mcp") {
      if (kind) return usage();
      kind = arg == "--manager-read-mcp" ? ManagerMcpKind::Read : ManagerMcpKind::Planning;
    } else if (arg == "--manager-registry") {
      if (!take_once(cursor, registry, false)) return usage();
      if (!is_absolute_path(*registry)) {
        return fail(error(kManagerMcpTag, "Manager registry must be an absolute existing directory"));
      }
    } else if (arg == "--manager-id") {
      if (!take_once(cursor, manager_id, true)) return usage();
      if (!manager::is_manager_id(*manager_id)) return fail(error(kManagerMcpTag, "invalid Manager ID"));
    } else {
      return usage();
    }
  }
  if (!kind || !registry || !manager_id) return usage();
  return ManagerMcpArgs{*registry, *manager_id, *kind};
}

bool selects_executor(std::string_view arg) {
  static constexpr std::string_view kNames[] = {"--agent-bridge-executor", "--agent-bridge-workspace",
                                                "--agent-bridge-command-policy", "--agent-bridge-file-policy",
                                                "--agent-bridge-ssh-policy"};
  for (const std::string_view name : kNames) {
    if (arg == name) return true;
    if (arg.size() > name.size() && arg.starts_with(name) &&
        (arg[name.size()] == '=' || arg[name.size()] == '-')) {
      return true;
    }
  }
  return false;
}

expected<RunMode, ArgumentError> parse_executor(const Args& args) {
  const auto usage = [] { return fail(usage_error(kExecutorTag, kExecutorUsage)); };
  std::optional<InviteSource> invite;
  std::optional<std::string> workspace, ssh_policy, file_policy, command_policy;
  bool loopback = false;
  // An absolute path value with its own message.
  const auto take_path = [&](Cursor& cursor, std::optional<std::string>& slot,
                             std::string_view message) -> std::optional<ArgumentError> {
    if (!take_once(cursor, slot, false)) return usage_error(kExecutorTag, kExecutorUsage);
    if (!is_absolute_path(*slot)) return error(kExecutorTag, message);
    return std::nullopt;
  };
  Cursor cursor(args);
  while (!cursor.done()) {
    const std::string& arg = cursor.take();
    std::optional<ArgumentError> failure;
    if (arg == "--agent-bridge-executor") {
      const std::string* value = cursor.value();
      if (invite || value == nullptr) return usage();
      if (*value == "-") {
        invite = InviteStandardInput{};
      } else {
        if (!is_valid_utf8(*value)) return usage();
        if (value->size() > kMaxInviteBytes || trim_unicode_white_space(*value).empty()) {
          return fail(error(kExecutorTag, "Agent Bridge invite is empty or too long"));
        }
        invite = InviteText{*value};
      }
    } else if (arg == "--agent-bridge-loopback") {
      if (loopback) return usage();
      loopback = true;
    } else if (arg == "--agent-bridge-workspace") {
      failure = take_path(cursor, workspace, "Agent Bridge workspace must be an absolute directory");
    } else if (arg == "--agent-bridge-ssh-policy") {
      failure = take_path(cursor, ssh_policy, "Agent Bridge SSH policy must be an absolute JSON file");
    } else if (arg == "--agent-bridge-file-policy") {
      failure = take_path(cursor, file_policy, "Agent Bridge file policy must be an absolute JSON file");
    } else if (arg == "--agent-bridge-command-policy") {
      failure =
          take_path(cursor, command_policy, "Agent Bridge command policy must be an absolute JSON file");
    } else {
      return usage();
    }
    if (failure) return fail(std::move(*failure));
  }
  if (!invite || (!workspace && !ssh_policy) || !command_policy) return usage();
  return AgentBridgeExecutorArgs{*command_policy, *invite, workspace, file_policy, ssh_policy, loopback};
}

expected<RunMode, ArgumentError> parse_bridge_mcp(const Args& args) {
  const auto usage = [] { return fail(usage_error(kBridgeMcpTag, kBridgeMcpUsage)); };
  bool seen = false;
  bool loopback = false;
  std::optional<std::string> url;
  Cursor cursor(args);
  while (!cursor.done()) {
    const std::string& arg = cursor.take();
    if (arg == "--agent-bridge-mcp") {
      if (seen) return usage();
      seen = true;
    } else if (arg == "--agent-bridge-loopback") {
      if (loopback) return usage();
      loopback = true;
    } else if (arg == "--broker-url") {
      const std::string* value = cursor.value();
      if (url || value == nullptr || !is_valid_utf8(*value)) return usage();
      url = std::string(trim_unicode_white_space(*value));
    } else {
      if (url || !seen || !is_valid_utf8(arg)) return usage();
      url = std::string(trim_unicode_white_space(arg));
    }
  }
  if (!seen || !url) return usage();
  auto checked = relay::parse_broker_url(*url, loopback);
  if (!checked)
    return fail(error(kBridgeMcpTag, "invalid Agent Bridge broker URL: " + checked.error().text()));
  return AgentBridgeMcpArgs{std::move(checked->text), loopback};
}

}  // namespace

expected<RunMode, ArgumentError> parse_command_line(const Args& args) {
  const auto equals = [](std::string_view name) {
    return [name](const std::string& a) { return a == name; };
  };
  const auto begins = [](std::string_view prefix) {
    return [prefix](const std::string& a) { return starts_with(a, prefix); };
  };

  if (any_of(args, begins("--isolated-gui"))) return parse_isolated(args);
  if (any_of(args, begins("--manager-collect")) || any_of(args, begins("--manager-run"))) {
    return parse_collection(args);
  }
  if (any_of(args, [](const std::string& a) {
        return starts_with(a, "--manager-read-") || starts_with(a, "--manager-planning-") ||
               starts_with(a, "--manager-registry=") || starts_with(a, "--manager-id=") ||
               a == "--manager-planning" || a == "--manager-registry" || a == "--manager-id";
      })) {
    return parse_manager_mcp(args);
  }
  if (args.size() == 1 && args[0] == "--agent-bridge-attach") return AgentBridgeAttachMode{};
  if (any_of(args, [](const std::string& a) { return selects_executor(a); })) return parse_executor(args);
  if (any_of(args, equals("--agent-bridge-mcp")) || any_of(args, begins("--agent-bridge-mcp="))) {
    return parse_bridge_mcp(args);
  }
  if (any_of(args, equals("--broker-url")) || any_of(args, begins("--broker-url=")) ||
      any_of(args, begins("--agent-bridge-"))) {
    return fail(usage_error(kBridgeMcpTag, kBridgeMcpUsage));
  }
  if (any_of(args, equals("--manager-session-probe"))) return SessionProbeMode{};
  if (any_of(args, equals("--computer-use-mcp"))) return ComputerUseMcpMode{};
  if (any_of(args, equals("--help"))) return HelpMode{};
  if (any_of(args, equals("--version"))) return VersionMode{};
  return GuiMode{};
}

std::string argument_error_line(const ArgumentError& error) {
  std::string line;
  line.append("[").append(error.tag).append("] ").append(error.text);
  return line;
}

}  // namespace velbrin::cli
