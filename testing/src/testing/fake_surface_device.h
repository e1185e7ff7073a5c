#pragma once

// A native terminal surface device with no display: it records what the surface's worker asked
// of its window, in order, and reports a parent window of a size the test sets. Only for suites
// that link the renderer.

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "native_pane/surface_device.h"

namespace velbrin::testing_support {

struct DeviceLog {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::atomic<std::uint32_t> client_width{800}, client_height{600};  // the parent's size on the server
  // What the parent's events told of last, where they lag behind the server (0: they do not).
  std::atomic<std::uint32_t> told_width{0}, told_height{0};
  // Presents after this many succeed fail as a lost device; none: never.
  std::atomic<int> presents_left{-1};
  std::atomic<int> size_reads{0};  // client_size calls
  std::atomic<int> size_asks{0};   // client_size_now calls, each a round trip on a real display
  // The device lets an owner's thread run a frame's pass; and such a frame needs the worker's
  // thread after all (as one the processor's painter declines needs the GL context).
  std::atomic<bool> draws_on_any_thread{false};
  std::atomic<bool> needs_the_workers_thread{false};
  std::vector<std::thread::id> draw_threads;  // under `mutex`
  // A draw off the worker's thread throws, as a pane's thread may meet a throw in a pass.
  std::atomic<bool> draws_throw_off_the_worker{false};
  // While set (under `mutex`), a repair stays in the device; clear it with `let_repairs_go`.
  bool hold_repairs = false;
  // Repairs fail once let go, as on a lost connection.
  std::atomic<bool> repairs_fail{false};
  std::condition_variable repairs_let_go;

  void add(std::string call) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
  }
  bool has(const std::string& call) {
    std::lock_guard lock(mutex);
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex);
    return std::exchange(calls, {});
  }
  // Each draw since the last take: whether the calling thread made it.
  std::vector<bool> take_draws_here() {
    std::lock_guard lock(mutex);
    std::vector<bool> here;
    for (const std::thread::id thread : std::exchange(draw_threads, {}))
      here.push_back(thread == std::this_thread::get_id());
    return here;
  }
  void let_repairs_go() {
    {
      std::lock_guard lock(mutex);
      hold_repairs = false;
    }
    repairs_let_go.notify_all();
  }
};

class FakeSurfaceDevice final : public native_pane::NativeSurfaceDevice {
 public:
  using Status = native_pane::DeviceStatus;
  explicit FakeSurfaceDevice(std::shared_ptr<DeviceLog> log) : log_(std::move(log)) {}
  Status init(native_pane::SurfaceContent) override {
    worker_ = std::this_thread::get_id();
    return add("init");
  }
  expected<native_pane::ClientSize, std::string> client_size() override {
    ++log_->size_reads;
    if (log_->told_width.load() != 0)
      return native_pane::ClientSize{log_->told_width.load(), log_->told_height.load()};
    return native_pane::ClientSize{log_->client_width.load(), log_->client_height.load()};
  }
  expected<native_pane::ClientSize, std::string> client_size_now() override {
    ++log_->size_asks;
    log_->told_width = 0;
    log_->told_height = 0;
    return native_pane::ClientSize{log_->client_width.load(), log_->client_height.load()};
  }
  Status set_shown(bool shown) override { return add(shown ? "map" : "unmap"); }
  Status set_offset(std::uint32_t x, std::uint32_t y) override {
    return add(fmt::format("move {},{}", x, y));
  }
  Status commit() override { return add("commit"); }
  Status wait_commit() override { return add("wait"); }
  Status resize_buffers(std::uint32_t w, std::uint32_t h) override {
    return add(fmt::format("resize {}x{}", w, h));
  }
  Status draw(const native_pane::NativeSurfaceFrame& frame, std::uint32_t w, std::uint32_t h) override {
    {
      std::lock_guard lock(log_->mutex);
      log_->draw_threads.push_back(std::this_thread::get_id());
    }
    if (log_->draws_throw_off_the_worker.load() && std::this_thread::get_id() != worker_)
      throw std::runtime_error("a draw threw");
    return add(fmt::format("draw {} {}x{}{}", frame.frame_sequence, w, h, frame.blink ? " blink" : ""));
  }
  Status paint_diagnostic() override { return add("fill"); }
  Status present() override {
    if (log_->needs_the_workers_thread.load() && std::this_thread::get_id() != worker_) {
      left_ = true;
      return add("left to the worker");
    }
    if (log_->presents_left.load() == 0) return fail(std::string("the GL device was lost"));
    if (log_->presents_left.load() > 0) --log_->presents_left;
    return add("present");
  }
  Status repair() override {
    add("repair");
    std::unique_lock lock(log_->mutex);
    log_->repairs_let_go.wait(lock, [&] { return !log_->hold_repairs; });
    if (log_->repairs_fail.load()) return fail(std::string("the X connection failed"));
    return {};
  }
  void release() override { add("release"); }
  bool draws_on_any_thread() const override { return log_->draws_on_any_thread.load(); }
  bool left_to_worker() override { return std::exchange(left_, false); }

 private:
  Status add(std::string call) {
    log_->add(std::move(call));
    return {};
  }
  std::shared_ptr<DeviceLog> log_;
  std::thread::id worker_;
  bool left_ = false;
};

}  // namespace velbrin::testing_support
