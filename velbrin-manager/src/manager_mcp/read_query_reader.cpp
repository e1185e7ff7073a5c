#include "manager_mcp/read_query_reader.h"

#include <array>
#include <utility>

#include "manager_mcp/argument_values.h"

namespace velbrin::manager {
namespace {

namespace rq = read_query;
namespace cq = context_query;

constexpr std::uint64_t kDefaultPageLimit = 16;

// Assigns the result of a reader to `out`, or returns its failure from the enclosing reader.
#define VELBRIN_TAKE(out, expr)                          \
  do {                                                   \
    auto taken_ = (expr);                                \
    if (!taken_) return fail(std::move(taken_.error())); \
    (out) = std::move(*taken_);                          \
  } while (false)

// Optional members: absent leaves the default.
#define VELBRIN_TAKE_IF(object, name, out, reader)                                                          \
  do {                                                                                                      \
    if (const nlohmann::json* member_ = optional_member(object, name)) VELBRIN_TAKE(out, reader(*member_)); \
  } while (false)

// A page written as an object of its three members or an array of exactly three values.
template <class Page, class Cursor>
ArgumentResult<Page> read_page(const nlohmann::json& value, std::string_view cursor_name,
                               Cursor (*read_cursor)(const nlohmann::json&)) {
  Page page;
  page.limit = kDefaultPageLimit;
  auto& cursor = [&]() -> auto& {
    if constexpr (requires { page.after_id; })
      return page.after_id;
    else
      return page.after_sequence;
  }
  ();
  if (value.is_array()) {
    if (value.size() != 3) return fail(std::string("invalid length: expected 3 elements"));
    VELBRIN_TAKE(page.limit, argument_u64(value[0]));
    VELBRIN_TAKE(cursor, read_cursor(value[1]));
    VELBRIN_TAKE(page.expected_ledger_revision, argument_optional_u64(value[2]));
    return page;
  }
  if (!value.is_object()) return fail(std::string("invalid type: expected a page"));
  if (auto only = only_members(value, {"limit", cursor_name, "expected_ledger_revision"}); !only)
    return fail(std::move(only.error()));
  VELBRIN_TAKE_IF(value, "limit", page.limit, argument_u64);
  VELBRIN_TAKE_IF(value, cursor_name, cursor, read_cursor);
  VELBRIN_TAKE_IF(value, "expected_ledger_revision", page.expected_ledger_revision, argument_optional_u64);
  return page;
}

ArgumentResult<IdPage> read_id_page(const nlohmann::json& value) {
  return read_page<IdPage>(value, "after_id", &argument_optional_string);
}

ArgumentResult<MessagePage> read_message_page(const nlohmann::json& value) {
  return read_page<MessagePage>(value, "after_sequence", &argument_optional_u64);
}

constexpr std::array<std::pair<std::string_view, MessageFilter>, 4> kFilters = {{
    {"all", MessageFilter::all},
    {"pending_inbox", MessageFilter::pending_inbox},
    {"unreceived_outbox", MessageFilter::unreceived_outbox},
    {"received_outbox_pending_processing", MessageFilter::received_outbox_pending_processing},
}};

ArgumentResult<MessageFilter> message_filter_named(std::string_view name) {
  for (const auto& [text, filter] : kFilters) {
    if (text == name) return filter;
  }
  return fail("unknown variant `" + std::string(name) + "`");
}

// A name, or an object of one member with that name and a null value.
ArgumentResult<MessageFilter> read_message_filter(const nlohmann::json& value) {
  if (value.is_string()) return message_filter_named(value.get_ref<const std::string&>());
  if (!value.is_object() || value.size() != 1 || !value.begin().value().is_null())
    return fail(std::string("invalid type: expected a message filter"));
  return message_filter_named(value.begin().key());
}

constexpr std::array<std::string_view, 3> kContextKinds = {"sources", "source", "search"};

ArgumentResult<std::size_t> read_context_kind(const nlohmann::json& value) {
  if (value.is_string()) {
    for (std::size_t i = 0; i < kContextKinds.size(); ++i) {
      if (kContextKinds[i] == value.get_ref<const std::string&>()) return i;
    }
    return fail(std::string("unknown variant"));
  }
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() < kContextKinds.size()) return value.get<std::size_t>();
    return fail(std::string("invalid value: variant index"));
  }
  return fail(std::string("invalid type: expected a variant name"));
}

ArgumentResult<ContextQuery> context_query_from_members(std::size_t kind, const nlohmann::json& members) {
  if (kind == 0) {
    if (auto only = only_members(members, {"kind", "revision"}); !only) return fail(std::move(only.error()));
    cq::Sources sources;
    VELBRIN_TAKE_IF(members, "revision", sources.revision, argument_optional_u64);
    return sources;
  }
  if (kind == 1) {
    if (auto only = only_members(members, {"kind", "revision", "source_id"}); !only)
      return fail(std::move(only.error()));
    cq::Source source;
    const nlohmann::json* revision = nullptr;
    const nlohmann::json* source_id = nullptr;
    VELBRIN_TAKE(revision, required_member(members, "revision"));
    VELBRIN_TAKE(source_id, required_member(members, "source_id"));
    VELBRIN_TAKE(source.revision, argument_u64(*revision));
    VELBRIN_TAKE(source.source_id, argument_string(*source_id));
    return source;
  }
  if (auto only = only_members(members, {"kind", "revision", "query", "limit"}); !only)
    return fail(std::move(only.error()));
  cq::Search search;
  search.limit = kDefaultPageLimit;
  const nlohmann::json* revision = nullptr;
  const nlohmann::json* query = nullptr;
  VELBRIN_TAKE(revision, required_member(members, "revision"));
  VELBRIN_TAKE(query, required_member(members, "query"));
  VELBRIN_TAKE(search.revision, argument_u64(*revision));
  VELBRIN_TAKE(search.query, argument_string(*query));
  VELBRIN_TAKE_IF(members, "limit", search.limit, argument_u64);
  return search;
}

// The array form: the kind, then the variant's fields in declaration order.
ArgumentResult<ContextQuery> context_query_from_array(const nlohmann::json& value) {
  if (value.empty()) return fail(std::string("missing field `kind`"));
  std::size_t kind = 0;
  VELBRIN_TAKE(kind, read_context_kind(value[0]));
  constexpr std::array<std::string_view, 3> kFields = {"revision", "source_id", "limit"};
  const std::size_t extra = value.size() - 1;
  const bool sized = kind == 0 ? extra == 1 : kind == 1 ? extra == 2 : extra == 2 || extra == 3;
  if (!sized) return fail(std::string("invalid length"));
  nlohmann::json members = nlohmann::json::object();
  if (kind == 2) {
    members["revision"] = value[1];
    members["query"] = value[2];
    if (extra == 3) members["limit"] = value[3];
  } else {
    for (std::size_t i = 0; i < extra; ++i) members[std::string(kFields[i])] = value[i + 1];
  }
  return context_query_from_members(kind, members);
}

std::optional<std::size_t> view_index(std::string_view name) {
  constexpr std::array<std::string_view, 10> kViews = {
      "project_context", "overview", "goals", "goal", "tasks", "task", "runs", "run", "messages", "message"};
  for (std::size_t i = 0; i < kViews.size(); ++i) {
    if (kViews[i] == name) return i;
  }
  return std::nullopt;
}

ArgumentResult<std::string> required_string(const nlohmann::json& object, std::string_view name) {
  const nlohmann::json* member = nullptr;
  VELBRIN_TAKE(member, required_member(object, name));
  return argument_string(*member);
}

template <class View, class Read>
ArgumentResult<ReadQuery> view_with(const nlohmann::json& object,
                                    std::initializer_list<std::string_view> fields, Read read) {
  if (auto only = only_members(object, fields); !only) return fail(std::move(only.error()));
  View view;
  if (auto done = read(view); !done) return fail(std::move(done.error()));
  return ReadQuery{std::move(view)};
}

ArgumentResult<ReadQuery> read_view(std::size_t index, const nlohmann::json& o) {
  switch (index) {
    case 0:
      return view_with<rq::ProjectContext>(o, {"view", "project_id", "query"},
                                           [&](rq::ProjectContext& v) -> ArgumentResult<void> {
                                             const nlohmann::json* query = nullptr;
                                             VELBRIN_TAKE(query, required_member(o, "query"));
                                             VELBRIN_TAKE(v.project_id, required_string(o, "project_id"));
                                             VELBRIN_TAKE(v.query, read_context_query(*query));
                                             return ArgumentResult<void>{};
                                           });
    case 1:
      return view_with<rq::Overview>(
          o, {"view"}, [](rq::Overview&) -> ArgumentResult<void> { return ArgumentResult<void>{}; });
    case 2:
      return view_with<rq::Goals>(o, {"view", "page"}, [&](rq::Goals& v) -> ArgumentResult<void> {
        v.page.limit = kDefaultPageLimit;
        VELBRIN_TAKE_IF(o, "page", v.page, read_id_page);
        return ArgumentResult<void>{};
      });
    case 3:
      return view_with<rq::Goal>(o, {"view", "goal_id"}, [&](rq::Goal& v) -> ArgumentResult<void> {
        VELBRIN_TAKE(v.goal_id, required_string(o, "goal_id"));
        return ArgumentResult<void>{};
      });
    case 4:
      return view_with<rq::Tasks>(o, {"view", "goal_id", "project_id", "page"},
                                  [&](rq::Tasks& v) -> ArgumentResult<void> {
                                    v.page.limit = kDefaultPageLimit;
                                    VELBRIN_TAKE_IF(o, "goal_id", v.goal_id, argument_optional_string);
                                    VELBRIN_TAKE_IF(o, "project_id", v.project_id, argument_optional_string);
                                    VELBRIN_TAKE_IF(o, "page", v.page, read_id_page);
                                    return ArgumentResult<void>{};
                                  });
    case 5:
      return view_with<rq::Task>(
          o, {"view", "task_id", "spec_revision"}, [&](rq::Task& v) -> ArgumentResult<void> {
            VELBRIN_TAKE(v.task_id, required_string(o, "task_id"));
            VELBRIN_TAKE_IF(o, "spec_revision", v.spec_revision, argument_optional_u64);
            return ArgumentResult<void>{};
          });
    case 6:
      return view_with<rq::Runs>(o, {"view", "task_id", "page"}, [&](rq::Runs& v) -> ArgumentResult<void> {
        v.page.limit = kDefaultPageLimit;
        VELBRIN_TAKE(v.task_id, required_string(o, "task_id"));
        VELBRIN_TAKE_IF(o, "page", v.page, read_id_page);
        return ArgumentResult<void>{};
      });
    case 7:
      return view_with<rq::Run>(o, {"view", "run_id"}, [&](rq::Run& v) -> ArgumentResult<void> {
        VELBRIN_TAKE(v.run_id, required_string(o, "run_id"));
        return ArgumentResult<void>{};
      });
    case 8:
      return view_with<rq::Messages>(o, {"view", "task_id", "run_id", "filter", "page"},
                                     [&](rq::Messages& v) -> ArgumentResult<void> {
                                       v.page.limit = kDefaultPageLimit;
                                       VELBRIN_TAKE_IF(o, "task_id", v.task_id, argument_optional_string);
                                       VELBRIN_TAKE_IF(o, "run_id", v.run_id, argument_optional_string);
                                       VELBRIN_TAKE_IF(o, "filter", v.filter, read_message_filter);
                                       VELBRIN_TAKE_IF(o, "page", v.page, read_message_page);
                                       return ArgumentResult<void>{};
                                     });
    default:
      return view_with<rq::Message>(o, {"view", "message_id"}, [&](rq::Message& v) -> ArgumentResult<void> {
        VELBRIN_TAKE(v.message_id, required_string(o, "message_id"));
        return ArgumentResult<void>{};
      });
  }
}

}  // namespace

expected<ContextQuery, std::string> read_context_query(const nlohmann::json& value) {
  if (value.is_array()) return context_query_from_array(value);
  if (!value.is_object()) return fail(std::string("invalid type: expected a context query"));
  const nlohmann::json* kind_value = nullptr;
  VELBRIN_TAKE(kind_value, required_member(value, "kind"));
  std::size_t kind = 0;
  VELBRIN_TAKE(kind, read_context_kind(*kind_value));
  return context_query_from_members(kind, value);
}

expected<ReadQuery, std::string> read_mcp_read_query(const nlohmann::json& arguments) {
  if (!arguments.is_object()) return fail(std::string("invalid type: expected a read query"));
  const nlohmann::json* view = nullptr;
  VELBRIN_TAKE(view, required_member(arguments, "view"));
  if (!view->is_string()) return fail(std::string("invalid type: expected a view name"));
  const auto index = view_index(view->get_ref<const std::string&>());
  if (!index) return fail(std::string("unknown variant"));
  return read_view(*index, arguments);
}

#undef VELBRIN_TAKE_IF
#undef VELBRIN_TAKE

}  // namespace velbrin::manager
