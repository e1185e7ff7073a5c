#pragma once

// What a link candidate leads to, by where the terminal's files are. Text and path arithmetic
// only: nothing is checked for existence, ".." is not normalised, percent escapes are not decoded.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "pathlink/link_candidate.h"

namespace velbrin::pathlink {

// Where relative paths of one terminal resolve.
struct LocalContext {
  std::string cwd;
  friend bool operator==(const LocalContext&, const LocalContext&) = default;
};
struct RemoteContext {
  std::string destination;  // as passed to the SSH client
  std::string cwd;          // POSIX
  std::optional<std::uint16_t> port;
  friend bool operator==(const RemoteContext&, const RemoteContext&) = default;
};
// Paths stay unresolved for the party that owns the session's files.
struct DeferredContext {
  friend bool operator==(const DeferredContext&, const DeferredContext&) = default;
};
struct UrlsOnlyContext {
  friend bool operator==(const UrlsOnlyContext&, const UrlsOnlyContext&) = default;
};
using LinkContext = std::variant<LocalContext, RemoteContext, DeferredContext, UrlsOnlyContext>;

// Which of them a context is: all that decides whether a candidate is a link, since resolving is
// text arithmetic on the folder. Underlines need only this, opening needs the folder too.
enum class LinkContextKind { local, remote, deferred, urls_only };
LinkContextKind link_context_kind(const LinkContext& context);

// A local file. `safe_document_kind` is document_kind_for_path of the path: an opener must refuse
// a target without it, and must still check the file itself right before it opens.
struct LocalPath {
  std::filesystem::path path;
  bool safe_document_kind = false;
  friend bool operator==(const LocalPath&, const LocalPath&) = default;
};
struct RemotePath {
  std::string destination;
  std::string path;  // POSIX
  std::optional<std::uint16_t> port;
  bool safe_document_kind = false;
  friend bool operator==(const RemotePath&, const RemotePath&) = default;
};
struct Unresolved {
  LinkCandidate candidate;
  friend bool operator==(const Unresolved&, const Unresolved&) = default;
};
struct Url {
  std::string url;
  friend bool operator==(const Url&, const Url&) = default;
};
using LinkTarget = std::variant<LocalPath, RemotePath, Unresolved, Url>;

// No target: the candidate is not a link in this context. Home paths resolve from $HOME.
std::optional<LinkTarget> resolve_link_target(const LinkCandidate& candidate, const LinkContext& context);
// Whether resolve_link_target gives the candidate a target in a context of this kind.
bool resolves_in(const LinkCandidate& candidate, LinkContextKind kind);

std::string join_remote_path(std::string_view folder, std::string_view relative);

// Points an http(s) URL on a loopback host (localhost, 127.0.0.1, 0.0.0.0, ::1) at `host`;
// anything else comes back unchanged.
std::string rewrite_loopback_url(std::string_view url, std::string_view host);

// Whether a file's type is one the desktop may open (documents, sources, media, archives; files
// without an extension and dot-files too). Never true for program extensions such as exe or sh.
bool document_kind_for_path(std::string_view path);

}  // namespace velbrin::pathlink
