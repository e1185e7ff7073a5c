#pragma once

// Redraw requests from any thread become at most one wake-up message at a time on the GUI's
// subscription stream; terminal output redraws are paced to one per frame interval.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "os/thread_start.h"

namespace velbrin::redraw {

using RedrawReasons = std::uint8_t;
inline constexpr RedrawReasons REDRAW_CONTENT = 1;  // terminal cells changed
inline constexpr RedrawReasons REDRAW_STATE = 2;    // title, bell, exit, share events, agent activity

inline constexpr std::string_view kFrameIntervalVariable = "VELBRIN_TERMINAL_FRAME_INTERVAL_MS";
inline constexpr std::string_view kRenderStatsVariable = "VELBRIN_RENDER_STATS";

enum class WakeOutcome { enqueued, full, disconnected };

// Counts wake attempts and produces one report line per second or more.
class WakeStatistics {
 public:
  explicit WakeStatistics(std::chrono::steady_clock::time_point first_use) : last_report_(first_use) {}
  // Records one attempt; returns the report line when one is due.
  std::optional<std::string> record(WakeOutcome outcome, std::chrono::steady_clock::time_point now);

 private:
  std::uint64_t attempts_ = 0;
  std::uint64_t enqueued_ = 0;
  std::uint64_t full_ = 0;
  std::uint64_t disconnected_ = 0;
  std::chrono::steady_clock::time_point last_report_;
};

class RedrawSignal;
struct WakeChannel;

// Takes the reasons of a wake-up handed to a waker; absent once taken or when its stream went.
using RedrawTake = std::function<std::optional<RedrawReasons>()>;
// Told of each wake-up on the requesting thread (under the signal's locks: it must only pass the
// take on, say to an event loop, never call it itself).
using RedrawWaker = std::function<void(RedrawTake)>;

// The receiving end of one subscription.
class RedrawStream {
 public:
  RedrawStream(RedrawSignal* signal, std::shared_ptr<WakeChannel> channel);
  RedrawStream(RedrawStream&&) noexcept;
  RedrawStream& operator=(RedrawStream&&) noexcept;
  ~RedrawStream();

  // Waits for the next wake-up and returns the reasons it carries; absent once the stream has
  // ended (a newer subscription replaced it).
  std::optional<RedrawReasons> next();
  // As `next`, giving up after `timeout` (absent then as well; `ended` tells the two apart).
  std::optional<RedrawReasons> next_for(std::chrono::milliseconds timeout);
  bool ended() const;

 private:
  std::optional<RedrawReasons> take(std::optional<std::chrono::steady_clock::time_point> deadline);

  RedrawSignal* signal_;
  std::shared_ptr<WakeChannel> channel_;
};

class RedrawSignal {
 public:
  struct Options {
    bool statistics = false;
  };
  explicit RedrawSignal(Options options);
  RedrawSignal() : RedrawSignal(Options{}) {}
  RedrawSignal(const RedrawSignal&) = delete;
  ~RedrawSignal();

  // Immediate: ORs the reasons in and wakes the subscription unless a wake-up is on its way.
  void request_redraw(RedrawReasons reasons);
  // Paced: at most one wake-up per frame interval; immediate when no interval is set.
  void request_terminal_redraw(RedrawReasons reasons);
  // Input went to a terminal: the next paced request (its echo) fires at once, delivering what
  // pacing held, and the interval counts from there.
  void expect_input_echo();
  // Installs a new subscription in place of the previous one; reasons that arrived earlier are
  // delivered at once.
  RedrawStream subscribe();
  // The same, handing each wake-up to `waker` instead of a waiting `next`: the receiver's own
  // thread takes the reasons when it gets to them, so there is no thread in between.
  RedrawStream subscribe(RedrawWaker waker);
  void set_terminal_frame_interval(std::chrono::nanoseconds interval);
  std::chrono::microseconds terminal_frame_interval_in_force() const;

 private:
  friend class RedrawStream;
  struct Coalescer;

  void wake_redraw_subscription();  // with wake_lock_ held
  Coalescer* terminal_redraw_coalescer();
  void run_coalescer(Coalescer& coalescer);
  void stream_took_message();
  std::optional<RedrawReasons> take_wake(WakeChannel& channel);

  std::atomic<RedrawReasons> reasons_{0};
  std::atomic<std::uint64_t> frame_interval_us_{0};
  std::atomic<bool> input_echo_expected_{false};

  std::mutex wake_lock_;
  std::shared_ptr<WakeChannel> subscriber_;
  bool outstanding_ = false;
  std::optional<WakeStatistics> statistics_;

  std::once_flag coalescer_once_;
  std::unique_ptr<Coalescer> coalescer_storage_;
  std::atomic<Coalescer*> coalescer_{nullptr};  // null until started, and when it could not start
  os::StartedThread coalescer_thread_;
};

// The process-wide signal the GUI subscribes to; statistics follow VELBRIN_RENDER_STATS.
RedrawSignal& redraw_signal();

void request_redraw(RedrawReasons reasons);
void request_terminal_redraw(RedrawReasons reasons);
void expect_input_echo();
void request_content_redraw();
void request_state_redraw();
RedrawStream redraw_subscription_stream();
RedrawStream redraw_subscription_stream(RedrawWaker waker);
void set_terminal_frame_interval(std::chrono::nanoseconds interval);

// VELBRIN_TERMINAL_FRAME_INTERVAL_MS: absent when unset; otherwise 0 to 1000 milliseconds, or the
// warning text for an invalid value.
expected<std::optional<std::chrono::milliseconds>, std::string> parse_terminal_frame_interval(
    std::optional<std::string_view> raw);
// The override read once per process (an invalid value is reported once and ignored).
std::optional<std::chrono::milliseconds> terminal_frame_interval();

// One window as the view sees it when choosing the frame interval.
struct FrameIntervalWindow {
  bool shown = false;
  bool has_visible_pane = false;
  double width = 0;  // logical pixels
  double height = 0;
  double scale_factor = 1;
  int zoom_level = 0;
};

// The interval in force: the override when set, else the largest interval that a window's pixel
// load asks for (100 ms from 5,000,000 pixels, 64 ms from 4,000,000, else none).
std::chrono::milliseconds choose_terminal_frame_interval(
    std::optional<std::chrono::milliseconds> override_interval, std::span<const FrameIntervalWindow> windows);

}  // namespace velbrin::redraw
