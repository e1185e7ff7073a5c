/*
 * Answers queries about the imported context of a project: its list of sources, one source with
 * its content, or a text search. A read resolves the project, loads its stored context, picks a
 * version and builds one document from that version. It then opens the Manager again and gives the
 * document out only if the Manager's revision has not moved. Contents come from the stored import
 * and not from the project's folders, which is what "snapshot_only" tells the client.
 */
#include "manager_read/project_context_view.h"

#include <algorithm>

#include "ledger/ledger_text.h"
#include "manager_read/json_values.h"
#include "manager_read/read_document.h"
#include "manager_storage/manager_loading.h"
#include "projects/text_rules.h"

namespace velbrin::manager {

using manager_json::JsonWriter;
using manager_json::Value;
using manager_json::WriteResult;

namespace {

// An unlinked project and an unknown one give the same answer, so a client cannot tell them apart.
// Errors without a case of their own become unavailable.
ReadError context_read_error(ProjectContextError error) {
  switch (error) {
    case ProjectContextError::invalid_request:
      return read_error(ReadErrorKind::invalid_query);
    case ProjectContextError::not_found:
    case ProjectContextError::not_linked:
      return read_error(ReadErrorKind::not_found);
    case ProjectContextError::too_large:
      return read_error(ReadErrorKind::too_large);
    default:
      return read_error(ReadErrorKind::unavailable);
  }
}

// Search is read with std::get after the other two have been ruled out, so a further alternative
// in the query would throw here until it gets its own branch.
std::optional<std::uint64_t> asked_revision(const ContextQuery& query) {
  if (const auto* sources = std::get_if<context_query::Sources>(&query)) return sources->revision;
  if (const auto* source = std::get_if<context_query::Source>(&query)) return source->revision;
  return std::get<context_query::Search>(query).revision;
}

// The whole view document through a buffer of the read's size, read back with sorted keys.
ReadViewResult<Value> write_view(const std::function<WriteResult(JsonWriter&)>& body) {
  // Each view starts with the full read budget, so the size of one document does not reduce the
  // next.
  std::uint64_t budget = kReadBudget;
  auto document = write_document(budget, body);
  // A document over the limit is reported as too large, which a narrower query may cure; other
  // writing failures become unavailable.
  if (!document)
    return fail(read_error(document.error() == DocumentError::LimitReached ? ReadErrorKind::too_large
                                                                           : ReadErrorKind::unavailable));
  return std::move(*document);
}

WriteResult member(JsonWriter& writer, std::string_view key, const Value& value) {
  if (auto r = writer.key(key); !r) return r;
  return writer.value(value);
}

// The version must come from this document's own list, as the newest revision is taken from the
// back of that list and an empty one has no back. Showing revision 2 of 5 gives a
// "context_revision" of 2 and a "latest_revision" of 5.
ReadViewResult<Value> sources_document(const std::string& project_id, const ContextDocument& document,
                                       const ImportVersion& version) {
  return write_view([&](JsonWriter& writer) -> WriteResult {
    manager_json::ValueArray sources;
    for (const SourceRecord& source : version.sources) sources.push_back(json_value_source_record(source));
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "project_id", project_id); !r) return r;
    if (auto r = write_count_member(writer, "context_revision", version.revision); !r) return r;
    if (auto r = write_count_member(writer, "latest_revision", document.versions.back().revision); !r)
      return r;
    if (auto r = write_count_member(writer, "imported_at_ms", version.imported_at_ms); !r) return r;
    if (auto r = member(writer, "sources", Value{std::move(sources)}); !r) return r;
    if (auto r = member(writer, "roots", preview_roots(version.roots)); !r) return r;
    if (auto r = member(writer, "versions", version_summaries(document.versions)); !r) return r;
    if (auto r = write_bool_member(writer, "discovery_limited", version.discovery_limited); !r) return r;
    if (auto r = write_bool_member(writer, "include_project_sources", version.include_project_sources); !r)
      return r;
    if (auto r = write_bool_member(writer, "snapshot_only", true); !r) return r;
    return writer.end_object();
  });
}

ReadViewResult<Value> source_document(const std::string& project_id, const ContextDocument& document,
                                      const ImportVersion& version, const context_query::Source& query) {
  const auto source = std::ranges::find(version.sources, query.source_id, &SourceRecord::id);
  // A source is located by its index into the version's roots. With two roots the valid indexes
  // are 0 and 1, and an index of 2 is answered as not found before the roots are read.
  if (source == version.sources.end() || source->root >= version.roots.size())
    return fail(read_error(ReadErrorKind::not_found));
  auto root = json_value_path(version.roots[source->root].path);
  if (!root) return fail(read_error(ReadErrorKind::unavailable));
  // A source without a hash and a hash without stored content both end at the end iterator, so
  // both are shown with null content while the record itself is still returned.
  const auto content = source->hash ? document.contents.find(*source->hash) : document.contents.end();
  return write_view([&](JsonWriter& writer) -> WriteResult {
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "project_id", project_id); !r) return r;
    if (auto r = write_count_member(writer, "context_revision", query.revision); !r) return r;
    if (auto r = member(writer, "source", json_value_source_record(*source)); !r) return r;
    if (auto r = member(writer, "root", *root); !r) return r;
    if (auto r = writer.key("content"); !r) return r;
    if (auto r = content == document.contents.end() ? writer.null() : writer.string(content->second); !r)
      return r;
    if (auto r = write_bool_member(writer, "snapshot_only", true); !r) return r;
    return writer.end_object();
  });
}

// Stands for a project whose context has not been imported yet. Revision 0 marks that state, and
// asking for 0 explicitly is refused elsewhere.
ReadViewResult<Value> empty_sources_document(const std::string& project_id) {
  return write_view([&](JsonWriter& writer) -> WriteResult {
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "project_id", project_id); !r) return r;
    if (auto r = write_count_member(writer, "context_revision", 0); !r) return r;
    if (auto r = member(writer, "sources", Value{manager_json::ValueArray{}}); !r) return r;
    if (auto r = member(writer, "versions", Value{manager_json::ValueArray{}}); !r) return r;
    if (auto r = write_bool_member(writer, "snapshot_only", true); !r) return r;
    return writer.end_object();
  });
}

// The first line holding every term, numbered from 1; a final line feed opens no empty line.
std::optional<std::pair<std::uint64_t, std::string_view>> first_matching_line(
    std::string_view text, const std::vector<std::string>& terms) {
  std::uint64_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // next differs from end just when a line feed was found, so "ab\r\n" gives "ab", while a
    // carriage return at the very end of the text is kept.
    if (next != end && line.ends_with('\r')) line.remove_suffix(1);
    ++number;
    // Matching uses a lowercase copy, but the line returned is a view of the original text, so
    // excerpts keep their case. The view is valid as long as that text lives.
    const std::string lower = projects::lowercase(line);
    if (std::ranges::all_of(terms,
                            [&](const std::string& term) { return lower.find(term) != std::string::npos; }))
      return std::pair{number, line};
    start = next;
  }
  return std::nullopt;
}

}  // namespace

// Finds sources in which one line holds all the words, in any order and also inside longer words.
// A source counts once however many lines match, and words spread over several lines do not match.
ReadViewResult<Value> search_project_context(const ContextDocument& document, const ImportVersion& version,
                                             std::string_view query, std::uint64_t limit) {
  // Refusing a blank query matters because a search with no terms would match the first line of
  // any text that is not empty.
  if (limit == 0 || limit > kSearchResultLimit || query.size() > kSearchQueryBytes || is_blank(query))
    return fail(read_error(ReadErrorKind::invalid_query));
  // Lines are lowercased by the same function, so terms and lines are compared in the same form.
  const std::string lowered = projects::lowercase(query);
  std::vector<std::string> terms;
  for (std::string_view word : split_words(lowered)) terms.emplace_back(word);
  if (terms.size() > kSearchTermLimit) return fail(read_error(ReadErrorKind::invalid_query));

  manager_json::ValueArray results;
  std::uint64_t total = 0;
  for (const SourceRecord& source : version.sources) {
    if (!source.hash) continue;
    const auto text = document.contents.find(*source.hash);
    if (text == document.contents.end()) continue;
    const auto match = first_matching_line(text->second, terms);
    if (!match) continue;
    ++total;
    // Counting goes on after the list is full, so the total stays exact. With a limit of 2 and 5
    // matching sources, two results are listed, "total_matches" is 5 and "truncated" is true.
    if (results.size() >= limit) continue;
    const std::string_view line = match->second;
    // A root index out of range gives an empty root here, so the match is still listed, unlike the
    // view of a single source, which answers not found.
    manager_json::Value result{manager_json::ValueObject{
        {"source_id", Value{source.id}},
        {"path", Value{source.path}},
        {"root", Value{source.root < version.roots.size() ? version.roots[source.root].path.native() : ""}},
        {"hash", Value{*source.hash}},
        {"line", Value{match->first}},
        {"excerpt", Value{std::string(line.substr(0, after_characters(line, kExcerptCharacters)))}}}};
    results.push_back(std::move(result));
  }
  // The results are moved out inside the body, so it yields the full list just the first time it
  // runs.
  return write_view([&](JsonWriter& writer) -> WriteResult {
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "project_id", document.binding.project_id); !r) return r;
    if (auto r = write_count_member(writer, "context_revision", version.revision); !r) return r;
    if (auto r = member(writer, "results", Value{std::move(results)}); !r) return r;
    if (auto r = write_count_member(writer, "total_matches", total); !r) return r;
    if (auto r = write_bool_member(writer, "truncated", total > limit); !r) return r;
    if (auto r = write_bool_member(writer, "snapshot_only", true); !r) return r;
    return writer.end_object();
  });
}

ReadViewResult<Value> read_project_context_view(const std::filesystem::path& registry_root,
                                                const WorkspaceSnapshot& manager,
                                                const read_query::ProjectContext& query) {
  auto target = resolve_context_target(registry_root, manager, query.project_id);
  if (!target) return fail(context_read_error(target.error()));
  auto loaded = load_project_context(*target);
  if (!loaded) return fail(context_read_error(loaded.error()));
  const std::optional<std::uint64_t> revision = asked_revision(query.query);
  // An absent revision does not equal 0 and passes; it selects the newest version below. An
  // explicit 0 is an invalid query.
  if (revision == 0u) return fail(read_error(ReadErrorKind::invalid_query));

  // Not found is the starting answer, and it stands unless one of the branches below produces a
  // document.
  ReadViewResult<Value> document = fail(read_error(ReadErrorKind::not_found));
  if (!*loaded) {
    // Without any stored context, just a plain listing succeeds. A search, a single source or a
    // listing of revision 4 stays not found.
    if (std::holds_alternative<context_query::Sources>(query.query) && !revision)
      document = empty_sources_document(query.project_id);
  } else {
    const ContextDocument& context = **loaded;
    // Without a revision the last version is used, which relies on the list being in ascending
    // order. An empty list gives the end iterator, as an unknown revision does.
    const auto version =
        revision ? std::ranges::find(context.versions, *revision, &ImportVersion::revision)
                 : (context.versions.empty() ? context.versions.end() : std::prev(context.versions.end()));
    if (version != context.versions.end()) {
      if (std::holds_alternative<context_query::Sources>(query.query)) {
        document = sources_document(query.project_id, context, *version);
      } else if (const auto* source = std::get_if<context_query::Source>(&query.query)) {
        document = source_document(query.project_id, context, *version, *source);
      } else {
        const auto& search = std::get<context_query::Search>(query.query);
        document = search_project_context(context, *version, search.query, search.limit);
      }
    }
  }
  if (!document) return document;
  // Loading takes several steps during which the Manager may change. A different revision, or a
  // failure to open it again, discards the finished document, so a link that was removed meanwhile
  // is not served from the older snapshot. Errors returned above skip this check.
  auto again = open_manager(registry_root, manager.id);
  if (!again || again->revision != manager.revision) return fail(read_error(ReadErrorKind::unavailable));
  return document;
}

}  // namespace velbrin::manager
