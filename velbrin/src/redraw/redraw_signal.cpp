/*
 * Turns redraw requests from many threads into wake-ups for one subscriber. Reasons are ORed into
 * an atomic set, and a wake-up only says that the set should be read, so requests made meanwhile
 * merge into it. Terminal requests first pass a pacing stage: those that come too early are held
 * until a coalescer thread, or a later request that may fire, sends them down the ordinary path.
 * wake_lock_ is taken before a channel's lock, and both channel and coalescer locks are released
 * before any call that takes wake_lock_.
 */
#include "redraw/redraw_signal.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "base/log.h"
#include "base/utf8.h"

namespace velbrin::redraw {

using Clock = std::chrono::steady_clock;

// One message in flight at most: `message` is set by a send and cleared when the receiver
// takes it (until then the sender counts as parked). With a waker, each send is handed to it.
struct WakeChannel {
  std::mutex lock;
  std::condition_variable arrived;
  RedrawWaker waker;
  bool message = false;
  bool sender_alive = true;
  bool receiver_alive = true;
};

// Pacing state shared by the requesting threads and the coalescer thread, guarded by lock. A
// deadline exists only while a request is being held, and it implies a set last_wake, which
// set_terminal_frame_interval dereferences without a check.
struct RedrawSignal::Coalescer {
  std::mutex lock;
  std::condition_variable changed;
  std::optional<Clock::time_point> last_wake;
  std::optional<Clock::time_point> deadline;
  RedrawReasons pending = 0;
  // Every change the thread must notice bumps this under the lock and wakes the thread.
  std::uint32_t generation = 0;
  bool stopping = false;
};

namespace {

constexpr std::size_t kCoalescerStack = 2 * 1024 * 1024;

// Accepts null because there may never have been a subscriber. The notify releases a thread
// waiting in next(), which would otherwise sleep on.
void close_sender(const std::shared_ptr<WakeChannel>& channel) {
  if (!channel) return;
  std::lock_guard lock(channel->lock);
  channel->sender_alive = false;
  channel->arrived.notify_all();
}

double per_second(std::uint64_t count, double seconds) {
  const auto saturated = std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max());
  return static_cast<double>(saturated) / seconds;
}

// Fractions of a microsecond are cut off: 1,500 ns gives 1, and 999 ns gives 0, which means no
// pacing.
std::uint64_t saturating_micros(std::chrono::nanoseconds interval) {
  if (interval.count() <= 0) return 0;
  const auto seconds = static_cast<std::uint64_t>(interval.count() / 1'000'000'000);
  const auto nanos = static_cast<std::uint64_t>(interval.count() % 1'000'000'000);
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  if (seconds > (kMax - nanos / 1000) / 1'000'000) return kMax;
  return seconds * 1'000'000 + nanos / 1000;
}

}  // namespace

std::optional<std::string> WakeStatistics::record(WakeOutcome outcome, Clock::time_point now) {
  ++attempts_;
  switch (outcome) {
    case WakeOutcome::enqueued:
      ++enqueued_;
      break;
    case WakeOutcome::full:
      ++full_;
      break;
    case WakeOutcome::disconnected:
      ++disconnected_;
      break;
  }
  const std::chrono::duration<double> elapsed = now - last_report_;
  // Within a second of the last report the counters just keep growing. Rates use the real elapsed
  // time, so 30 attempts over 1.5 s print as 20.0/s, while disconnects are printed as a plain
  // count.
  if (elapsed < std::chrono::seconds(1)) return std::nullopt;
  const double seconds = elapsed.count();
  std::string line = fmt::format(
      "VELBRIN_RENDER_STATS wake attempts={:.1f}/s enqueued={:.1f}/s full={:.1f}/s disconnected={}",
      per_second(attempts_, seconds), per_second(enqueued_, seconds), per_second(full_, seconds),
      disconnected_);
  attempts_ = enqueued_ = full_ = disconnected_ = 0;
  last_report_ = now;
  return line;
}

RedrawStream::RedrawStream(RedrawSignal* signal, std::shared_ptr<WakeChannel> channel)
    : signal_(signal), channel_(std::move(channel)) {}
RedrawStream::RedrawStream(RedrawStream&&) noexcept = default;
RedrawStream& RedrawStream::operator=(RedrawStream&&) noexcept = default;

RedrawStream::~RedrawStream() {
  // A moved-from stream has no channel and must not mark the receiver as gone.
  if (!channel_) return;
  std::lock_guard lock(channel_->lock);
  channel_->receiver_alive = false;
  // No wake-up reaches a waker once its stream is gone.
  channel_->waker = nullptr;
}

std::optional<RedrawReasons> RedrawStream::next() { return take(std::nullopt); }

std::optional<RedrawReasons> RedrawStream::next_for(std::chrono::milliseconds timeout) {
  return take(Clock::now() + timeout);
}

// A message not yet taken keeps the stream from counting as ended, even after its sender is
// closed.
bool RedrawStream::ended() const {
  std::lock_guard lock(channel_->lock);
  return !channel_->message && !channel_->sender_alive;
}

std::optional<RedrawReasons> RedrawStream::take(std::optional<Clock::time_point> deadline) {
  {
    std::unique_lock lock(channel_->lock);
    const auto ready = [&] { return channel_->message || !channel_->sender_alive; };
    if (deadline) {
      if (!channel_->arrived.wait_until(lock, *deadline, ready)) return std::nullopt;
    } else {
      channel_->arrived.wait(lock, ready);
    }
  }
  // The channel lock must be free here: take_wake locks the same mutex again and then wake_lock_,
  // which senders take first.
  return signal_->take_wake(*channel_);
}

RedrawSignal::RedrawSignal(Options options) {
  if (options.statistics) statistics_.emplace(Clock::now());
}

RedrawSignal::~RedrawSignal() {
  if (Coalescer* coalescer = coalescer_.load()) {
    {
      // The generation is bumped along with the flag because the thread's waits test only the
      // generation. The join comes before the subscriber is closed, since the thread may still be
      // inside request_redraw. Reasons still held for a deadline are dropped.
      std::lock_guard lock(coalescer->lock);
      coalescer->stopping = true;
      ++coalescer->generation;
    }
    coalescer->changed.notify_one();
    coalescer_thread_.join();
  }
  std::lock_guard lock(wake_lock_);
  close_sender(subscriber_);
}

void RedrawSignal::wake_redraw_subscription() {
  // outstanding_ stays set until the wake-up is taken, which limits the subscription to one at a
  // time. Without a subscriber the reasons stay in reasons_ for the next one.
  if (outstanding_ || reasons_.load() == 0 || !subscriber_) return;
  WakeOutcome outcome;
  {
    std::lock_guard lock(subscriber_->lock);
    if (!subscriber_->receiver_alive) {
      outcome = WakeOutcome::disconnected;
    } else if (subscriber_->message) {
      outcome = WakeOutcome::full;
    } else {
      subscriber_->message = true;
      if (subscriber_->waker) {
        // The take holds the channel weakly, so it does not keep the channel alive, but it
        // captures this directly, so the signal must still exist when it is called.
        subscriber_->waker([this, channel = std::weak_ptr(subscriber_)]() -> std::optional<RedrawReasons> {
          const std::shared_ptr<WakeChannel> held = channel.lock();
          return held ? take_wake(*held) : std::nullopt;
        });
      } else {
        subscriber_->arrived.notify_one();
      }
      outcome = WakeOutcome::enqueued;
    }
  }
  if (outcome == WakeOutcome::disconnected) {
    subscriber_.reset();
    outstanding_ = false;
  } else {
    outstanding_ = true;
  }
  if (statistics_) {
    if (auto line = statistics_->record(outcome, Clock::now())) {
      line->push_back('\n');
      [[maybe_unused]] auto ignored = ::write(STDERR_FILENO, line->data(), line->size());
    }
  }
}

std::optional<RedrawReasons> RedrawSignal::take_wake(WakeChannel& channel) {
  {
    std::lock_guard lock(channel.lock);
    // A second take of the same wake-up, or one after the stream is destroyed, leaves reasons_
    // untouched.
    if (!channel.message || !channel.receiver_alive) return std::nullopt;
    channel.message = false;
  }
  // Taken before the wake-up is cleared: a racing request lands in this set or causes the next.
  const RedrawReasons taken = reasons_.exchange(0);
  stream_took_message();
  return taken;
}

void RedrawSignal::stream_took_message() {
  std::lock_guard lock(wake_lock_);
  // A request that came after the exchange may have found the flag still set and sent nothing, so
  // clearing it must be followed by another attempt under the same lock.
  outstanding_ = false;
  wake_redraw_subscription();
}

void RedrawSignal::request_redraw(RedrawReasons reasons) {
  // The bits must be in before the wake attempt, which sends nothing for an empty set. Content (1)
  // and state (2) requested before a take arrive together as 3.
  reasons_.fetch_or(reasons);
  std::lock_guard lock(wake_lock_);
  wake_redraw_subscription();
}

RedrawStream RedrawSignal::subscribe() { return subscribe(nullptr); }

RedrawStream RedrawSignal::subscribe(RedrawWaker waker) {
  auto channel = std::make_shared<WakeChannel>();
  channel->waker = std::move(waker);
  std::lock_guard lock(wake_lock_);
  close_sender(subscriber_);
  subscriber_ = channel;
  // Any wake-up in flight belonged to the old channel; with the flag left set, waiting reasons
  // would not reach the new stream. The attempt that follows can call the waker before the caller
  // has received its stream.
  outstanding_ = false;
  wake_redraw_subscription();
  return RedrawStream(this, std::move(channel));
}

RedrawSignal::Coalescer* RedrawSignal::terminal_redraw_coalescer() {
  // The thread starts with the first request that needs pacing. A failed start is not tried again:
  // the pointer stays null and terminal requests go out immediately.
  std::call_once(coalescer_once_, [this] {
    auto coalescer = std::make_unique<Coalescer>();
    auto thread = os::start_thread({.name = "velbrin-terminal-redraw", .stack_size = kCoalescerStack},
                                   [this, state = coalescer.get()] { run_coalescer(*state); });
    if (!thread) {
      log::info(log::kApp, "terminal redraw coalescer unavailable: {}", thread.error());
      return;
    }
    coalescer_thread_ = std::move(*thread);
    coalescer_storage_ = std::move(coalescer);
    // Published last, once the thread handle and storage are in place, because the destructor and
    // set_terminal_frame_interval read the pointer without the once flag.
    coalescer_.store(coalescer_storage_.get());
  });
  return coalescer_.load();
}

void RedrawSignal::run_coalescer(Coalescer& coalescer) {
  std::unique_lock lock(coalescer.lock);
  while (!coalescer.stopping) {
    // Noted under the lock, so a change made before the wait begins is not lost. Each wait leads
    // back to the top, where the deadline is read afresh because it may have moved or gone.
    const std::uint32_t noted = coalescer.generation;
    const auto moved = [&] { return coalescer.generation != noted; };
    if (!coalescer.deadline) {
      coalescer.changed.wait(lock, moved);
      continue;
    }
    const auto now = Clock::now();
    if (now < *coalescer.deadline) {
      coalescer.changed.wait_until(lock, *coalescer.deadline, moved);
      continue;
    }
    coalescer.deadline.reset();
    coalescer.last_wake = now;
    const RedrawReasons taken = std::exchange(coalescer.pending, 0);
    // request_redraw takes wake_lock_ and may run the waker, so the pacing lock is released around
    // it.
    lock.unlock();
    if (taken != 0) request_redraw(taken);
    lock.lock();
  }
}

void RedrawSignal::request_terminal_redraw(RedrawReasons reasons) {
  const std::uint64_t interval_us = frame_interval_us_.load();
  if (interval_us == 0) return request_redraw(reasons);
  Coalescer* coalescer = terminal_redraw_coalescer();
  if (coalescer == nullptr) return request_redraw(reasons);
  enum class Outcome { fire, arm, held } outcome;
  const std::chrono::microseconds interval(static_cast<std::int64_t>(
      std::min<std::uint64_t>(interval_us, std::numeric_limits<std::int64_t>::max() / 1000)));
  {
    std::lock_guard lock(coalescer->lock);
    const auto now = Clock::now();
    const auto elapsed = coalescer->last_wake ? std::max(now - *coalescer->last_wake, Clock::duration::zero())
                                              : Clock::duration::zero();
    // Pacing never holds the frame a typed key is waiting for.
    const bool echo = input_echo_expected_.exchange(false);
    // With a 64 ms interval and the last wake at 0, a request at 10 ms arms a deadline at 64 and
    // one at 30 ms joins it; both go out as one wake-up. Only the first has to notify the thread,
    // as joining does not move the deadline.
    if (!echo && coalescer->last_wake && elapsed < interval) {
      coalescer->pending |= reasons;
      if (!coalescer->deadline) {
        coalescer->deadline = *coalescer->last_wake + interval;
        ++coalescer->generation;
        outcome = Outcome::arm;
      } else {
        outcome = Outcome::held;
      }
    } else {
      coalescer->last_wake = now;
      // Firing takes the held reasons along and cancels their deadline. The thread needs no
      // notice: it wakes at the old time, finds no deadline and waits again.
      coalescer->deadline.reset();
      reasons |= std::exchange(coalescer->pending, 0);
      outcome = Outcome::fire;
    }
  }
  if (outcome == Outcome::fire) {
    request_redraw(reasons);
  } else if (outcome == Outcome::arm) {
    coalescer->changed.notify_one();
  }
}

void RedrawSignal::expect_input_echo() {
  // Without pacing nothing is held back, so no flag is left for a later paced request to spend.
  if (frame_interval_us_.load() != 0) input_echo_expected_.store(true);
}

void RedrawSignal::set_terminal_frame_interval(std::chrono::nanoseconds interval) {
  const std::uint64_t new_us = saturating_micros(interval);
  const std::uint64_t old_us = frame_interval_us_.exchange(new_us);
  Coalescer* coalescer = nullptr;
  if (old_us == 0 || new_us == old_us || (coalescer = coalescer_.load()) == nullptr) return;
  RedrawReasons taken = 0;
  {
    std::lock_guard lock(coalescer->lock);
    // Switching pacing off releases held reasons now, and clearing last_wake lets the first
    // request after pacing returns fire at once.
    if (new_us == 0) {
      const bool had_deadline = coalescer->deadline.has_value();
      coalescer->deadline.reset();
      coalescer->last_wake.reset();
      taken = std::exchange(coalescer->pending, 0);
      if (!had_deadline) taken = 0;
    } else if (coalescer->deadline) {
      const auto limited = std::min<std::uint64_t>(new_us, std::numeric_limits<std::int64_t>::max() / 1000);
      // The deadline is counted again from the same last wake. If that was at 0 and the interval
      // drops from 100 to 64 ms, a change at 50 ms moves the deadline to 64, while one at 80 ms is
      // already past it and fires now.
      const auto moved =
          *coalescer->last_wake + std::chrono::microseconds(static_cast<std::int64_t>(limited));
      const auto now = Clock::now();
      if (now >= moved) {
        coalescer->deadline.reset();
        coalescer->last_wake = now;
        taken = std::exchange(coalescer->pending, 0);
      } else {
        coalescer->deadline = moved;
      }
    }
    ++coalescer->generation;
  }
  coalescer->changed.notify_one();
  if (taken != 0) request_redraw(taken);
}

std::chrono::microseconds RedrawSignal::terminal_frame_interval_in_force() const {
  const auto us =
      std::min<std::uint64_t>(frame_interval_us_.load(), std::numeric_limits<std::int64_t>::max());
  return std::chrono::microseconds(static_cast<std::int64_t>(us));
}

RedrawSignal& redraw_signal() {
  // Lives for the whole process, like the coalescer thread it may own.
  static RedrawSignal* const signal =
      new RedrawSignal({.statistics = std::getenv(kRenderStatsVariable.data()) != nullptr});
  return *signal;
}

void request_redraw(RedrawReasons reasons) { redraw_signal().request_redraw(reasons); }
void request_terminal_redraw(RedrawReasons reasons) { redraw_signal().request_terminal_redraw(reasons); }
void expect_input_echo() { redraw_signal().expect_input_echo(); }
void request_content_redraw() { request_redraw(REDRAW_CONTENT); }
void request_state_redraw() { request_redraw(REDRAW_STATE); }
RedrawStream redraw_subscription_stream() { return redraw_signal().subscribe(); }
RedrawStream redraw_subscription_stream(RedrawWaker waker) {
  return redraw_signal().subscribe(std::move(waker));
}
void set_terminal_frame_interval(std::chrono::nanoseconds interval) {
  redraw_signal().set_terminal_frame_interval(interval);
}

expected<std::optional<std::chrono::milliseconds>, std::string> parse_terminal_frame_interval(
    std::optional<std::string_view> raw) {
  if (!raw) return std::optional<std::chrono::milliseconds>();
  const std::string warning =
      fmt::format("ignoring invalid {}; expected an integer from 0 to {}", kFrameIntervalVariable, 1000);
  if (!is_valid_utf8(*raw)) return fail(warning);
  std::string_view text = *raw;
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return fail(warning);
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  // One leading plus is dropped, so " +16 " gives 16. A lone plus leaves nothing and is invalid,
  // and a minus fails the digit test.
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return fail(warning);
  std::uint32_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return fail(warning);
    // Past 1000 the value is invalid anyway; stopping the growth there avoids overflow.
    value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(digit - '0'), 1001);
  }
  if (value > 1000) return fail(warning);
  return std::optional(std::chrono::milliseconds(value));
}

std::optional<std::chrono::milliseconds> terminal_frame_interval() {
  static const std::optional<std::chrono::milliseconds> value = [] {
    const char* raw = std::getenv(kFrameIntervalVariable.data());
    auto parsed = parse_terminal_frame_interval(raw ? std::optional<std::string_view>(raw) : std::nullopt);
    if (!parsed) {
      log::write_line(log::kApp, parsed.error());
      return std::optional<std::chrono::milliseconds>();
    }
    return *parsed;
  }();
  return value;
}

std::chrono::milliseconds choose_terminal_frame_interval(
    std::optional<std::chrono::milliseconds> override_interval,
    std::span<const FrameIntervalWindow> windows) {
  // An override of 0 counts as set and turns pacing off whatever the windows need.
  if (override_interval) return *override_interval;
  std::chrono::milliseconds chosen{0};
  for (const auto& window : windows) {
    if (!window.shown || !window.has_visible_pane) continue;
    // The finite test is needed because NaN would pass both <= 0 comparisons as false.
    if (!std::isfinite(window.width) || !std::isfinite(window.height) || window.width <= 0 ||
        window.height <= 0) {
      continue;
    }
    // Each zoom level multiplies the scale by 1.2, on top of a fixed 1.2. A 1280 by 800 window at
    // scale factor 2 and zoom 0 gets 2.4, a load of 5,898,240 and so 100 ms; at factor 1.5 the
    // load is 3,317,760 and asks for no interval.
    const double scale = window.scale_factor * std::pow(1.2, window.zoom_level) * 1.2;
    const double load = window.width * window.height * scale * scale;
    std::chrono::milliseconds interval{0};
    if (load >= 5'000'000) {
      interval = std::chrono::milliseconds(100);
    } else if (load >= 4'000'000) {
      interval = std::chrono::milliseconds(64);
    }
    chosen = std::max(chosen, interval);
  }
  return chosen;
}

}  // namespace velbrin::redraw
