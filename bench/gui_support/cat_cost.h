#pragma once

// Output throughput as a user sees it: a terminal shows `cat` of a large file. The child times its
// own cat (how fast the terminal reads it all) and then clears the screen; the benchmark watches a
// band of the window until the clear is on screen, which is when the last byte before it was
// shown too.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "terminal_rig.h"

namespace velbrin::bench {

struct CatCost {
  double read_megabytes_per_second = 0;   // over the time the child's cat took
  double shown_megabytes_per_second = 0;  // over the time until its last byte was on screen
  double cpu_ms_per_mebibyte = 0;         // the terminal's threads and the X server, until shown
  // The same split by thread: the first thread as "main", the others of one name (less a number
  // after it) together, and the X server as "X server".
  std::map<std::string, double> thread_ms_per_mebibyte;
  // Read system calls a MiB of the terminal's threads, split the same way: how finely the pty is
  // drained, though every read, pread and readv counts, not only the pty's (the X server's are
  // not counted). A kind whose count could not be read is left out.
  std::map<std::string, double> thread_reads_per_mebibyte;
  // Times a MiB the threads of each kind were put on a CPU: their wake-ups and preemptions.
  std::map<std::string, double> thread_runs_per_mebibyte;
};

// The C++ sources under `folder`, over and over, up to `bytes`; false without any.
bool write_source_text(const std::filesystem::path& file, const std::filesystem::path& folder,
                       std::uint64_t bytes);

// Mixed terminal text (colours, CJK, box drawing, prompts) from `generator` (pty_throughput,
// run with --generate), cut at the last line end within `bytes` so no sequence is left open;
// false when it gave too little.
bool write_mixed_text(const std::filesystem::path& file, const std::string& generator, std::uint64_t bytes);

// One terminal's turn with `text`; a line saying what went wrong on failure.
std::variant<CatCost, std::string> measure_cat(const TerminalKind& kind, const std::string& server,
                                               pid_t server_pid, const std::filesystem::path& folder,
                                               const std::filesystem::path& text);

}  // namespace velbrin::bench
