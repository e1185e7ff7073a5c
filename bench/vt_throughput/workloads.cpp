#include "workloads.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <fmt/format.h>

#include "mixed_text/mixed_text.h"

namespace velbrin::bench {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every C++ file of the repository (or of the folder VT_THROUGHPUT_CORPUS names, so that two
// builds compare on the same bytes), with line feeds sent as CR LF (the tty's output translation).
std::string source_corpus() {
  const char* folder = std::getenv("VT_THROUGHPUT_CORPUS");
  std::string text;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(folder != nullptr ? folder : VELBRIN_SOURCE_DIR)) {
    const auto path = entry.path().string();
    if (path.find("/build") != std::string::npos || path.find("/.git") != std::string::npos) continue;
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    for (const char c : read_file(entry.path())) {
      if (c == '\n') text += '\r';
      if (c == '\n' || (c >= 0x20 && c < 0x7F)) text += c;
    }
  }
  return text;
}

std::string repeat_to(const std::string& unit, std::size_t target) {
  std::string out;
  out.reserve(target + unit.size());
  while (out.size() < target) out += unit;
  return out;
}

std::string sgr_heavy(std::size_t target) {
  std::mt19937 random(7);
  const char* words[] = {"error:",   "warning:", "src/main.cpp", "note:", "42",
                         "expected", "token",    "->",           "return"};
  std::string out;
  while (out.size() < target) {
    for (int w = 0; w < 10; ++w) {
      switch (random() % 4) {
        case 0:
          out += fmt::format("\x1b[1;{}m", 31 + random() % 7);
          break;
        case 1:
          out += fmt::format("\x1b[38;5;{}m", random() % 256);
          break;
        case 2:
          out += fmt::format("\x1b[38;2;{};{};{}m", random() % 256, random() % 256, random() % 256);
          break;
        default:
          out += fmt::format("\x1b[{};4m", 90 + random() % 8);
          break;
      }
      out += words[random() % 9];
      out += "\x1b[0m ";
    }
    out += "\r\n";
  }
  return out;
}

std::string cjk_and_emoji(std::size_t target) {
  const std::string line =
      "终端模拟器把子程序写出的字节变成屏幕 한국어 텍스트 日本語のテキスト "
      "🙂🚀🎉 "
      "混合 "
      "text "
      "宽字符与表情符号 👍🏽 最后一行\r\n";
  return repeat_to(line, target);
}

// Text whose characters carry combining marks (accents, Vietnamese, Devanagari, Hebrew points) and
// emoji sequences (families, flags, skin tones, VS16), each joining the cell before it.
std::string combining_and_zwj(std::size_t target) {
  const std::string line =
      "cafe\u0301 re\u0301sume\u0301 Tie\u0302\u0301ng Vie\u0323\u0302t \u0915\u094D\u0937 "
      "\u05E9\u05C1\u05B8 "
      "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1E9\U0001F1EA \U0001F44D\U0001F3FD \u2764\uFE0F "
      "a\u0308o\u0308u\u0308 text between\r\n";
  return repeat_to(line, target);
}

// A text interface redrawing its whole window each frame: absolute moves, colours, box lines.
std::string tui_redraws(std::size_t target) {
  std::string out;
  int frame = 0;
  while (out.size() < target) {
    out += "\x1b[?2026h\x1b[H";
    for (int row = 1; row <= kRows; ++row) {
      out += fmt::format("\x1b[{};1H", row);
      out +=
          fmt::format("\x1b[48;5;{}m\x1b[38;5;{}m", (row + frame) % 24 + 232, (row * 7 + frame) % 216 + 16);
      std::string text =
          fmt::format("{:>4} | process-{:04} | cpu {:>3}% | mem {:>6} KiB | ", row, row * 37 + frame,
                      (row * 13 + frame) % 100, (row * 977 + frame * 31) % 999999);
      text.resize(kColumns - 2, ' ');
      out += text;
      out += "\x1b[0m\x1b[K";
    }
    out += "\x1b[?2026l";
    ++frame;
  }
  return out;
}

// Full-width lines that scroll through a history already at its limit.
std::string scrolling_lines(std::size_t target) {
  std::string out;
  int n = 0;
  while (out.size() < target) {
    std::string line = fmt::format("{:08} ", n++);
    while (line.size() < kColumns) line += "scrolling text ";
    line.resize(kColumns - 1);
    out += line;
    out += "\r\n";
  }
  return out;
}

// A screenful of text, then `finish` (a full reset, or clearing the screen and homing the
// cursor, which a reset should cost about as much as).
std::string screenful_then(const std::string& finish, std::size_t target) {
  std::string unit;
  for (int row = 0; row < kRows - 1; ++row)
    unit += fmt::format("line {:02} of text before the reset\r\n", row);
  return repeat_to(unit + finish, target);
}

}  // namespace

std::string mixed_text_lines(std::size_t target_bytes) {
  std::string lines;
  for (const char c : mixed_text_block()) {
    if (c == '\n') lines += '\r';  // the tty's output translation
    lines += c;
  }
  return repeat_to(lines, target_bytes);
}

std::string source_text_lines(std::size_t target_bytes) { return repeat_to(source_corpus(), target_bytes); }

std::vector<Workload> build_workloads(std::size_t target_bytes) {
  return {
      {"plain ASCII source", source_text_lines(target_bytes)},
      {"SGR-heavy colour", sgr_heavy(target_bytes)},
      {"mixed text, as cat", mixed_text_lines(target_bytes)},
      {"CJK and emoji", cjk_and_emoji(target_bytes)},
      {"combining marks and ZWJ", combining_and_zwj(target_bytes)},
      {"full-screen TUI redraw", tui_redraws(target_bytes)},
      {"scrolling, 10k history", scrolling_lines(target_bytes), true},
      // A hostile stream: tab forward with the largest count, which ends at the last column.
      {"tab forward, count 65535", repeat_to("\x1b[65535I", target_bytes)},
      // Hostile streams that must cost no more than what they leave on the screen.
      {"full reset only", repeat_to("\x1b"
                                    "c",
                                    target_bytes / 256)},
      {"screenful, full reset", screenful_then("\x1b"
                                               "c",
                                               target_bytes / 4)},
      {"screenful, clear screen", screenful_then("\x1b[H\x1b[2J", target_bytes / 4)},
      {"repeat, count 65535", repeat_to("x\x1b[65535b", target_bytes / 1024)},
      {"insert repeat, 65535", "\x1b[4h" + repeat_to("x\x1b[65535b", target_bytes / 4096)},
      {"insert chars, 65535", repeat_to("x\x1b[65535@", target_bytes / 64)},
      {"alignment pattern", repeat_to("\x1b#8", target_bytes / 256)},
      {"alignment, then a letter", repeat_to("\x1b#8x", target_bytes / 256)},
      // What a host can make a joiner's screen do: the same streams on the largest grid it takes.
      {"insert repeat, joiner", "\x1b[4h" + repeat_to("x\x1b[65535b", 300), false, kJoinerSide, kJoinerSide},
      {"alignment, joiner", repeat_to("\x1b#8", 1536), false, kJoinerSide, kJoinerSide},
  };
}

}  // namespace velbrin::bench
