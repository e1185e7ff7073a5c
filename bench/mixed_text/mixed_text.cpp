/*
 * Builds the sample text by cycling through six line shapes, picked by the line number modulo six.
 * Every number in it comes from the line counter, so each call returns the same bytes.
 */
#include "mixed_text/mixed_text.h"

#include <fmt/format.h>

namespace velbrin::bench {

std::string mixed_text_block() {
  std::string block;
  int line = 0;
  // The size is checked before a line is added, so the block ends with a whole line, at or just
  // past 65,536 bytes.
  while (block.size() < 64 * 1024) {
    switch (line % 6) {
      case 0:
        block +=
            fmt::format("{:6} src/terminal/screen.cpp: line {} of the build log, all fine\n", line, line * 7);
        break;
      case 1:
        block += fmt::format("\x1b[1;32m✔\x1b[0m test {} passed \x1b[2m({} ms)\x1b[0m\n", line, line % 97);
        break;
      case 2:
        block += "\x1b[38;5;208mwarning\x1b[39m: 未使用的变量 `value` — ┌──┬──┐ │ │ │ └──┴──┘\n";
        break;
      case 3:
        block += fmt::format("\x1b[38;2;90;160;255m{:>12}\x1b[m {:08x} {:08x} {:08x}\n", "0x7fff", line,
                             line * 31, line * 131);
        break;
      case 4:
        block += "user@host:~/project$ ls -la\r\n";
        break;
      default:
        block += "drwxr-xr-x  5 user user  4096 Dec 17 10:00 velbrin-platform\tsome\ttabs\n";
        break;
    }
    ++line;
  }
  return block;
}

}  // namespace velbrin::bench
