/*
 * Measures what a terminal spends on showing a large text with cat, and makes the texts to show.
 * The measurement and a shell script inside the terminal take turns through small files in a
 * shared folder: one releases cat, others bring back its start and end times. The screen counts as
 * drawn once a band of the window matches its blank pixels again. CPU time and per-thread counts
 * are read on both sides of that span, and their differences are divided by the size of the text.
 */
#include "cat_cost.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "testing/process_usage.h"
#include "testing/thread_times.h"

namespace velbrin::bench {
namespace {

using namespace std::chrono_literals;
using testing_support::process_usage;

// Gives nothing when the file is missing or does not begin with a number, so a failed date command
// is told apart from a time of zero.
std::optional<long long> nanoseconds_in(const std::filesystem::path& file) {
  std::ifstream in(file);
  long long value = 0;
  if (!(in >> value)) return std::nullopt;
  return value;
}

// The system clock, since the result is compared with what `date +%s%N` printed in the child; a
// steady clock counts from another origin.
long long wall_nanoseconds_now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool write_file(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

// Middle rows of the window, away from its edges: full of text while output streams, blank once
// cleared, and clear of the cursor (home), scroll bars (either side) and the window's bars.
WindowBand middle_band(const TerminalRun& run) {
  // An 800 x 600 window gives a band 600 wide and 120 high at (100, 240). The max keeps one row in
  // a very low window.
  return WindowBand(run.display(), run.window(), run.width() / 8, run.height() * 2 / 5, run.width() * 3 / 4,
                    std::max(1, run.height() / 5));
}

// A thread's name less the number that tells threads of one kind apart ("llvmpipe-3").
std::string thread_kind(const std::string& name) {
  std::size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])) != 0) --end;
  // The dash goes only if digits were cut after it: "llvmpipe-3" becomes "llvmpipe", "worker12"
  // becomes "worker", and "pool-" stays. A name of digits alone would end up empty, so it is kept
  // whole.
  if (end > 0 && end < name.size() && name[end - 1] == '-') --end;
  return end == 0 ? name : name.substr(0, end);
}

// What the threads of one kind did since a moment before.
struct KindSpend {
  double milliseconds = 0;
  double runs = 0;  // times put on a CPU
  // None once a thread of the kind had a count missing at either end.
  std::optional<double> read_calls = 0.0;
};

// What the threads of `pid` alive at the end did since `before`, by kind: the process's first
// thread as "main", threads left unnamed under the process's own name.
std::map<std::string, KindSpend> thread_spend_since(
    const std::map<long, testing_support::ThreadActivity>& before, pid_t pid) {
  std::map<std::string, KindSpend> spent;
  for (const auto& [thread, activity] : testing_support::thread_activities(pid)) {
    const auto earlier = before.find(thread);
    // A thread started since `before` has no earlier counts, so its whole activity falls within
    // the span.
    const bool known = earlier != before.end();
    KindSpend& kind = spent[activity.main ? std::string("main") : thread_kind(activity.name)];
    kind.milliseconds +=
        static_cast<double>(activity.run_nanoseconds - (known ? earlier->second.run_nanoseconds : 0)) / 1e6;
    kind.runs += static_cast<double>(activity.runs - (known ? earlier->second.runs : 0));
    const std::optional<long long> reads =
        known ? testing_support::read_calls_since(earlier->second.read_calls, activity.read_calls)
              : activity.read_calls;
    // One missing count leaves the kind without a total for good, whatever its later threads
    // report, as a partial sum would look like a low one.
    kind.read_calls = reads && kind.read_calls ? std::optional(*kind.read_calls + static_cast<double>(*reads))
                                               : std::nullopt;
  }
  return spent;
}

}  // namespace

bool write_source_text(const std::filesystem::path& file, const std::filesystem::path& folder,
                       std::uint64_t bytes) {
  std::vector<std::filesystem::path> sources;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
      sources.push_back(entry.path());
  }
  // Directory iteration has no set order; sorting makes the same tree give the same text each
  // time.
  std::sort(sources.begin(), sources.end());
  if (sources.empty()) return false;
  std::string text;
  // Goes round the files again until there are enough bytes, so a small tree can still fill a
  // large text.
  for (std::size_t i = 0; text.size() < bytes; i = (i + 1) % sources.size()) {
    std::ifstream in(sources[i], std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  text.resize(bytes);
  return write_file(file, text);
}

bool write_mixed_text(const std::filesystem::path& file, const std::string& generator, std::uint64_t bytes) {
  // The generator counts in millions of bytes: one more than needed, then cut.
  const std::string command = fmt::format("'{}' --generate {}", generator, bytes / 1'000'000 + 1);
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  std::string text;
  text.reserve(bytes + 1'000'000);
  char buffer[1 << 16];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, count);
  ::pclose(pipe);
  if (text.size() < bytes) return false;
  // Ends the text on a whole line of at most `bytes` bytes. With a limit of 10 and newlines at 3
  // and 8, the search from 9 finds 8 and 9 bytes stay.
  const std::size_t line_end = text.rfind('\n', bytes - 1);
  if (line_end == std::string::npos) return false;
  text.resize(line_end + 1);
  return write_file(file, text);
}

std::variant<CatCost, std::string> measure_cat(const TerminalKind& kind, const std::string& server,
                                               pid_t server_pid, const std::filesystem::path& folder,
                                               const std::filesystem::path& text) {
  std::error_code unreadable;
  const std::uintmax_t bytes = std::filesystem::file_size(text, unreadable);
  if (unreadable || bytes == 0) return std::string("no text to show");
  // The script's relative names must resolve to `folder`, where the other side looks for them. The
  // end time is written under another name and then moved, so whoever sees `end` finds it
  // complete. The last clear is queued behind all of cat's output, so a blank band means the
  // terminal has got through the text. The sleep keeps the shell, and with it the window, from
  // ending before the counts are read.
  TerminalRun run(kind, server, folder,
                  fmt::format("printf '\\033[H\\033[2J'\n"
                              "touch ready\n"
                              "while [ ! -e go ]; do sleep 0.02; done\n"
                              "date +%s%N > start\n"
                              "cat '{}'\n"
                              "date +%s%N > end.new; mv end.new end\n"
                              "printf '\\033[0m\\033[H\\033[2J'\n"
                              "exec sleep 600\n",
                              text.string()));
  if (std::optional<std::string> failed = run.start()) return *failed;
  std::this_thread::sleep_for(500ms);  // start-up drawing is over
  WindowBand band = middle_band(run);
  if (!band.valid() || !band.grab()) return std::string("the window cannot be read back");
  // Taken while the script still waits on its cleared screen; this is the picture the band must
  // return to.
  const std::vector<std::uint32_t> blank = band.pixels();
  // Drawing also costs the X server CPU time, so its usage is added to the terminal's, and kept
  // apart for its own entry below.
  const double server_before = process_usage(server_pid).cpu_seconds;
  const double cpu_before = process_usage(run.pid()).cpu_seconds + server_before;
  const std::map<long, testing_support::ThreadActivity> threads_before =
      testing_support::thread_activities(run.pid());
  // Creating the file releases cat, so every "before" reading must come ahead of this line.
  std::ofstream(folder / "go") << "";
  if (!wait_for([&] { return std::filesystem::exists(folder / "end"); }, 5min))
    return std::string("cat did not finish within 5 minutes");
  // Looked at only once the child is done: grabbing the window costs the X server.
  if (!wait_for([&] { return band.grab() && band.same_as(blank); }, 1min))
    return std::string("the screen did not clear within a minute of the end of cat");
  // Read before the usage counts, so that collecting them does not lengthen the time to the
  // cleared screen.
  const long long shown = wall_nanoseconds_now();
  const double server_after = process_usage(server_pid).cpu_seconds;
  const double cpu_after = process_usage(run.pid()).cpu_seconds + server_after;
  const std::map<std::string, KindSpend> spent = thread_spend_since(threads_before, run.pid());
  const std::optional<long long> start = nanoseconds_in(folder / "start");
  const std::optional<long long> end = nanoseconds_in(folder / "end");
  // The rates divide by these spans, and the wall clock may be set back during a run, so times out
  // of order are refused.
  if (!start || !end || *end <= *start || shown < *end)
    return std::string("the child's times are unreadable");
  const auto rate = [&](long long nanoseconds) {
    // Millions of bytes per second, while the costs below are per 2^20 bytes: 100,000,000 bytes in
    // 2,000,000,000 ns give 50.
    return static_cast<double>(bytes) / 1e6 / (static_cast<double>(nanoseconds) / 1e9);
  };
  const double mebibytes = static_cast<double>(bytes) / (1 << 20);
  CatCost cost{rate(*end - *start), rate(shown - *start), 1000.0 * (cpu_after - cpu_before) / mebibytes};
  for (const auto& [name, kind] : spent) {
    cost.thread_ms_per_mebibyte[name] = kind.milliseconds / mebibytes;
    cost.thread_runs_per_mebibyte[name] = kind.runs / mebibytes;
    // A kind whose reads could not be counted gets no entry, which differs from an entry of zero.
    if (kind.read_calls) cost.thread_reads_per_mebibyte[name] = *kind.read_calls / mebibytes;
  }
  // This share is already part of the total CPU cost above, so adding the two would count it
  // twice.
  cost.thread_ms_per_mebibyte["X server"] = 1000.0 * (server_after - server_before) / mebibytes;
  return cost;
}

}  // namespace velbrin::bench
