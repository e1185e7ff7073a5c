#pragma once

// The requests the desktop sends to the remote helper, and the JSON texts of requests and
// answers (one compact object each, tagged by "method" or "type").

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "base/expected.h"
#include "helper_wire/wire_records.h"

namespace velbrin::helper_wire {

namespace request {
struct Hello {
  std::uint32_t protocol_version = kProtocolVersion;
  std::string velbrin_version;
  friend bool operator==(const Hello&, const Hello&) = default;
};
struct ListClaudeSessions {
  std::string project_path;
  friend bool operator==(const ListClaudeSessions&, const ListClaudeSessions&) = default;
};
struct ListCodexSessions {
  std::string project_path;
  friend bool operator==(const ListCodexSessions&, const ListCodexSessions&) = default;
};
struct ListOpencodeSessions {
  friend bool operator==(const ListOpencodeSessions&, const ListOpencodeSessions&) = default;
};
struct Stat {
  std::string path;
  friend bool operator==(const Stat&, const Stat&) = default;
};
struct ListDir {
  std::string path;
  bool hidden = false;
  friend bool operator==(const ListDir&, const ListDir&) = default;
};
struct UploadStart {
  std::string path;
  std::uint64_t size = 0;
  std::uint32_t mode = 0;
  friend bool operator==(const UploadStart&, const UploadStart&) = default;
};
struct UploadChunk {
  std::uint32_t stream_id = 0;
  friend bool operator==(const UploadChunk&, const UploadChunk&) = default;
};
struct UploadFinish {
  std::uint32_t stream_id = 0;
  std::string sha256;
  friend bool operator==(const UploadFinish&, const UploadFinish&) = default;
};
struct DownloadStart {
  std::string path;
  friend bool operator==(const DownloadStart&, const DownloadStart&) = default;
};
struct DownloadNext {
  std::uint32_t stream_id = 0;
  std::uint32_t max_bytes = 0;
  friend bool operator==(const DownloadNext&, const DownloadNext&) = default;
};
struct DockStats {
  std::string project_path;
  std::string session_id;
  std::string model;
  std::map<std::string, std::string> params;  // written in key order
  friend bool operator==(const DockStats&, const DockStats&) = default;
};
struct Shutdown {
  friend bool operator==(const Shutdown&, const Shutdown&) = default;
};
}  // namespace request

using Request =
    std::variant<request::Hello, request::ListClaudeSessions, request::ListCodexSessions,
                 request::ListOpencodeSessions, request::Stat, request::ListDir, request::UploadStart,
                 request::UploadChunk, request::UploadFinish, request::DownloadStart, request::DownloadNext,
                 request::DockStats, request::Shutdown>;

inline constexpr std::string_view kRequestMethods[] = {"hello",
                                                       "list_claude_sessions",
                                                       "list_codex_sessions",
                                                       "list_opencode_sessions",
                                                       "stat",
                                                       "list_dir",
                                                       "upload_start",
                                                       "upload_chunk",
                                                       "upload_finish",
                                                       "download_start",
                                                       "download_next",
                                                       "dock_stats",
                                                       "shutdown"};

// Compact JSON text; fails (with the writer's text) when a text is not valid UTF-8.
expected<std::string, std::string> request_json(const Request& request);
expected<std::string, std::string> response_json(const Response& response);

// Reads one request: exactly one JSON object, white space after it only; unknown members are
// skipped, missing or mistyped ones fail.
expected<Request, std::string> parse_request(std::string_view text);

}  // namespace velbrin::helper_wire
