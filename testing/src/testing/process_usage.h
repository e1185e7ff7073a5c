#pragma once

// What a running process costs right now, read from /proc: CPU time so far, resident memory,
// threads and context switches of all its threads.

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace velbrin::testing_support {

struct ProcessUsage {
  double cpu_seconds = 0;  // user and system time of all its threads
  long resident_kib = 0;
  // The resident memory's parts: the process's own (heaps, stacks, driver buffers), pages of files it
  // maps (code of its libraries) and shared memory (images it exchanges with the X server).
  long anonymous_kib = 0;
  long file_kib = 0;
  long shared_kib = 0;
  int threads = 0;
  long switches = 0;  // voluntary and involuntary, of all its threads
};

// A number after `field:` in a /proc status file; 0 when the file or the field is missing.
inline long proc_status_field(const std::filesystem::path& file, const std::string& field) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field + ":")) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return 0;
}

inline ProcessUsage process_usage(pid_t pid) {
  ProcessUsage usage;
  const std::filesystem::path process = std::filesystem::path("/proc") / std::to_string(pid);
  std::ifstream stat(process / "stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return usage;
  // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
  std::istringstream fields(text.substr(close + 2));
  const std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
  if (values.size() > 12)
    usage.cpu_seconds = static_cast<double>(std::stoll(values[11]) + std::stoll(values[12])) /
                        static_cast<double>(::sysconf(_SC_CLK_TCK));
  usage.resident_kib = proc_status_field(process / "status", "VmRSS");
  usage.anonymous_kib = proc_status_field(process / "status", "RssAnon");
  usage.file_kib = proc_status_field(process / "status", "RssFile");
  usage.shared_kib = proc_status_field(process / "status", "RssShmem");
  usage.threads = static_cast<int>(proc_status_field(process / "status", "Threads"));
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator(process / "task", ignored)) {
    usage.switches += proc_status_field(task.path() / "status", "voluntary_ctxt_switches") +
                      proc_status_field(task.path() / "status", "nonvoluntary_ctxt_switches");
  }
  return usage;
}

}  // namespace velbrin::testing_support
