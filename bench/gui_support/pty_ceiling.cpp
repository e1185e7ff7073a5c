/*
 * Times `cat` writing a file to a pseudo-terminal and turns the file's size into a rate, printing
 * one line per round. A failure travels up as text, is printed there and leaves the caller with no
 * figure.
 */
#include "pty_ceiling.h"

#include <string>
#include <variant>

#include <fmt/format.h>

#include "../pty_drain/pty_drain.h"
#include "os/child_environment.h"
#include "terminal_rig.h"

namespace velbrin::bench {
namespace {

std::variant<double, std::string> measure_pty_cat(const std::filesystem::path& text) {
  std::error_code unreadable;
  const std::uintmax_t bytes = std::filesystem::file_size(text, unreadable);
  // An empty file is refused as well, since it would give a rate of zero that measures nothing.
  if (unreadable || bytes == 0) return std::string("no text to read");
  os::PtySpawnRequest request{.program = "cat",
                              .args = {text.string()},
                              .environment = os::process_environment(),
                              .size = {kColumns, kRows}};
  // More than the pty holds at once (its line discipline buffers 4 KiB): each read takes all there is.
  auto drained = drain_pty(request, 64 * 1024);
  if (auto* failed = std::get_if<std::string>(&drained)) return std::move(*failed);
  // Megabytes are decimal and count the file's bytes, not those the reader received: 50,000,000
  // bytes in 0.25 s give 200 MB/s.
  return static_cast<double>(bytes) / 1e6 / std::get<PtyDrain>(drained).seconds;
}

}  // namespace

std::optional<double> pty_cat_round(const std::filesystem::path& text, int round) {
  auto result = measure_pty_cat(text);
  if (const auto* failed = std::get_if<std::string>(&result)) {
    fmt::print("{} round {}: {}\n", kPtyRow, round + 1, *failed);
    return std::nullopt;
  }
  fmt::print("{} round {}: cat {:.1f} MB/s read by a plain reader\n", kPtyRow, round + 1,
             std::get<double>(result));
  return std::get<double>(result);
}

}  // namespace velbrin::bench
