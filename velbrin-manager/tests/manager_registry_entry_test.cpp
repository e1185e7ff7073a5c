/*
 * Checks how a registry entry file is written and read. An entry holds either a small index that
 * points to a Manager's directory or a whole workspace record, and the reader picks the form from
 * the content alone. The index has a writer that does not replace an existing file and a stricter
 * reader of its own. The refusal table runs both readers on the same bytes, because they report
 * the same defect differently.
 */
#include <gtest/gtest.h>

#include "ledger/workspace_json.h"
#include "manager_storage/registry_entry.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// These 77 bytes are the base of the column numbers expected in the refusal table, so changing any
// value here shifts them.
constexpr std::string_view kLocation =
    R"({"version":1,"manager_id":"manager-x1","registry_root":"/r","workspace":"/w"})";
constexpr std::string_view kUntagged = "data did not match any variant of untagged enum RegistryEntry";

std::string entry_error(std::string_view bytes) {
  auto entry = read_registry_entry(bytes);
  return entry ? std::string("<ok>") : entry.error().text();
}

std::string index_error(std::string_view bytes) {
  auto index = read_home_index(bytes);
  return index ? std::string("<ok>") : index.error().text();
}

TEST(RegistryEntry, IndexIsWrittenOnceInItsExactForm) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager-x1.json";
  const HomeLocation location{1, "manager-x1", "/r", "/w"};
  ASSERT_TRUE(write_registry_index(target, location));
  EXPECT_EQ(read_file(target), "{\"manager_directory\":" + std::string(kLocation) + "}\n");
  // Same Manager, different workspace: the second write is a conflict, and the file must keep its
  // first content byte for byte.
  auto again = write_registry_index(target, HomeLocation{1, "manager-x1", "/r", "/elsewhere"});
  ASSERT_FALSE(again);
  EXPECT_EQ(setup_error_code_name(storage_error_code(again.error())), "request_conflict");
  EXPECT_EQ(read_file(target), "{\"manager_directory\":" + std::string(kLocation) + "}\n");

  std::filesystem::create_directory(folder.path() / "dir.json");
  EXPECT_EQ(
      error_text(write_registry_index(folder.path() / "dir.json", location)),
      "invalid Manager record: ledger and lock entries must be regular files, not links or directories");
}

TEST(RegistryEntry, BothFormsAreRead) {
  const std::string index_object = "{\"manager_directory\":" + std::string(kLocation) + "}";
  const std::string index_array = "[" + std::string(kLocation) + "]";
  // The index is accepted as an object, as a one-element array, and with white space after its
  // end.
  for (const std::string& text : {index_object, index_array, index_object + "\n \t\r"}) {
    auto entry = read_registry_entry(text);
    ASSERT_TRUE(entry) << entry.error().text();
    ASSERT_TRUE(std::holds_alternative<HomeIndex>(*entry));
    EXPECT_EQ(std::get<HomeIndex>(*entry).manager_directory.workspace, "/w");
    EXPECT_TRUE(read_home_index(text));
  }
  const WorkspaceSnapshot record = record_for("/w", "manager-x1");
  std::string whole;
  manager_json::StringSink sink(whole);
  manager_json::JsonWriter writer(sink);
  ASSERT_TRUE(write_workspace_snapshot(writer, record));
  auto entry = read_registry_entry(whole);
  ASSERT_TRUE(entry) << entry.error().text();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WorkspaceSnapshot>>(*entry));
  // The record is held through a unique_ptr, so the comparison goes through the pointer to the
  // contents; comparing pointers would prove nothing.
  EXPECT_TRUE(workspace_snapshot_equals(*std::get<std::unique_ptr<WorkspaceSnapshot>>(*entry), record));
}

TEST(RegistryEntry, Refusals) {
  const std::string location(kLocation);
  // Well-formed JSON of the wrong shape gives the entry reader one general message without a
  // position, while the index reader names the cause and column. Empty input and text after the
  // end give both readers the same error. Example: the opening brace, name and colon take 21
  // bytes, the location 77 and the comma with "extra" 8, hence column 106.
  const struct {
    std::string text;
    std::string entry;
    std::string index;
  } cases[] = {
      {"{\"manager_directory\":" + location + ",\"extra\":1}", std::string(kUntagged),
       "unknown field `extra`, expected `manager_directory` at line 1 column 106"},
      {"{\"manager_directory\":" + location + ",\"manager_directory\":" + location + "}",
       std::string(kUntagged), "duplicate field `manager_directory` at line 1 column 118"},
      {"{}", std::string(kUntagged), "missing field `manager_directory` at line 1 column 2"},
      {"[]", std::string(kUntagged),
       "invalid length 0, expected struct HomeIndex with 1 element at line 1 column 2"},
      {"[" + location + "," + location + "]", std::string(kUntagged),
       "trailing characters at line 1 column 80"},
      {"1", std::string(kUntagged),
       "invalid type: integer `1`, expected struct HomeIndex at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0", "EOF while parsing a value at line 1 column 0"},
      {"{\"manager_directory\":" + location + "}x", "trailing characters at line 1 column 100",
       "trailing characters at line 1 column 100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entry_error(c.text), c.entry) << c.text;
    EXPECT_EQ(index_error(c.text), c.index) << c.text;
  }
}

}  // namespace
}  // namespace velbrin::manager
