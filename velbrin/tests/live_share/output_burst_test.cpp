// A host program writing a large burst at once, right after someone joined: the room carries all
// of it to the joiner and nobody's connection is dropped for it.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>

#include "cut_proxy.h"
#include "share_fixture.h"
#include "tests/support/broker_client.h"
#include "vt/screen_text.h"

namespace velbrin::share_engine {
namespace {

using broker::testing::RunningBroker;
using namespace testing;

// Numbered lines that fill `bytes` (each shorter than the 80-column grid, so none wraps).
std::filesystem::path write_numbered_file(const std::filesystem::path& folder, std::size_t bytes) {
  const auto path = folder / "burst.txt";
  std::ofstream out(path, std::ios::binary);
  for (std::size_t line = 0, written = 0; written < bytes; ++line) {
    const std::string text = fmt::format("burst line {:07} {}\n", line, std::string(50, 'a' + line % 26));
    out << text;
    written += text.size();
  }
  return path;
}

// Visible rows of the history and the grid, oldest first; the caller compares two terminals.
std::vector<std::string> all_rows(const session::Terminal& terminal) {
  std::lock_guard lock(terminal.screen()->mutex);
  const auto& screen = terminal.screen()->screen;
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < screen.primary_scrollback.size(); ++i) {
    std::string text;
    for (const auto& cell : vt::expand_row(screen.primary_scrollback[i])) text += static_cast<char>(cell.ch);
    rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  for (std::uint16_t row = 0; row < screen.rows; ++row) rows.push_back(vt::screen_row_text(screen, row));
  return rows;
}

struct BurstCase {
  const char* name;
  std::size_t bytes;
  // Through the shell's `cat`, read off the pseudo-terminal; else handed to the terminal in one
  // piece, as a source that reads in larger pieces would.
  bool through_pty;
};

class OutputBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(OutputBurst, AJoinerRightAfterJoiningGetsAllOfItAndNoConnectionDrops) {
  RunningBroker broker;
  CutProxy proxy(broker.port());
  auto shell = start_shell();
  auto share = share_shell(shell, proxy.port());
  const auto folder = std::filesystem::path(::testing::TempDir()) / fmt::format("burst-{}", ::getpid());
  std::filesystem::create_directories(folder);
  const auto file = write_numbered_file(folder, GetParam().bytes);

  Joiner joiner(invite_of(*share));
  // The burst starts while the joiner is still being brought up to date.
  if (GetParam().through_pty) {
    shell.spawn.writer->write(fmt::format("cat '{}'; echo burst-$((40+2))-done\n", file.string()));
  } else {
    std::ifstream in(file, std::ios::binary);
    std::string burst((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at = 0; (at = burst.find('\n', at)) != std::string::npos; at += 2)
      burst.insert(at, "\r");
    session::process_terminal_output(*shell.terminal, burst + "burst-42-done\r\n");
  }
  ASSERT_TRUE(eventually([&] { return shows(*shell.terminal, "burst-42-done"); },
                         velbrin::testing_support::kHangDeadline));
  EXPECT_TRUE(eventually([&] { return shows(*joiner.terminal, "burst-42-done"); },
                         velbrin::testing_support::kHangDeadline))
      << screen_text(*joiner.terminal);
  EXPECT_TRUE(eventually([&] { return all_rows(*joiner.terminal) == all_rows(*shell.terminal); }));

  EXPECT_EQ(share_state::live_share_state_snapshot(share->sharing()).status,
            share_state::SharingStatus(share_state::sharing_status::Live{}));
  EXPECT_EQ(share_state::relay_state_snapshot(joiner.handle.relay).status,
            share_state::RelayStatus(share_state::relay_status::Connected{}));
  // The host and the joiner each still on their first connection.
  EXPECT_EQ(proxy.accepted(), 2u);
  share->stop_and_wait();
  shell.spawn.writer->write("exit\n");
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OutputBurst,
                         ::testing::Values(BurstCase{"NinetyKilobytesCat", 90 * 1024, true},
                                           BurstCase{"NinetyKilobytesInOnePiece", 90 * 1024, false},
                                           BurstCase{"OneMegabyteInOnePiece", 1024 * 1024, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velbrin::share_engine
