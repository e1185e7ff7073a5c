// Key latency inside the application, split at the screen: key_latency --in-process [--keys N]
// (default 300).
//
// The application runs in this process on a private X server with `cat` (raw mode, so the echo
// is cat's own) as the pane's program. For each key: the time from posting its Qt key event to
// the window until the end of the first pane frame whose paint began with the echo on the screen
// (the flush of the window's backing store that follows the paint). Keys go one at a time, each after the previous echo was drawn.
// Prints the median and the 99th percentile in milliseconds, and beside them the part spent
// before drawing: from the key event until the echo was parsed into the screen (seen by a
// watcher thread).

#include <QEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "../gui_support/gui_session.h"
#include "key_latency_modes.h"
#include "vt/screen_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// Letters on the screen: what cat echoed so far.
std::size_t letters(velbrin::vt::LockedScreen& locked) {
  std::lock_guard lock(locked.mutex);
  std::size_t count = 0;
  for (std::uint16_t row = 0; row < locked.screen.rows; ++row) {
    const std::string text = velbrin::vt::screen_row_text(locked.screen, row);
    count += static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
  }
  return count;
}

// The echo's two moments for the key being measured: parsed into the screen (watcher thread),
// and the end of the first frame whose paint began with it there (interface thread).
class EchoWatch : public QObject {
 public:
  EchoWatch(std::shared_ptr<velbrin::vt::LockedScreen> screen, QWidget& surface)
      : screen_(std::move(screen)), thread_([this] { watch_screen(); }) {
    surface.installEventFilter(this);
  }
  ~EchoWatch() override {
    stop_ = true;
    thread_.join();
  }
  void expect(std::size_t wanted) {
    std::lock_guard lock(mutex_);
    wanted_ = wanted;
    parsed_.reset();
    painted_with_echo_ = false;
    drawn_.reset();
  }
  std::optional<Clock::time_point> drawn() const { return drawn_; }
  std::optional<Clock::time_point> parsed() {
    std::lock_guard lock(mutex_);
    return parsed_;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    painted_with_echo_ = letters(*screen_) >= wanted();
    // Qt flushes the window's backing store before the next event.
    if (painted_with_echo_)
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (painted_with_echo_ && !drawn_) drawn_ = Clock::now();
          },
          Qt::QueuedConnection);
    return false;
  }

 private:
  std::size_t wanted() {
    std::lock_guard lock(mutex_);
    return wanted_;
  }
  void watch_screen() {
    while (!stop_) {
      const std::size_t seen = letters(*screen_);
      {
        std::lock_guard lock(mutex_);
        if (!parsed_ && wanted_ > 0 && seen >= wanted_) parsed_ = Clock::now();
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

  std::shared_ptr<velbrin::vt::LockedScreen> screen_;
  std::mutex mutex_;
  std::size_t wanted_ = 0;
  std::optional<Clock::time_point> parsed_;
  bool painted_with_echo_ = false;
  std::optional<Clock::time_point> drawn_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int key_latency_in_process(int argc, char** argv) {
  int keys = 300;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--keys") keys = std::max(1, std::atoi(argv[i + 1]));
  }
  velbrin::bench::GuiSession session("stty raw -echo\nprintf 'READY\\r\\n'\nexec cat\n");
  if (!session.open_tab() ||
      !session.run_until([&] { return session.screen_text().find("READY") != std::string::npos; },
                         std::chrono::seconds(10))) {
    fmt::print(stderr, "no pane running cat opened\n");
    return 1;
  }
  auto screen = session.pane()->terminal->screen();
  EchoWatch watch(screen, *session.surface());
  const std::size_t baseline = letters(*screen);
  constexpr int kWarmUp = 10;
  std::vector<double> frames;
  std::vector<double> parses;
  for (int i = 0; i < keys + kWarmUp; ++i) {
    session.run_until([] { return false; }, std::chrono::milliseconds(5));  // idle between keys, as typing is
    watch.expect(baseline + static_cast<std::size_t>(i) + 1);
    const auto start = Clock::now();
    session.post_key(Qt::Key_A + i % 26, Qt::NoModifier, QString(QChar('a' + i % 26)));
    if (!session.run_until([&] { return watch.drawn().has_value(); }, std::chrono::seconds(5))) {
      fmt::print(stderr, "key {} was not drawn\n", i);
      return 1;
    }
    if (i < kWarmUp) continue;
    frames.push_back(milliseconds(*watch.drawn() - start));
    parses.push_back(milliseconds(watch.parsed().value_or(*watch.drawn()) - start));
  }
  fmt::print("key_to_frame: median {:.2f} ms, p99 {:.2f} ms over {} keys (aim: median under 8 ms)\n",
             percentile(frames, 0.5), percentile(frames, 0.99), frames.size());
  fmt::print("  of which key_to_screen (echo parsed, before drawing): median {:.2f} ms, p99 {:.2f} ms\n",
             percentile(parses, 0.5), percentile(parses, 0.99));
  return 0;
}
