/*
 * Checks which documents discover_context_sources finds below a project folder and the folders
 * selected beside it, and how it records them. The tests lay out real files in a temporary folder,
 * run the discovery and compare the paths, states and hashes it returns. Root 0 is the project and
 * selected folders follow from 1; a source refers to its root by that number. Records from an
 * earlier discovery can be handed in, and verify_context_sources later compares a finished result
 * with the disk.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "manager_context/context_discovery.h"
#include "manager_context/source_path.h"
#include "manager_storage/text_hash.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using storage_testing::write_file;
namespace fs = std::filesystem;

struct Folders {
  testing_support::TempFolder folder;
  // The members are initialized in this order, so the folder exists before its path is resolved.
  // Resolving matters because a root reached through a link is refused, and a temporary path may
  // contain one.
  fs::path base = fs::canonical(folder.path());
  fs::path project = base / "project";
  fs::path selected = base / "selected";

  Folders() {
    fs::create_directories(project);
    fs::create_directories(selected);
  }
  void put(const fs::path& path, std::string_view text = "text") const {
    fs::create_directories(path.parent_path());
    write_file(path, text);
  }
  SourceDiscovery discover(std::vector<fs::path> chosen = {}, std::vector<SourceRecord> earlier = {},
                           bool include_project = true) const {
    // A failed discovery is reported with its error text and gives back an empty result, so the
    // test can go on. Tests that expect an error call discover_context_sources directly.
    auto found = discover_context_sources(project, chosen, earlier, include_project);
    EXPECT_TRUE(found) << (found ? "" : project_context_error_text(found.error()));
    return found ? std::move(*found) : SourceDiscovery{};
  }
};

std::vector<std::string> paths_of(const SourceDiscovery& discovery) {
  std::vector<std::string> paths;
  for (const DiscoveredSource& source : discovery.sources)
    paths.push_back(std::to_string(source.record.root) + ":" + source.record.path);
  return paths;
}

TEST(ContextSourcePath, Rules) {
  // Doubled and trailing slashes and a "." in the middle are accepted, but a leading "./", ".." as
  // a component, a colon after a drive letter and a backslash are not. The longest accepted path
  // has 4096 characters.
  const std::pair<std::string, bool> cases[] = {
      {"docs/setup.md", true},
      {"a//b/", true},
      {"a/./b", true},
      {"", false},
      {"/abs", false},
      {"./a", false},
      {"a/../b", false},
      {"..", false},
      {"c:x", false},
      {"a\\b", false},
      {std::string("a\0b", 3), false},
      {std::string(4'096, 'a'), true},
      {std::string(4'097, 'a'), false},
  };
  // The message is cut to 20 characters so that the very long paths do not flood the output.
  for (const auto& [path, valid] : cases) EXPECT_EQ(is_valid_source_path(path), valid) << path.substr(0, 20);
  std::string keyed = "project";
  // The zero byte is pushed separately because appending a literal would stop at it. It separates
  // the root key from the path in the hashed text; without it "ab" with "c" and "a" with "bc"
  // would give the same id.
  keyed.push_back('\0');
  EXPECT_EQ(context_source_id("project", "README.md"), sha256_hex(keyed + "README.md"));
}

TEST(ContextDiscovery, TheProjectFolderGivesItsInstructionAndMemoryFiles) {
  Folders f;
  // Seven of these qualify. A Markdown file directly in the project or in src is not enough, as
  // notes.md and src/guide.md show, while docs is searched in depth. Below .claude and .agents the
  // commands and skills are left out, and so is node_modules.
  for (const char* name :
       {"README.md", "Agents.md", "notes.md", "src/guide.md", "docs/a/b/c.md", ".claude/CLAUDE.md",
        ".claude/commands/x.md", ".claude/notes.md", ".claude/memory/x.md", ".agents/notes.md",
        ".agents/skills/x.md", "docs/node_modules/n.md", "memory/m.txt"})
    f.put(f.project / name);
  const SourceDiscovery found = f.discover();
  // The order is by bytes: a dot sorts before capitals and capitals before small letters, so
  // Agents.md comes ahead of docs.
  EXPECT_EQ(paths_of(found),
            (std::vector<std::string>{"0:.agents/notes.md", "0:.claude/CLAUDE.md", "0:.claude/memory/x.md",
                                      "0:Agents.md", "0:README.md", "0:docs/a/b/c.md", "0:memory/m.txt"}));
  EXPECT_FALSE(found.discovery_limited);
  ASSERT_EQ(found.roots.size(), 1u);
  // The directory object is copied from the result because the test cannot know it beforehand. The
  // comparison therefore covers the kind and the two paths.
  EXPECT_EQ(found.roots[0],
            (SourceRoot{"project", f.project,
                        LocalDirectoryIdentity{f.project.native(), found.roots[0].identity.object}}));
  // README.md is fifth in the order checked above. Its size of 4 is the length of "text", the
  // default content written by put().
  const DiscoveredSource& readme = found.sources[4];
  EXPECT_EQ(readme.record, (SourceRecord{context_source_id("project", "README.md"), 0, "README.md",
                                         SourceState::Imported, sha256_hex("text"), 4}));
  EXPECT_EQ(readme.text, "text");
}

TEST(ContextDiscovery, SelectedFoldersGiveTheirDocumentsAtAnyDepth) {
  // The extension may be in any case, so x.MD and y.Markdown count. A file named just ".md" does
  // not, and documents under Target and node_modules are left out.
  Folders f;
  for (const char* name : {"x.MD", "y.Markdown", "x.md.bak", ".md", "x.mdx", "Target/t.md",
                           "a/node_modules/n.md", "a/b/deep.txt"})
    f.put(f.selected / name);
  const SourceDiscovery found = f.discover({f.selected}, {}, false);
  EXPECT_EQ(paths_of(found), (std::vector<std::string>{"1:a/b/deep.txt", "1:x.MD", "1:y.Markdown"}));
  // A selected folder uses its own path as the key of the id, where the project uses the word
  // "project". The same file name in two roots thus gets two ids.
  EXPECT_EQ(found.sources[1].record.id, context_source_id(f.selected.native(), "x.MD"));
  ASSERT_EQ(found.roots.size(), 2u);
  EXPECT_EQ(found.roots[1].kind, "selected");
}

TEST(ContextDiscovery, RootsAreCheckedBeforeAnythingIsRead) {
  Folders f;
  f.put(f.project / "README.md");
  // The five folders are all the same one, yet the answer is too_large, so the number is checked
  // before duplicates. The next check names one folder in two spellings and is refused as a
  // duplicate.
  EXPECT_EQ(discover_context_sources(f.project, std::vector<fs::path>(5, f.selected), {}, true).error(),
            ProjectContextError::too_large);
  EXPECT_EQ(discover_context_sources(f.project, {f.selected, f.base / "selected" / ""}, {}, true).error(),
            ProjectContextError::invalid_request);
  EXPECT_EQ(discover_context_sources(f.project, {f.base / "missing"}, {}, true).error(),
            ProjectContextError::source_unavailable);
  // Without project sources the project stays the first root but gives nothing, not even earlier ones.
  const SourceRecord earlier{"id", 0, "README.md", SourceState::Imported, sha256_hex("text"), 4};
  EXPECT_TRUE(paths_of(f.discover({}, {earlier}, false)).empty());
}

TEST(ContextDiscovery, DocumentsAreClassifiedByTheirBytes) {
  Folders f;
  // The cap itself is still accepted. One byte more gives TooLarge with a size of 0, while a
  // document that is not text keeps its real size but gets no hash.
  f.put(f.selected / "at_cap.md", std::string(kContextDocumentCap, 'a'));
  f.put(f.selected / "over.md", std::string(kContextDocumentCap + 1, 'a'));
  f.put(f.selected / "zero.md", std::string("a\0b", 3));
  // The byte 0xe9 is an accented letter in Latin-1 but an incomplete sequence in UTF-8, so the
  // file is not taken as text.
  f.put(f.selected / "latin.md", "caf\xe9");
  f.put(f.selected / "empty.md", "");
  const SourceDiscovery found = f.discover({f.selected}, {}, false);
  std::map<std::string, SourceRecord> by_path;
  for (const DiscoveredSource& source : found.sources) by_path[source.record.path] = source.record;
  EXPECT_EQ(by_path["at_cap.md"].state, SourceState::Imported);
  EXPECT_EQ(by_path["at_cap.md"].bytes, kContextDocumentCap);
  EXPECT_EQ(by_path["over.md"].state, SourceState::TooLarge);
  EXPECT_EQ(by_path["over.md"].bytes, 0u);
  EXPECT_EQ(by_path["zero.md"].state, SourceState::NotText);
  EXPECT_EQ(by_path["zero.md"].bytes, 3u);
  EXPECT_FALSE(by_path["zero.md"].hash);
  EXPECT_EQ(by_path["latin.md"].state, SourceState::NotText);
  EXPECT_EQ(by_path["empty.md"].state, SourceState::Imported);
  EXPECT_EQ(by_path["empty.md"].hash, sha256_hex(""));
}

TEST(ContextDiscovery, LinksAreNeverFollowed) {
  Folders f;
  f.put(f.base / "outside" / "secret.md");
  // One link leads to a folder and one to a file. Neither target appears in the result, and
  // discovery_limited tells the caller that something was left out.
  fs::create_symlink(f.base / "outside", f.selected / "linked");
  fs::create_symlink(f.base / "outside" / "secret.md", f.selected / "file-link.md");
  f.put(f.selected / "plain.md");
  const SourceDiscovery found = f.discover({f.selected}, {}, false);
  EXPECT_EQ(paths_of(found), std::vector<std::string>{"1:plain.md"});
  EXPECT_TRUE(found.discovery_limited);
  // A project folder reached through a link is refused as a root.
  fs::create_symlink(f.selected, f.base / "selected-link");
  EXPECT_EQ(discover_context_sources(f.project, {f.base / "selected-link"}, {}, true).error(),
            ProjectContextError::source_unavailable);
}

TEST(ContextDiscovery, CandidatesAreCappedAndKnownDocumentsStayFirst) {
  Folders f;
  // Starting at 100 gives all names three digits, so their order by name is also their order by
  // number.
  for (int n = 0; n < 64; ++n) f.put(f.selected / ("doc-" + std::to_string(100 + n) + ".md"));
  const SourceDiscovery exact = f.discover({f.selected}, {}, false);
  EXPECT_EQ(exact.sources.size(), 64u);
  // Exactly 64 documents are all returned, but reaching the cap already sets the flag, even with
  // nothing cut off.
  EXPECT_TRUE(exact.discovery_limited);

  // There are now 75 candidates: one known record, 10 in the project and 64 in the selected
  // folder. The known one comes first although its file is gone, then the project's 10, which
  // leaves 53 places for the selected folder.
  for (int n = 0; n < 10; ++n) f.put(f.project / "docs" / ("more-" + std::to_string(n) + ".md"));
  const SourceRecord gone{"id", 1, "zz-deleted.md", SourceState::Imported, sha256_hex("old"), 3};
  const SourceDiscovery found = f.discover({f.selected}, {gone});
  EXPECT_EQ(found.sources.size(), 64u);
  EXPECT_EQ(found.sources.front().record.path, "zz-deleted.md");
  EXPECT_EQ(found.sources.front().record.state, SourceState::Missing);
  EXPECT_EQ(found.sources[1].record.root, 0u) << "then the new ones by root";
  EXPECT_TRUE(found.discovery_limited);
}

TEST(ContextDiscovery, VerificationRereadsEveryDocument) {
  Folders f;
  f.put(f.selected / "a.md", "first");
  const SourceDiscovery found = f.discover({f.selected}, {}, false);
  EXPECT_TRUE(verify_context_sources(found.roots, found.sources));
  std::vector<DiscoveredSource> outside = found.sources;
  // The result has two roots, 0 and 1, so 2 points past the end. That is reported as a bad request
  // and not as a changed source.
  outside.front().record.root = 2;
  EXPECT_EQ(verify_context_sources(found.roots, outside).error(), ProjectContextError::invalid_request);
  // The new content no longer matches the recorded hash. Verification has to read the file again
  // to notice it, since the records handed in are unchanged.
  f.put(f.selected / "a.md", "edited");
  EXPECT_EQ(verify_context_sources(found.roots, found.sources).error(), ProjectContextError::source_changed);
}

}  // namespace
}  // namespace velbrin::manager
