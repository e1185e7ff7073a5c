#include "helper_proto/response_parser.h"

#include <fmt/format.h>

#include <limits>

#include "strict_json/strict_json.h"

namespace velbrin::helper_proto {
namespace {

namespace sj = strict_json;
namespace hw = helper_wire;
using sj::JsonNode;
using sj::JsonResult;

JsonResult<std::uint32_t> read_u32(const JsonNode& node) {
  auto value = sj::read_u64(node);
  if (!value) return fail(value.error());
  if (*value > std::numeric_limits<std::uint32_t>::max()) {
    return fail(fmt::format("invalid value: integer `{}`, expected u32", *value));
  }
  return static_cast<std::uint32_t>(*value);
}

JsonResult<float> read_f32(const JsonNode& node) {
  if (const auto* v = std::get_if<std::uint64_t>(&node.value)) return static_cast<float>(*v);
  if (const auto* v = std::get_if<std::int64_t>(&node.value)) return static_cast<float>(*v);
  if (const auto* v = std::get_if<double>(&node.value)) return static_cast<float>(*v);
  return fail(sj::invalid_type(node, "f32"));
}

// A wire name, its position, or {"name": null | {}}.
template <class Enum, std::size_t N>
JsonResult<Enum> read_enum(const JsonNode& node, const std::string_view (&names)[N]) {
  std::span<const std::string_view> all(names, N);
  if (const auto* index = std::get_if<std::uint64_t>(&node.value)) {
    if (*index < N) return static_cast<Enum>(*index);
    return fail(fmt::format("invalid value: integer `{}`, expected variant index 0 <= i < {}", *index, N));
  }
  if (const auto* members = node.members()) {
    if (members->size() != 1) return fail(std::string("invalid enum: expected a map of one member"));
    const auto& [key, content] = members->front();
    const auto* inner = content.members();
    if (!content.is_null() && !(inner && inner->empty())) {
      return fail(sj::invalid_type(content, "unit variant"));
    }
    auto index = sj::read_variant_name(JsonNode{key}, all);
    if (!index) return fail(index.error());
    return static_cast<Enum>(*index);
  }
  auto index = sj::read_variant_name(node, all);
  if (!index) return fail(index.error());
  return static_cast<Enum>(*index);
}

JsonResult<std::map<std::string, std::string>> read_extra(const JsonNode& node) {
  const auto* members = node.members();
  if (!members) return fail(sj::invalid_type(node, "a map"));
  std::map<std::string, std::string> extra;
  for (const auto& [key, value] : *members) {
    auto text = sj::read_string(value);
    if (!text) return fail(text.error());
    extra[key] = std::move(*text);
  }
  return extra;
}

template <class Read>
auto read_list(const JsonNode& node, Read read)
    -> JsonResult<std::vector<typename decltype(read(node))::value_type>> {
  using T = typename decltype(read(node))::value_type;
  const auto* array = node.array();
  if (!array) return fail(sj::invalid_type(node, "a sequence"));
  std::vector<T> items;
  items.reserve(array->size());
  for (const auto& element : *array) {
    auto item = read(element);
    if (!item) return fail(item.error());
    items.push_back(std::move(*item));
  }
  return items;
}

sj::RecordShape shape(std::vector<std::string_view> fields, std::size_t defaulted_tail = 0) {
  std::size_t count = fields.size();
  return sj::RecordShape{std::move(fields), false, count - defaulted_tail, count};
}

template <class T>
JsonResult<T> finish(const sj::Fields& fields, T value) {
  if (fields.error()) return fail(*fields.error());
  return value;
}

JsonResult<hw::WorktreeInfoWire> read_worktree(const JsonNode& node) {
  auto record = sj::Record::read(node, shape({"name", "repo"}), "struct WorktreeInfoWire");
  if (!record) return fail(record.error());
  sj::Fields f(*record);
  hw::WorktreeInfoWire worktree{f.required("name", sj::read_string), f.required("repo", sj::read_string)};
  return finish(f, std::move(worktree));
}

JsonResult<hw::GitInfoWire> read_git(const JsonNode& node) {
  auto record = sj::Record::read(node,
                                 shape({"branch", "dirty", "changed", "staged", "insertions", "deletions",
                                        "ahead", "behind", "worktree"},
                                       1),
                                 "struct GitInfoWire");
  if (!record) return fail(record.error());
  sj::Fields f(*record);
  hw::GitInfoWire git{f.required("branch", sj::read_string), f.required("dirty", sj::read_bool),
                      f.required("changed", read_u32),       f.required("staged", read_u32),
                      f.required("insertions", read_u32),    f.required("deletions", read_u32),
                      f.required("ahead", read_u32),         f.required("behind", read_u32),
                      f.optional("worktree", read_worktree)};
  return finish(f, std::move(git));
}

JsonResult<hw::SessionMeta> read_session(const JsonNode& node) {
  auto record =
      sj::Record::read(node, shape({"tool", "id", "title", "started_at_ms", "updated_at_ms", "size_bytes"}),
                       "struct SessionMeta");
  if (!record) return fail(record.error());
  sj::Fields f(*record);
  hw::SessionMeta meta{
      f.required("tool",
                 [](const JsonNode& n) { return read_enum<hw::AgentTool>(n, hw::kAgentToolWireNames); }),
      f.required("id", sj::read_string),
      f.required("title", sj::read_string),
      f.required("started_at_ms", sj::read_u64),
      f.required("updated_at_ms", sj::read_u64),
      f.required("size_bytes", sj::read_u64)};
  return finish(f, std::move(meta));
}

JsonResult<hw::DirEntryMeta> read_dir_entry(const JsonNode& node) {
  auto record = sj::Record::read(node, shape({"name", "is_dir", "size"}), "struct DirEntryMeta");
  if (!record) return fail(record.error());
  sj::Fields f(*record);
  hw::DirEntryMeta entry{f.required("name", sj::read_string), f.required("is_dir", sj::read_bool),
                         f.required("size", sj::read_u64)};
  return finish(f, std::move(entry));
}

// The variant's members, read from the response object (or the array after the tag).
JsonResult<hw::Response> read_variant(std::size_t tag, const JsonNode& node) {
  namespace r = hw::response;
  auto read = [&](std::vector<std::string_view> fields, std::size_t defaulted_tail = 0) {
    return sj::Record::read(node, shape(std::move(fields), defaulted_tail),
                            fmt::format("variant {}", hw::kResponseNames[tag]));
  };
  auto stream_only = [&]() -> JsonResult<std::uint32_t> {
    auto record = read({"stream_id"});
    if (!record) return fail(record.error());
    return record->get("stream_id", read_u32);
  };
  switch (tag) {
    case 0: {
      auto record = read({"protocol_version", "helper_version"});
      if (!record) return fail(record.error());
      sj::Fields f(*record);
      r::HelloOk hello{f.required("protocol_version", read_u32),
                       f.required("helper_version", sj::read_string)};
      return finish<hw::Response>(f, std::move(hello));
    }
    case 1:
    case 3: {
      auto record = read({"items"});
      if (!record) return fail(record.error());
      sj::Fields f(*record);
      if (tag == 1) {
        r::Sessions sessions{
            f.required("items", [](const JsonNode& n) { return read_list(n, read_session); })};
        return finish<hw::Response>(f, std::move(sessions));
      }
      r::DirEntries entries{
          f.required("items", [](const JsonNode& n) { return read_list(n, read_dir_entry); })};
      return finish<hw::Response>(f, std::move(entries));
    }
    case 2: {
      auto record = read({"path", "is_dir", "size", "mode", "modified_ms"});
      if (!record) return fail(record.error());
      sj::Fields f(*record);
      r::Stat stat{{f.required("path", sj::read_string), f.required("is_dir", sj::read_bool),
                    f.required("size", sj::read_u64), f.required("mode", read_u32),
                    f.required("modified_ms", sj::read_u64)}};
      return finish<hw::Response>(f, std::move(stat));
    }
    case 4:
    case 5:
    case 6: {
      auto id = stream_only();
      if (!id) return fail(id.error());
      if (tag == 4) return hw::Response(r::UploadStarted{*id});
      if (tag == 5) return hw::Response(r::UploadAccepted{*id});
      return hw::Response(r::UploadCommitted{*id});
    }
    case 7: {
      auto record = read({"stream_id", "size"});
      if (!record) return fail(record.error());
      sj::Fields f(*record);
      r::DownloadStarted started{f.required("stream_id", read_u32), f.required("size", sj::read_u64)};
      return finish<hw::Response>(f, started);
    }
    case 8: {
      auto record = read({"stream_id", "eof"});
      if (!record) return fail(record.error());
      sj::Fields f(*record);
      r::DownloadChunk chunk{f.required("stream_id", read_u32), f.required("eof", sj::read_bool)};
      return finish<hw::Response>(f, chunk);
    }
    case 9: {
      auto record = read({"git", "used_tokens", "limit_tokens", "five_hour_pct", "week_pct", "extra"}, 1);
      if (!record) return fail(record.error());
      sj::Fields f(*record);
      r::DockStats stats{{f.optional("git", read_git), f.optional("used_tokens", sj::read_u64),
                          f.optional("limit_tokens", sj::read_u64), f.optional("five_hour_pct", read_f32),
                          f.optional("week_pct", read_f32)}};
      if (f.error()) return fail(*f.error());
      if (const JsonNode* extra = record->find("extra")) {
        auto read_map = read_extra(*extra);
        if (!read_map) return fail(read_map.error());
        stats.stats.extra = std::move(*read_map);
      }
      return hw::Response(std::move(stats));
    }
    case 10: {
      auto record = read({"code", "message"});
      if (!record) return fail(record.error());
      sj::Fields f(*record);
      r::Error error{{f.required("code",
                                 [](const JsonNode& n) {
                                   return read_enum<hw::HelperErrorCode>(n, hw::kErrorCodeWireNames);
                                 }),
                      f.required("message", sj::read_string)}};
      return finish<hw::Response>(f, std::move(error));
    }
    default: {
      if (const auto* array = node.array(); array && !array->empty()) {
        return fail(
            fmt::format("invalid length {}, expected 0 elements in variant ShutdownAck", array->size()));
      }
      return hw::Response(r::ShutdownAck{});
    }
  }
}

JsonResult<hw::Response> read_response(const JsonNode& node) {
  if (const auto* members = node.members()) {
    const JsonNode* tag = nullptr;
    for (const auto& [key, value] : *members) {
      if (key != "type") continue;
      if (tag) return fail(std::string("duplicate field `type`"));
      tag = &value;
    }
    if (!tag) return fail(std::string("missing field `type`"));
    auto index = helper_response_type_from_bytes(*tag);
    if (!index) return fail(index.error());
    return read_variant(*index, node);
  }
  if (const auto* array = node.array()) {
    if (array->empty()) return fail(std::string("invalid length 0, expected a tagged sequence"));
    auto index = helper_response_type_from_bytes(array->front());
    if (!index) return fail(index.error());
    JsonNode rest{sj::JsonArray(array->begin() + 1, array->end())};
    return read_variant(*index, rest);
  }
  return fail(sj::invalid_type(node, "internally tagged enum Response"));
}

}  // namespace

JsonResult<std::size_t> helper_response_type_from_bytes(const JsonNode& node) {
  return sj::read_variant_name(node, std::span(hw::kResponseTags));
}

expected<helper_wire::Response, std::string> parse_helper_response(std::string_view body) {
  auto node = sj::parse(body);
  if (!node) return fail(node.error());
  return read_response(*node);
}

}  // namespace velbrin::helper_proto
