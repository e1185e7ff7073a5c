/*
 * Checks how a project's documents are discovered, saved, read back through queries and cut into
 * excerpts for a task. A fixture links one project, writes files into its folder and saves them as
 * import version 1. Files have to be written before the import, since the answers come from the
 * saved copy and not from the folder. The store tests then damage the saved files, the view tests
 * compare answers as JSON text, and the context tests check which excerpts are chosen and that
 * their total stays within a byte limit.
 */
#include <gtest/gtest.h>

#include "manager_context/context_discovery.h"
#include "manager_context/context_store.h"
#include "manager_context/execution_context.h"
#include "manager_context/source_path.h"
#include "manager_read/json_values.h"
#include "manager_read/project_context_view.h"
#include "manager_read/read_entry.h"
#include "manager_storage/manager_files.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/text_hash.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using manager_json::Value;
using storage_testing::write_file;
namespace fs = std::filesystem;
namespace cq = context_query;

// Gives the JSON as one string without added spaces, so that a test can compare a whole answer at
// once.
std::string compact(const Value& value) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  EXPECT_TRUE(writer.value(value));
  return out;
}

// A Manager with project "p" linked and a project folder of documents.
struct ContextManager {
  // Has to stay the first member: the two members below take their paths from it, and members are
  // built in the order of their declaration.
  testing_support::TempFolder folder;
  storage_testing::PlacedManager placed =
      storage_testing::place_manager(folder.path() / "m", "manager-context");
  // fs::canonical needs an existing path, and the project folder is made later, in the
  // constructor. So the parent is resolved first and the name appended. Answers print this root,
  // which is why it must be in its final form.
  fs::path project = fs::canonical(folder.path()) / "project";

  // Accepts any project ID, so that "p" can be linked without a real catalog.
  struct AnyProject final : ProjectCatalogView {
    std::uint32_t version() const override { return 2; }
    std::optional<std::string> validation_error() const override { return std::nullopt; }
    bool has_project(std::string_view) const override { return true; }
  };

  ContextManager() {
    auto open = open_locked_manager(placed.registry_root, placed.id);
    EXPECT_TRUE(open);
    EXPECT_TRUE(
        commit_configuration_change(*open, 0, {config_edit::LinkProject{"p", std::nullopt}}, AnyProject{}));
    // Linking the project changed the configuration revision. Without this copy the fixture would
    // go on reading with an outdated record, which the view answers as unavailable.
    placed.record = open->snapshot;
    fs::create_directories(project / "docs");
  }
  void put(std::string_view name, std::string_view text) const { write_file(project / name, text); }

  ContextTarget target() const {
    auto resolved = resolve_context_target(placed.registry_root, placed.record, "p");
    EXPECT_TRUE(resolved) << (resolved ? "" : project_context_error_text(resolved.error()));
    return std::move(*resolved);
  }
  // Builds in memory what an import would save from the files as they are now. The revision is 1
  // and the time is fixed at 1,700, so a second call over unchanged files gives an equal document,
  // and a test can compare it with the one loaded from the store.
  ContextDocument document_of(const ContextTarget& target, std::string request_id = "import-1") const {
    auto found = discover_context_sources(project, {}, {}, true);
    EXPECT_TRUE(found);
    ContextDocument document{target.binding, {}, {}};
    ImportVersion version{1, std::move(request_id), 1'700, found->roots, {}, found->discovery_limited, true};
    for (const DiscoveredSource& source : found->sources) {
      version.sources.push_back(source.record);
      // Texts are kept apart from the source records under their hash, so files with equal text
      // share one entry. A source without text keeps its record but adds no content.
      if (source.text) document.contents[*source.record.hash] = *source.text;
    }
    document.versions.push_back(std::move(version));
    return document;
  }
  // ASSERT_TRUE leaves this function and not the test that called it, so after a failed import the
  // test runs on and its later checks fail too.
  void import() const {
    const ContextTarget t = target();
    auto open = open_locked_manager(placed.registry_root, placed.id);
    ASSERT_TRUE(open);
    ASSERT_TRUE(save_project_context(t, document_of(t), true, *open));
  }
  ReadViewResult<ReadResponse> read(ContextQuery query, std::string project = "p") const {
    return handle_manager_read(placed.registry_root, placed.id, read_query::ProjectContext{project, query});
  }
  // Turns both outcomes into one string, JSON for an answer and for example "error not_found" for
  // a refusal, so that one comparison covers either.
  std::string text(ContextQuery query) const {
    auto answer = read(std::move(query));
    return answer ? compact(answer->data) : "error " + std::string(read_error_code(answer.error().kind));
  }
};

TEST(ProjectContextStore, SavesOnceThenLoadsWhatWasSaved) {
  ContextManager c;
  c.put("README.md", "hello");
  const ContextTarget target = c.target();
  auto none = load_project_context(target);
  ASSERT_TRUE(none);
  // A project that was never imported is not a failure: the load succeeds and holds no document.
  EXPECT_FALSE(*none);
  c.import();
  auto loaded = load_project_context(target);
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ(**loaded, c.document_of(target));
  EXPECT_TRUE(
      fs::exists(c.placed.workspace / ".velbrin" / "project-context-v1" / context_document_file_name("p")));
  // The file name is made from the hash of the project ID, so the characters of the ID never reach
  // the path.
  EXPECT_EQ(context_document_file_name("p"), "project-" + sha256_hex("p") + ".json");
  EXPECT_EQ(resolve_context_target(c.placed.registry_root, c.placed.record, "q").error(),
            ProjectContextError::not_linked);
}

TEST(ProjectContextStore, AStoreOutOfShapeIsNotTrusted) {
  ContextManager c;
  c.put("README.md", "hello");
  c.import();
  const ContextTarget target = c.target();
  // The store consists of two files, a binding in the record folder and the document in the
  // workspace. Each is damaged separately below.
  const fs::path binding = target.record_folder.canonical_path() / target.binding_file_name;
  const fs::path document =
      c.placed.workspace / ".velbrin" / "project-context-v1" / context_document_file_name("p");
  const std::string binding_text = storage_testing::read_file(binding);
  const std::string document_text = storage_testing::read_file(document);
  // Uses the target resolved before the damage, so an error comes from loading the files and not
  // from resolving the project.
  const auto load_error = [&] {
    auto loaded = load_project_context(target);
    return loaded ? std::string("ok") : std::string(project_context_error_text(loaded.error()));
  };
  struct Case {
    fs::path file;
    std::string text;
    std::string error;
  };
  std::string other_manager = binding_text;
  // Both names have 15 characters, so the JSON stays well formed and only the owner differs. That
  // is why the error is scope_changed and not context_unavailable.
  other_manager.replace(other_manager.find("manager-context"), 15, "manager-another");
  // The first case adds an unknown member to the binding. The last one changes "hello" to "HELLO",
  // which keeps the length and the JSON valid, so the difference shows only against the recorded
  // hash.
  const Case cases[] = {
      {binding, binding_text.substr(0, binding_text.size() - 2) + ",\"x\":1}\n", "context_unavailable"},
      {binding, other_manager, "scope_changed"},
      {document, document_text + "x", "context_unavailable"},
      {document, std::string(document_text).replace(document_text.find("hello"), 5, "HELLO"),
       "context_unavailable"},
  };
  for (const Case& test : cases) {
    write_file(test.file, test.text);
    EXPECT_EQ(load_error(), test.error) << test.text.substr(0, 60);
    // Both files are restored after each case, so that the next one damages a good store.
    write_file(binding, binding_text);
    write_file(document, document_text);
  }
  // The binding still says that a document was saved. Its loss is therefore an error, unlike the
  // empty result for a project never imported.
  fs::remove(document);
  EXPECT_EQ(load_error(), "context_unavailable");
}

TEST(ProjectContextStore, ValidationBoundsVersionsAndTexts) {
  ContextManager c;
  c.put("README.md", std::string(131'072, 'a'));
  const ContextTarget target = c.target();
  const ContextDocument base = c.document_of(target);
  EXPECT_TRUE(validate_context_document(base, target));
  ContextDocument orphan = base;
  // An entry under a hash that no source records makes the document invalid.
  orphan.contents["0000"] = "nobody's";
  EXPECT_FALSE(validate_context_document(orphan, target));

  // Four texts of 131,072 bytes and one of 1: 524,289 bytes in one version.
  for (int n = 1; n <= 3; ++n) c.put("docs/d" + std::to_string(n) + ".md", std::string(131'072, 'a' + n));
  // The three files above are filled with 'b', 'c' and 'd', and README.md with 'a'. Different
  // texts have different hashes, so each one takes an entry of its own.
  c.put("docs/one.md", "z");
  const ContextDocument over = c.document_of(target);
  EXPECT_FALSE(validate_context_document(over, target));
  // Without this one byte the version holds 4 * 131,072 = 524,288 bytes, which is still accepted.
  fs::remove(c.project / "docs" / "one.md");
  EXPECT_TRUE(validate_context_document(c.document_of(target), target));

  ContextDocument many = base;
  // Revisions 2 to 33 join the first one and make 33 versions, one too many; dropping the last
  // leaves 32. Each gets its own revision and request ID, so that the count is what decides. They
  // share the base's texts, so the contents do not grow.
  for (std::uint64_t revision = 2; revision <= 33; ++revision) {
    ImportVersion version = base.versions.front();
    version.revision = revision;
    version.request_id = "import-" + std::to_string(revision);
    many.versions.push_back(version);
  }
  EXPECT_FALSE(validate_context_document(many, target));
  many.versions.pop_back();
  EXPECT_TRUE(validate_context_document(many, target));
}

TEST(ProjectContextView, AProjectNeverImportedAnswersAnEmptyListOnly) {
  ContextManager c;
  // A query without a revision succeeds with revision 0 and empty lists, while one that names a
  // revision finds nothing.
  EXPECT_EQ(c.text(cq::Sources{}),
            R"({"context_revision":0,"project_id":"p","snapshot_only":true,"sources":[],"versions":[]})");
  EXPECT_EQ(c.text(cq::Sources{1}), "error not_found");
  EXPECT_EQ(c.text(cq::Source{"id", 1}), "error not_found");
  EXPECT_EQ(c.text(cq::Search{"x", 1, 5}), "error not_found");
  // Revision 0 stands in the empty answer but cannot be asked for: it is an invalid query, not a
  // missing version.
  EXPECT_EQ(c.text(cq::Sources{0}), "error invalid_query");
  auto unlinked = c.read(cq::Sources{}, "q");
  ASSERT_FALSE(unlinked);
  EXPECT_EQ(unlinked.error().kind, ReadErrorKind::not_found);
}

TEST(ProjectContextView, ListsAndShowsImportedDocuments) {
  ContextManager c;
  c.put("README.md", "hello");
  c.import();
  // The ID follows from the kind of root and the relative path, so it can be computed here without
  // taking it from the answer.
  const std::string id = context_source_id("project", "README.md");
  const std::string root = c.project.native();
  // Comparing the whole text also checks that the members come in alphabetical order. The time is
  // the fixture's fixed 1,700, and 5 is the length of "hello".
  EXPECT_EQ(
      c.text(cq::Sources{}),
      R"({"context_revision":1,"discovery_limited":false,"imported_at_ms":1700,"include_project_sources":true,)"
      R"("latest_revision":1,"project_id":"p","roots":[{"kind":"project","path":")" +
          root + R"("}],"snapshot_only":true,"sources":[{"bytes":5,"hash":")" + sha256_hex("hello") +
          R"(","id":")" + id +
          R"(","path":"README.md","root":0,"state":"imported"}],)"
          R"("versions":[{"imported_at_ms":1700,"revision":1}]})");
  EXPECT_EQ(c.text(cq::Source{id, 1}),
            R"({"content":"hello","context_revision":1,"project_id":"p","root":")" + root +
                R"(","snapshot_only":true,"source":{"bytes":5,"hash":")" + sha256_hex("hello") +
                R"(","id":")" + id + R"(","path":"README.md","root":0,"state":"imported"}})");
  EXPECT_EQ(c.text(cq::Source{"unknown", 1}), "error not_found");
  EXPECT_EQ(c.text(cq::Sources{2}), "error not_found");
}

TEST(ProjectContextView, SearchFindsTheFirstLineHoldingEveryTerm) {
  ContextManager c;
  for (int n = 0; n < 5; ++n) c.put("docs/n" + std::to_string(n) + ".md", "intro\r\nThe Build Runs here\n");
  c.put("docs/split.md", "build\nruns\n");
  c.put("docs/long.md", "build runs " + std::string(300, 'x'));
  c.import();
  const auto search = [&](std::string query, std::uint64_t limit) {
    auto answer = c.read(cq::Search{std::move(query), 1, limit});
    return answer ? answer->data : Value{std::string(read_error_code(answer.error().kind))};
  };
  const auto member = [](const Value& document, std::string_view key) {
    for (const auto& [name, value] : *document.object())
      if (name == key) return compact(value);
    return std::string("<missing>");
  };
  // Matching ignores case. Six documents match, the five numbered ones and long.md; split.md has
  // both words but on different lines. With a limit of 2 the answer still reports all six and is
  // marked as truncated.
  const Value two = search("BUILD runs", 2);
  ASSERT_TRUE(two.object());
  EXPECT_EQ(member(two, "total_matches"), "6");
  EXPECT_EQ(member(two, "truncated"), "true");
  // Checked first because the lines below reach the results by this position and not by name.
  EXPECT_EQ(two.object()->at(2).first, "results");
  const Value first = two.object()->at(2).second.array()->front();
  // The first result is long.md, which sorts before n0.md. Its excerpt stops at 240 characters:
  // the 11 of "build runs " and 229 of the 300 that follow.
  EXPECT_EQ(member(first, "excerpt"), R"("build runs )" + std::string(229, 'x') + "\"");
  EXPECT_EQ(member(first, "line"), "1");
  // A limit equal to the number of matches leaves nothing out, so it does not count as truncated.
  EXPECT_EQ(member(search("build runs", 6), "truncated"), "false");
  const Value second_line = search("here", 32);
  EXPECT_EQ(member(second_line.object()->at(2).second.array()->front(), "line"), "2");
  EXPECT_EQ(member(second_line.object()->at(2).second.array()->front(), "excerpt"),
            R"("The Build Runs here")");

  // Seventeen terms take just 34 bytes, so it is the number of terms that is refused and not the
  // length.
  std::string seventeen;
  for (int n = 0; n < 17; ++n) seventeen += "t ";
  // The other queries are blank, one byte over the 256 accepted below, or carry a limit of 0 or
  // 33; a limit of 32 was accepted above.
  for (const auto& [query, limit] : std::vector<std::pair<std::string, std::uint64_t>>{
           {"  ", 5}, {std::string(257, 'a'), 5}, {seventeen, 5}, {"build", 0}, {"build", 33}})
    EXPECT_EQ(compact(search(query, limit)), R"("invalid_query")") << query.substr(0, 10);
  // No document holds this text, but a search without matches is still an answer and not an error.
  EXPECT_TRUE(search(std::string(256, 'a'), 5).object());
}

TEST(ProjectContextView, AConfigurationChangedMeanwhileIsUnavailable) {
  ContextManager c;
  c.put("README.md", "hello");
  c.import();
  WorkspaceSnapshot stale = c.placed.record;
  ++stale.revision;
  // Calls the view directly, because handle_manager_read takes an ID instead of a record and so
  // cannot be handed an outdated one. The raised revision disagrees with the stored record.
  auto answer = read_project_context_view(c.placed.registry_root, stale,
                                          read_query::ProjectContext{"p", cq::Sources{}});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, ReadErrorKind::unavailable);
}

TEST(JsonValues, RecordsBecomeSortedValues) {
  EXPECT_EQ(compact(json_value_run_ref(RunRef{"r", 3, "l"})),
            R"({"launch_id":"l","run_id":"r","task_revision":3})");
  // A source that was too large has no hash. The member is written as null and not left out.
  EXPECT_EQ(
      compact(json_value_source_record(SourceRecord{"i", 0, "a.md", SourceState::TooLarge, std::nullopt, 0})),
      R"({"bytes":0,"hash":null,"id":"i","path":"a.md","root":0,"state":"too_large"})");
  // The byte 0xFF cannot occur in UTF-8, so the path gives an error and no altered text.
  EXPECT_EQ(json_value_path(fs::path("/bad\xff")).error(), "path contains invalid UTF-8 characters");
}

// The fixture's Manager with task "t" of project "p" under goal "g".
struct TaskWithContext : ContextManager {
  TaskWithContext() {
    auto open = open_locked_manager(placed.registry_root, placed.id);
    EXPECT_TRUE(open);
    EXPECT_TRUE(
        commit_host_decision(*open, open->snapshot.revision,
                             DecisionRequest{"plan",
                                             "plan",
                                             open->snapshot.ledger.revision(),
                                             "plan",
                                             {change::CreateGoal{"g", "ship it", "shipped"},
                                              change::CreateTask{"t", "g", "p", TaskSpec{"o", "s", "a"}}}}));
    // context() passes this copy on, so without the refresh the new goal and task would be missing
    // from it.
    placed.record = open->snapshot;
  }
  ExecutionResultOr<TaskContext> context() const {
    return build_execution_context(placed.registry_root, placed.record, "t");
  }
};

TEST(ExecutionContext, AProjectWithoutImportGivesTheGoalOnly) {
  TaskWithContext c;
  auto context = c.context();
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->context_revision, 0u);
  EXPECT_FALSE(context->imported_at_ms);
  EXPECT_TRUE(context->sources.empty());
  EXPECT_EQ(context->goal, (GoalContext{"g", "ship it", "shipped"}));
  // Pins the length of the usage text, so any change to that text that alters its length has to
  // change this number.
  EXPECT_EQ(context->usage.size(), 217u);
  EXPECT_EQ(build_execution_context(c.placed.registry_root, c.placed.record, "nobody").error(), "not_found");
  WorkspaceSnapshot lost_goal = c.placed.record;
  // Only the copy in memory changes. The lookup has to follow the record it was given, where the
  // task now names a goal that does not exist.
  lost_goal.ledger.tasks.at("t").goal_id = "ghost";
  EXPECT_EQ(build_execution_context(c.placed.registry_root, lost_goal, "t").error(), "not_found");
}

TEST(ExecutionContext, ExcerptsAreCutOnCharactersAndChosenByName) {
  TaskWithContext c;
  c.put("AGENTS.md", std::string(768, 'a'));
  c.put("README.md", std::string(767, 'r') + "\xC3\xA9");  // 769 bytes: byte 768 continues the accent
  for (const char* name : {"docs/agents.md", "docs/a.md", "docs/b.md", "docs/c.md", "docs/d.md"})
    c.put(name, "x");
  // The explicit length is needed, since a string built from the literal alone would end before
  // its zero byte. This file is later counted as unavailable and not as omitted.
  c.put("docs/zero.md", std::string("\0", 1));
  c.import();
  auto context = c.context();
  ASSERT_TRUE(context) << context.error();
  std::vector<std::string> paths;
  for (const SourceSnippet& snippet : context->sources) paths.push_back(snippet.path);
  // Files named agents.md come first, whatever their letter case or folder, then README.md, then
  // the others by path.
  EXPECT_EQ(paths, (std::vector<std::string>{"AGENTS.md", "docs/agents.md", "README.md", "docs/a.md",
                                             "docs/b.md", "docs/c.md"}));
  // Seven documents could be used and six are listed, so docs/d.md, the last in order, is the
  // omitted one.
  EXPECT_EQ(context->omitted_sources, 1u);
  EXPECT_EQ(context->unavailable_sources, 1u);
  EXPECT_TRUE(context->sources[0].complete);
  EXPECT_EQ(context->sources[0].excerpt_end_byte, 768u);
  EXPECT_FALSE(context->sources[2].complete);
  // The accent takes bytes 767 and 768, counted from 0. A cut after 768 bytes would keep half of
  // it, so the excerpt ends one byte earlier, at 767.
  EXPECT_EQ(context->sources[2].excerpt_end_byte, 767u);
  EXPECT_EQ(context->context_revision, 1u);
  EXPECT_LE(*task_context_size(*context), kTaskContextBytes);
}

TEST(ExecutionContext, ASnippetThatDoesNotFitIsCountedAndSmallerOnesStillFit) {
  TaskWithContext c;
  // A control byte is written as a six-byte escape: one such excerpt costs 4,608 bytes of JSON.
  for (const char* name : {"docs/a.md", "docs/b.md"}) c.put(name, std::string(768, '\x01'));
  c.put("docs/e.md", "small");
  c.import();
  auto context = c.context();
  ASSERT_TRUE(context) << context.error();
  // Two such excerpts would need 9,216 bytes of JSON. When docs/b.md does not fit, the selection
  // goes on to docs/e.md instead of stopping, so just one source is omitted.
  ASSERT_EQ(context->sources.size(), 2u);
  EXPECT_EQ(context->sources.front().path, "docs/a.md");
  EXPECT_EQ(context->sources.back().path, "docs/e.md");
  EXPECT_EQ(context->omitted_sources, 1u);
  EXPECT_LE(*task_context_size(*context), kTaskContextBytes);
}

}  // namespace
}  // namespace velbrin::manager
