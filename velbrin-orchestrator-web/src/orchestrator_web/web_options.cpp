/*
 * Turns a flat list of names and values into a WebHostOptions. Each name is looked up in a fixed
 * table and its checked value is kept in an optional, so a repeat shows as an optional that is
 * already filled. Conflicts between options are settled, and storage is looked up, after the whole
 * list has been read. The first problem found ends the parse with its sentence.
 */
#include "orchestrator_web/web_options.h"

#include <array>

#include "app_paths/app_paths.h"
#include "manager_storage/manager_discovery.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::orchestrator_web {
namespace {

// Two spellings share `directory`, so giving both --orchestrator-directory and --manager-directory
// is refused as a repeat.
enum class Slot { directory, registry, projects_file, port };

struct OptionName {
  std::string_view name;
  Slot slot;
};

constexpr std::array<OptionName, 5> kOptions{{
    {"--orchestrator-directory", Slot::directory},
    {"--manager-directory", Slot::directory},
    {"--registry", Slot::registry},
    {"--projects-file", Slot::projects_file},
    {"--port", Slot::port},
}};

struct GivenOptions {
  std::optional<std::filesystem::path> directory;
  std::optional<std::filesystem::path> registry;
  std::optional<std::filesystem::path> projects_file;
  std::optional<std::uint16_t> port;
};

// Takes one optional plus sign, then digits. The range is tested after each digit, so the value
// cannot overflow 32 bits however long the text is: "65536" reaches 6553 * 10 + 6 and is refused,
// while "+80" and "0080" both give 80. A lone "+" is refused like empty text.
std::optional<std::uint16_t> read_port(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// The Orchestrator registered in a folder: its registry and identifier.
expected<std::pair<std::filesystem::path, std::string>, std::string> registered_in(
    const std::filesystem::path& directory) {
  // Two layers: the outer one fails when the lookup itself does, the inner one is empty when the
  // lookup worked but found no registration.
  auto located = manager::locate_manager_registration(directory);
  if (!located) return fail(std::string("Orchestrator directory is unavailable."));
  if (!*located)
    return fail(
        std::string("No Orchestrator exists in that directory. Create it in the web interface first."));
  return std::pair{(*located)->registry_root, (*located)->summary.manager_id};
}

std::optional<std::filesystem::path> default_projects_file() {
  ensure_app_paths();
  const auto& config = app_paths().config_dir;
  if (!config) return std::nullopt;
  return *config / "projects.toml";
}

}  // namespace

expected<WebHostOptions, std::string> parse_orchestrator_web_options(
    const std::vector<std::string>& arguments) {
  GivenOptions given;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    // Checked before the value is read. In an odd list the pairs before the last name are handled
    // first, so their errors win.
    if (i + 1 >= arguments.size()) return fail(std::string("Each option requires a value."));
    const std::string& name = arguments[i];
    const std::string& value = arguments[i + 1];
    const OptionName* option = nullptr;
    for (const auto& known : kOptions) {
      if (known.name == name) option = &known;
    }
    const std::string mixed = "Unknown, duplicate or mixed options.";
    if (option == nullptr) return fail(mixed);
    if (option->slot == Slot::port) {
      if (given.port) return fail(mixed);
      const auto port = read_port(value);
      if (!port) return fail(std::string("Invalid port."));
      given.port = *port;
      continue;
    }
    // A reference into `given`, so the assignment below is what a later repeat runs into. The port
    // is handled above because its type differs from the three paths.
    auto& slot = option->slot == Slot::directory  ? given.directory
                 : option->slot == Slot::registry ? given.registry
                                                  : given.projects_file;
    if (slot) return fail(mixed);
    const std::filesystem::path path(value);
    if (!path.is_absolute()) return fail(std::string("Paths must be absolute."));
    slot = path;
  }

  WebHostOptions options;
  // Tested after the loop, so the order of the two options does not matter.
  if (given.directory && given.registry)
    return fail(std::string("Choose --orchestrator-directory or --registry."));
  if (given.registry) {
    options.registry_root = *given.registry;
  } else if (given.directory) {
    auto found = registered_in(*given.directory);
    if (!found) return fail(std::move(found.error()));
    options.registry_root = std::move(found->first);
    options.bound_manager_id = std::move(found->second);
  } else {
    auto root = manager::default_manager_registry_root();
    if (!root) return fail(std::string("Orchestrator storage location is unavailable."));
    options.registry_root = std::move(*root);
  }
  options.projects_file = given.projects_file ? given.projects_file : default_projects_file();
  options.port = given.port.value_or(0);
  return options;
}

}  // namespace velbrin::orchestrator_web
