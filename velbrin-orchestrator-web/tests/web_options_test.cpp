/*
 * Checks how a list of command line arguments becomes the options of the web host: the defaults,
 * the accepted port texts, the refused combinations, paths kept as written, and the binding to a
 * Manager through its directory. The parser gives back either options or an error text, and the
 * tests compare that text word for word, so a changed message has to be changed here too. The last
 * test builds real folders, because the binding depends on a registration stored on disk.
 */
#include <gtest/gtest.h>

#include "manager_storage_test_support.h"
#include "orchestrator_web/web_options.h"
#include "testing/temp_folder.h"

namespace velbrin::orchestrator_web {
namespace {

// An accepted list gives a marker text instead of an error, so a refusal that fails to happen
// shows up as a readable mismatch and error() is asked for only when there is one.
std::string failure(const std::vector<std::string>& arguments) {
  auto options = parse_orchestrator_web_options(arguments);
  return options ? "<accepted>" : options.error();
}

TEST(WebOptions, EmptyListTakesEveryDefault) {
  auto options = parse_orchestrator_web_options({});
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->registry_root.filename(), "managers");
  EXPECT_FALSE(options->bound_manager_id);
  // This has to be an ASSERT, since the next line dereferences the optional. Only the last part of
  // each default path is compared, not the folder that holds it.
  ASSERT_TRUE(options->projects_file);
  EXPECT_EQ(options->projects_file->filename(), "projects.toml");
  EXPECT_EQ(options->port, 0);
}

TEST(WebOptions, PortValues) {
  // An empty optional marks a text that must be refused. One leading plus and leading zeros are
  // fine, so "00080" is 80; 65535 is the largest port, and the twenty digit number would not even
  // fit into 64 bits.
  const std::pair<std::string, std::optional<std::uint16_t>> cases[] = {
      {"0", 0},
      {"+8080", 8080},
      {"00080", 80},
      {"65535", 65535},
      {"65536", {}},
      {"-1", {}},
      {"", {}},
      {"80 ", {}},
      {"+", {}},
      {"++1", {}},
      {"99999999999999999999", {}},
  };
  for (const auto& [text, port] : cases) {
    auto options = parse_orchestrator_web_options({"--registry", "/r", "--port", text});
    // Asks whether a port is expected, not whether it is nonzero: the row for "0" holds a value
    // and must be accepted.
    if (port) {
      ASSERT_TRUE(options) << text;
      EXPECT_EQ(options->port, *port) << text;
    } else {
      EXPECT_EQ(failure({"--registry", "/r", "--port", text}), "Invalid port.") << text;
    }
  }
}

TEST(WebOptions, RefusedLists) {
  // Option names are case sensitive, and the two directory options may not be combined. "C:folder"
  // names a drive but no root, so it is not absolute. In the last row the bad port is reported
  // although an unknown option follows it.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--port", "1", "--port", "2"}, "Unknown, duplicate or mixed options."},
      {{"--manager-directory", "/a", "--orchestrator-directory", "/b"},
       "Unknown, duplicate or mixed options."},
      {{"--Port", "1"}, "Unknown, duplicate or mixed options."},
      {{"--port", "1", "--bogus"}, "Each option requires a value."},
      {{"--registry", "/r", "--orchestrator-directory", "/d"},
       "Choose --orchestrator-directory or --registry."},
      {{"--registry", "relative"}, "Paths must be absolute."},
      {{"--projects-file", "C:folder"}, "Paths must be absolute."},
      {{"--registry", "/r", "--port", "x", "--bogus", "1"}, "Invalid port."},
  };
  // The first argument labels a failing row, so no row may have an empty list.
  for (const auto& [arguments, text] : cases) EXPECT_EQ(failure(arguments), text) << arguments.front();
}

// Path comparison goes part by part without normalizing, so dropping the trailing slash of "/reg/"
// or the dot in "/p/./projects.toml" would fail here.
TEST(WebOptions, RegistryAndProjectsFileAreKeptAsGiven) {
  auto options =
      parse_orchestrator_web_options({"--projects-file", "/p/./projects.toml", "--registry", "/reg/"});
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->registry_root, "/reg/");
  EXPECT_EQ(options->projects_file, std::filesystem::path("/p/./projects.toml"));
  EXPECT_FALSE(options->bound_manager_id);
}

// Given only the workspace folder, the parser has to find both the registry root and the Manager
// id from what is registered there.
TEST(WebOptions, DirectoryBindsTheOrchestratorRegisteredThere) {
  testing_support::TempFolder temp;
  const auto placed = manager::storage_testing::place_manager(temp.path(), "manager-bound");
  auto options = parse_orchestrator_web_options(
      std::vector<std::string>{"--orchestrator-directory", placed.workspace.string()});
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->registry_root, placed.registry_root);
  EXPECT_EQ(options->bound_manager_id, "manager-bound");

  // The folder itself exists, so the message is about the absent registration and not about a bad
  // path.
  std::filesystem::create_directories(temp.path() / "empty");
  EXPECT_EQ(failure(std::vector<std::string>{"--manager-directory", (temp.path() / "empty").string()}),
            "No Orchestrator exists in that directory. Create it in the web interface first.");

  // A registration that cannot be read is not the same as none.
  std::filesystem::create_directories(temp.path() / "broken" / ".velbrin");
  manager::storage_testing::write_file(manager::manager_registration_path(temp.path() / "broken"), "{");
  EXPECT_EQ(failure(std::vector<std::string>{"--manager-directory", (temp.path() / "broken").string()}),
            "Orchestrator directory is unavailable.");
}

}  // namespace
}  // namespace velbrin::orchestrator_web
