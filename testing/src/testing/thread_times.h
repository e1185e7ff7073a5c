#pragma once

// What a process's threads are doing, read from /proc: the time each has run so far, how often
// each was put on a CPU and how many reads it made, and which of them are on a CPU or waiting for
// one.

#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::testing_support {

// One thread's name and what schedstat says of it so far.
struct ThreadActivity {
  std::string name;
  bool main = false;  // the process's first thread
  long long run_nanoseconds = 0;
  long long runs = 0;  // times it was put on a CPU: its wake-ups, and its preemptions
  // Its read system calls so far, counted by the kernel at no cost to the thread, unlike a
  // tracer's count, which slows each call and so changes how much each finds. Every read, pread
  // and readv counts, of a pty or of anything else; none when its io file was unreadable.
  std::optional<long long> read_calls;
};

// The "syscr" count of a thread's io file (`task` is its folder in /proc); none when unreadable.
inline std::optional<long long> thread_read_calls(const std::filesystem::path& task) {
  std::ifstream io(task / "io");
  std::string field;
  long long value = 0;
  while (io >> field >> value)
    if (field == "syscr:") return value;
  return std::nullopt;
}

// The reads made between two counts of one thread; none when either is missing.
inline std::optional<long long> read_calls_since(std::optional<long long> before,
                                                 std::optional<long long> after) {
  if (!before || !after) return std::nullopt;
  return *after - *before;
}

inline std::map<long, ThreadActivity> thread_activities(pid_t pid) {
  std::map<long, ThreadActivity> activities;
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator(
           std::filesystem::path("/proc") / std::to_string(pid) / "task", ignored)) {
    ThreadActivity activity;
    long long waited = 0;
    if (!(std::ifstream(task.path() / "schedstat") >> activity.run_nanoseconds >> waited >> activity.runs))
      continue;
    std::getline(std::ifstream(task.path() / "comm"), activity.name);
    activity.read_calls = thread_read_calls(task.path());
    const long thread = std::strtol(task.path().filename().c_str(), nullptr, 10);
    activity.main = thread == pid;
    activities[thread] = std::move(activity);
  }
  return activities;
}

// Time on a CPU so far of each of the process's threads, in nanoseconds, by thread id, from
// schedstat: the clock-tick count of /proc/PID/stat is too coarse for an idle process (one tick
// over 10 s is 0.1 % of a core).
inline std::map<long, long long> thread_run_times(pid_t pid) {
  std::map<long, long long> times;
  for (const auto& [thread, activity] : thread_activities(pid)) times[thread] = activity.run_nanoseconds;
  return times;
}

// What the threads alive at the end ran since `before`, in nanoseconds; a thread that ended in
// between is not counted, one that started is counted whole.
inline long long run_nanoseconds_since(const std::map<long, long long>& before,
                                       const std::map<long, long long>& after) {
  long long nanoseconds = 0;
  for (const auto& [thread, time] : after) {
    const auto earlier = before.find(thread);
    nanoseconds += time - (earlier == before.end() ? 0 : earlier->second);
  }
  return nanoseconds;
}

// What each thread alive at the end did since `before` (one that started in between counted
// whole), those that ran at all, the busiest first.
inline std::vector<ThreadActivity> thread_activities_since(const std::map<long, ThreadActivity>& before,
                                                           const std::map<long, ThreadActivity>& after) {
  std::vector<ThreadActivity> ran;
  for (const auto& [thread, now] : after) {
    const auto earlier = before.find(thread);
    ThreadActivity since = now;
    if (earlier != before.end()) {
      since.run_nanoseconds -= earlier->second.run_nanoseconds;
      since.runs -= earlier->second.runs;
      since.read_calls = read_calls_since(earlier->second.read_calls, now.read_calls);
    }
    if (since.runs > 0) ran.push_back(std::move(since));
  }
  std::sort(ran.begin(), ran.end(),
            [](const ThreadActivity& a, const ThreadActivity& b) { return a.runs > b.runs; });
  return ran;
}

// The state letter /proc gives a thread (`task` is its folder there): R running or waiting for a
// CPU, S asleep until something wakes it, and so on; '?' once it is gone.
inline char thread_state(const std::filesystem::path& task) {
  std::string line;
  std::getline(std::ifstream(task / "stat"), line);
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

// The process's threads that are running or waiting for a CPU (state R): work it has yet to do,
// such as input the X server has handed it and it has not read. Only threads whose name starts
// with `name_prefix`, when one is given.
inline int runnable_threads(pid_t pid, std::string_view name_prefix = {}) {
  int runnable = 0;
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator(
           std::filesystem::path("/proc") / std::to_string(pid) / "task", ignored)) {
    if (!name_prefix.empty()) {
      std::string name;
      std::getline(std::ifstream(task.path() / "comm"), name);
      if (!name.starts_with(name_prefix)) continue;
    }
    if (thread_state(task.path()) == 'R') ++runnable;
  }
  return runnable;
}

}  // namespace velbrin::testing_support
