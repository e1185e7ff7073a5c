#pragma once

// The desktop's requests to the remote helper: each writes its request and reads its answer
// under a watchdog armed with the connection's time-out.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/program_version.h"
#include "helper_proto/helper_connection.h"

namespace velbrin::helper_proto {

inline const std::string kDesktopVersion{kProgramVersion};
inline constexpr std::uint32_t kDownloadPiece = 262144;

template <class T>
using HelperResult = expected<T, HelperError>;

// The helper's version text.
HelperResult<std::string> helper_hello(HelperConnection& connection, const std::string& desktop_version);
HelperResult<std::vector<helper_wire::SessionMeta>> helper_list_claude_sessions(
    HelperConnection& connection, const std::string& project_path);
HelperResult<std::vector<helper_wire::SessionMeta>> helper_list_codex_sessions(
    HelperConnection& connection, const std::string& project_path);
HelperResult<std::vector<helper_wire::SessionMeta>> helper_list_opencode_sessions(
    HelperConnection& connection);
HelperResult<helper_wire::StatMeta> helper_stat(HelperConnection& connection, const std::string& path);
HelperResult<helper_wire::DockStatsWire> helper_dock_stats(HelperConnection& connection,
                                                           const std::string& project_path,
                                                           const std::string& session_id,
                                                           const std::string& model,
                                                           const std::map<std::string, std::string>& params);
// Ends the connection whatever the answer.
HelperResult<void> helper_shutdown(HelperConnection connection);
// Fetches a remote file into `local` (created or truncated) in pieces; a file larger than
// `byte_limit` is refused before anything is created.
HelperResult<void> helper_download_file(HelperConnection& connection, const std::string& remote_path,
                                        const std::filesystem::path& local, std::uint64_t byte_limit);

// One request and its answer under a fresh watchdog; a wrong kind of answer fails as internal
// with `prefix` and the answer's rendering, an error answer with its own code.
template <class Expected>
HelperResult<Expected> exchange(HelperConnection& connection, const helper_wire::Request& request,
                                std::string_view prefix);

}  // namespace velbrin::helper_proto
