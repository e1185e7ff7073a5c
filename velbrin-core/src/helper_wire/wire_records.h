/*
 * Holds the plain value types for one answer of the helper, together with the string tables that
 * name them. A Response variant carries one struct from the response namespace, and several of
 * those structs wrap smaller records such as StatMeta or DockStatsWire. Enum values and variant
 * positions are used as subscripts into the tables, so the order of declaration is part of the
 * data, and a type and its tables must be edited together. Equality is defaulted and compares
 * member by member. The render overloads declared at the end turn records into text.
 */
#pragma once

// The records the remote helper sends back, shared by the desktop (which reads them) and the
// helper (which writes them).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velbrin::helper_wire {

// A default-built HelloOk carries protocol_version 0 and not this number, so the code that fills
// the answer has to set it.
inline constexpr std::uint32_t kProtocolVersion = 4;

// The enumerators count from 0 and index both tables below: Codex is 1, which selects "codex" and
// "Codex". A new tool needs its entry at the same position in all three lists.
enum class AgentTool { ClaudeCode, Codex, OpenCode };
inline constexpr std::string_view kAgentToolWireNames[] = {"claude_code", "codex", "open_code"};
inline constexpr std::string_view kAgentToolNames[] = {"ClaudeCode", "Codex", "OpenCode"};

// Three parallel tables follow this order. NotFound is 1 and gives "not_found" on the wire,
// "NotFound" in diagnostics and "not found" for display.
enum class HelperErrorCode { ProtocolMismatch, NotFound, PermissionDenied, Io, BadRequest, Internal };
inline constexpr std::string_view kErrorCodeWireNames[] = {
    "protocol_mismatch", "not_found", "permission_denied", "io", "bad_request", "internal"};
inline constexpr std::string_view kErrorCodeNames[] = {
    "ProtocolMismatch", "NotFound", "PermissionDenied", "Io", "BadRequest", "Internal"};
inline constexpr std::string_view kErrorCodeDisplay[] = {
    "protocol mismatch", "not found", "permission denied", "io", "bad request", "internal"};

// The cast value is the subscript, so `tool` must be one of the declared enumerators. The returned
// view points at a string literal and stays valid for the whole run.
inline std::string_view wire_name(AgentTool tool) { return kAgentToolWireNames[static_cast<int>(tool)]; }
inline std::string_view wire_name(HelperErrorCode code) {
  return kErrorCodeWireNames[static_cast<int>(code)];
}
inline std::string_view display_text(HelperErrorCode code) {
  return kErrorCodeDisplay[static_cast<int>(code)];
}

struct StatMeta {
  std::string path;
  bool is_dir = false;
  std::uint64_t size = 0;
  std::uint32_t mode = 0;
  std::uint64_t modified_ms = 0;
  friend bool operator==(const StatMeta&, const StatMeta&) = default;
};

struct DirEntryMeta {
  std::string name;
  bool is_dir = false;
  std::uint64_t size = 0;
  friend bool operator==(const DirEntryMeta&, const DirEntryMeta&) = default;
};

struct SessionMeta {
  // There is no "unset" tool: a default-built record already says ClaudeCode.
  AgentTool tool = AgentTool::ClaudeCode;
  std::string id;
  std::string title;
  std::uint64_t started_at_ms = 0;
  std::uint64_t updated_at_ms = 0;
  std::uint64_t size_bytes = 0;
  friend bool operator==(const SessionMeta&, const SessionMeta&) = default;
};

struct ErrorPayload {
  // Without this initializer a value-initialized code would be 0 and read as ProtocolMismatch; an
  // unset error counts as Internal instead.
  HelperErrorCode code = HelperErrorCode::Internal;
  std::string message;
  friend bool operator==(const ErrorPayload&, const ErrorPayload&) = default;
};

struct WorktreeInfoWire {
  std::string name;
  std::string repo;
  friend bool operator==(const WorktreeInfoWire&, const WorktreeInfoWire&) = default;
};

// A folder's git facts.
struct GitInfoWire {
  std::string branch;
  bool dirty = false;
  std::uint32_t changed = 0;
  std::uint32_t staged = 0;
  std::uint32_t insertions = 0;
  std::uint32_t deletions = 0;
  std::uint32_t ahead = 0;
  std::uint32_t behind = 0;
  // Empty is different from a WorktreeInfoWire with two empty strings; the two compare unequal and
  // render differently.
  std::optional<WorktreeInfoWire> worktree;
  friend bool operator==(const GitInfoWire&, const GitInfoWire&) = default;
};

// One agent session's live status; keys of `extra` ordered byte by byte.
struct DockStatsWire {
  std::optional<GitInfoWire> git;
  // An absent count is not the same as zero: nullopt and 0 compare unequal and render as None and
  // Some(0).
  std::optional<std::uint64_t> used_tokens;
  std::optional<std::uint64_t> limit_tokens;
  // The defaulted equality compares the floats exactly, so a NaN here makes a record unequal even
  // to its own copy.
  std::optional<float> five_hour_pct;
  std::optional<float> week_pct;
  std::map<std::string, std::string> extra;
  friend bool operator==(const DockStatsWire&, const DockStatsWire&) = default;
};

namespace response {
struct HelloOk {
  std::uint32_t protocol_version = 0;
  std::string helper_version;
  friend bool operator==(const HelloOk&, const HelloOk&) = default;
};
struct Sessions {
  std::vector<SessionMeta> items;
  friend bool operator==(const Sessions&, const Sessions&) = default;
};
struct Stat {
  StatMeta meta;
  friend bool operator==(const Stat&, const Stat&) = default;
};
struct DirEntries {
  std::vector<DirEntryMeta> items;
  friend bool operator==(const DirEntries&, const DirEntries&) = default;
};
// The three upload answers have the same single member but remain separate types, so the variant
// alternative alone tells which stage is meant.
struct UploadStarted {
  std::uint32_t stream_id = 0;
  friend bool operator==(const UploadStarted&, const UploadStarted&) = default;
};
struct UploadAccepted {
  std::uint32_t stream_id = 0;
  friend bool operator==(const UploadAccepted&, const UploadAccepted&) = default;
};
struct UploadCommitted {
  std::uint32_t stream_id = 0;
  friend bool operator==(const UploadCommitted&, const UploadCommitted&) = default;
};
struct DownloadStarted {
  std::uint32_t stream_id = 0;
  std::uint64_t size = 0;
  friend bool operator==(const DownloadStarted&, const DownloadStarted&) = default;
};
// Carries only the stream and the end marker; the bytes of the chunk have no member here.
struct DownloadChunk {
  std::uint32_t stream_id = 0;
  bool eof = false;
  friend bool operator==(const DownloadChunk&, const DownloadChunk&) = default;
};
struct DockStats {
  DockStatsWire stats;
  friend bool operator==(const DockStats&, const DockStats&) = default;
};
struct Error {
  ErrorPayload error;
  friend bool operator==(const Error&, const Error&) = default;
};
struct ShutdownAck {
  friend bool operator==(const ShutdownAck&, const ShutdownAck&) = default;
};
}  // namespace response

// One answer of the helper; the alternatives stand in the order of their wire tags below.
using Response = std::variant<response::HelloOk, response::Sessions, response::Stat, response::DirEntries,
                              response::UploadStarted, response::UploadAccepted, response::UploadCommitted,
                              response::DownloadStarted, response::DownloadChunk, response::DockStats,
                              response::Error, response::ShutdownAck>;

// Entry n belongs to alternative n of Response: UploadStarted stands at index 4, as does
// "upload_started". Moving an alternative without moving its tag would rename the answers on the
// wire.
inline constexpr std::string_view kResponseTags[] = {"hello_ok",
                                                     "sessions",
                                                     "stat",
                                                     "dir_entries",
                                                     "upload_started",
                                                     "upload_accepted",
                                                     "upload_committed",
                                                     "download_started",
                                                     "download_chunk",
                                                     "dock_stats",
                                                     "error",
                                                     "shutdown_ack"};
// Subscripted with Response::index() when rendering, so this list follows the variant's order too;
// DownloadChunk is index 8 in both.
inline constexpr std::string_view kResponseNames[] = {
    "HelloOk",         "Sessions",        "Stat",          "DirEntries", "UploadStarted", "UploadAccepted",
    "UploadCommitted", "DownloadStarted", "DownloadChunk", "DockStats",  "Error",         "ShutdownAck"};

// The diagnostic rendering put behind "unexpected response" texts.
std::string render(const Response& response);
std::string render(const StatMeta& meta);
std::string render(const DockStatsWire& stats);
std::string render(const ErrorPayload& error);
std::string render(const GitInfoWire& git);

}  // namespace velbrin::helper_wire
