/*
 * Lists WSL distributions by running wsl.exe, decoding its UTF-16 output to UTF-8 and taking one
 * name per line.
 */
#include "remote_browse/wsl_distros.h"

#include "base/unicode_text.h"
#include "base/utf8.h"

namespace velbrin::remote_browse {
namespace {

std::string utf16le_to_utf8(std::string_view bytes) {
  std::vector<char16_t> units;
  // Reads low byte first; an odd last byte is ignored.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  std::size_t start = !units.empty() && units.front() == 0xFEFF ? 1 : 0;
  std::string out;
  for (std::size_t i = start; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // increment skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner becomes the replacement character, since it has no valid
      // UTF-8 form.
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

}  // namespace

std::vector<std::string> wsl_distros_from_output(std::string_view utf16le) {
  std::vector<std::string> names;
  if (utf16le.size() < 2) return names;
  std::string_view text;
  std::string decoded = utf16le_to_utf8(utf16le);
  text = decoded;
  while (!text.empty()) {
    auto end = text.find('\n');
    // Trimming removes the carriage return of each CRLF line, which would otherwise become part of
    // the name.
    if (auto name = trim_unicode_white_space(text.substr(0, end)); !name.empty()) names.emplace_back(name);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return names;
}

std::vector<std::string> list_wsl_distros(os::CommandRunner& runner) {
  const std::string args[] = {"-l", "-q"};
  auto output = runner.run("wsl.exe", args);
  // A failed start and a failing exit both look like having no distributions.
  if (!output || !output->success) return {};
  return wsl_distros_from_output(output->stdout_bytes);
}

}  // namespace velbrin::remote_browse
