#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/io_error.h"

namespace velbrin::os {

// What a finished program left behind.
struct CommandOutput {
  std::string stdout_bytes;      // raw: callers decode it themselves
  bool success = false;          // exit code 0
  std::string stderr_text;       // UTF-8, ill-formed parts replaced
  std::optional<int> exit_code;  // none when a signal ended the program
  bool timed_out = false;        // ended at the deadline; its exit code then reads 1
};

struct CommandOptions {
  // The program and everything it started in its process group are killed when it runs longer.
  std::optional<std::chrono::milliseconds> deadline;
  // Written to the program's standard input, which is then closed; none: input is empty.
  std::optional<std::string_view> input;
};

// Runs a program to completion; a program that cannot be started is an error (kind not_found
// when it does not exist).
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual IoResult<CommandOutput> run(std::string_view program, std::span<const std::string> args) = 0;
};

// Starts the program (looked up on PATH) in a process group of its own, feeds its standard
// input, captures both output streams in full and waits for it.
IoResult<CommandOutput> run_system_command(std::string_view program, std::span<const std::string> args,
                                           const CommandOptions& options = {});

class SystemCommandRunner final : public CommandRunner {
 public:
  IoResult<CommandOutput> run(std::string_view program, std::span<const std::string> args) override {
    return run_system_command(program, args);
  }
};

}  // namespace velbrin::os
