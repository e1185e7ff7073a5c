#pragma once

// The loop every outside measurement shares: one private X server, the terminals to measure,
// a scratch folder, and rounds in which the terminals take turns (so a change of the machine's
// load hits all of them alike) while busy processes load the machine.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal_rig.h"

namespace velbrin::bench {

// One terminal's turn in a round (counted from 0), in a folder of its own: none, or a line saying
// what failed.
using TerminalTurn = std::function<std::optional<std::string>(
    const TerminalKind& kind, const std::filesystem::path& folder, int round)>;
// What a round does before the terminals' turns (counted from 0), under the same load.
using RoundOpening = std::function<void(int round)>;

class TerminalRounds {
 public:
  // Starts the X server (a line on standard error when it does not) and finds the terminals.
  explicit TerminalRounds(const RigOptions& options);
  // The scratch folder goes unless a turn failed: what it left stays for a person to look at.
  ~TerminalRounds();
  TerminalRounds(const TerminalRounds&) = delete;
  TerminalRounds& operator=(const TerminalRounds&) = delete;

  bool started() const { return !server_.name().empty(); }
  const std::string& server() const { return server_.name(); }
  pid_t server_pid() const { return server_.pid(); }
  const std::vector<TerminalKind>& kinds() const { return kinds_; }
  const std::filesystem::path& scratch() const { return scratch_; }

  // Every terminal's turn in every round, under the load, each round after `opening` when given;
  // a failed turn's line is printed.
  void run(const TerminalTurn& turn, const RoundOpening& opening = {});

 private:
  RigOptions options_;
  test_support::PrivateXServer server_;
  std::vector<TerminalKind> kinds_;
  std::filesystem::path scratch_;
  bool failures_ = false;
};

}  // namespace velbrin::bench
