#pragma once

// A pane surface's side of its window's native frame worker: offers each new picture of the pane
// to the worker, with how to build the next one after new output (the pane's terminal tells the
// worker of that output while the pane is offered), tells the pane whether the native surface
// shows it (the portable draw is then skipped), gives the surface up when the pane stops being the
// one it shows, and reports the portable draws the worker waits for before it hides its own
// picture.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "element/geometry.h"

#include "app_qt/pane_frame.h"
#include "native_frame/frame_worker.h"

namespace velbrin::app_qt {

// What of `pane` the native surface may cover when `above` is drawn over it: strips along its
// edges (a focus border) are cut off; anything else over the pane leaves nothing.
std::optional<element::Rect> native_area(const element::Rect& pane, std::span<const element::Rect> above);

// What the native frame worker's builds of a pane keep between them. They run on the worker's
// thread, on the pane's reader or parser, or on the window's thread, one at a time: each holds the
// worker's `rendering`.
struct WorkerBuilds {
  PaneFrameMemory memory;
  std::shared_ptr<const gpu::TerminalPrimitive> last;
  std::optional<PaneFrameInputs> last_inputs;              // what `last` was built from
  std::optional<pane_state::ScrollbarMetrics> scroll_bar;  // the history and place last told of
};

class PaneNativeFrame {
 public:
  PaneNativeFrame() = default;
  ~PaneNativeFrame() { leave(); }
  PaneNativeFrame(const PaneNativeFrame&) = delete;
  PaneNativeFrame& operator=(const PaneNativeFrame&) = delete;

  // True when the native surface shows `frame` of the pane. A pane that is no longer the one the
  // worker is to show (another pane has the focus, something is drawn over it) asks for the
  // hand-over to the portable draw instead, and so does a pane that claims the surface while it
  // still shows another. Nothing is submitted while the worker is falling back, so that the
  // hand-over it waits for is not cancelled. `blink`: the frame differs from the one offered
  // before by the cursor's blink alone. `inputs`: what `frame` was built from.
  bool offer(const PaneFrameSource& source, const gpu::TerminalPrimitive& frame,
             const native_frame::NativeFramePlacement& placement, bool blink = false,
             std::optional<PaneFrameInputs> inputs = std::nullopt);
  // True while the native surface shows the pane at `placement`, follows its output, and would
  // draw a frame built from `now` as the last frame offered but for the screen and view, which its
  // worker reads itself: a refresh then has nothing to build or offer, and the worker renders the
  // pane as it then is at once, as it would a frame offered.
  bool follows(const PaneFrameSource& source, const PaneFrameInputs& now,
               const native_frame::NativeFramePlacement& placement);
  // The pane has nothing to offer (its session is gone): the portable draw takes it back.
  void withdraw() { give_up(); }
  // The pane is hidden or gone: no portable draw will follow, so the surface lets go at once.
  void leave();
  // Nobody sees the pane's window: the worker is no longer told of its output, and the surface
  // keeps its last picture until the pane is offered again.
  void pause() { stop_listening(); }
  // The pane was last offered to a worker, whose surface may show it.
  bool engaged() const { return !worker_.expired(); }
  // A portable draw must reach the screen before the surface lets go of the pane.
  bool awaits_portable_frame() const { return awaiting_; }
  // The portable renderer prepared a picture of the pane, and later presented it.
  void portable_prepared();
  void portable_presented();

 private:
  void give_up();
  // Has the pane's terminal tell the worker of new output.
  void listen(const PaneFrameSource& source, const std::shared_ptr<native_frame::NativeFrameWorker>& worker);
  void stop_listening();
  std::uint64_t next_serial();

  std::weak_ptr<native_frame::NativeFrameWorker> worker_;  // the worker last offered to
  std::uint64_t owner_ = 0;  // the key the reports go to; none until the pane first submits
  std::uint64_t pane_ = 0;
  std::shared_ptr<const gpu::TerminalPrimitive> picture_;  // the last picture submitted
  std::optional<PaneFrameInputs> picture_inputs_;          // what it was built from
  native_frame::NativeFramePlacement placement_;           // where it was offered
  std::weak_ptr<vt::LockedScreen> offered_screen_;         // and of what
  std::weak_ptr<pane_state::PaneViewState> offered_view_;
  std::uint64_t serial_ = 0;
  bool awaiting_ = false;
  // A portable picture was prepared since the hand-over was asked for: only its presentation
  // ends the wait.
  bool prepared_for_hand_over_ = false;
  std::weak_ptr<session::FrameListenerSlot> listened_;  // the terminal told of `listener_`
  std::shared_ptr<const session::FrameListener> listener_;
  std::shared_ptr<WorkerBuilds> worker_builds_ = std::make_shared<WorkerBuilds>();  // one worker's alone
};

}  // namespace velbrin::app_qt
