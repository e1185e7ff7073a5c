#pragma once

// One interface over the three agents' session stores: is the agent installed, and which past
// sessions does a project have. Sources only read the agents' files.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "base/io_error.h"
#include "project_view/agent_kind.h"

namespace velbrin::project_view {

// One session in a list; times are Unix milliseconds.
struct SessionMeta {
  std::string tool;  // agent_tag of the source
  std::string id;
  std::string title;
  std::int64_t started_at_ms = 0;
  std::int64_t updated_at_ms = 0;
  std::uint64_t size_bytes = 0;
  friend bool operator==(const SessionMeta&, const SessionMeta&) = default;
};

namespace source_error {
struct Io {
  IoError error;
  friend bool operator==(const Io&, const Io&) = default;
};
struct Parse {
  std::string text;
  friend bool operator==(const Parse&, const Parse&) = default;
};
struct ToolNotAvailable {
  friend bool operator==(const ToolNotAvailable&, const ToolNotAvailable&) = default;
};
}  // namespace source_error

using SessionSourceError =
    std::variant<source_error::Io, source_error::Parse, source_error::ToolNotAvailable>;

// "IO error: …", "parse error: …", "tool not available".
std::string session_source_error_text(const SessionSourceError& error);

using SessionList = expected<std::vector<SessionMeta>, SessionSourceError>;

class AgentSessionSource {
 public:
  virtual ~AgentSessionSource() = default;
  // Whether the agent's program is on PATH.
  virtual bool find_cli() const = 0;
  // The project's sessions, newest update first (stable for equal times).
  virtual SessionList list_sessions(std::string_view project_path) const = 0;
  virtual AgentKind kind() const = 0;
};

// Whether a regular file named `name` sits in a folder of PATH. An empty PATH entry stands for
// the current folder, as the shell reads it; a missing PATH is one empty entry.
bool find_agent_cli(std::string_view name);
bool find_agent_cli_in(std::string_view name, std::string_view path_variable);

// Sorts newest update first, keeping the store's order among equal times.
void sort_newest_first(std::vector<SessionMeta>& sessions);

}  // namespace velbrin::project_view
