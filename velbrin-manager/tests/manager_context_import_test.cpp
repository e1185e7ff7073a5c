/*
 * Checks the way from a preview of context sources to a stored import. build_context_preview reads
 * the sources at a given state, the caller picks ids from it, and import_context_sources writes a
 * new version if the revision, the catalog and the files still agree. A request id that was
 * imported before gives back its first result as a replay. The fixture holds the manager, registry
 * and catalog that these calls share, and the last test runs two processes against them at once.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "manager_context/context_import.h"
#include "manager_execution_test_support.h"

namespace velbrin::manager {
namespace {

using execution_testing::Fixture;
using storage_testing::write_file;
namespace fs = std::filesystem;
using Error = ProjectContextError;

TEST(ContextSourceSelection, CopiesTheNamedSourcesInRequestOrderOrRefusesAnUnknownOne) {
  const auto source = [](std::string id, SourceState state, std::optional<std::string> text) {
    // All records share one path and size, so a selection has to go by id to tell them apart.
    return DiscoveredSource{SourceRecord{std::move(id), 0, "docs/a.md", state, std::nullopt, 3},
                            std::move(text)};
  };
  const std::vector<DiscoveredSource> discovered = {source("s1", SourceState::Imported, "one"),
                                                    source("s2", SourceState::Missing, std::nullopt),
                                                    source("s3", SourceState::Imported, "three")};
  // The expected outcome is either the full list or an error, and it is compared as a whole. That
  // covers the order of the copies as well: asking for s3 and then s1 returns them in that order.
  struct Case {
    std::vector<std::string> requested;
    expected<std::vector<DiscoveredSource>, Error> outcome;
  };
  const Case cases[] = {
      {{}, std::vector<DiscoveredSource>{}},
      {{"s3", "s1"}, std::vector<DiscoveredSource>{discovered[2], discovered[0]}},
      {{"s2"}, std::vector<DiscoveredSource>{discovered[1]}},  // taken whatever its state
      {{"s1", "S3"}, fail(Error::invalid_request)},            // ids compare byte for byte
      {{"s1", "s9", "s3"}, fail(Error::invalid_request)},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_selected_context_sources(c.requested, discovered), c.outcome);
  EXPECT_EQ(resolve_selected_context_sources({"s1"}, {}), fail(Error::invalid_request));
}

struct Importing : Fixture {
  // The base class is built before this member, so its temporary folder is there to be resolved.
  fs::path app = fs::canonical(folder.path()) / "app";

  void put(const std::string& name, std::string_view text) const {
    fs::create_directories((app / name).parent_path());
    write_file(app / name, text);
  }
  // The result is handed back unchecked, because some tests expect a refusal here and the racing
  // test retries on busy.
  ContextResult<ContextPreview> preview(std::optional<std::vector<fs::path>> roots = std::nullopt) const {
    return build_context_preview(scope.registry_root, scope.manager_id, "p1", 0, catalog, roots,
                                 std::nullopt);
  }
  // A null preview stands for one that is no longer held. A new request then gets
  // "context_ticket_expired", while a replay does not need a preview.
  ContextResult<ContextImportResult> import(std::string request_id, const ContextPreview* preview,
                                            std::vector<std::string> ids, std::uint64_t expected = 0) const {
    return import_context_sources(scope.registry_root, scope.manager_id, "p1", request_id, expected, preview,
                                  ids);
  }
  static std::vector<std::string> ids_of(const ContextPreview& preview) {
    std::vector<std::string> ids;
    for (const PreviewSource& source : preview.sources) ids.push_back(source.record.id);
    return ids;
  }
  // The saved document is read as raw text, so a test can show that a replay did not rewrite it.
  std::string stored() const {
    return storage_testing::read_file(fs::path(scope.record_path).parent_path().parent_path() / ".velbrin" /
                                      "project-context-v1" / context_document_file_name("p1"));
  }
};

std::string code(const ContextResult<ContextImportResult>& result) {
  return result ? "ok" : std::string(project_context_error_text(result.error()));
}

TEST(ContextImport, ImportsOnceAndReplaysByRequest) {
  Importing f;
  f.put("README.md", "read me");
  f.put("docs/gone.md", "soon missing");
  auto preview = f.preview();
  ASSERT_TRUE(preview) << project_context_error_text(preview.error());
  EXPECT_EQ(preview->context_revision, 0u);
  EXPECT_TRUE(preview->include_project_sources);
  ASSERT_EQ(preview->sources.size(), 2u);
  for (const PreviewSource& source : preview->sources) EXPECT_EQ(source.change, SourceChange::new_source);
  EXPECT_EQ(preview->sources[0].preview, "read me");
  EXPECT_TRUE(preview->ticket.starts_with("context-preview-"));

  auto first = f.import("import-1", &*preview, Importing::ids_of(*preview));
  ASSERT_TRUE(first) << code(first);
  // The fields after the project are the new revision, whether this was a replay, and the number
  // of sources imported with and without text.
  EXPECT_EQ(*first, (ContextImportResult{"p1", 1, false, 2, 0}));
  const std::string saved = f.stored();
  // The request id alone decides a replay. The missing preview, the unknown id and the expected
  // revision 7 are all passed over, and the first result returns with the replay flag set.
  auto again = f.import("import-1", nullptr, {"other"}, 7);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, (ContextImportResult{"p1", 1, true, 2, 0}));
  EXPECT_EQ(f.stored(), saved);
  // The store is at revision 1 now, so expecting 0 is stale even though the preview is supplied.
  // The next call has the right revision and fails for lack of a preview.
  EXPECT_EQ(code(f.import("import-2", &*preview, Importing::ids_of(*preview), 0)), "context_stale_revision");
  EXPECT_EQ(code(f.import("import-2", nullptr, Importing::ids_of(*preview), 1)), "context_ticket_expired");

  // The next preview builds on the import: a deleted document stays in view as missing and changed.
  fs::remove(f.app / "docs" / "gone.md");
  // The deleted file is still listed because the stored version names it. A fresh scan of the
  // folder alone would not show it.
  auto next = f.preview();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->context_revision, 1u);
  ASSERT_EQ(next->sources.size(), 2u);
  EXPECT_EQ(next->sources[0].change, SourceChange::unchanged);
  EXPECT_EQ(next->sources[1].record.path, "docs/gone.md");
  EXPECT_EQ(next->sources[1].record.state, SourceState::Missing);
  EXPECT_EQ(next->sources[1].change, SourceChange::changed);
  EXPECT_EQ(source_change_name(next->sources[1].change), "changed");
  EXPECT_EQ(source_change_name(preview->sources[0].change), "new");
  auto second = f.import("import-2", &*next, Importing::ids_of(*next), 1);
  ASSERT_TRUE(second) << code(second);
  // README.md counts as imported and the missing document in the last field, so the sum is still
  // the two selected ids.
  EXPECT_EQ(*second, (ContextImportResult{"p1", 2, false, 1, 1}));
}

TEST(ContextImport, RequestsAreCheckedBeforeAnythingIsWritten) {
  Importing f;
  f.put("README.md", "read me");
  auto preview = f.preview();
  ASSERT_TRUE(preview);
  const auto ids = Importing::ids_of(*preview);
  // This copy differs from the real preview just in the manager record it was made for. That is
  // enough to refuse it, so a preview cannot be used for another manager.
  ContextPreview elsewhere = *preview;
  elsewhere.manager_record_path = "/elsewhere/manager.json";
  struct Case {
    std::string request_id;
    const ContextPreview* preview;
    std::vector<std::string> ids;
    std::string code;
  };
  // The cases run against one fixture, and a refusal must leave revision 0 in place for the next.
  // An id of 129 characters is too long, and a slash or a space is refused at any length.
  const Case cases[] = {
      {"", &*preview, ids, "context_invalid_request"},
      {std::string(129, 'a'), &*preview, ids, "context_invalid_request"},
      {"a/b", &*preview, ids, "context_invalid_request"},
      {"a b", &*preview, ids, "context_invalid_request"},
      {"r1", &*preview, {}, "context_invalid_request"},
      {"r1", &*preview, {ids[0], ids[0]}, "context_invalid_request"},
      {"r1", &*preview, {"unknown"}, "context_invalid_request"},
      {"r1", &elsewhere, ids, "scope_changed"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(code(f.import(c.request_id, c.preview, c.ids)), c.code) << c.request_id;
  {
    // While the lock is held, the malformed id still gives its own error and the well-formed one
    // gives "busy". The request is thus checked before the lock is tried. The block ends the hold
    // for the checks that follow.
    auto held = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
    ASSERT_TRUE(held);
    EXPECT_EQ(code(f.import("a b", &*preview, ids)), "context_invalid_request");
    EXPECT_EQ(code(f.import("r1", &*preview, ids)), "busy");
    EXPECT_EQ(f.preview().error(), Error::busy);
  }
  f.put("README.md", "edited");
  EXPECT_EQ(code(f.import("r1", &*preview, ids)), "context_source_changed");
  // With the old text back the file matches the preview again, so the next refusal can come from
  // the catalog alone.
  f.put("README.md", "read me");
  write_file(f.catalog.path, storage_testing::read_file(f.catalog.path) + "\n");
  EXPECT_EQ(code(f.import("r1", &*preview, ids)), "catalog_changed");
  EXPECT_EQ(f.preview().error(), Error::catalog_changed);
  // An id of 128 characters passes the length check and gets as far as the missing preview. That
  // is reported first, although the catalog has changed as well.
  EXPECT_EQ(code(f.import(std::string(128, 'a'), nullptr, ids)), "context_ticket_expired");
}

TEST(ContextImport, TextsAreBudgetedPerImport) {
  Importing f;
  // Four texts of 131,072 bytes make 524,288, exactly the budget. The single "z" in one.md takes
  // the sum to 524,289.
  for (int n = 0; n < 4; ++n) f.put("docs/d" + std::to_string(n) + ".md", std::string(131'072, 'a' + n));
  f.put("docs/one.md", "z");
  f.put("docs/binary.md", std::string("\0", 1));
  auto preview = f.preview();
  ASSERT_TRUE(preview);
  ASSERT_EQ(preview->sources.size(), 6u);
  std::vector<std::string> at_budget;
  std::vector<std::string> over_budget;
  std::string binary_id;
  // over_budget holds the four large texts and one.md. at_budget starts with the four large ones,
  // and the binary document joins it afterwards.
  for (const PreviewSource& source : preview->sources) {
    if (source.record.path == "docs/binary.md") binary_id = source.record.id;
    if (source.record.path != "docs/one.md" && source.record.path != "docs/binary.md")
      at_budget.push_back(source.record.id);
    if (source.record.path != "docs/binary.md") over_budget.push_back(source.record.id);
  }
  EXPECT_EQ(code(f.import("over", &*preview, over_budget)), "context_too_large");
  // A document that is not text brings no text to store, so it can be selected without using up
  // the budget. It shows up as the 1 in the last field of the result.
  at_budget.push_back(binary_id);
  auto imported = f.import("at-budget", &*preview, at_budget);
  ASSERT_TRUE(imported) << code(imported);
  EXPECT_EQ(*imported, (ContextImportResult{"p1", 1, false, 4, 1}));
}

TEST(ContextImport, ADocumentHoldsAtMostThirtyTwoVersions) {
  Importing f;
  f.put("README.md", "read me");
  // The loop counter serves as the expected revision and as part of the request id. Both must move
  // on: an old revision would be stale, and a repeated id would be a replay without a new version.
  // The file itself never changes, so an import of unchanged sources still adds a version.
  for (std::uint64_t revision = 0; revision < 32; ++revision) {
    auto preview = f.preview();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(
        f.import("import-" + std::to_string(revision), &*preview, Importing::ids_of(*preview), revision));
  }
  auto preview = f.preview();
  ASSERT_TRUE(preview);
  // Revision 32 is the current one and the id is new, so the refusal is due to the number of
  // versions.
  EXPECT_EQ(code(f.import("import-33", &*preview, Importing::ids_of(*preview), 32)), "context_too_large");
}

TEST(ContextImport, CarriedSourcesFollowTheirRoots) {
  const fs::path root{"/data/selected"};
  ImportVersion newest{1,  "r",   0,   {SourceRoot{"project", "/p", {}}, SourceRoot{"selected", root, {}}},
                       {}, false, true};
  // Source "a" belongs to root 0, the project, and "b" to root 1, the selected folder. The project
  // is not among the additional roots that are returned.
  newest.sources = {SourceRecord{"a", 0, "README.md", SourceState::Imported, "h", 1},
                    SourceRecord{"b", 1, "x.md", SourceState::Imported, "h", 1}};
  EXPECT_EQ(previous_additional_roots(&newest), std::vector<fs::path>{root});
  EXPECT_EQ(carry_previous_sources(&newest, {root}).size(), 2u);
  // The selected folder is no longer among the roots, so "b" is dropped with it. "a" stays because
  // the project does not have to be listed.
  const auto other = carry_previous_sources(&newest, {"/data/other"});
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other.front().id, "a");
  EXPECT_TRUE(carry_previous_sources(nullptr, {root}).empty());
}

// Two processes import under one request identifier at once: one version is written, and the
// other process gets it back as a replay.
TEST(ContextImport, TwoRacingProcessesImportOnce) {
  Importing f;
  f.put("README.md", "read me");
  // The result is a small number because the child can report just an exit status. 0 is success, 2
  // a failed preview, 3 a failed import, 4 a wrong revision and 5 a lock still busy after 2000
  // tries.
  const auto attempt = [&f] {
    for (int tries = 0; tries < 2000; ++tries) {
      auto preview = f.preview();
      if (!preview && preview.error() == Error::busy) {
        ::usleep(500);
        continue;
      }
      if (!preview) return 2;
      // The expected revision comes from the preview just read. Whichever process is second may
      // see 0 or 1 there, but its request id is known by then, so it gets revision 1 back as a
      // replay.
      auto imported = f.import("raced", &*preview, Importing::ids_of(*preview), preview->context_revision);
      if (imported) return imported->context_revision == 1 ? 0 : 4;
      if (imported.error() != Error::busy) return 3;
      ::usleep(500);
    }
    return 5;
  };
  const pid_t child = ::fork();
  // _exit ends the child without unwinding the stack, so the fixture is not destroyed there and
  // the temporary folder stays for the parent. It also keeps the child from running the remaining
  // tests.
  if (child == 0) ::_exit(attempt());
  const int here = attempt();
  int status = 0;
  // Waiting for the child comes before the document is loaded, so the count below includes
  // whatever the child wrote.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  EXPECT_EQ(here, 0);
  auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
  ASSERT_TRUE(open);
  auto target = resolve_context_target(f.scope.registry_root, open->snapshot, "p1");
  ASSERT_TRUE(target);
  auto loaded = load_project_context(*target);
  // The first part checks that loading worked, the second that a document exists at all.
  ASSERT_TRUE(loaded && *loaded);
  // Both processes reporting success would also fit two separate imports. The single stored
  // version shows that one of them was a replay.
  EXPECT_EQ((*loaded)->versions.size(), 1u);
}

}  // namespace
}  // namespace velbrin::manager
