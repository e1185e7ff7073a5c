/*
 * Hosts a live-share room in the test process and brings the window under test into it through the
 * command palette and the join dialog. The constructor sets up the broker, the window and the
 * host's terminal; join() then creates the room, types its invite and waits for the broker to
 * count the join. After that, host output and resizes go into the shared terminal, and a test
 * looks at the window for their effect.
 */
#include "joined_room.h"

#include <fmt/format.h>

#include "testing/eventually.h"
#include "vt/shared_screen.h"

namespace velbrin::journeys {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;

// The join dialog's invite field and its join button, in a window of the default size.
constexpr int kInviteX = 588, kInviteY = 258, kJoinX = 990, kJoinY = 258;
constexpr Rect kInviteField{214, 242, 746, 32};

}  // namespace

// The picture is taken before `act` runs, so a fast reaction is not missed. More than 1000 pixels
// must differ; a window that changed size compares as -1 and does not count.
bool changes(Journey& journey, const std::function<void()>& act) {
  const Shot before = journey.settled_shot();
  act();
  return eventually(
      [&] {
        return count_changed(before, journey.shot(), Rect{0, 0, 1230, 600}) > 1000;
      },
      kHangDeadline);
}

// Invites naming a ws:// broker on this machine are refused unless the settings allow them.
JourneyOptions loopback_journey_options() {
  return JourneyOptions{.config_files = {{"config.toml", "[live_share]\nallow_insecure_loopback = true\n"}}};
}

::testing::AssertionResult join_from_dialog(Journey& journey, std::string_view invite) {
  if (!changes(journey, [&] { journey.chord({XK_Control_L, XK_Shift_L, XK_p}); }))
    return ::testing::AssertionFailure() << "no command palette";
  journey.type("Join Live");
  if (!changes(journey, [&] { journey.tap(XK_Return); }))
    return ::testing::AssertionFailure() << "no join dialog";
  // The palette's closing alone changes the window: the dialog is drawn once it holds still.
  const Shot dialog = journey.settled_shot();
  journey.click(kInviteX, kInviteY);
  journey.type(invite);
  if (!eventually([&] { return count_changed(dialog, journey.shot(), kInviteField) > 500; }, kHangDeadline))
    return ::testing::AssertionFailure() << "the invite did not show in the dialog's field";
  // The typed invite is handled in full before the press on Join.
  journey.settled_shot();
  journey.click(kJoinX, kJoinY);
  // Success means Join was pressed, not that the room was entered; JoinedRoom::join() learns that
  // from the broker.
  return ::testing::AssertionSuccess();
}

JoinedRoom::JoinedRoom(std::uint16_t host_columns, std::uint16_t host_rows)
    : journey_(loopback_journey_options()),
      terminal_(session::new_terminal(vt::make_locked_screen(host_columns, host_rows))) {}

::testing::AssertionResult JoinedRoom::join() {
  if (auto shown = journey_.shown(); !shown) return shown;
  auto url = relay::parse_broker_url(fmt::format("ws://127.0.0.1:{}/ws", broker_.port()), true);
  auto share = share_engine::create_share_room(
      {relay::payload::SessionMetadata{"", "", relay::SessionSummary{"/srv", "box"}},
       "wide host",
       "Terminal",
       *url,
       true,
       terminal_,
       std::make_shared<session::SessionWriter>([](std::string_view) {}),
       {},
       {},
       nullptr});
  if (!share) return ::testing::AssertionFailure() << share.error();
  share_ = std::move(*share);
  // The lambda returns by value, so the invite is a copy that outlives the call into the record.
  const auto invite = share_->sharing()->record.with([](share_state::SharingState& s) { return s.invite; });
  if (auto joined = join_from_dialog(journey_, relay::build_invite(**invite).view()); !joined) return joined;
  if (!eventually(
          [&] {
            // The broker belongs to this room alone, so its count starts at zero and the window's
            // join makes it 1.
            return broker::testing::metric_value(broker_.metrics_port(), "broker_join_success_total") == 1;
          },
          kHangDeadline))
    return ::testing::AssertionFailure() << "the window did not join";
  return ::testing::AssertionSuccess();
}

void JoinedRoom::host_output(std::string_view bytes) { session::process_terminal_output(*terminal_, bytes); }

void JoinedRoom::host_resize(std::uint16_t columns, std::uint16_t rows) {
  session::resize_shared_terminal(*terminal_, columns, rows);
}

// The share exists once join() has created the room, so this needs a join() that succeeded.
void JoinedRoom::stop_sharing() { share_->stop_and_wait(); }

std::uint64_t JoinedRoom::join_attempts() {
  return broker::testing::metric_value(broker_.metrics_port(), "broker_join_attempt_total");
}

}  // namespace velbrin::journeys
