#pragma once

// The record through which a native terminal surface's owner (the pane) and the surface's worker
// thread talk: claims, frames, placements and hides go in, acknowledgements come back. Every
// request is numbered (generation, claim sequence, frame sequence) so that a waiter can tell its
// own request done from one overtaken by a newer request and from a worker that has gone.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "gpu/terminal_pipeline.h"
#include "native_pane/native_switches.h"
#include "native_pane/wait_results.h"

namespace velbrin::native_pane {

// Where the surface is to appear, in physical pixels of the window's client area.
struct SurfacePlacement {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  // The client area's size as the layout gave it to the window: a shrink the display server has
  // not told of yet bounds the surface at once. No bound by default.
  std::uint32_t window_width = UINT32_MAX, window_height = UINT32_MAX;
  friend bool operator==(const SurfacePlacement&, const SurfacePlacement&) = default;
};

// One submitted frame, read-only once made. The picture holds the quads, the uniforms and the
// shared glyph raster; the renderer uploads the atlas only when its version changed.
struct NativeSurfaceFrame {
  std::shared_ptr<const gpu::TerminalPrimitive> picture;
  std::array<float, 4> clear{};  // straight alpha
  std::uint64_t frame_sequence = 0;
  std::uint64_t claim_sequence = 0;
  // The picture differs from the one before by the cursor's blink alone: the next blink may bring
  // the one before back.
  bool blink = false;
};

enum class WorkerState : std::uint8_t { Created = 0, Running = 1, Stopped = 2, Failed = 3 };

// The fields every party reads and writes, under `mutex`; `changed` wakes every waiter after
// each change, and `work` the worker after each change an owner makes.
struct SignalState {
  std::optional<std::uint64_t> claim_owner;
  std::uint64_t generation = 0;
  std::optional<SurfacePlacement> placement;
  bool visible = false;
  bool closed = false;
  std::uint64_t acknowledged_generation = 0;
  bool acknowledged_shown = false;
  std::shared_ptr<const NativeSurfaceFrame> latest_frame;
  std::uint64_t frames_produced = 0;
  std::uint64_t frames_consumed = 0;
  std::uint64_t claim_sequence = 0;
  bool claimed = false;
  bool represent_needed = false;  // the newest frame was handled unshown while meant to be visible
  bool repair_asked = false;      // the display server lost some of what the window shows
  WorkerState worker_state = WorkerState::Created;
};

class NativeSurfaceSignal {
 public:
  mutable std::mutex mutex;
  std::condition_variable changed;
  // The worker's own: its answers wake only the waiters, so a pass an owner's thread runs itself
  // leaves the worker asleep.
  std::condition_variable work;
  SignalState state;

  // Owner side, after a change made under the lock.
  void tell_all() {
    changed.notify_all();
    work.notify_all();
  }

  // Worker side, each under the lock.
  bool generation_current(std::uint64_t generation);
  bool acknowledge_generation(std::uint64_t generation, bool shown);
  bool acknowledge_skipped(std::uint64_t generation, const NativeSurfaceFrame* frame);
  bool acknowledge_present(std::uint64_t generation, const NativeSurfaceFrame* frame);
  void set_worker_state(WorkerState worker_state);
};

// True while a frame drawn for the pass at `request_generation` under the claim `frame_generation`
// may still be shown: the surface is open, claimed, and neither number has moved on. Changes
// nothing; the answer holds only for the moment it is given.
bool native_surface_frame_is_current(const NativeSurfaceSignal& signal, std::uint64_t request_generation,
                                     std::uint64_t frame_generation);

struct SurfaceStatus {
  enum class Kind : std::uint8_t { Starting, Running, Failed, Stopped };
  Kind kind = Kind::Starting;
  std::string text;  // the failure, for `Failed`
  friend bool operator==(const SurfaceStatus&, const SurfaceStatus&) = default;
};

class StatusCell {
 public:
  SurfaceStatus get() const;
  void set(SurfaceStatus status);

 private:
  mutable std::mutex mutex_;
  SurfaceStatus status_;
};

// How the worker thread ended, read once by the join.
struct WorkerOutcome {
  enum class Kind : std::uint8_t { Finished, InitFailed, TeardownFailed, Panicked };
  Kind kind = Kind::Finished;
  std::optional<std::string> run_failure;
  std::string text;  // the initialisation or teardown failure
};

// The worker's passes run one at a time, on the worker's thread or on an owner's (see
// `present_native_surface_frame`).
struct SurfacePasses {
  std::mutex mutex;  // held through each pass, taken before the signal's
  // While the worker runs its passes: runs the pending pass on the calling thread where the worker
  // lets it; false when the worker is to run what is left.
  std::function<bool()> pass_here;
};

// The handle the owner keeps. Dropping the last reference joins the worker.
class NativeTerminalSurface {
 public:
  explicit NativeTerminalSurface(SurfaceContent content);
  ~NativeTerminalSurface();
  NativeTerminalSurface(const NativeTerminalSurface&) = delete;
  NativeTerminalSurface& operator=(const NativeTerminalSurface&) = delete;

  const std::shared_ptr<NativeSurfaceSignal> signal = std::make_shared<NativeSurfaceSignal>();
  const std::shared_ptr<StatusCell> status = std::make_shared<StatusCell>();
  const std::shared_ptr<SurfacePasses> passes = std::make_shared<SurfacePasses>();
  const SurfaceContent content;

  // Join state: the thread until joined, the outcome it leaves, the cached result.
  std::mutex join_mutex;
  std::thread worker;
  std::shared_ptr<std::optional<WorkerOutcome>> outcome = std::make_shared<std::optional<WorkerOutcome>>();
  std::optional<std::optional<std::string>> join_result;
};

struct SurfaceClaim {
  std::shared_ptr<NativeTerminalSurface> surface;
  std::uint64_t claim_sequence = 0;
};
struct ReleaseTicket {
  std::uint64_t generation = 0;
  std::uint64_t claim_sequence = 0;
  friend bool operator==(const ReleaseTicket&, const ReleaseTicket&) = default;
};
struct FrameTicket {
  std::uint64_t generation = 0;
  std::uint64_t frame_sequence = 0;
  std::uint64_t claim_sequence = 0;
  friend bool operator==(const FrameTicket&, const FrameTicket&) = default;
};

using Timeout = std::chrono::nanoseconds;

// Owner side. A new claim always starts hidden; a second owner's claim takes it from the first.
std::optional<SurfaceClaim> claim_native_surface_frame(const std::shared_ptr<NativeTerminalSurface>& surface,
                                                       std::uint64_t owner);
ReleaseTicket release_native_surface_frame(NativeTerminalSurface& surface);
HideWaitResult wait_native_surface_frame(NativeTerminalSurface& surface, ReleaseTicket ticket,
                                         Timeout timeout);
// Terminal content only; none when refused. `blink` as in the frame.
std::optional<FrameTicket> submit_native_surface_frame(const SurfaceClaim& claim, SurfacePlacement placement,
                                                       std::shared_ptr<const gpu::TerminalPrimitive> picture,
                                                       std::array<float, 4> clear, bool blink = false);
// The same, but where the surface already shows the claim's frames at that place and size, its
// device draws on any thread and the worker is between passes, the frame is drawn and presented on
// the calling thread, the worker left asleep: its ticket is then answered when this returns.
// Otherwise the worker draws it.
std::optional<FrameTicket> present_native_surface_frame(const SurfaceClaim& claim, SurfacePlacement placement,
                                                        std::shared_ptr<const gpu::TerminalPrimitive> picture,
                                                        std::array<float, 4> clear, bool blink = false);
PresentWaitResult wait_native_surface_present(const SurfaceClaim& claim, FrameTicket ticket, Timeout timeout);
// Diagnostic content only (a terminal surface's placements come with its frames).
void place_native_surface(const SurfaceClaim& claim, SurfacePlacement placement);
void hide_native_surface(const SurfaceClaim& claim);
VisibleWaitResult wait_native_surface_visible(NativeTerminalSurface& surface, Timeout timeout);
// Any thread: the display server lost some of what the window shows (a window over it closed).
// The worker sends it again with no new frame; asks made before it gets to them count once.
void ask_native_surface_repair(NativeSurfaceSignal& signal);
SurfaceStatus native_surface_status(const NativeTerminalSurface& surface);
// Closes the signal and joins the worker once; the error of a failed teardown, else none.
std::optional<std::string> join_native_surface_worker(NativeTerminalSurface& surface);

}  // namespace velbrin::native_pane
