#pragma once

// An SSH client configuration file and the files it includes, read into the lines that say
// where a host is and who logs in there, with Include lines replaced by what they include.
// Whatever sits at the paths, the reading ends: each line, the whole text, the number of files
// read, the folder entries their patterns look through and the depth of includes are bounded, a file is never
// read inside itself, and only text files are read. What is left out is said in a notice.

#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace velbrin::ssh_config {

inline constexpr std::size_t kMaxLineBytes = 16 * 1024;
inline constexpr std::size_t kMaxConfigBytes = 1024 * 1024;  // all files together
inline constexpr std::size_t kMaxConfigFiles = 1000;         // each read counts, missing or not
inline constexpr int kMaxIncludeDepth = 16;
inline constexpr std::size_t kMaxGlobEntries = 20'000;  // folder entries all Include patterns look through

struct HostLine {
  std::vector<std::string> patterns;
};
// A Match line with its criteria and their arguments as written ("host", "a,b", "!user", ...).
struct MatchLine {
  std::vector<std::string> words;
};
// A HostName, User, Port or IdentityFile line with its first word.
struct SettingLine {
  std::string keyword;  // lower case
  std::string value;
};
struct ConfigEntry;
struct IncludedFile {
  std::vector<ConfigEntry> entries;
};
struct ConfigEntry {
  std::variant<HostLine, MatchLine, SettingLine, IncludedFile> line;
};

struct ConfigFiles {
  std::vector<ConfigEntry> entries;
  std::vector<std::string> notices;  // one line each: what was left out and why
};

// Relative Include paths and "~/" are taken from the folder holding `config_file` and its
// parent, as the client takes them from ~/.ssh and ~. A missing file, included or not, is no
// notice: it holds nothing.
ConfigFiles read_config_files(const std::filesystem::path& config_file);

}  // namespace velbrin::ssh_config
