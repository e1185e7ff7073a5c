#pragma once

// A pane's native frame worker: one thread per pane that hands the pane's frames to the window's
// native terminal surface and answers the pane's draw whether the surface shows the pane
// (`Exclusive`, the draw skips the pane) or the portable renderer must draw it. Going back to the
// portable renderer ends only once its picture of the pane was presented and the surface let go
// of the pane, so that the pane never shows blank or stale.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "gpu/terminal_pipeline.h"
#include "native_pane/surface_signal.h"

namespace velbrin::native_frame {

enum class NativeFrameState : std::uint8_t {
  Portable = 0,
  Warming = 1,
  Exclusive = 2,
  FallingBack = 3,
  Stopped = 4
};
std::string_view native_frame_state_name(NativeFrameState state);

// Logical pixels.
struct FrameRect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

struct NativeFramePlacement {
  std::optional<FrameRect> visible_rect;  // the pane's surface rectangle when wholly in the viewport
  FrameRect bounds;
  float scale = 1;                              // physical pixels per logical pixel
  std::array<std::uint32_t, 2> surface_size{};  // what the surface can show, physical pixels
  friend bool operator==(const NativeFramePlacement&, const NativeFramePlacement&) = default;
};

// What the draw submits: the picture it prepared (a submission of the same picture is nothing new)
// and how to prepare a fresh one of the same pane, which is what the surface is given whenever
// there is one; a rebuild that finds nothing changed gives the picture it gave last.
struct NativeFrameJob {
  std::uint64_t owner = 0;
  NativeFramePlacement placement;
  std::shared_ptr<const gpu::TerminalPrimitive> picture;
  std::function<std::shared_ptr<const gpu::TerminalPrimitive>()> rebuild;
  bool blink = false;  // the picture differs from the one shown before by the cursor's blink alone
  // A blink's: true while the pane's screen is as it was before `picture` was prepared, which the
  // surface is then given as it is, with no rebuild.
  std::function<bool()> screen_unchanged;
};

struct HandOver {
  std::uint64_t generation = 0;
  std::uint64_t serial = 0;
  std::uint8_t status = 2;  // 0 waiting for that portable frame's present, 1 it was presented, 2 none
};

// What the surface shows under a claim, whoever gave it: giving it the same picture at the same
// place again presents nothing.
struct SurfaceShows {
  std::shared_ptr<const gpu::TerminalPrimitive> picture;
  NativeFramePlacement placement;
  std::uint64_t claim_sequence = 0;
};

// A present a thread other than the worker's began and the surface has not answered yet: the
// worker waits for its answer, so that the thread that told of the output goes back to its work.
struct AwaitedPresent {
  native_pane::SurfaceClaim claim;
  native_pane::FrameTicket ticket;
  std::shared_ptr<const gpu::TerminalPrimitive> picture;
  NativeFramePlacement placement;
  std::uint64_t owner = 0;
  std::uint64_t submitted = 0;
  std::uint64_t sequence = 0;
};

// The record every party shares; one mutex guards it, `wake` wakes the worker and the waiters.
struct NativeFrameShared {
  std::mutex mutex;
  std::condition_variable wake;
  std::uint64_t wake_word = 0;

  std::shared_ptr<native_pane::NativeTerminalSurface> surface;
  std::function<void()> redraw;
  std::function<void()> on_stop;
  std::uint64_t owner = 0;
  std::optional<std::uint64_t> presented_owner;
  std::optional<std::uint64_t> portable_serial;
  std::optional<std::uint64_t> fallback_requested;
  std::optional<std::uint64_t> hide_request;
  std::optional<NativeFrameJob> pending;
  HandOver hand_over;
  std::uint64_t submit_count = 0;
  std::uint64_t frame_sequence = 0;
  std::uint64_t rendered_sequence = 0;
  std::uint64_t taken_sequence = 0;  // what the last render began with
  std::uint64_t immediate_through = 0;
  std::optional<native_pane::SurfaceClaim> claim;
  std::optional<SurfaceShows> shown;
  std::uint64_t generation = 0;
  bool rendering = false;  // the worker renders or hides, or a thread renders its own output
  std::optional<std::chrono::steady_clock::time_point> last_rerender;  // when a render after output began
  std::optional<std::chrono::steady_clock::time_point> last_busy;  // output told, or a render after it ended
  std::optional<AwaitedPresent> awaited;                           // left to the worker with `rendering` held
  bool stopped = false;
  bool native_visible = false;  // native content may be on screen for this pane
  NativeFrameState state = NativeFrameState::Portable;
};

// The application's handle; releasing the last one stops and joins the worker.
class NativeFrameWorker {
 public:
  explicit NativeFrameWorker(std::shared_ptr<NativeFrameShared> shared) : shared(std::move(shared)) {}
  ~NativeFrameWorker();
  NativeFrameWorker(const NativeFrameWorker&) = delete;
  NativeFrameWorker& operator=(const NativeFrameWorker&) = delete;

  const std::shared_ptr<NativeFrameShared> shared;
  std::thread thread;  // not joinable when it could not be started
};

std::shared_ptr<NativeFrameWorker> start_native_frame_worker(
    std::uint64_t owner, std::shared_ptr<native_pane::NativeTerminalSurface> surface,
    std::function<void()> redraw, std::function<void()> on_stop);

NativeFrameState submit_native_frame(NativeFrameWorker& worker, NativeFrameJob job);
void withdraw_native_frame(NativeFrameWorker& worker);
// Withdraws, and has the portable renderer report its next frame of this pane.
void request_native_fallback(NativeFrameWorker& worker);
NativeFrameState native_frame_status(NativeFrameWorker& worker);
// For a refresh that leaves the pane's frame to the worker, which shows the pane (`owner`'s),
// follows its output and was asked to hide nothing: a render that reads the pane's screen and
// view as they are after this call goes at once, as a fresh submission's would. It presents
// nothing when the picture shown is still the pane's, which the calling thread finds itself while
// nobody renders: the worker is then not woken.
bool render_native_frame_now(NativeFrameWorker& worker, std::uint64_t owner);

enum class HideBarrier : std::uint8_t { TimedOut = 0, HandedOver = 1, Stopped = 3 };
HideBarrier wait_native_hide_barrier(NativeFrameWorker& worker, std::chrono::nanoseconds timeout);

void stop_native_frame_worker(NativeFrameShared& shared);

// The terminal's frame listener: asks for a re-render after output, which output after a quiet
// spell has on the calling thread before it returns, the worker left asleep; a present the surface
// leaves to its own thread is then the worker's to wait for. True while the surface shows the pane
// (the terminal then asks for no redraw of its own).
std::function<bool()> native_frame_listener(const std::shared_ptr<NativeFrameWorker>& worker,
                                            std::uint64_t owner);

// The portable renderer's reports for a pane's frame: kind 1 when the presentation of `serial`
// was acknowledged, any other kind when a frame with that serial was prepared.
void report_portable_frame(std::uint64_t owner, std::uint8_t kind, std::uint64_t serial);
// The portable draw drew the pane while it was handing over under `generation`.
void record_portable_frame_presented(NativeFrameWorker& worker, bool presented, std::uint64_t generation);

}  // namespace velbrin::native_frame
