/*
 * Turns project paths into folder names, finds the folder in a store on disk and lists the
 * transcripts there as sessions. A path can match a current name, an older name or a cut name with
 * a suffix; for a cut name the folder recorded inside the transcript decides. Some tests build
 * small stores themselves, while others work on a copy of the fixture home, whose modification
 * times they set because the session order and update times depend on them.
 */
#include "project_view/claude_code/claude_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "project_view/utc_timestamp.h"
#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// The fixture home copied to a temporary folder, with modification times set by the test.
struct ClaudeHome {
  TempFolder folder;
  fs::path projects;

  ClaudeHome() {
    // Tests add folders and change times, so they work on a copy and leave the shared fixtures as
    // they are.
    fs::copy(fs::path(VELBRIN_TEST_FIXTURES) / "claude_home", folder.path(), fs::copy_options::recursive);
    projects = folder.path() / ".claude" / "projects";
  }
  // Takes a path below the projects folder. The file clock may count from another epoch than Unix
  // time, so the seconds go through from_sys. Call it after the last write to the file, since
  // writing changes the time again.
  void set_mtime(const fs::path& relative, std::int64_t unix_seconds) const {
    const auto when =
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(unix_seconds)));
    fs::last_write_time(projects / relative, when);
  }
};

// The current name puts a dash for each UTF-16 unit that is not an ASCII letter or digit. The
// older name replaces the slashes, backslashes and colon in these cases and keeps dots,
// underscores, spaces and other characters.
TEST(ClaudeProjectDirName, KeepsOnlyAsciiLettersAndDigits) {
  struct Case {
    std::string_view path;
    std::string_view current;
    std::string_view older;
  };
  // In the emoji case \U takes exactly eight digits, so the b after it is a letter of the path.
  // The emoji is two UTF-16 units and gives two dashes: "-w-a--b".
  const Case cases[] = {
      {"/x/my_proj.v2 x", "-x-my-proj-v2-x", "-x-my_proj.v2 x"},
      {"/home/u/p", "-home-u-p", "-home-u-p"},
      {"C:\\Work\\my.app", "C--Work-my-app", "C--Work-my.app"},
      {"/Work/Caf\u00e9", "-Work-Caf-", "-Work-Caf\u00e9"},  // one UTF-16 unit
      {"/w/\u65e5\u672c", "-w---", "-w-\u65e5\u672c"},       // one each
      {"/w/a\U0001F600b", "-w-a--b", "-w-a\U0001F600b"},     // a surrogate pair
      {"/w/\xff\xfe", "-w---", "-w-\xff\xfe"},               // stray bytes, one each
      {"/a-b/~c$", "-a-b--c-", "-a-b-~c$"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(claude_project_dir_name(c.path), c.current) << c.path;
    EXPECT_EQ(claude_older_project_dir_name(c.path), c.older) << c.path;
  }
}

TEST(ClaudeProjectFolder, TakesTheOlderNameOnlyWhereOnlyItIsThere) {
  struct Case {
    const char* name;
    bool current_there;
    bool older_there;
    std::string_view expected;
  };
  const Case cases[] = {
      {"neither", false, false, "-x-my-proj-v2-x"},
      {"only the older", false, true, "-x-my_proj.v2 x"},
      {"only the current", true, false, "-x-my-proj-v2-x"},
      {"both", true, true, "-x-my-proj-v2-x"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, since a directory left from an earlier one would change which
    // name is found.
    TempFolder claude;
    const fs::path projects = claude.path() / "projects";
    if (c.current_there) fs::create_directories(projects / "-x-my-proj-v2-x");
    if (c.older_there) fs::create_directories(projects / "-x-my_proj.v2 x");
    // With neither folder there the current name still comes back, so the returned path need not
    // exist.
    EXPECT_EQ(claude_project_folder(projects, "/x/my_proj.v2 x"), projects / c.expected) << c.name;
    // This call takes the folder above projects, unlike the one before, and must settle on the
    // same project folder.
    EXPECT_EQ(claude_transcript_file(claude.path(), "/x/my_proj.v2 x", "s1"),
              projects / c.expected / "s1.jsonl")
        << c.name;
  }
}

TEST(ClaudeCodeSource, FindsAProjectUnderEitherFolderName) {
  struct Case {
    const char* name;
    std::vector<std::string_view> folders;  // each holding one transcript named after it
    std::optional<std::string_view> listed;
  };
  const Case cases[] = {
      {"current name", {"-x-my-proj-v2-x"}, "-x-my-proj-v2-x"},
      {"older name", {"-x-my_proj.v2 x"}, "-x-my_proj.v2 x"},
      {"current wins over older", {"-x-my_proj.v2 x", "-x-my-proj-v2-x"}, "-x-my-proj-v2-x"},
      {"letters folded", {"-X-MY-PROJ-V2-X"}, "-X-MY-PROJ-V2-X"},
      {"another project", {"-x-my-proj-v3-x"}, std::nullopt},
  };
  for (const Case& c : cases) {
    TempFolder projects;
    for (std::string_view folder : c.folders) {
      fs::create_directories(projects.path() / folder);
      // The session id is the file name without its extension, so the id listed below tells which
      // folder was chosen.
      std::ofstream(projects.path() / folder / (std::string(folder) + ".jsonl"))
          << R"({"role":"user","content":"hello"})"
          << "\n";
    }
    const SessionList sessions = ClaudeCodeSource(projects.path()).list_sessions("/x/my_proj.v2 x");
    // A project that is not found gives an error result, not an empty list.
    if (!c.listed) {
      EXPECT_FALSE(sessions) << c.name;
      continue;
    }
    ASSERT_TRUE(sessions) << c.name;
    ASSERT_EQ(sessions->size(), 1u) << c.name;
    EXPECT_EQ((*sessions)[0].id, *c.listed) << c.name;
  }
}

// Two projects whose paths differ only past the first 200 characters of their folder name.
struct CutNameProjects {
  // The folder name is 237 characters: 3 for "/w/", 230 letters and 4 for "/one". The first 200
  // end among the letters, so path and twin share them.
  std::string path = "/w/" + std::string(230, 'a') + "/one";
  std::string twin = "/w/" + std::string(230, 'a') + "/two";
  // Computed from path, which must stay declared above it because members are initialized in
  // declaration order.
  std::string prefix = claude_project_dir_name(path).substr(0, 200) + "-";
};

// The first line records no cwd, so a reader has to go on to the second. The cwd is inserted
// without escaping: pass paths that hold no quotes or backslashes.
void write_transcript(const fs::path& folder, std::string_view id, std::string_view cwd) {
  fs::create_directories(folder);
  std::ofstream(folder / (std::string(id) + ".jsonl"))
      << R"({"type":"summary","summary":"s"})"
      << "\n"
      << R"({"type":"user","cwd":")" << cwd << R"(","message":{"role":"user","content":"hi"}})"
      << "\n";
}

TEST(ClaudeCodeSource, FindsACutFolderNameByTheRecordedFolder) {
  const CutNameProjects p;
  ASSERT_EQ(claude_cut_folder_prefix(p.path), p.prefix);
  EXPECT_EQ(claude_cut_folder_prefix("/w/short"), std::nullopt);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> folders;  // suffix after the prefix, cwd
    std::optional<std::string_view> listed;
  };
  // The twin has the same prefix, so its cwd is what rules it out. "k3-j9" fails despite the right
  // cwd because of its dash, and the path with an added x shows that the recorded folder must
  // match to its end.
  const Case cases[] = {
      {"own hash", {{"k3j9q1", p.path}}, "k3j9q1"},
      {"twin passed over", {{"zz01", p.twin}, {"k3j9q1", p.path}}, "k3j9q1"},
      {"only the twin", {{"zz01", p.twin}}, std::nullopt},
      {"not a hash after the prefix", {{"k3-j9", p.path}}, std::nullopt},
      {"a longer path recorded", {{"k3j9q1", p.path + "x"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    TempFolder projects;
    for (const auto& [suffix, cwd] : c.folders)
      write_transcript(projects.path() / (p.prefix + suffix), suffix, cwd);
    const SessionList sessions = ClaudeCodeSource(projects.path()).list_sessions(p.path);
    if (!c.listed) {
      EXPECT_FALSE(sessions) << c.name;
      continue;
    }
    ASSERT_TRUE(sessions) << c.name;
    ASSERT_EQ(sessions->size(), 1u) << c.name;
    EXPECT_EQ((*sessions)[0].id, *c.listed) << c.name;
    // The folder lookup must resolve the cut name to the same directory as the listing.
    EXPECT_EQ(claude_project_folder(projects.path(), p.path),
              projects.path() / (p.prefix + std::string(*c.listed)))
        << c.name;
  }
}

TEST(ClaudeRecordedCwdText, WritesThePathAsAJsonString) {
  EXPECT_EQ(claude_recorded_cwd_text("/w/a"), R"("cwd":"/w/a")");
  EXPECT_EQ(claude_recorded_cwd_text("/w/\"q\\\x01\t\u00e9"), R"("cwd":"/w/\"q\\\u0001\t)"
                                                              "\u00e9\"");
}

TEST(ClaudeLastPrompt, TakesTheLastAcceptedPrompt) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> prompt;
  };
  // A rejected line lets an earlier one supply the prompt, as with /clear. Within one line there
  // is no such fallback: the rejected display hides the content beside it. Markup loses its tags
  // but keeps the text between them.
  const Case cases[] = {
      {"slash command passed over",
       "{\"role\":\"user\",\"content\":\"plain one\"}\n{\"role\":\"user\",\"content\":\"/clear\"}",
       "plain one"},
      {"display wins and ends the line even when rejected",
       R"({"type":"human","display":"/compact","content":"hidden"})", std::nullopt},
      {"last-prompt record",
       "{\"role\":\"user\",\"content\":\"a\"}\n{\"type\":\"last-prompt\",\"lastPrompt\":\"b\"}", "b"},
      {"tool output is not a prompt", R"({"role":"user","content":"x","toolUseResult":{}})", std::nullopt},
      {"markup removed", R"({"role":"user","content":"<cmd>go</cmd> now"})", "go now"},
      {"truncated line ignored",
       "{\"role\":\"user\",\"content\":\"kept\"}\n{\"role\":\"user\",\"content\":\"cut", "kept"},
  };
  for (const Case& c : cases) EXPECT_EQ(claude_last_prompt(c.text), c.prompt) << c.name;
}

TEST(ClaudeCodeSource, ListsAProjectNewestFirst) {
  ClaudeHome home;
  home.set_mtime("-Work-Alpha/s-one.jsonl", 1746100000);
  // 100,000 seconds later than s-one, which puts s-two first in the list.
  home.set_mtime("-Work-Alpha/s-two.jsonl", 1746200000);
  const ClaudeCodeSource source(home.projects);
  // ASCII case folding finds the folder "-Work-Alpha".
  const SessionList list = source.list_sessions("/work/alpha/");
  // The path is not normalized here: the final slash becomes one more dash, and "-work-alpha-"
  // matches no folder.
  ASSERT_FALSE(list) << "a trailing slash changes the folder name";
  const SessionList sessions = source.list_sessions("/work/alpha");
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 2u);  // b.JSONL and notes.txt are not transcripts
  const SessionMeta& two = (*sessions)[0];
  EXPECT_EQ(two.id, "s-two");
  EXPECT_EQ(two.tool, AgentKind::ClaudeCode);
  EXPECT_EQ(two.title, "/review check the parser");
  // The modification time in seconds, times 1000.
  EXPECT_EQ(two.updated_at_ms, 1746200000000u);
  // The start comes from a timestamp in the transcript, not from the file's modification time,
  // which is a day or more later.
  EXPECT_EQ(two.started_at_ms, session_time_ms(*parse_utc_timestamp("2025-04-30T08:00:00Z")));
  EXPECT_EQ(two.size_bytes, fs::file_size(home.projects / "-Work-Alpha" / "s-two.jsonl"));
  const SessionMeta& one = (*sessions)[1];
  EXPECT_EQ(one.id, "s-one");
  EXPECT_EQ(one.title, "fix the login bug");
  // The first line has no timestamp; the second gives the start.
  EXPECT_EQ(one.started_at_ms, session_time_ms(*parse_utc_timestamp("2025-05-01T10:00:00.250Z")));
}

TEST(ClaudeCodeSource, DecodesLastPromptEscapes) {
  ClaudeHome home;
  const SessionList sessions = ClaudeCodeSource(home.projects).list_sessions("/work/beta");
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 1u);
  EXPECT_EQ((*sessions)[0].title, "ship the \"beta\" release");
}

TEST(ClaudeCodeSource, FallsBackToModificationTimeAndId) {
  ClaudeHome home;
  const fs::path folder = home.projects / "-work-gamma";
  fs::create_directories(folder);
  // Neither line holds a prompt or a timestamp, and the second is not valid UTF-8. The session
  // must still be listed, with the file name as its title.
  std::ofstream(folder / "quiet.jsonl") << "{\"type\":\"assistant\"}\n\xff\xfe\n";
  home.set_mtime("-work-gamma/quiet.jsonl", 1700000000);
  const SessionList sessions = ClaudeCodeSource(home.projects).list_sessions("/work/gamma");
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 1u);
  EXPECT_EQ((*sessions)[0].title, "quiet");
  EXPECT_EQ((*sessions)[0].started_at_ms, 1700000000000u);
}

TEST(ClaudeCodeSource, MissingStoreOrProjectIsToolNotAvailable) {
  ClaudeHome home;
  // The first check guards the second: error() may be read when the list holds no value.
  const auto unavailable = [](const SessionList& list) {
    return !list && std::holds_alternative<source_error::ToolNotAvailable>(list.error());
  };
  EXPECT_TRUE(unavailable(ClaudeCodeSource(home.projects).list_sessions("/work/none")));
  EXPECT_TRUE(unavailable(ClaudeCodeSource(home.folder.path() / "absent").list_sessions("/work/alpha")));
  // Without a home folder a source can still be made; the failure shows when it is asked for
  // sessions.
  EXPECT_TRUE(unavailable(new_claude_code_source(std::nullopt).list_sessions("/work/alpha")));
  // The path is just joined, so /h need not exist.
  EXPECT_EQ(new_claude_code_source(fs::path("/h")).projects_dir(), fs::path("/h/.claude/projects"));
}

}  // namespace
}  // namespace velbrin::project_view
