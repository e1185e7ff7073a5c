/*
 * Takes memory readings from one running terminal at a few settled moments and turns the first and
 * last breakdown into a line of gains. The benchmark and the shell script in the terminal steer
 * each other through marker files in the run's folder: the benchmark creates `print` and the
 * script answers with `printed`. Splits leave no such marker, so they are followed by counting the
 * terminal's `sh` children.
 */
#include "memory_cost.h"

#include <X11/keysym.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "../../velbrin/tests/support/process_children.h"
#include "../../velbrin/tests/support/x_client.h"
#include "testing/process_usage.h"

namespace velbrin::bench {
namespace {

using namespace std::chrono_literals;

// Until start-up work, or what the last step started (closed panes' threads ending, freed pages
// going back), is over.
constexpr auto kSettle = 5s;

// The first pane prints its lines once `print` exists, then every pane is a plain shell; a pane
// opened by a split skips straight to it.
std::string memory_script(int lines) {
  // Doubled braces come out as single ones for awk, and the lone {} takes `lines`. Both `exec`
  // calls replace the script with the shell, so a pane does not keep a script waiting beneath it.
  return fmt::format(
      "if [ -e started ]; then exec /bin/sh; fi\n"
      "touch started\n"
      "printf '\\033[2 q'\n"
      "touch ready\n"
      "while [ ! -e print ]; do sleep 0.05; done\n"
      "awk 'BEGIN {{ for (i = 1; i <= {}; i++) printf \"\\033[3%dm%06d\\033[0m the quick brown fox "
      "\\033[1mjumps\\033[0m over the lazy dog, \\033[4m%x\\033[0m and more text to fill a line\\n\", "
      "i % 8, i, i * 7919 }}'\n"
      "touch printed\n"
      "exec /bin/sh\n",
      lines);
}

double settled_megabytes(pid_t pid) {
  std::this_thread::sleep_for(kSettle);
  return static_cast<double>(testing_support::process_usage(pid).resident_kib) / 1024.0;
}

int shells(pid_t terminal) {
  return static_cast<int>(test_support::live_children_named(terminal, "sh").size());
}

}  // namespace

std::variant<MemoryCost, std::string> measure_memory(const TerminalKind& kind, const std::string& server,
                                                     const std::filesystem::path& folder, int lines,
                                                     int splits) {
  TerminalRun run(kind, server, folder, memory_script(lines));
  if (std::optional<std::string> failed = run.start()) return *failed;
  MemoryCost cost;
  cost.one_tab_megabytes = settled_megabytes(run.pid());
  cost.one_tab_parts = testing_support::resident_parts(run.pid());

  // The temporary stream closes at the end of the statement, leaving the empty file the script
  // polls for.
  std::ofstream(folder / "print") << "";
  if (!wait_for([&] { return std::filesystem::exists(folder / "printed"); }, 60s))
    return std::string("the lines were not printed");
  cost.after_lines_megabytes = settled_megabytes(run.pid());
  cost.last_parts = testing_support::resident_parts(run.pid());
  // A peer, or a run with no splits, ends here: both split figures stay unset and `last_parts`
  // describes the state after the lines.
  if (!kind.velbrin || splits == 0) return cost;

  // The loop below tells open from closed by counts of two and one, so it must begin from exactly
  // one shell.
  if (!wait_for([&] { return shells(run.pid()) == 1; }, 10s))
    return std::string("the first shell is not there");
  for (int i = 0; i < splits; ++i) {
    test_support::press_chord(run.display(), {XK_Control_L, XK_backslash});
    // The closing chord waits for the new shell, as it must not arrive while the split is still
    // opening.
    if (!wait_for([&] { return shells(run.pid()) == 2; }, 10s))
      return fmt::format("split {} did not open", i + 1);
    // Only the first split pays the settling time: with 100 splits, doing it for all would add 99
    // times 5 s.
    if (i == 0) cost.open_split_megabytes = settled_megabytes(run.pid());
    test_support::press_chord(run.display(), {XK_Control_L, XK_Shift_L, XK_w});
    if (!wait_for([&] { return shells(run.pid()) == 1; }, 10s))
      return fmt::format("split {} did not close", i + 1);
  }
  cost.after_splits_megabytes = settled_megabytes(run.pid());
  cost.last_parts = testing_support::resident_parts(run.pid());
  return cost;
}

std::string resident_gain_text(const MemoryCost& cost) {
  std::string text;
  // Parts are matched by index with their names. The counts are in KiB, so a gain of 3174 reads
  // "+3.1".
  for (std::size_t i = 0; i < cost.last_parts.kib.size(); ++i)
    text += fmt::format("{}{} {:+.1f}", i == 0 ? "" : ", ", testing_support::kResidentPartNames[i],
                        static_cast<double>(cost.last_parts.kib[i] - cost.one_tab_parts.kib[i]) / 1024.0);
  return text;
}

}  // namespace velbrin::bench
