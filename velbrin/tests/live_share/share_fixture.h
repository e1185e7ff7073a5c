#pragma once

// What the end-to-end live share tests share: a real shell on a pseudo-terminal, rooms opened
// for it on a loopback broker, joiners following them, and polling helpers.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "session/session_spawn.h"
#include "share_engine/joined_share.h"
#include "share_engine/share_room.h"
#include "testing/eventually.h"

namespace velbrin::share_engine::testing {

struct HostShell {
  session::TerminalSpawn spawn;
  std::shared_ptr<session::Terminal> terminal;
};

// /bin/sh -i on an 80x24 pseudo-terminal with its reader running.
HostShell start_shell();
std::string screen_text(const session::Terminal& terminal);
bool shows(const session::Terminal& terminal, std::string_view text);
using testing_support::eventually;

relay::payload::SessionMetadata description();
std::string invite_url(std::uint16_t port);
std::unique_ptr<ShareHandle> share_shell(const HostShell& shell, std::uint16_t port,
                                         HostSessionPlace place = {});
relay::Invite invite_of(const ShareHandle& share);

// A joiner following a room, made as the application's join makes it; leaves when dropped.
struct Joiner {
  explicit Joiner(const relay::Invite& invite, std::filesystem::path download_folder = {});
  RelayInputWriter writer() const { return share->relay_writer(); }

  std::unique_ptr<JoinedShare> share;
  const RelayHandle& handle;
  std::shared_ptr<session::Terminal> terminal;
};

}  // namespace velbrin::share_engine::testing
