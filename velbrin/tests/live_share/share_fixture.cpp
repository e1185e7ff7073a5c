#include "share_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "session/session_reader.h"
#include "vt/screen_text.h"

namespace velbrin::share_engine::testing {
namespace {

// Reader threads may still be finishing when a test returns: their signal lives on.
redraw::RedrawSignal& long_lived_signal() {
  static auto* signal = new redraw::RedrawSignal;
  return *signal;
}

}  // namespace

HostShell start_shell() {
  session::PtyCommand command{.program = "/bin/sh", .args = {"-i"}};
  auto spawn = session::spawn_terminal_session(command, "shell", 80, 24);
  EXPECT_TRUE(spawn) << spawn.error();
  HostShell shell{std::move(*spawn), nullptr};
  shell.terminal = session::new_terminal(shell.spawn.screen);
  auto started =
      session::start_session_reader(*shell.spawn.handle, {.terminal = shell.terminal,
                                                          .scanner = nullptr,
                                                          .writer = shell.spawn.writer,
                                                          .exited = std::make_shared<std::atomic<bool>>(),
                                                          .bell = std::make_shared<std::atomic<bool>>(),
                                                          .exit_notice = std::nullopt,
                                                          .signal = &long_lived_signal()});
  EXPECT_TRUE(started) << started.error();
  return shell;
}

std::string screen_text(const session::Terminal& terminal) {
  std::lock_guard lock(terminal.screen()->mutex);
  const auto& screen = terminal.screen()->screen;
  std::string text;
  for (std::uint16_t row = 0; row < screen.rows; ++row) text += vt::screen_row_text(screen, row) + "\n";
  return text;
}

bool shows(const session::Terminal& terminal, std::string_view text) {
  return screen_text(terminal).find(text) != std::string::npos;
}

relay::payload::SessionMetadata description() {
  relay::payload::SessionMetadata metadata;
  metadata.summary = relay::SessionSummary{"/home/dev", "localhost"};
  return metadata;
}

std::string invite_url(std::uint16_t port) { return fmt::format("ws://127.0.0.1:{}/ws", port); }

std::unique_ptr<ShareHandle> share_shell(const HostShell& shell, std::uint16_t port, HostSessionPlace place) {
  auto url = relay::parse_broker_url(invite_url(port), true);
  EXPECT_TRUE(url);
  auto share = create_share_room({description(),
                                  "pair",
                                  "Terminal",
                                  *url,
                                  true,
                                  shell.terminal,
                                  shell.spawn.writer,
                                  {},
                                  std::move(place),
                                  nullptr});
  EXPECT_TRUE(share) << share.error();
  return std::move(*share);
}

relay::Invite invite_of(const ShareHandle& share) {
  return *share.sharing()->record.with([](share_state::SharingState& s) { return *s.invite; });
}

namespace {

std::unique_ptr<JoinedShare> joined_or_throw(const relay::Invite& invite,
                                             std::filesystem::path download_folder) {
  auto joined = join_share(invite, std::move(download_folder), {});
  if (!joined) throw std::runtime_error(joined.error());
  return std::move(*joined);
}

}  // namespace

Joiner::Joiner(const relay::Invite& invite, std::filesystem::path download_folder)
    : share(joined_or_throw(invite, std::move(download_folder))),
      handle(share->handle()),
      terminal(share->terminal()) {}

}  // namespace velbrin::share_engine::testing
