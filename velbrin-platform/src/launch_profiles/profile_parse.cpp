/*
 * Turns the text of profiles.toml into launch profiles and a list of warnings.
 * parse_launch_profiles walks the `profile` array and hands each table to read_profile, which
 * passes the sub-tables on to a reader for each section. One warnings list goes by reference
 * through all of them, so problems stand in the order the readers meet them. Field paths in
 * warnings start at the profile's own table, as in "target.distro", and carry no profile index.
 */
#include <fmt/format.h>

#include "launch_profiles/launch_profile.h"

namespace velbrin::launch_profiles {
namespace tf = toml_fields;

namespace {

constexpr double kDefaultSplitSize = 0.35;

std::string text_or_empty(std::optional<std::string> text) { return text ? std::move(*text) : std::string(); }

ProfileTarget read_target(const toml::table& table, tf::Problems& warnings) {
  constexpr std::string_view prefix = "target.";
  const std::string type = tf::read_text(table, "type", prefix, warnings).value_or("local");
  if (type == "wsl") {
    profile_target::Wsl wsl;
    wsl.distro = text_or_empty(tf::read_text(table, "distro", prefix, warnings));
    // A warning does not reject the target: it stays Wsl with an empty distro, and the profile is
    // still listed. The empty ssh host below is treated alike, so code that starts a profile can
    // meet either.
    if (wsl.distro.empty()) warnings.push_back({"target.distro", "wsl target requires a non-empty distro"});
    wsl.cwd = tf::read_text(table, "cwd", prefix, warnings);
    return wsl;
  }
  if (type == "ssh") {
    profile_target::Ssh ssh;
    ssh.host = text_or_empty(tf::read_text(table, "host", prefix, warnings));
    if (ssh.host.empty()) warnings.push_back({"target.host", "ssh target requires a non-empty host"});
    ssh.cwd = tf::read_text(table, "cwd", prefix, warnings);
    ssh.forward_agent = tf::read_bool(table, "forward_agent", prefix, warnings).value_or(false);
    ssh.jump = tf::read_list(table, "jump", prefix, warnings);
    ssh.forward = tf::read_list(table, "forward", prefix, warnings);
    return ssh;
  }
  if (type == "container") {
    profile_target::Container container;
    container.image = tf::read_text(table, "image", prefix, warnings);
    container.cwd = tf::read_text(table, "cwd", prefix, warnings);
    return container;
  }
  if (type == "local") return profile_target::Local{tf::read_text(table, "cwd", prefix, warnings)};
  // With type = "docker" the warning reads "unknown target type: docker", and the result is a
  // Local without a cwd, even if the table gives one.
  warnings.push_back({"target.type", fmt::format("unknown target type: {}", type)});
  return profile_target::Local{};
}

// The match is exact and case-sensitive. Any other text, "Aider" included, becomes Shell without a
// warning, unlike an unknown target type.
ProfileAgentKind agent_kind(std::string_view text) {
  if (text == "claude-code") return ProfileAgentKind::ClaudeCode;
  if (text == "opencode") return ProfileAgentKind::OpenCode;
  if (text == "aider") return ProfileAgentKind::Aider;
  if (text == "custom") return ProfileAgentKind::Custom;
  return ProfileAgentKind::Shell;
}

ProfileAgent read_agent(const toml::table& table, tf::Problems& warnings) {
  constexpr std::string_view prefix = "agent.";
  ProfileAgent agent;
  agent.kind = agent_kind(tf::read_text(table, "kind", prefix, warnings).value_or("shell"));
  agent.args = tf::read_list(table, "args", prefix, warnings);
  agent.auto_resume = tf::read_bool(table, "auto_resume", prefix, warnings).value_or(true);
  agent.mcp_config = tf::read_text(table, "mcp_config", prefix, warnings);
  agent.command = tf::read_text(table, "command", prefix, warnings);
  if (const toml::node* env = table.get("env")) {
    if (const toml::table* entries = env->as_table()) {
      for (const auto& [name, value] : *entries) {
        // A value of another type costs only its own entry: PORT = 8080 is dropped with a warning
        // for agent.env.PORT, while PORT = "8080" is kept.
        if (const auto* text = value.as_string()) {
          agent.env[std::string(name.str())] = text->get();
        } else {
          warnings.push_back({fmt::format("agent.env.{}", name.str()), "expected string"});
        }
      }
    } else {
      warnings.push_back({"agent.env", "expected inline table"});
    }
  }
  agent.provider = tf::read_text(table, "provider", prefix, warnings);
  agent.model = tf::read_text(table, "model", prefix, warnings);
  // Has to come after both kind and command are read. The agent stays Custom with no command, so
  // the warning is the only sign of it here.
  if (agent.kind == ProfileAgentKind::Custom && !agent.command) {
    warnings.push_back({"agent.command", "custom agent requires a command"});
  }
  return agent;
}

// `prefix` carries the position in the array and ends in a dot, so a problem with `dir` in the
// second split is reported under "startup.splits[1].dir".
StartupSplit read_split(const toml::table& table, std::string_view prefix, tf::Problems& warnings) {
  StartupSplit split;
  split.dir = tf::read_text(table, "dir", prefix, warnings).value_or("right");
  const toml::node* size = table.get("size");
  // Only a TOML float counts: 0.5 is taken as it stands, with no range check, while an absent size
  // or an integer such as 1 gives 0.35.
  const auto* floating = size ? size->as_floating_point() : nullptr;
  split.size = floating ? floating->get() : kDefaultSplitSize;
  split.run = tf::read_text(table, "run", prefix, warnings);
  return split;
}

ProfileStartup read_startup(const toml::table& table, tf::Problems& warnings) {
  ProfileStartup startup;
  startup.preflight = tf::read_list(table, "preflight", "startup.", warnings);
  const toml::node* splits = table.get("splits");
  if (!splits) return startup;
  const toml::array* array = splits->as_array();
  if (!array) {
    warnings.push_back({"startup.splits", "expected array"});
    return startup;
  }
  for (std::size_t i = 0; i < array->size(); ++i) {
    const toml::table* split = array->get(i)->as_table();
    if (!split) {
      warnings.push_back({fmt::format("startup.splits[{}]", i), "expected table"});
      // Skipping keeps `i` at the position in the file. If element 0 is a string and element 1 a
      // table, the table's warnings say splits[1] although it is stored first.
      continue;
    }
    startup.splits.push_back(read_split(*split, fmt::format("startup.splits[{}].", i), warnings));
  }
  return startup;
}

ProfileShell read_shell(const toml::table& table, tf::Problems& warnings) {
  ProfileShell shell;
  shell.program = tf::read_text(table, "program", "shell.", warnings).value_or("pwsh");
  shell.args = tf::read_list(table, "args", "shell.", warnings);
  return shell;
}

LaunchProfile read_profile(const toml::table& table, tf::Problems& warnings) {
  LaunchProfile profile;
  profile.name = text_or_empty(tf::read_text(table, "name", "", warnings));
  profile.id = text_or_empty(tf::read_text(table, "id", "", warnings));
  // A profile named "My Shell" without an id gets "my-shell". Uniqueness is not checked, and
  // find_launch_profile returns the first match. With neither id nor name the id stays empty, and
  // record_profile_use ignores such an id.
  if (profile.id.empty()) profile.id = slugify_id(profile.name);
  profile.icon = text_or_empty(tf::read_text(table, "icon", "", warnings));
  profile.color = text_or_empty(tf::read_text(table, "color", "", warnings));
  // Without the section the member keeps its default: the variant's first alternative, Local, for
  // the target and a Shell agent that resumes automatically.
  if (const auto* target = tf::sub_table(table, "target")) profile.target = read_target(*target, warnings);
  if (const auto* agent = tf::sub_table(table, "agent")) profile.agent = read_agent(*agent, warnings);
  if (const auto* startup = tf::sub_table(table, "startup"))
    profile.startup = read_startup(*startup, warnings);
  // Stays unset without a table, which differs from an empty [profile.shell] table: that one
  // yields "pwsh" with no arguments.
  if (const auto* shell = tf::sub_table(table, "shell")) profile.shell = read_shell(*shell, warnings);
  return profile;
}

}  // namespace

LaunchProfiles parse_launch_profiles(std::string_view text) {
  LaunchProfiles loaded;
  auto root = tf::parse_toml_text(text);
  if (!root) {
    // A syntax error anywhere costs the whole file: the result is this one warning and no
    // profiles.
    loaded.warnings.push_back(tf::toml_parse_problem(root.error()));
    return loaded;
  }
  const toml::node* list = root->get("profile");
  const toml::array* array = list ? list->as_array() : nullptr;
  // A missing `profile` key, or one that is a single table ([profile] instead of [[profile]]),
  // gives an empty result without a warning.
  if (!array) return loaded;
  for (const toml::node& element : *array) {
    if (const toml::table* table = element.as_table()) {
      loaded.profiles.push_back(read_profile(*table, loaded.warnings));
    }
  }
  return loaded;
}

void reload_launch_profiles(LaunchProfiles& loaded, std::string_view text) {
  // Assigns the whole result, so a text that fails to parse also drops the profiles loaded before.
  loaded = parse_launch_profiles(text);
}

std::string slugify_id(std::string_view text) {
  std::string id;
  // Starts true so that leading separators add no dash. " My  Shell!" grows to "my-shell-", and
  // the trailing dash is cut at the end.
  bool after_separator = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') {
      id += static_cast<char>(byte - 'A' + 'a');
    } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
      id += c;
    } else if (byte >= 0x80) {
      // The byte's value taken as a code point (U+0080 to U+00FF), in UTF-8.
      id += static_cast<char>(0xC0 | (byte >> 6));
      // Byte E9 becomes C3 A9. Input is not decoded as UTF-8 first, so an "é" stored as C3 A9
      // counts as two characters and gives C3 83 C2 A9.
      id += static_cast<char>(0x80 | (byte & 0x3F));
    } else {
      if (!after_separator) id += '-';
      after_separator = true;
      // Skips the reset below, so the rest of a separator run adds nothing.
      continue;
    }
    after_separator = false;
  }
  while (!id.empty() && id.back() == '-') id.pop_back();
  // Empty when the text holds only separators, such as "!!!".
  return id;
}

}  // namespace velbrin::launch_profiles
