// The pieces of application boot that read one source each: the five config.toml keys, the
// relay address, the last agent per project, the candidate loops and the update state.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "../../support/forked_run.h"
#include "agent_state/last_agent.h"
#include "app/app_boot.h"
#include "app/app_state.h"
#include "app_boot/boot_catalog.h"
#include "app_boot/boot_config_keys.h"
#include "app_boot/candidate_files.h"
#include "app_boot/provider_rows.h"
#include "app_boot/relay_url.h"
#include "projects/catalog_store.h"
#include "testing/temp_folder.h"

namespace velbrin::app_boot {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps bytes such as \xff and line ends as given. The stream is a temporary, so the
  // file is flushed and closed before the function returns and can be read at once. Writing to the
  // same path again replaces the old text.
  std::ofstream(path, std::ios::binary) << text;
}

// The expected value is the whole key set, so a row also fails when a key it does not mention
// changes.
struct KeysCase {
  const char* name;
  const char* toml;
  BootConfigKeys expected;
};

// Starts from the defaults and applies one change, so a row states just its difference from an
// empty file.
BootConfigKeys with(const std::function<void(BootConfigKeys&)>& change) {
  BootConfigKeys keys;
  change(keys);
  return keys;
}

TEST(BootConfigKeys, EachKeyKeepsItsOwnRules) {
  // A refused value leaves the key at its default and is not adjusted: 70000 rows are not lowered
  // to the cap, 2.5 is not rounded and the integer 1 does not count as true. Zero is a real value
  // for both number keys, while a negative one is refused.
  const KeysCase cases[] = {
      {"empty file", "", BootConfigKeys{}},
      {"not a TOML document", "[terminal\nscrollback_rows = 10", BootConfigKeys{}},
      {"scrollback above the cap", "[terminal]\nscrollback_rows = 70000", BootConfigKeys{}},
      {"scrollback zero", "[terminal]\nscrollback_rows = 0", with([](auto& k) { k.scrollback_rows = 0; })},
      {"scrollback negative", "[terminal]\nscrollback_rows = -5", BootConfigKeys{}},
      {"scrollback string", "[terminal]\nscrollback_rows = \"100\"", BootConfigKeys{}},
      {"scrollback in range", "[terminal]\nscrollback_rows = 1234",
       with([](auto& k) { k.scrollback_rows = 1234; })},
      {"terminal not a table", "terminal = 5", BootConfigKeys{}},
      {"inline table", "terminal = { scrollback_rows = 7 }", with([](auto& k) { k.scrollback_rows = 7; })},
      {"timeout zero", "[shutdown]\ntimeout_ms = 0",
       with([](auto& k) { k.shutdown_timeout = milliseconds(0); })},
      {"timeout negative", "[shutdown]\ntimeout_ms = -1", BootConfigKeys{}},
      {"timeout 2500", "[shutdown]\ntimeout_ms = 2500",
       with([](auto& k) { k.shutdown_timeout = milliseconds(2500); })},
      {"timeout float", "[shutdown]\ntimeout_ms = 2.5", BootConfigKeys{}},
      {"keep pane string", "[ui]\nkeep_agent_pane_on_exit = \"no\"", BootConfigKeys{}},
      {"keep pane false", "[ui]\nkeep_agent_pane_on_exit = false",
       with([](auto& k) { k.keep_agent_pane_on_exit = false; })},
      {"claude fullscreen", "[claude]\nfullscreen = true", with([](auto& k) { k.claude_fullscreen = true; })},
      {"codex fullscreen", "[codex]\nfullscreen = true", with([](auto& k) { k.codex_fullscreen = true; })},
      {"codex fullscreen integer", "[codex]\nfullscreen = 1", BootConfigKeys{}},
      {"all five",
       "[shutdown]\ntimeout_ms = 10\n[terminal]\nscrollback_rows = 3\n[claude]\nfullscreen = true\n"
       "[codex]\nfullscreen = true\n[ui]\nkeep_agent_pane_on_exit = false\n",
       BootConfigKeys{milliseconds(10), 3, true, true, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(boot_config_keys_from_text(c.toml), c.expected) << c.name;
  }
}

TEST(BootConfigKeys, FileInTheConfigurationFolder) {
  testing_support::TempFolder temp;
  // Having no configuration folder and having a folder without the file both give the defaults,
  // with no error for the caller to handle.
  EXPECT_EQ(load_boot_config_keys(std::nullopt), BootConfigKeys{});
  EXPECT_EQ(load_boot_config_keys(temp.path()), BootConfigKeys{});  // no config.toml
  write_file(temp.path() / "config.toml", "[terminal]\nscrollback_rows = 9\n");
  EXPECT_EQ(load_boot_config_keys(temp.path()).scrollback_rows, 9u);
  // The bad byte sits in a TOML comment, yet it voids the whole file: the 9 that loaded a moment
  // ago is gone and the defaults return.
  write_file(temp.path() / "config.toml", "[terminal]\nscrollback_rows = 9 # \xff\n");  // not UTF-8
  EXPECT_EQ(load_boot_config_keys(temp.path()), BootConfigKeys{});
}

TEST(InterfaceScale, FollowsTheZoomLevel) {
  // The pairs follow 1.2 raised to zoom + 1: zoom 2 gives 1.2^3 = 1.728, zoom -8 gives 1.2^-7,
  // about 0.2791, and zoom 0 gives 1.2, not 1.
  const std::pair<float, float> cases[] = {{2.0f, 1.728f}, {-8.0f, 0.2791f}, {0.0f, 1.2f}};
  for (const auto& [zoom, scale] : cases) {
    EXPECT_NEAR(runtime::interface_scale(zoom), scale, 1e-4) << zoom;
  }
}

TEST(RelayUrl, BrokerAddressUnderTheTransportPolicy) {
  // Three outcomes are kept apart: no setting gives an empty optional, a refused one gives the
  // message as a string, and an accepted one gives the parsed address.
  EXPECT_EQ(relay_url_from_settings(std::nullopt, false), std::nullopt);

  // The address is on this machine, so turning the setting on would help and the message names it.
  const auto refused = relay_url_from_settings("ws://localhost:9000/relay", false);
  ASSERT_TRUE(refused);
  EXPECT_EQ(std::get<std::string>(*refused),
            "Live Share server URL is invalid: broker URL violates the transport policy. Turn on \"Allow "
            "insecure loopback broker\" in Settings to use ws:// with a broker on this machine");
  // No setting allows a plain broker elsewhere: none is named.
  const auto elsewhere = relay_url_from_settings("ws://relay.example.org/ws", false);
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(std::get<std::string>(*elsewhere),
            "Live Share server URL is invalid: broker URL violates the transport policy");

  // The same address as the refused one above, with just the flag changed, so the flag alone
  // decides.
  const auto allowed = relay_url_from_settings("ws://localhost:9000/relay", true);
  ASSERT_TRUE(allowed);
  EXPECT_EQ(std::get<relay::BrokerUrl>(*allowed),
            *relay::parse_broker_url("ws://localhost:9000/relay", true));

  // Spaces and the line end around the address are dropped, while the slash that belongs to it
  // stays.
  const auto trimmed = relay_url_from_settings("  wss://relay.example.org/ \n", false);
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(std::get<relay::BrokerUrl>(*trimmed).text, "wss://relay.example.org/");

  const auto garbage = relay_url_from_settings("not a url", false);
  ASSERT_TRUE(garbage);
  // The parser's own error text is appended unchanged, so its wording can change without breaking
  // this check.
  EXPECT_EQ(std::get<std::string>(*garbage), "Live Share server URL is invalid: " +
                                                 relay::parse_broker_url("not a url", false).error().text());
}

// An id of nullopt stands for a launch recorded without a project id, which is then found by its
// name.
stores::RecentLaunch launch(std::optional<std::string> id, std::string name, std::string agent) {
  stores::RecentLaunch entry;
  entry.project_id = std::move(id);
  entry.project_name = std::move(name);
  entry.agent = std::move(agent);
  return entry;
}

TEST(LastAgent, NewestLaunchOfEachProjectDecides) {
  // The first entry for a key wins, so p-1 keeps codex over the older claude. A launch without an
  // id is keyed by name: "Loose" takes opencode and the later codex is ignored. The p-2 launch is
  // also named Loose but is keyed by its id, so the two do not collide. The agent "aider" is not
  // among the known kinds here and ends up as ClaudeCode.
  const std::vector<stores::RecentLaunch> newest_first = {
      launch("p-1", "One", "codex"),
      launch("p-1", "One", "claude"),
      launch(std::nullopt, "Loose", "opencode"),
      launch("p-2", "Loose", "claude"),
      launch("p-3", "Three", "aider"),
      launch(std::nullopt, "Loose", "codex"),
  };
  const LastAgentByProject expected = {
      {"p-1", session::AgentKind::Codex},
      {"Loose", session::AgentKind::OpenCode},
      {"p-2", session::AgentKind::ClaudeCode},
      {"p-3", session::AgentKind::ClaudeCode},
  };
  EXPECT_EQ(agent_state::last_agent_by_project(newest_first), expected);
  EXPECT_TRUE(agent_state::last_agent_by_project({}).empty());
}

TEST(CandidateFiles, FirstCandidateWithEntriesWins) {
  testing_support::TempFolder temp;
  const fs::path missing = temp.path() / "missing.toml";
  const fs::path folder = temp.path() / "folder.toml";
  const fs::path not_utf8 = temp.path() / "bad.toml";
  const fs::path empty = temp.path() / "empty.toml";
  const fs::path good = temp.path() / "good.toml";
  const fs::path later = temp.path() / "later.toml";
  // A folder at a candidate's path exists but cannot be read as text, so it must be reported,
  // unlike missing.toml.
  fs::create_directories(folder);
  write_file(not_utf8, "entries \xff");
  write_file(empty, "");
  write_file(good, "two");
  write_file(later, "three");

  // Records the calls in order, which shows both what was read and where the search stopped.
  std::vector<std::string> seen;
  // Each text comes with the file it was read from.
  const auto reload = [&](const fs::path& candidate, std::string_view text) {
    seen.push_back(candidate.filename().string() + ":" + std::string(text));
    // The returned count decides the search: 0 moves on to the next candidate, anything above 0
    // ends it. An empty file is therefore read and passed over.
    return text == "two" || text == "three" ? std::size_t{2} : std::size_t{0};
  };
  std::vector<std::string> unreadable;
  const auto cannot_read = [&](const fs::path& candidate, const IoError&) {
    unreadable.push_back(candidate.filename().string());
  };
  EXPECT_EQ(
      first_candidate_with_entries({missing, folder, not_utf8, empty, good, later}, reload, cannot_read),
      good);
  // later.toml would also give 2 entries but is absent from the list, since the search ends at
  // good.toml. The folder and the file that is not UTF-8 never reach reload.
  EXPECT_EQ(seen, (std::vector<std::string>{"empty.toml:", "good.toml:two"}));
  EXPECT_EQ(unreadable, (std::vector<std::string>{"folder.toml", "bad.toml"}));

  // Both callbacks hold these lists by reference, so they must be emptied before the second
  // search.
  seen.clear();
  unreadable.clear();
  EXPECT_EQ(first_candidate_with_entries({missing, empty}, reload, cannot_read), std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::string>{"empty.toml:"}));
  EXPECT_TRUE(unreadable.empty()) << "a missing file is not an unreadable one";
}

// Whatever sits at a candidate's path that is not a text file is told with why, never taken for
// a missing file.
TEST(CandidateFiles, WhatCannotBeReadAsTextIsToldWithWhy) {
  testing_support::TempFolder temp;
  const fs::path fifo = temp.path() / "fifo.toml";
  // A plain blocking open of a FIFO for reading waits for a writer, and none comes here, so a
  // loader that opened it that way would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path device_link = temp.path() / "device.toml";
  // Reading /dev/null gives no bytes, so without a look at the type behind the link it would pass
  // for an empty file.
  fs::create_symlink("/dev/null", device_link);
  const fs::path binary = temp.path() / "binary.toml";
  // The length is given because the bytes contain a zero, which would end the string early. The
  // literal is split after \x7f because the E that follows is a hex digit and would be taken into
  // the escape.
  write_file(binary, std::string("\x7f"
                                 "ELF\x02\x01\x01\x00\xff\xfe",
                                 10));
  const fs::path locked = temp.path() / "locked.toml";
  write_file(locked, "[[provider]]\n");
  ::chmod(locked.c_str(), 0);

  struct Case {
    fs::path path;
    IoErrorKind kind;
  };
  // The temporary folder itself serves as the directory case. The first three are refused for
  // their type, the binary file for its bytes.
  std::vector<Case> cases = {{temp.path(), IoErrorKind::invalid_input},
                             {fifo, IoErrorKind::invalid_input},
                             {device_link, IoErrorKind::invalid_input},
                             {binary, IoErrorKind::invalid_data}};
  // The superuser reads any file whatever its bits.
  if (::geteuid() != 0) cases.push_back({locked, IoErrorKind::permission_denied});
  for (const Case& c : cases) {
    std::optional<IoError> told;
    // A count of 0 means that a file wrongly handed over as text would also give nullopt below, so
    // it is the told error that separates the cases.
    const auto reload = [](const fs::path&, std::string_view) { return std::size_t{0}; };
    EXPECT_EQ(first_candidate_with_entries({c.path}, reload,
                                           [&](const fs::path&, const IoError& why) { told = why; }),
              std::nullopt);
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(told) << c.path;
    EXPECT_EQ(told->kind, c.kind) << c.path << ": " << told->message;
  }
}

// One local and one WSL project, so that both target forms pass through the loader. It names no
// SSH host, and a test below relies on that.
constexpr std::string_view kTwoProjects =
    "version = 2\n\n[[project]]\nid = \"p-1\"\nname = \"Site\"\npath = \"/src/site\"\ntarget = \"local\"\n\n"
    "[[project]]\nid = \"p-2\"\nname = \"Tools\"\npath = \"/src/tools\"\ntarget = \"wsl\"\ndistro = "
    "\"Debian\"\n";

TEST(BootCatalog, FailedCandidatesAreReportedAndTheNextOneLoads) {
  testing_support::TempFolder temp;
  const fs::path absent = temp.path() / "absent" / "projects.toml";
  const fs::path directory = temp.path() / "dir" / "projects.toml";
  const fs::path broken = temp.path() / "config" / "projects.toml";
  const fs::path examples = temp.path() / "examples" / "projects.toml";
  // Makes a folder named projects.toml, so this candidate exists but fails to load, while the
  // absent one has no file at all.
  fs::create_directories(directory);
  write_file(broken, "version = 7\n");
  write_file(examples, kTwoProjects);

  BootCatalog loaded;
  // The boot runs in a forked child so that its standard error can be captured. The child's change
  // to loaded does not reach this process, so the path has to come back as the returned string.
  const auto run = test_support::run_forked(temp.path(), {}, temp.path(), [&] {
    loaded = load_boot_catalog({absent, directory, broken, examples});
    return loaded.path ? loaded.path->string() : "";
  });
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.result, examples.string());
  // The text for reading a folder is taken from the loader itself, so the test does not fix its
  // wording. The absent candidate has no line in the expected output.
  const auto directory_error =
      projects::catalog_store_error_text(projects::load_project_catalog(directory).error());
  EXPECT_EQ(run.standard_error, "[velbrin] failed to parse " + directory.string() + ": " + directory_error +
                                    "\n" + "[velbrin] failed to parse " + broken.string() +
                                    ": unsupported projects.toml version 7\n" +
                                    "[velbrin] loaded 2 project(s) from " + examples.string() + "\n");
  // Guards the comparison above: if the error text were empty, both sides could agree without
  // giving a reason.
  EXPECT_NE(directory_error, "");
}

TEST(BootCatalog, NothingLoadedGivesTheEmptyCatalog) {
  testing_support::TempFolder temp;
  const fs::path invalid = temp.path() / "projects.toml";
  // A project whose host is not in the file fails validation.
  write_file(invalid,
             "version = 2\n[[project]]\nid = \"p-1\"\nname = \"A\"\npath = \"/a\"\ntarget = \"ssh\"\nhost_id "
             "= \"h\"\n");
  const auto run = test_support::run_forked(temp.path(), {}, temp.path(), [&] {
    const BootCatalog loaded = load_boot_catalog({invalid});
    // The problem text carries the file's path and an ending for the notice, while standard error
    // gets the bare reason followed by a second line.
    const BootCatalog empty{
        *projects::parse_project_catalog(""), std::nullopt,
        invalid.string() + ": project 'p-1' references missing SSH host 'h'; no projects loaded"};
    // The comparison is made inside the child because just a string comes back from it.
    return std::string(loaded == empty ? "empty" : "other");
  });
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.result, "empty");
  EXPECT_EQ(run.standard_error,
            "[velbrin] failed to parse " + invalid.string() +
                ": project 'p-1' references missing SSH host 'h'\n" +
                "[velbrin] projects.toml could not be loaded; project view will be empty\n");
}

TEST(BootCatalog, AFileOfAHundredThousandHostsIsRefusedWithANotice) {
  testing_support::TempFolder temp;
  const fs::path generated = temp.path() / "projects.toml";
  std::string text = "version = 2\n";
  // Ids and aliases differ from entry to entry, h0 and a0 up to h99999 and a99999, so a duplicate
  // cannot be the reason for the refusal.
  for (int i = 0; i < 100'000; ++i)
    text += fmt::format("[[ssh_host]]\nid = \"h{0}\"\nname = \"H\"\nssh_alias = \"a{0}\"\n", i);
  write_file(generated, text);
  const BootCatalog loaded = load_boot_catalog({generated});
  // Hosts are not cut to the first 1000: one over the limit refuses the file and the catalog stays
  // empty.
  EXPECT_TRUE(loaded.catalog.ssh_hosts.empty());
  EXPECT_EQ(loaded.path, std::nullopt);
  EXPECT_EQ(loaded.problem,
            generated.string() + ": projects.toml lists more than 1000 SSH hosts; no projects loaded");
}

TEST(BootCatalog, ProjectEntriesIndexTheCatalogAndNothingOfOneThatDoesNotHoldTogether) {
  auto catalog = projects::parse_project_catalog(kTwoProjects);
  ASSERT_TRUE(catalog);
  const std::vector<projects::CatalogProjectEntry> expected = {
      {"p-1", "Site", "/src/site", projects::target::Local{}},
      {"p-2", "Tools", "/src/tools", projects::target::Wsl{"Debian"}},
  };
  EXPECT_EQ(project_entries(*catalog), expected);
  // This project points at an SSH host the catalog lacks. The two valid projects lose their
  // entries as well, so a caller never gets a partial index.
  catalog->projects.push_back({projects::catalog_target::Ssh{"gone"}, "p-3", "Far", "/srv/far"});
  EXPECT_TRUE(project_entries(*catalog).empty());
}

// Answers each user name from a table and records what was asked.
class TableSecretStore final : public secrets::SecretStore {
 public:
  // Keyed by the full user name, prefix included. A value can be a secret, an empty optional or an
  // error.
  std::map<std::string, secrets::SecretResult<std::optional<std::string>>> answers;
  std::vector<std::string> asked;

  secrets::SecretResult<std::optional<std::string>> get(std::string_view user) override {
    asked.emplace_back(user);
    const auto found = answers.find(std::string(user));
    // A name missing from the table is a successful answer with no secret in it, which differs
    // from a store that failed.
    return found == answers.end() ? std::optional<std::string>() : found->second;
  }
  // Writes report success but change nothing, so the answers stay as the test set them.
  secrets::SecretResult<void> set(std::string_view, std::string_view) override { return {}; }
  secrets::SecretResult<void> delete_secret(std::string_view) override { return {}; }
};

TEST(ProviderRows, HasKeyOnlyForANonEmptyStoredSecret) {
  TableSecretStore store;
  store.answers["provider:with-key"] = std::optional<std::string>("sk-123");
  store.answers["provider:empty"] = std::optional<std::string>("");
  // A failing store must not drop the provider or stop the loop: its row stays, with no key.
  store.answers["provider:broken"] = fail(secrets::SecretStoreError{"bus gone"});
  providers::ProviderFile file;
  // The id "missing" has no answer in the table, which covers a provider whose secret was never
  // stored.
  for (const char* id : {"with-key", "empty", "broken", "missing"}) {
    file.providers.push_back({id, std::string("Name ") + id, "model"});
  }
  const auto rows = provider_rows(file, store);
  const std::vector<ProviderRow> expected = {
      {file.providers[0], true},
      {file.providers[1], false},
      {file.providers[2], false},
      {file.providers[3], false},
  };
  EXPECT_EQ(rows, expected);
  // Each provider is asked for once, in file order, and the failure of the third does not keep the
  // fourth from being asked.
  EXPECT_EQ(store.asked, (std::vector<std::string>{"provider:with-key", "provider:empty", "provider:broken",
                                                   "provider:missing"}));
}

TEST(UpdateState, NeedsBothReleaseConstantsOutsideAnIsolatedSession) {
  struct Case {
    bool isolated;
    std::string_view endpoint;
    std::string_view key;
    self_update::UpdateState expected;
  };
  // The first row is the one that gives Idle, and the rows after it take away one condition or
  // both constants. Blank space counts as no endpoint: "  \t" gives Unavailable although the key
  // is present.
  const Case cases[] = {
      {false, "https://u.example/channels/{{channel}}/latest.json", "KEY", self_update::UpdateState::Idle},
      {true, "https://u.example/channels/{{channel}}/latest.json", "KEY",
       self_update::UpdateState::Unavailable},
      {false, "  \t", "KEY", self_update::UpdateState::Unavailable},
      {false, "https://u.example/channels/{{channel}}/latest.json", "",
       self_update::UpdateState::Unavailable},
      {false, "", "", self_update::UpdateState::Unavailable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::boot_update_state(c.isolated, c.endpoint, c.key), c.expected)
        << c.endpoint << "|" << c.key;
  }
}

}  // namespace
}  // namespace velbrin::app_boot
