// Find-bar search over the largest scrollback (50,000 lines of about 120 columns): one line per
// query kind with the time of one search and the text rate. The find bar searches on every
// keystroke, so a search must stay well inside a frame or two.

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "pane_state/find_search.h"
#include "pane_state/selection_text.h"
#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace {

using namespace velbrin::pane_state;

std::vector<SearchLine> history(std::size_t count) {
  std::vector<SearchLine> lines;
  lines.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    std::string text = fmt::format(
        "{:6} [build] Compiling velbrin-platform/src/os/pty_process.cpp (step {} of {}) warning: unused {}",
        index, index % 977, 977, index % 13 == 0 ? "Variable" : "parameter");
    text.resize(120, ' ');
    SearchLine line;
    line.widths.assign(text.size(), 1);
    line.row_lines = {static_cast<std::uint32_t>(index)};
    line.row_widths = {static_cast<std::uint16_t>(text.size())};
    line.text = std::move(text);
    lines.push_back(std::move(line));
  }
  return lines;
}

void measure(const char* name, const std::vector<SearchLine>& lines, FindState find) {
  std::size_t bytes = 0;
  for (const auto& line : lines) bytes += line.text.size();
  constexpr int kRounds = 5;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) search_terminal_text(find, lines);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double per_search = elapsed.count() / kRounds;
  fmt::print("find_search_{}: {:.1f} MB/s ({:.2f} ms per search of {} lines, {} spans)\n", name,
             static_cast<double>(bytes) / 1e6 / per_search, per_search * 1000, lines.size(),
             find.matches.size());
}

FindState query(std::string text, bool case_sensitive, bool regular_expression) {
  FindState find;
  find.query = std::move(text);
  find.case_sensitive = case_sensitive;
  find.regular_expression = regular_expression;
  return find;
}

// The find bar rebuilds the lines from the cells on every search: a 120 x 40 screen whose history
// holds 50,000 lines, turned into search lines.
void measure_line_building() {
  auto shared = velbrin::vt::make_locked_screen(120, 40);
  velbrin::vt::set_scrollback_limit(shared->screen, 50'000);
  velbrin::vt::VtParser<velbrin::vt::SharedScreen> parser{velbrin::vt::SharedScreen(shared)};
  for (std::size_t index = 0; index < 50'040; ++index) {
    parser.advance(
        fmt::format("{:6} [build] Compiling velbrin-platform/src/os/pty_process.cpp (step {} of 977)\r\n",
                    index, index % 977));
  }
  constexpr int kRounds = 5;
  std::size_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) count = build_search_lines(shared->screen).size();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double per_build = elapsed.count() / kRounds;
  fmt::print("find_search_build_lines: {:.0f} lines/s ({:.2f} ms per build of {} lines)\n",
             static_cast<double>(count) / per_build, per_build * 1000, count);
}

}  // namespace

int main() {
  measure_line_building();
  const auto lines = history(50'000);
  measure("plain_case_sensitive", lines, query("Variable", true, false));
  measure("plain_ignore_case", lines, query("variable", false, false));
  measure("regex_ignore_case", lines, query("step 9[0-9]+ of", false, true));
  measure("regex_every_line", lines, query("warning", false, true));
  measure("plain_capped", lines, query("e", false, false));
  return 0;
}
