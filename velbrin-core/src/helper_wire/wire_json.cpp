#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "helper_wire/helper_request.h"

namespace velbrin::helper_wire {
namespace {

using Json = nlohmann::ordered_json;

void put(Json& out, const GitInfoWire& git) {
  out["branch"] = git.branch;
  out["dirty"] = git.dirty;
  out["changed"] = git.changed;
  out["staged"] = git.staged;
  out["insertions"] = git.insertions;
  out["deletions"] = git.deletions;
  out["ahead"] = git.ahead;
  out["behind"] = git.behind;
  if (git.worktree) out["worktree"] = Json{{"name", git.worktree->name}, {"repo", git.worktree->repo}};
}

Json session_json(const SessionMeta& meta) {
  return Json{{"tool", wire_name(meta.tool)},
              {"id", meta.id},
              {"title", meta.title},
              {"started_at_ms", meta.started_at_ms},
              {"updated_at_ms", meta.updated_at_ms},
              {"size_bytes", meta.size_bytes}};
}

template <class Opt>
void put_optional(Json& out, const char* key, const Opt& value) {
  if (value) out[key] = *value;
}

void put_members(Json& out, const Request& request) {
  std::visit(
      [&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        namespace q = request;
        if constexpr (std::is_same_v<R, q::Hello>) {
          out["protocol_version"] = r.protocol_version;
          out["velbrin_version"] = r.velbrin_version;
        } else if constexpr (std::is_same_v<R, q::ListClaudeSessions> ||
                             std::is_same_v<R, q::ListCodexSessions>) {
          out["project_path"] = r.project_path;
        } else if constexpr (std::is_same_v<R, q::Stat> || std::is_same_v<R, q::DownloadStart>) {
          out["path"] = r.path;
        } else if constexpr (std::is_same_v<R, q::ListDir>) {
          out["path"] = r.path;
          out["hidden"] = r.hidden;
        } else if constexpr (std::is_same_v<R, q::UploadStart>) {
          out["path"] = r.path;
          out["size"] = r.size;
          out["mode"] = r.mode;
        } else if constexpr (std::is_same_v<R, q::UploadChunk>) {
          out["stream_id"] = r.stream_id;
        } else if constexpr (std::is_same_v<R, q::UploadFinish>) {
          out["stream_id"] = r.stream_id;
          out["sha256"] = r.sha256;
        } else if constexpr (std::is_same_v<R, q::DownloadNext>) {
          out["stream_id"] = r.stream_id;
          out["max_bytes"] = r.max_bytes;
        } else if constexpr (std::is_same_v<R, q::DockStats>) {
          out["project_path"] = r.project_path;
          out["session_id"] = r.session_id;
          out["model"] = r.model;
          Json params = Json::object();
          for (const auto& [key, text] : r.params) params[key] = text;
          out["params"] = std::move(params);
        }
      },
      request);
}

void put_members(Json& out, const Response& response) {
  std::visit(
      [&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        namespace v = response;
        if constexpr (std::is_same_v<R, v::HelloOk>) {
          out["protocol_version"] = r.protocol_version;
          out["helper_version"] = r.helper_version;
        } else if constexpr (std::is_same_v<R, v::Sessions>) {
          out["items"] = Json::array();
          for (const auto& item : r.items) out["items"].push_back(session_json(item));
        } else if constexpr (std::is_same_v<R, v::DirEntries>) {
          out["items"] = Json::array();
          for (const auto& e : r.items)
            out["items"].push_back(Json{{"name", e.name}, {"is_dir", e.is_dir}, {"size", e.size}});
        } else if constexpr (std::is_same_v<R, v::Stat>) {
          out["path"] = r.meta.path;
          out["is_dir"] = r.meta.is_dir;
          out["size"] = r.meta.size;
          out["mode"] = r.meta.mode;
          out["modified_ms"] = r.meta.modified_ms;
        } else if constexpr (std::is_same_v<R, v::DownloadStarted>) {
          out["stream_id"] = r.stream_id;
          out["size"] = r.size;
        } else if constexpr (std::is_same_v<R, v::DownloadChunk>) {
          out["stream_id"] = r.stream_id;
          out["eof"] = r.eof;
        } else if constexpr (std::is_same_v<R, v::DockStats>) {
          if (r.stats.git) {
            Json git = Json::object();
            put(git, *r.stats.git);
            out["git"] = std::move(git);
          }
          put_optional(out, "used_tokens", r.stats.used_tokens);
          put_optional(out, "limit_tokens", r.stats.limit_tokens);
          put_optional(out, "five_hour_pct", r.stats.five_hour_pct);
          put_optional(out, "week_pct", r.stats.week_pct);
          Json extra = Json::object();
          for (const auto& [key, text] : r.stats.extra) extra[key] = text;
          out["extra"] = std::move(extra);
        } else if constexpr (std::is_same_v<R, v::Error>) {
          out["code"] = wire_name(r.error.code);
          out["message"] = r.error.message;
        } else if constexpr (std::is_same_v<R, v::ShutdownAck>) {
        } else {
          out["stream_id"] = r.stream_id;
        }
      },
      response);
}

template <class Value>
expected<std::string, std::string> tagged_json(const char* tag_key, std::string_view tag,
                                               const Value& value) {
  Json out = Json::object();
  out[tag_key] = tag;
  put_members(out, value);
  try {
    return out.dump();
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string(e.what()));
  }
}

// Member readers for the helper's side: missing or mistyped members throw, caught below.
struct Reader {
  const nlohmann::json& object;

  const nlohmann::json& at(const char* key) const {
    auto found = object.find(key);
    if (found == object.end()) throw std::invalid_argument(fmt::format("missing field `{}`", key));
    return *found;
  }
  std::string text(const char* key) const {
    const auto& v = at(key);
    if (!v.is_string()) throw std::invalid_argument(fmt::format("field `{}`: expected a string", key));
    return v.get<std::string>();
  }
  bool flag(const char* key) const {
    const auto& v = at(key);
    if (!v.is_boolean()) throw std::invalid_argument(fmt::format("field `{}`: expected a boolean", key));
    return v.get<bool>();
  }
  std::uint64_t u64(const char* key, std::uint64_t max = std::numeric_limits<std::uint64_t>::max()) const {
    const auto& v = at(key);
    if (!v.is_number_unsigned() || v.get<std::uint64_t>() > max) {
      throw std::invalid_argument(fmt::format("field `{}`: expected an unsigned integer up to {}", key, max));
    }
    return v.get<std::uint64_t>();
  }
  std::uint32_t u32(const char* key) const {
    return static_cast<std::uint32_t>(u64(key, std::numeric_limits<std::uint32_t>::max()));
  }
  std::map<std::string, std::string> text_map(const char* key) const {
    const auto& v = at(key);
    if (!v.is_object()) throw std::invalid_argument(fmt::format("field `{}`: expected a map", key));
    std::map<std::string, std::string> out;
    for (const auto& [k, item] : v.items()) {
      if (!item.is_string())
        throw std::invalid_argument(fmt::format("field `{}`: expected string values", key));
      out[k] = item.get<std::string>();
    }
    return out;
  }
};

Request read_request(const Reader& r, std::size_t method) {
  switch (method) {
    case 0:
      return request::Hello{r.u32("protocol_version"), r.text("velbrin_version")};
    case 1:
      return request::ListClaudeSessions{r.text("project_path")};
    case 2:
      return request::ListCodexSessions{r.text("project_path")};
    case 3:
      return request::ListOpencodeSessions{};
    case 4:
      return request::Stat{r.text("path")};
    case 5:
      return request::ListDir{r.text("path"), r.flag("hidden")};
    case 6:
      return request::UploadStart{r.text("path"), r.u64("size"), r.u32("mode")};
    case 7:
      return request::UploadChunk{r.u32("stream_id")};
    case 8:
      return request::UploadFinish{r.u32("stream_id"), r.text("sha256")};
    case 9:
      return request::DownloadStart{r.text("path")};
    case 10:
      return request::DownloadNext{r.u32("stream_id"), r.u32("max_bytes")};
    case 11:
      return request::DockStats{r.text("project_path"), r.text("session_id"), r.text("model"),
                                r.text_map("params")};
    default:
      return request::Shutdown{};
  }
}

}  // namespace

expected<std::string, std::string> request_json(const Request& request) {
  return tagged_json("method", kRequestMethods[request.index()], request);
}

expected<std::string, std::string> response_json(const Response& response) {
  return tagged_json("type", kResponseTags[response.index()], response);
}

expected<Request, std::string> parse_request(std::string_view text) {
  try {
    auto json = nlohmann::json::parse(text);
    if (!json.is_object()) return fail(std::string("expected a request object"));
    Reader reader{json};
    std::string method = reader.text("method");
    for (std::size_t i = 0; i < std::size(kRequestMethods); ++i) {
      if (kRequestMethods[i] == method) return read_request(reader, i);
    }
    return fail(fmt::format("unknown method `{}`", method));
  } catch (const std::exception& e) {
    return fail(std::string(e.what()));
  }
}

}  // namespace velbrin::helper_wire
