/*
 * Turns a candidate into something that can be opened, with the context choosing the rules: web
 * addresses pass through in all contexts, a deferred context hands other candidates back
 * untouched, and local and remote contexts build a path. Both kinds of path target leave through a
 * small helper that stamps them with the verdict on their extension, so the flag always matches
 * the final path. The environment is read only for local home paths. Rewriting loopback addresses
 * is a separate step on a URL string, which resolving does not call.
 */
#include "pathlink/link_target.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "textutil/utf32.h"

namespace velbrin::pathlink {
namespace {

// Extensions of files the desktop may open. `ts` is listed twice in the original table; a
// set of distinct entries is all a lookup needs.
constexpr std::array<std::string_view, 213> kSafeExtensions = {
    "txt",          "text",       "md",       "markdown", "mkd",     "mdx",     "rst",    "adoc",
    "asciidoc",     "org",        "log",      "prompt",   "readme",  "license", "rtf",    "tex",
    "bib",          "sty",        "cls",      "csv",      "tsv",     "json",    "json5",  "jsonl",
    "ndjson",       "yaml",       "yml",      "toml",     "ini",     "cfg",     "conf",   "config",
    "env",          "properties", "plist",    "xml",      "xsd",     "dtd",     "csproj", "props",
    "editorconfig", "lock",       "diff",     "patch",    "vcf",     "gvcf",    "sam",    "gff",
    "gff3",         "gtf",        "bedgraph", "wig",      "fasta",   "fa",      "fna",    "faa",
    "ffn",          "fastq",      "fq",       "nwk",      "newick",  "html",    "htm",    "xhtml",
    "css",          "scss",       "sass",     "less",     "styl",    "vue",     "svelte", "astro",
    "js",           "mjs",        "cjs",      "jsx",      "ts",      "tsx",     "rs",     "py",
    "pyi",          "pyw",        "rb",       "go",       "java",    "kt",      "kts",    "scala",
    "groovy",       "gradle",     "c",        "h",        "i",       "cc",      "cpp",    "cxx",
    "hpp",          "hh",         "hxx",      "cs",       "swift",   "m",       "mm",     "php",
    "phtml",        "pl",         "pm",       "pod",      "lua",     "sql",     "r",      "jl",
    "dart",         "clj",        "cljs",     "cljc",     "edn",     "ex",      "exs",    "erl",
    "hrl",          "hs",         "lhs",      "ml",       "mli",     "fs",      "fsx",    "fsi",
    "vb",           "pas",        "d",        "nim",      "zig",     "v",       "sv",     "vhd",
    "vhdl",         "cmake",      "mk",       "make",     "graphql", "gql",     "proto",  "thrift",
    "rmd",          "ipynb",      "png",      "jpg",      "jpeg",    "jfif",    "gif",    "bmp",
    "webp",         "svg",        "ico",      "icns",     "tiff",    "tif",     "avif",   "heic",
    "heif",         "psd",        "pdf",      "doc",      "docx",    "ppt",     "pptx",   "xls",
    "xlsx",         "xlsm",       "odt",      "ods",      "odp",     "epub",    "pages",  "numbers",
    "key",          "mp3",        "wav",      "flac",     "aac",     "ogg",     "oga",    "m4a",
    "opus",         "wma",        "aiff",     "mid",      "midi",    "mp4",     "m4v",    "mkv",
    "mov",          "avi",        "webm",     "wmv",      "flv",     "mpg",     "mpeg",   "3gp",
    "zip",          "tar",        "gz",       "tgz",      "bz2",     "tbz",     "xz",     "txz",
    "7z",           "rar",        "zst",      "lz",       "lz4",
};

// An unset HOME gives an empty path; building a path from the null pointer would be undefined
// behaviour.
std::filesystem::path home_folder() {
  const char* home = std::getenv("HOME");
  return home == nullptr ? std::filesystem::path() : std::filesystem::path(home);
}

// Drops a single leading "./" so that joining "./src/a.c" to a folder leaves no "/./" in the
// middle. "../a.c" keeps its dots.
std::string_view without_dot_slash(std::string_view text) {
  if (text.starts_with("./")) text.remove_prefix(2);
  return text;
}

// Needs the separator after the colon, so "C:" and "C:x" do not count. The size test comes first
// because the indexing relies on it.
bool is_drive_shape(std::string_view text) {
  return text.size() >= 3 && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')) &&
         text[1] == ':' && (text[2] == '/' || text[2] == '\\');
}

LocalPath local_target(std::filesystem::path path) {
  // Computed before the move: a braced initialiser runs left to right, so calling this inside the
  // return would read a moved-from path.
  const bool safe = document_kind_for_path(path.string());
  return {std::move(path), safe};
}

RemotePath remote_target(const RemoteContext& remote, std::string path) {
  const bool safe = document_kind_for_path(path);
  return {remote.destination, std::move(path), remote.port, safe};
}

std::optional<LinkTarget> resolve_local(const LinkCandidate& candidate, const LocalContext& local) {
  const std::string_view text = candidate.text;
  switch (candidate.kind) {
    case LinkKind::FileUrl: {
      std::string_view rest = text.substr(std::string_view("file://").size());
      while (rest.starts_with('/')) rest.remove_prefix(1);
      if (is_drive_shape(rest)) return local_target(std::filesystem::path(rest));
      return local_target(std::filesystem::path("/" + std::string(rest)));
    }
    case LinkKind::DrivePath:
      return local_target(std::filesystem::path(text));
    case LinkKind::RootedPath:
      // A drive path written with a leading slash, such as "/C:/x", loses that slash.
      if (is_drive_shape(text.substr(1))) return local_target(std::filesystem::path(text.substr(1)));
      return local_target(std::filesystem::path(text));
    case LinkKind::HomePath:
      if (text == "~") return local_target(home_folder());
      // Skips the tilde and its separator, so "~/notes" appends "notes". The bare "~" has to be
      // handled first, as substr(2) would throw on one character.
      return local_target(home_folder() / text.substr(2));
    default:
      return local_target(std::filesystem::path(local.cwd) / without_dot_slash(text));
  }
}

std::optional<LinkTarget> resolve_remote(const LinkCandidate& candidate, const RemoteContext& remote) {
  const std::string_view text = candidate.text;
  switch (candidate.kind) {
    case LinkKind::FileUrl: {
      std::string_view rest = text.substr(std::string_view("file://").size());
      while (rest.starts_with('/')) rest.remove_prefix(1);
      // Collapses any number of leading slashes to one. Drive shapes get no special case here,
      // unlike in the local branch.
      return remote_target(remote, "/" + std::string(rest));
    }
    case LinkKind::DrivePath:
    case LinkKind::RootedPath:
    case LinkKind::HomePath:
      // Sent as written: "~" stays in the text because $HOME describes this machine, not the
      // remote one.
      return remote_target(remote, std::string(text));
    default:
      return remote_target(remote, join_remote_path(remote.cwd, without_dot_slash(text)));
  }
}

bool is_loopback_host(std::string_view host) {
  return host == "localhost" || host == "127.0.0.1" || host == "0.0.0.0" || host == "::1";
}

}  // namespace

std::optional<LinkTarget> resolve_link_target(const LinkCandidate& candidate, const LinkContext& context) {
  // Comes before the context tests so that a web address resolves even where only URLs are
  // allowed, and is not deferred.
  if (candidate.kind == LinkKind::HttpUrl) return Url{candidate.text};
  if (std::holds_alternative<DeferredContext>(context)) return Unresolved{candidate};
  if (std::holds_alternative<UrlsOnlyContext>(context)) return std::nullopt;
  if (const auto* local = std::get_if<LocalContext>(&context)) return resolve_local(candidate, *local);
  // std::get cannot throw here, since the other three alternatives have already returned.
  return resolve_remote(candidate, std::get<RemoteContext>(context));
}

LinkContextKind link_context_kind(const LinkContext& context) {
  // Indexed by the variant's position, so the entries must follow the order of the alternatives in
  // LinkContext. The assertion below checks only the count; reordering the variant would compile
  // and give wrong kinds.
  constexpr LinkContextKind kinds[] = {LinkContextKind::local, LinkContextKind::remote,
                                       LinkContextKind::deferred, LinkContextKind::urls_only};
  static_assert(std::size(kinds) == std::variant_size_v<LinkContext>);
  return kinds[context.index()];
}

bool resolves_in(const LinkCandidate& candidate, LinkContextKind kind) {
  // Mirrors the one case in which resolve_link_target returns nothing. The two must change
  // together, or underlines and opening would disagree.
  return candidate.kind == LinkKind::HttpUrl || kind != LinkContextKind::urls_only;
}

// Strips slashes on both sides of the joint and adds exactly one: "/srv/" and "x" give "/srv/x".
// The root folder "/" shrinks to empty and still gives "/x".
std::string join_remote_path(std::string_view folder, std::string_view relative) {
  while (folder.ends_with('/')) folder.remove_suffix(1);
  while (relative.starts_with('/')) relative.remove_prefix(1);
  std::string out(folder);
  out.push_back('/');
  out.append(relative);
  return out;
}

std::string rewrite_loopback_url(std::string_view url, std::string_view host) {
  std::size_t scheme_len = 0;
  if (url.starts_with("http://")) {
    scheme_len = 7;
  } else if (url.starts_with("https://")) {
    scheme_len = 8;
  } else {
    return std::string(url);
  }
  const std::string_view after_scheme = url.substr(scheme_len);
  // Without a path, query or fragment the search gives npos, which the minimum turns into the full
  // length, leaving `rest` empty.
  const std::size_t authority_end = std::min(after_scheme.find_first_of("/?#"), after_scheme.size());
  const std::string_view authority = after_scheme.substr(0, authority_end);
  const std::string_view rest = after_scheme.substr(authority_end);

  // Only the authority is searched, so an "@" in the path or query is not taken for the end of
  // user info.
  const std::size_t at = authority.rfind('@');
  const std::string_view host_part = at == std::string_view::npos ? authority : authority.substr(at + 1);
  std::string_view old_host = host_part;
  std::optional<std::string_view> port;
  const std::size_t close = host_part.find(']');
  // Brackets are handled first because an IPv6 address has colons of its own. For "[::1]:8080",
  // `close` is 4, the host is "::1" and the port starts at 6.
  if (host_part.starts_with('[') && close != std::string_view::npos) {
    old_host = host_part.substr(1, close - 1);
    if (close + 1 < host_part.size() && host_part[close + 1] == ':') port = host_part.substr(close + 2);
  } else if (const std::size_t colon = host_part.rfind(':'); colon != std::string_view::npos) {
    const std::string_view digits = host_part.substr(colon + 1);
    // A colon counts as a port mark only before one or more digits. Otherwise it stays in the
    // host, which then matches no loopback name, and the URL comes back unchanged.
    if (!digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      old_host = host_part.substr(0, colon);
      port = digits;
    }
  }
  if (!is_loopback_host(old_host)) return std::string(url);

  std::string out(url.substr(0, scheme_len));
  if (at != std::string_view::npos) {
    out.append(authority.substr(0, at));
    out.push_back('@');
  }
  // Inserted verbatim; brackets taken off the old host are not put back.
  out.append(host);
  if (port) {
    out.push_back(':');
    out.append(*port);
  }
  out.append(rest);
  return out;
}

bool document_kind_for_path(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  // Cutting to the last component keeps a dot in a folder name from counting: "conf.d/hosts" has
  // no extension. Both slash styles are split whatever the platform, since remote paths come here
  // too.
  const std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return true;
  // Only the last extension decides, in lower case: "a.tar.GZ" is looked up as "gz", and
  // ".eslintrc.json" as "json".
  const std::string extension = textutil::ascii_lower(name.substr(dot + 1));
  // A name ending in a dot is refused, unlike one with no dot at all.
  if (extension.empty()) return false;
  return std::find(kSafeExtensions.begin(), kSafeExtensions.end(), extension) != kSafeExtensions.end();
}

}  // namespace velbrin::pathlink
