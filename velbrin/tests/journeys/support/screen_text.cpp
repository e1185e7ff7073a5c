/*
 * Turns part of a window shot into text: the area is written as an enlarged black and white image
 * in a scratch folder, the tesseract program runs on it, and the file it leaves is read back.
 * read_text makes one such pass and gives an empty string when the area starts outside the shot or
 * the engine fails. comes_to_say repeats the pass on fresh shots until says finds every wanted
 * text or the deadline passes.
 */
#include "screen_text.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::journeys {
namespace {

// Interface text is small and often dim; the engine reads it well only a few times larger, as
// black ink on white. Whatever differs from the area's most common shade (its ground) is ink.
constexpr int kScale = 3;
// Strictly more than this counts as ink: on a ground of 30, shades 16 to 44 turn white, 15 and 45
// black.
constexpr int kInkDistance = 14;

// The weights add up to 1000, so the result stays within 0 to 255 and can index the counts in
// ground_shade.
int luminance(const unsigned char* p) { return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000; }

int ground_shade(const Shot& shot, Rect area) {
  std::array<int, 256> counts{};
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) ++counts[luminance(shot.at(x, y))];
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

void write_ink(const Shot& shot, Rect area, const std::filesystem::path& file) {
  // clamp needs an upper bound of at least 0, which read_text ensures by turning away areas that
  // start outside the shot. At x 90 in a shot 100 wide, a width of 40 becomes 10.
  area.width = std::clamp(area.width, 0, shot.width - area.x);
  area.height = std::clamp(area.height, 0, shot.height - area.y);
  const int ground = ground_shade(shot, area);
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << area.width * kScale << " " << area.height * kScale << "\n255\n";
  std::string row(static_cast<std::size_t>(area.width) * kScale, '\0');
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const bool ink = std::abs(luminance(shot.at(area.x + x, y)) - ground) > kInkDistance;
      std::fill_n(row.begin() + x * kScale, kScale, static_cast<char>(ink ? 0 : 255));
    }
    for (int i = 0; i < kScale; ++i) out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
}

bool run(const std::vector<std::string>& argv) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  // A program that cannot be started makes the child exit with 127, so it fails here like any
  // nonzero exit or death by signal.
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string folded(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    // Leading space is dropped and a run keeps one space, so at most one is left to trim at the
    // end.
    if (space && (out.empty() || out.back() == ' ')) continue;
    out.push_back(space ? ' ' : c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string read_text(const Shot& shot, Rect area) {
  if (area.x < 0 || area.y < 0 || area.x >= shot.width || area.y >= shot.height) return {};
  testing_support::TempFolder scratch;
  const auto image = scratch.path() / "area.pgm";
  write_ink(shot, area, image);
  // Page segmentation 6: one block of text, as a notice or a menu is. One thread: the engine's
  // parallel loops spin for seconds on a machine busy with other tests.
  if (!run({"env", "OMP_THREAD_LIMIT=1", "tesseract", image.string(), (scratch.path() / "text").string(),
            "--psm", "6", "-l", "eng"}))
    return {};
  std::string text = file_bytes(scratch.path() / "text.txt");
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

bool says(const std::string& text, const std::string& words) {
  // Folding both sides lets the words match across a line break; case still counts.
  return folded(text).find(folded(words)) != std::string::npos;
}

bool comes_to_say(Journey& journey, Rect area, std::initializer_list<std::string> words, std::string& read) {
  return testing_support::eventually(
      [&] {
        read = read_text(journey.shot(), area);
        return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return says(read, w); });
      },
      kHangDeadline);
}

}  // namespace velbrin::journeys
