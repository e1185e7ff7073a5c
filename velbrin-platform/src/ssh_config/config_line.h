#pragma once

// One line of an SSH client configuration file, split into its keyword and words the way the
// SSH client splits it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::ssh_config {

struct ConfigLine {
  std::string keyword;             // ASCII lower case
  std::vector<std::string> words;  // quotes taken off, backslash escapes applied
  friend bool operator==(const ConfigLine&, const ConfigLine&) = default;
};

// The keyword ends at white space or "=" ("Port=22", "Port = 22"). Words part at spaces and
// tabs; single or double quotes group spaces into a word, also inside one (a"b c"d is one
// word); a backslash makes the quote, backslash or (outside quotes) space after it plain; a
// word starting with "#" ends the line. None for a blank or comment line.
std::optional<ConfigLine> split_config_line(std::string_view line);

}  // namespace velbrin::ssh_config
