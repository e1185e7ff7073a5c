/*
 * Asks a host's helper for the statistics of one session and converts the answer into a live
 * status. A poll makes sure that the helper is bootstrapped, opens a connection, sends hello, the
 * request and a shutdown over it, and then maps the wire record, many of whose values arrive as
 * text in a key-value map. A failed query drops the cached bootstrap and is repeated once. No
 * state is kept here between polls; what is cached lies behind HelperAccess.
 */
#include "remote/remote_dock_stats.h"

#include <fmt/format.h>

#include <charconv>

#include "helper_proto/helper_client.h"

namespace velbrin::remote {
namespace {

using Extra = std::map<std::string, std::string>;

// The pointer leads into the map and is valid only while the wire record lives. Null means that
// the key is absent; a key with empty text is still found.
const std::string* find(const Extra& extra, const char* key) {
  auto found = extra.find(key);
  return found == extra.end() ? nullptr : &found->second;
}

// Presence decides, not content: a key that is there with empty text wins over the fallback.
std::optional<std::string> first_of(const Extra& extra, const char* key, const char* fallback) {
  if (const auto* value = find(extra, key)) return *value;
  if (const auto* value = find(extra, fallback)) return *value;
  return std::nullopt;
}

// std::from_chars accepts a minus but no plus, so the plus is removed by hand and a second sign
// after it is refused: "+7" gives 7, "+-7" gives nothing.
template <class T>
std::optional<T> parse_decimal(std::string_view text, bool allow_minus) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
  } else if (text.starts_with('-') && !allow_minus) {
    return std::nullopt;
  }
  if (text.empty() || text == "-") return std::nullopt;
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12ms" gives nothing rather than 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string option_text(const std::optional<std::uint64_t>& value) {
  return value ? fmt::format("Some({})", *value) : std::string("None");
}

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
  return parse_decimal<std::uint64_t>(text, false);
}

std::optional<std::int64_t> parse_signed_decimal(std::string_view text) {
  return parse_decimal<std::int64_t>(text, true);
}

RemoteLiveStatus live_status_from_dock_stats(
    const helper_wire::DockStatsWire& wire,
    std::optional<std::chrono::system_clock::time_point> codex_not_before) {
  const Extra& extra = wire.extra;
  RemoteLiveStatus status;
  // The pair is set only when both numbers came; a used count without its limit is left out.
  if (wire.used_tokens && wire.limit_tokens) status.tokens = {{*wire.used_tokens, *wire.limit_tokens}};
  // Reset times are read only beside at least one percentage. A reset time that does not parse
  // leaves just its own field empty.
  if (wire.five_hour_pct || wire.week_pct) {
    RemoteUsage usage{std::nullopt, std::nullopt, wire.five_hour_pct, wire.week_pct};
    if (const auto* reset = find(extra, "reset_5h")) usage.reset_5h = parse_signed_decimal(*reset);
    if (const auto* reset = find(extra, "reset_week")) usage.reset_week = parse_signed_decimal(*reset);
    status.usage = usage;
  }
  status.git = wire.git;
  // The choice between Codex and OpenCode is made for each field on its own, so one answer can
  // give a Codex title with an OpenCode task.
  RemoteActivity activity{first_of(extra, "codex_thread_name", "opencode_summary"),
                          first_of(extra, "codex_task", "opencode_task"),
                          first_of(extra, "codex_action", "opencode_action")};
  if (activity.title || activity.task || activity.action) status.activity = std::move(activity);
  const auto* codex_id = find(extra, "codex_session_id");
  const auto* rollout_size = find(extra, "codex_rollout_size");
  if (codex_id && rollout_size) {
    if (auto size = parse_unsigned_decimal(*rollout_size)) status.codex_rollout = {{*codex_id, *size}};
  }
  status.codex_not_before = codex_not_before;
  const auto* opencode_id = find(extra, "opencode_session_id");
  const auto* opencode_updated = find(extra, "opencode_updated_at_ms");
  std::optional<std::uint64_t> updated_ms =
      opencode_updated ? parse_unsigned_decimal(*opencode_updated) : std::nullopt;
  if (opencode_id && updated_ms) status.opencode_session = {{*opencode_id, *updated_ms}};
  status.model = first_of(extra, "codex_model", "opencode_model");
  status.effort = first_of(extra, "codex_effort", "opencode_effort");
  // This needs only a readable update time, whereas opencode_session above needs the session id as
  // well.
  status.last_activity_ms = updated_ms;
  return status;
}

std::optional<helper_wire::DockStatsWire> query_remote_dock_stats(
    const RemoteDockStatsRequest& request, const std::map<std::string, std::string>& params,
    const HelperAccess& access) {
  auto connection = access.connect(request.destination, request.port);
  if (!connection) return std::nullopt;
  if (!helper_proto::helper_hello(*connection, helper_proto::kDesktopVersion)) return std::nullopt;
  // The result is held until the helper has been told to shut down, so a failed request ends the
  // connection in the same way as a good one. The outcome of the shutdown itself is ignored.
  auto stats = helper_proto::helper_dock_stats(*connection, request.project_path, request.session_id,
                                               request.model, params);
  (void)helper_proto::helper_shutdown(std::move(*connection));
  if (!stats) return std::nullopt;
  return std::move(*stats);
}

std::optional<RemoteLiveStatus> poll_remote_dock_stats(const RemoteDockStatsRequest& request,
                                                       std::map<std::string, std::string> params,
                                                       const HelperAccess& access) {
  std::optional<std::chrono::system_clock::time_point> not_before;
  if (auto found = params.find("codex_not_before_ms"); found != params.end()) {
    auto ms = parse_unsigned_decimal(found->second);
    using Duration = std::chrono::system_clock::duration;
    // The clock may tick finer than milliseconds, and converting a larger count would overflow.
    // With nanosecond ticks in 64 signed bits the limit is 9223372036854 ms. A value above it
    // leaves not_before empty, while params still carries the original text to the helper.
    constexpr auto kMaxMs = std::chrono::duration_cast<std::chrono::milliseconds>(Duration::max()).count();
    if (ms && *ms <= static_cast<std::uint64_t>(kMaxMs)) {
      not_before = std::chrono::system_clock::time_point(std::chrono::milliseconds(*ms));
    }
  }
  access.debug_line(fmt::format("remote_dock_stats: host={} proj={} sid={} model={}", request.destination,
                                debug_quoted(request.project_path), debug_quoted(request.session_id),
                                debug_quoted(request.model)));
  if (!access.ensure(request.destination, request.port)) return std::nullopt;
  auto wire = query_remote_dock_stats(request, params, access);
  if (!wire) {
    access.debug_line(fmt::format("invalidate_bootstrap: dropping cached bootstrap for {} (query failed)",
                                  request.destination));
    // Forgetting has to come before the second ensure, which could otherwise settle for the cached
    // bootstrap whose query has just failed.
    access.forget(request.destination, request.port);
    if (!access.ensure(request.destination, request.port)) return std::nullopt;
    wire = query_remote_dock_stats(request, params, access);
    if (!wire) return std::nullopt;
  }
  access.debug_line(
      fmt::format("remote_dock_stats: wire used={} limit={} git={} sub5h={}", option_text(wire->used_tokens),
                  option_text(wire->limit_tokens), wire->git ? "true" : "false",
                  wire->five_hour_pct ? fmt::format("Some({})", *wire->five_hour_pct) : "None"));
  return live_status_from_dock_stats(*wire, not_before);
}

}  // namespace velbrin::remote
