/*
 * Implements DesktopOperations without touching a real screen. Each operation turns its name and
 * arguments into one line of text and passes it to answer() when it returns a value, or to done()
 * when it does not. Both record the line before they look at failure, so a failed operation
 * appears in calls too. The fields have no lock, so set them before another thread uses the
 * desktop.
 */
#pragma once

// A desktop that writes down each operation it is asked for and answers as the test sets it up.

#include <fmt/format.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "computer_use/desktop_operations.h"

namespace velbrin::computer_use::test {

class RecordingDesktop final : public DesktopOperations {
 public:
  std::vector<std::string> calls;
  std::vector<WindowListEntry> windows;
  std::string failure;  // when set, every operation fails with it
  PngBytes png = {0x89, 'P', 'N', 'G'};
  bool hold_scrolls = false;  // a scroll then lasts until it is asked to stop

  expected<PngBytes, std::string> capture_window_png(std::uint32_t id) override {
    return answer(fmt::format("capture_window {}", id), png);
  }
  expected<PngBytes, std::string> capture_monitor_png() override { return answer("capture_monitor", png); }
  expected<ScreenSize, std::string> monitor_size() override {
    // Tests expect this size back as "1280x800".
    return answer("monitor_size", ScreenSize{1280, 800});
  }
  expected<std::vector<WindowListEntry>, std::string> list_top_level_windows() override {
    return answer("list_windows", windows);
  }
  expected<void, std::string> bring_window_to_foreground(std::uint32_t id) override {
    return done(fmt::format("foreground {}", id));
  }
  expected<void, std::string> move_cursor_to(std::int32_t x, std::int32_t y) override {
    return done(fmt::format("move {} {}", x, y));
  }
  expected<void, std::string> click_at(std::int32_t x, std::int32_t y, std::string_view button,
                                       std::uint32_t count) override {
    return done(fmt::format("click {} {} {} {}", x, y, button, count));
  }
  expected<void, std::string> scroll_wheel(std::int32_t dy, const std::stop_token& stop) override {
    if (hold_scrolls) {
      std::mutex mutex;
      std::condition_variable_any stopped;
      std::unique_lock lock(mutex);
      // The predicate is false every time, so the wait ends only through the stop token; a token
      // that can never be stopped would block here forever. The scroll is recorded after the stop
      // and still reports success unless failure is set.
      stopped.wait(lock, stop, [] { return false; });
    }
    return done(fmt::format("scroll {}", dy));
  }
  expected<void, std::string> type_unicode_text(std::string_view text) override {
    return done(fmt::format("type {}", text));
  }
  expected<void, std::string> press_key_chord(std::string_view chord) override {
    return done(fmt::format("key {}", chord));
  }

 private:
  // Takes the value by copy, so windows and png stay as the test set them for later calls.
  template <class T>
  expected<T, std::string> answer(std::string call, T value) {
    calls.push_back(std::move(call));
    if (!failure.empty()) return fail(failure);
    return value;
  }
  expected<void, std::string> done(std::string call) {
    calls.push_back(std::move(call));
    if (!failure.empty()) return fail(failure);
    return {};
  }
};

}  // namespace velbrin::computer_use::test
