#include "native_pane/surface_worker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/eventually.h"
#include "testing/fake_surface_device.h"
#include "testing/thread_times.h"

namespace velbrin::native_pane {
namespace {

using std::chrono::seconds;
constexpr auto kPatience = seconds(20);

using testing_support::DeviceLog;
using FakeDevice = testing_support::FakeSurfaceDevice;

struct Rig {
  std::shared_ptr<DeviceLog> log = std::make_shared<DeviceLog>();
  std::shared_ptr<NativeTerminalSurface> surface;

  explicit Rig(EnvValue failpoint = std::nullopt, SurfaceContent content = SurfaceContent::Terminal) {
    auto made = create_native_terminal_surface(std::make_unique<FakeDevice>(log), content, failpoint);
    EXPECT_TRUE(made) << (made ? "" : made.error());
    if (made) surface = *made;
  }
  // Submits a frame and waits for the worker's answer.
  PresentWaitResult show(const SurfaceClaim& claim, SurfacePlacement placement, bool blink = false) {
    const auto ticket = submit_native_surface_frame(
        claim, placement, std::make_shared<gpu::TerminalPrimitive>(), {0, 0, 0, 1}, blink);
    if (!ticket) return PresentWaitResult::WorkerExited;
    return wait_native_surface_present(claim, *ticket, kPatience);
  }
  // Shows a first frame, then lets the device draw on any thread, its logs emptied.
  PresentWaitResult show_drawing_anywhere(const SurfaceClaim& claim, SurfacePlacement placement) {
    const PresentWaitResult shown = show(claim, placement);
    log->draws_on_any_thread = true;
    log->take();
    log->take_draws_here();
    return shown;
  }
  // Asks the worker for a repair that the device holds until the test lets it go.
  void ask_held_repair() {
    {
      std::lock_guard lock(log->mutex);
      log->hold_repairs = true;
    }
    ask_native_surface_repair(*surface->signal);
  }
  // Hands a frame over the way a pane's frame worker does, drawn on this thread where it may be.
  std::optional<FrameTicket> present_here(const SurfaceClaim& claim, SurfacePlacement placement) {
    return present_native_surface_frame(claim, placement, std::make_shared<gpu::TerminalPrimitive>(),
                                        {0, 0, 0, 1});
  }
};

TEST(NativeSurfaceWorkerTest, FirstFrameResizesMovesDrawsPresentsAndShows) {
  Rig rig;
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200}), PresentWaitResult::Presented);
  EXPECT_EQ(rig.log->take(),
            (std::vector<std::string>{"init", "unmap", "commit", "wait", "resize 300x200", "move 10,20",
                                      "draw 1 300x200", "present", "map", "commit", "wait"}));
  // Same place: the present alone updates the screen, nothing is committed again.
  ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200}), PresentWaitResult::Presented);
  EXPECT_EQ(rig.log->take(), (std::vector<std::string>{"draw 2 300x200", "present"}));
  // Same size elsewhere: hidden, moved and shown again without a resize.
  ASSERT_EQ(rig.show(*claim, {40, 20, 300, 200}), PresentWaitResult::Presented);
  EXPECT_EQ(rig.log->take(),
            (std::vector<std::string>{"unmap", "commit", "wait", "move 40,20", "draw 3 300x200", "present",
                                      "map", "commit", "wait"}));
  EXPECT_EQ(native_surface_status(*rig.surface).kind, SurfaceStatus::Kind::Running);
}

TEST(NativeSurfaceWorkerTest, OnlyABlinkWhereTheLastFrameShowsAsksTheWindowNoSize) {
  struct Case {
    const char* name;
    SurfacePlacement placement;
    bool blink;
    int size_reads;
    PresentWaitResult result = PresentWaitResult::Presented;
  };
  const Case cases[] = {
      {"blink in place", {10, 20, 300, 200}, true, 0},
      {"frame in place", {10, 20, 300, 200}, false, 1},
      {"blink moved", {40, 20, 300, 200}, true, 1},
      {"blink resized", {10, 20, 200, 200}, true, 1},
      {"blink in place, the window grew", {10, 20, 300, 200, 900, 700}, true, 0},
      // The layout shrank the window past the pane before laying it out again: nothing is shown.
      {"blink in place, the window cut the pane",
       {10, 20, 300, 200, 200, 150},
       true,
       1,
       PresentWaitResult::Superseded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    const auto claim = claim_native_surface_frame(rig.surface, 7);
    ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200}), PresentWaitResult::Presented);
    rig.log->size_reads = 0;
    rig.log->take();
    ASSERT_EQ(rig.show(*claim, c.placement, c.blink), c.result);
    EXPECT_EQ(rig.log->size_reads.load(), c.size_reads);
    EXPECT_EQ(rig.log->size_asks.load(), 0) << "the size the window told of holds the pane";
    const std::vector<std::string> calls = rig.log->take();
    if (c.result != PresentWaitResult::Presented) {
      for (const std::string& call : calls) EXPECT_NE(call.rfind("draw", 0), 0u) << call;
      continue;
    }
    // In place the present alone shows it; elsewhere the window is shown again.
    const bool in_place = c.placement.x == 10 && c.placement.width == 300;
    EXPECT_EQ(calls.back(), in_place ? "present" : "wait");
  }
}

// The window's size is what its events told of last; only a pane reaching past it asks the server,
// whose answer may hold a resize the events have not told of yet.
TEST(NativeSurfaceWorkerTest, OnlyAPaneReachingPastTheSizeLastToldAsksTheWindow) {
  struct Case {
    const char* name;
    ClientSize server, told;  // told 0x0: the events told of the server's size
    PresentWaitResult result;
    int size_asks;
  };
  const Case cases[] = {
      {"within the size told", {800, 600}, {0, 0}, PresentWaitResult::Presented, 0},
      {"the window grew, not told yet", {800, 600}, {200, 100}, PresentWaitResult::Presented, 1},
      {"past the window's own size", {200, 100}, {0, 0}, PresentWaitResult::Superseded, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.log->client_width = c.server.width;
    rig.log->client_height = c.server.height;
    rig.log->told_width = c.told.width;
    rig.log->told_height = c.told.height;
    const auto claim = claim_native_surface_frame(rig.surface, 7);
    EXPECT_EQ(rig.show(*claim, {10, 20, 300, 200}), c.result);
    EXPECT_EQ(rig.log->size_asks.load(), c.size_asks);
  }
}

// The window shrank and its events have not told of it yet: the size the layout gave the window
// with the pane bounds the surface at once, without asking the server.
TEST(NativeSurfaceWorkerTest, AShrinkNotToldYetBoundsTheSurfaceByTheLayoutsWindowSize) {
  // A terminal frame reaching past the window's new edge is not shown at all.
  {
    Rig rig;
    const auto claim = claim_native_surface_frame(rig.surface, 7);
    ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200, 800, 600}), PresentWaitResult::Presented);
    rig.log->client_width = 200;
    rig.log->client_height = 150;
    rig.log->told_width = 800;
    rig.log->told_height = 600;
    rig.log->take();
    EXPECT_EQ(rig.show(*claim, {10, 20, 300, 200, 200, 150}), PresentWaitResult::Superseded);
    for (const std::string& call : rig.log->take()) EXPECT_NE(call.rfind("draw", 0), 0u) << call;
    EXPECT_EQ(rig.log->size_asks.load(), 0);
    // Laid out again for the smaller window, the pane shows at once.
    EXPECT_EQ(rig.show(*claim, {10, 20, 180, 120, 200, 150}), PresentWaitResult::Presented);
    EXPECT_EQ(rig.log->size_asks.load(), 0);
  }
  // The probe's fill takes the part of its place within the window's new size.
  {
    Rig rig(std::nullopt, SurfaceContent::Diagnostic);
    rig.log->told_width = 800;
    rig.log->told_height = 600;
    rig.log->client_width = 100;
    rig.log->client_height = 80;
    const auto claim = claim_native_surface_frame(rig.surface, 7);
    place_native_surface(*claim, {5, 5, 300, 200, 100, 80});
    EXPECT_EQ(wait_native_surface_visible(*rig.surface, kPatience), VisibleWaitResult::Visible);
    const std::vector<std::string> calls = rig.log->take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "resize 95x75"), 1);
    EXPECT_EQ(rig.log->size_asks.load(), 0);
  }
}

// A window resize lays the pane out again: only a pane the resize moved is moved and shown again.
TEST(NativeSurfaceWorkerTest, AWindowResizeCommitsOnlyWhereThePaneMoved) {
  Rig rig;
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200, 800, 600}), PresentWaitResult::Presented);
  rig.log->take();
  // The window grew around a pane that kept its place: the present alone shows the frame.
  ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200, 900, 700}), PresentWaitResult::Presented);
  EXPECT_EQ(rig.log->take(), (std::vector<std::string>{"draw 2 300x200", "present"}));
  // The window shrank and moved the pane: it is hidden, moved and shown again.
  ASSERT_EQ(rig.show(*claim, {5, 20, 300, 200, 700, 500}), PresentWaitResult::Presented);
  EXPECT_EQ(rig.log->take(),
            (std::vector<std::string>{"unmap", "commit", "wait", "move 5,20", "draw 3 300x200", "present",
                                      "map", "commit", "wait"}));
}

// How often the surface's worker was put on a processor so far.
long long worker_runs() {
  long long runs = 0;
  for (const auto& [thread, activity] : testing_support::thread_activities(::getpid()))
    if (activity.name.starts_with("velbrin-native-")) runs += activity.runs;
  return runs;
}

// The surface's worker sleeps: only what wakes it can set it going.
bool worker_asleep() {
  return testing_support::eventually(
      [] { return testing_support::runnable_threads(::getpid(), "velbrin-native-") == 0; }, kPatience);
}

// The server lost some of what the shown window showed: the worker sends it again, with no pass
// of its own, and the next frame is drawn as ever. A hidden window has nothing to send again.
TEST(NativeSurfaceWorkerTest, ARepairSendsTheShownWindowAgainWithoutAPass) {
  Rig rig;
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200}), PresentWaitResult::Presented);
  rig.log->take();
  ASSERT_TRUE(worker_asleep());
  ask_native_surface_repair(*rig.surface->signal);
  EXPECT_TRUE(testing_support::eventually([&] { return rig.log->has("repair"); }, kPatience));
  ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200}), PresentWaitResult::Presented);
  EXPECT_EQ(rig.log->take(), (std::vector<std::string>{"repair", "draw 2 300x200", "present"}));

  const ReleaseTicket released = release_native_surface_frame(*rig.surface);
  ASSERT_EQ(wait_native_surface_frame(*rig.surface, released, kPatience), HideWaitResult::Hidden);
  ask_native_surface_repair(*rig.surface->signal);
  // The worker takes the ask before or with the pass of the frame shown next.
  const auto again = claim_native_surface_frame(rig.surface, 7);
  ASSERT_TRUE(again);
  ASSERT_EQ(rig.show(*again, {10, 20, 300, 200}), PresentWaitResult::Presented);
  for (const std::string& call : rig.log->take()) EXPECT_NE(call, "repair");
}

// Over the last frame at its place and size, where the device lets it, the owner's thread draws
// and presents the frame itself and the worker sleeps on; anything else is the worker's, and so is
// a frame that turns out to need the worker's own thread.
TEST(NativeSurfaceWorkerTest, AFrameOverTheLastAtItsPlaceIsDrawnOnTheOwnersThreadWhereTheDeviceLetsIt) {
  struct Case {
    const char* name;
    SurfacePlacement placement;
    bool blink;
    bool any_thread;
    bool needs_the_workers_thread;
    std::vector<bool> drawn_here;  // each draw of the frame: on the owner's thread
  };
  const SurfacePlacement last{10, 20, 300, 200};
  const Case cases[] = {
      {"in place", last, false, true, false, {true}},
      {"a blink in place", last, true, true, false, {true}},
      {"the window grew around the pane", {10, 20, 300, 200, 900, 700}, false, true, false, {true}},
      {"moved", {40, 20, 300, 200}, false, true, false, {false}},
      {"resized", {10, 20, 200, 200}, false, true, false, {false}},
      {"a device that draws on its own thread", last, false, false, false, {false}},
      {"a frame that needs the worker's thread", last, false, true, true, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    const auto claim = claim_native_surface_frame(rig.surface, 7);
    ASSERT_EQ(rig.show(*claim, last), PresentWaitResult::Presented);
    rig.log->draws_on_any_thread = c.any_thread;
    rig.log->needs_the_workers_thread = c.needs_the_workers_thread;
    rig.log->take_draws_here();
    ASSERT_TRUE(worker_asleep());
    const long long runs_before = worker_runs();
    const auto ticket = present_native_surface_frame(
        *claim, c.placement, std::make_shared<gpu::TerminalPrimitive>(), {0, 0, 0, 1}, c.blink);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(wait_native_surface_present(*claim, *ticket, kPatience), PresentWaitResult::Presented);
    EXPECT_EQ(rig.log->take_draws_here(), c.drawn_here);
    if (c.drawn_here == std::vector<bool>{true}) {
      EXPECT_EQ(worker_runs(), runs_before) << "the worker woke";
    }
  }
}

// A repair runs under the passes' lock, so a frame handed over meanwhile is the worker's, drawn
// after the repair and never beside it on the owner's thread.
TEST(NativeSurfaceWorkerTest, AFrameHandedOverDuringARepairIsTheWorkersAfterIt) {
  Rig rig;
  const SurfacePlacement last{10, 20, 300, 200};
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show_drawing_anywhere(*claim, last), PresentWaitResult::Presented);
  rig.ask_held_repair();
  const bool repairing = testing_support::eventually([&] { return rig.log->has("repair"); }, kPatience);
  const auto ticket = rig.present_here(*claim, last);
  rig.log->let_repairs_go();
  ASSERT_TRUE(repairing);
  ASSERT_TRUE(ticket);
  EXPECT_EQ(wait_native_surface_present(*claim, *ticket, kPatience), PresentWaitResult::Presented);
  EXPECT_EQ(rig.log->take(), (std::vector<std::string>{"repair", "draw 2 300x200", "present"}));
  EXPECT_EQ(rig.log->take_draws_here(), std::vector<bool>{false});
}

// A repair asked and not yet taken keeps an owner's thread from the pending frame: the worker
// repairs first, then draws it.
TEST(NativeSurfaceWorkerTest, ARepairAskedBeforeAFrameLeavesTheFrameToTheWorker) {
  Rig rig;
  const SurfacePlacement last{10, 20, 300, 200};
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show_drawing_anywhere(*claim, last), PresentWaitResult::Presented);
  SurfacePasses& passes = *rig.surface->passes;
  std::optional<FrameTicket> ticket;
  {
    // The worker waits for the lock: the pass is this thread's to take or leave.
    std::lock_guard lock(passes.mutex);
    ask_native_surface_repair(*rig.surface->signal);
    ticket =
        submit_native_surface_frame(*claim, last, std::make_shared<gpu::TerminalPrimitive>(), {0, 0, 0, 1});
    ASSERT_TRUE(ticket);
    ASSERT_TRUE(passes.pass_here);
    EXPECT_FALSE(passes.pass_here());
  }
  EXPECT_EQ(wait_native_surface_present(*claim, *ticket, kPatience), PresentWaitResult::Presented);
  EXPECT_EQ(rig.log->take(), (std::vector<std::string>{"repair", "draw 2 300x200", "present"}));
  EXPECT_EQ(rig.log->take_draws_here(), std::vector<bool>{false});
}

// A frame the owner's thread draws fails as the worker's would: the surface ends with the failure.
TEST(NativeSurfaceWorkerTest, AFailureOnTheOwnersThreadEndsTheSurface) {
  Rig rig;
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200}), PresentWaitResult::Presented);
  rig.log->draws_on_any_thread = true;
  rig.log->presents_left = 0;
  const auto ticket = rig.present_here(*claim, {10, 20, 300, 200});
  ASSERT_TRUE(ticket);
  EXPECT_EQ(wait_native_surface_present(*claim, *ticket, kPatience), PresentWaitResult::WorkerExited);
  join_native_surface_worker(*rig.surface);
  const SurfaceStatus status = native_surface_status(*rig.surface);
  EXPECT_EQ(status.kind, SurfaceStatus::Kind::Failed);
  EXPECT_NE(status.text.find("the GL device was lost"), std::string::npos) << status.text;
  EXPECT_EQ(rig.log->take().back(), "release");
}

// A one-shot failure met on the owner's thread must end the surface; the worker's
// own pass of the same frame would succeed.
TEST(NativeSurfaceWorkerTest,
     AOneShotFailureOnTheOwnersThreadEndsTheSurfaceThoughTheWorkersRetryWouldSucceed) {
  Rig rig(std::string("present:2"));
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show(*claim, {10, 20, 300, 200}), PresentWaitResult::Presented);
  rig.log->draws_on_any_thread = true;
  const auto ticket = rig.present_here(*claim, {10, 20, 300, 200});
  ASSERT_TRUE(ticket);
  EXPECT_EQ(wait_native_surface_present(*claim, *ticket, kPatience), PresentWaitResult::WorkerExited);
  join_native_surface_worker(*rig.surface);
  EXPECT_EQ(native_surface_status(*rig.surface).kind, SurfaceStatus::Kind::Failed);
}

// A pass that throws on a pane's thread ends the surface as a failure there does: the throw stays
// with the surface, whose worker tears the device down.
TEST(NativeSurfaceWorkerTest, APassThatThrowsOnAPanesThreadEndsTheSurfaceCleanly) {
  Rig rig;
  const SurfacePlacement last{10, 20, 300, 200};
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show_drawing_anywhere(*claim, last), PresentWaitResult::Presented);
  ASSERT_TRUE(worker_asleep());
  rig.log->draws_throw_off_the_worker = true;
  std::optional<FrameTicket> ticket;
  EXPECT_NO_THROW(ticket = rig.present_here(*claim, last));
  ASSERT_TRUE(ticket);
  EXPECT_EQ(rig.log->take_draws_here(), std::vector<bool>{true}) << "the pane's thread took the pass";
  EXPECT_EQ(wait_native_surface_present(*claim, *ticket, kPatience), PresentWaitResult::WorkerExited);
  EXPECT_EQ(join_native_surface_worker(*rig.surface), std::nullopt) << "the teardown went through";
  const SurfaceStatus status = native_surface_status(*rig.surface);
  EXPECT_EQ(status.kind, SurfaceStatus::Kind::Failed);
  EXPECT_NE(status.text.find("a frame's pass failed on a pane's thread"), std::string::npos) << status.text;
  EXPECT_EQ(rig.log->take().back(), "release");
}

// The worker's own pass failed: a pane's thread that was waiting for the passes' lock meanwhile
// finds no pass to run on the failed device.
TEST(NativeSurfaceWorkerTest, AfterTheWorkersPassFailsNoPanesThreadRunsAPass) {
  // The worker lets the lock go for a moment only as its run ends: some rounds catch that moment.
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    Rig rig;
    const SurfacePlacement last{10, 20, 300, 200};
    const auto claim = claim_native_surface_frame(rig.surface, 7);
    ASSERT_EQ(rig.show_drawing_anywhere(*claim, last), PresentWaitResult::Presented);
    rig.log->repairs_fail = true;
    rig.ask_held_repair();
    ASSERT_TRUE(testing_support::eventually([&] { return rig.log->has("repair"); }, kPatience));
    // The worker's failing repair holds the passes' lock; a frame waits behind it for a pane's thread.
    ASSERT_TRUE(
        submit_native_surface_frame(*claim, last, std::make_shared<gpu::TerminalPrimitive>(), {0, 0, 0, 1}));
    SurfacePasses& passes = *rig.surface->passes;
    std::atomic<bool> waiting{false};
    // A pane's thread only ever tries the lock; this one tries until it has it, so it is there the
    // moment the worker lets it go.
    std::thread pane([&] {
      waiting = true;
      while (!passes.mutex.try_lock()) {
      }
      if (passes.pass_here) passes.pass_here();
      passes.mutex.unlock();
    });
    while (!waiting) std::this_thread::yield();
    rig.log->let_repairs_go();
    pane.join();
    join_native_surface_worker(*rig.surface);
    EXPECT_TRUE(rig.log->take_draws_here().empty()) << "a pass ran on the failed device";
    EXPECT_EQ(native_surface_status(*rig.surface).kind, SurfaceStatus::Kind::Failed);
  }
}

TEST(NativeSurfaceWorkerTest, ReleaseHidesAndIsAcknowledged) {
  Rig rig;
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show(*claim, {0, 0, 100, 100}), PresentWaitResult::Presented);
  rig.log->take();
  const ReleaseTicket ticket = release_native_surface_frame(*rig.surface);
  EXPECT_EQ(wait_native_surface_frame(*rig.surface, ticket, kPatience), HideWaitResult::Hidden);
  EXPECT_EQ(rig.log->take(), (std::vector<std::string>{"unmap", "commit", "wait"}));
}

TEST(NativeSurfaceWorkerTest, APaneReachingOutsideTheWindowWaitsUntilItFits) {
  Rig rig;
  rig.log->client_width = 200;
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  EXPECT_EQ(rig.show(*claim, {100, 0, 150, 100}), PresentWaitResult::Superseded);
  for (const std::string& call : rig.log->take()) EXPECT_NE(call.rfind("draw", 0), 0u) << call;
  // The window grew: the same rectangle again is shown.
  rig.log->client_width = 400;
  EXPECT_EQ(rig.show(*claim, {100, 0, 150, 100}), PresentWaitResult::Presented);
}

TEST(NativeSurfaceWorkerTest, DiagnosticContentFillsOnceAndShowsAtItsPlacement) {
  Rig rig(std::nullopt, SurfaceContent::Diagnostic);
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  place_native_surface(*claim, {5, 5, 50, 40});
  EXPECT_EQ(wait_native_surface_visible(*rig.surface, kPatience), VisibleWaitResult::Visible);
  EXPECT_EQ(rig.log->take(),
            (std::vector<std::string>{"init", "unmap", "commit", "wait", "resize 50x40", "move 5,5", "fill",
                                      "present", "map", "commit", "wait"}));
}

// A failure injected through the switch ends the surface as a real one would.
TEST(NativeSurfaceWorkerTest, EveryFailpointEndsTheSurface) {
  struct Case {
    std::string setting;
    std::string status_start;
    std::vector<std::string> not_called;  // the guarded call the failure stands for
  };
  const std::vector<Case> cases{
      {"init", "native terminal surface initialization failed: ", {"init"}},
      {"resize-buffers", "native terminal surface worker run failed: ", {"resize 300x200"}},
      {"present", "native terminal surface worker run failed: ", {"present"}},
      {"device-lost", "native terminal surface worker run failed: the GL device was lost", {"present"}},
      {"commit", "native terminal surface worker run failed: ", {"resize 300x200"}},
      {"wait", "native terminal surface worker run failed: ", {"resize 300x200"}},
  };
  for (const Case& c : cases) {
    Rig rig(c.setting);
    const auto claim = claim_native_surface_frame(rig.surface, 7);
    if (claim) {
      EXPECT_EQ(rig.show(*claim, {0, 0, 300, 200}), PresentWaitResult::WorkerExited) << c.setting;
    }
    join_native_surface_worker(*rig.surface);
    const SurfaceStatus status = native_surface_status(*rig.surface);
    EXPECT_EQ(status.kind, SurfaceStatus::Kind::Failed) << c.setting;
    EXPECT_EQ(status.text.rfind(c.status_start, 0), 0u) << c.setting << ": " << status.text;
    const std::vector<std::string> calls = rig.log->take();
    for (const std::string& call : c.not_called)
      EXPECT_EQ(std::count(calls.begin(), calls.end(), call), 0) << c.setting << " " << call;
    EXPECT_EQ(calls.back(), "release") << c.setting;
  }
}

TEST(NativeSurfaceWorkerTest, CountedFailpointsFireOnTheNthCallOnly) {
  {
    // The third commit is the hide before a move; the teardown's commit still runs.
    Rig rig(std::string("commit:3"));
    const auto claim = claim_native_surface_frame(rig.surface, 7);
    ASSERT_EQ(rig.show(*claim, {0, 0, 300, 200}), PresentWaitResult::Presented);
    EXPECT_EQ(rig.show(*claim, {50, 0, 300, 200}), PresentWaitResult::WorkerExited);
    EXPECT_EQ(join_native_surface_worker(*rig.surface), std::nullopt);
    const std::vector<std::string> calls = rig.log->take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "commit"), 3);
  }
  {
    // The second present fails as a lost device; the first frame was shown.
    Rig rig(std::string("device-lost:2"));
    const auto claim = claim_native_surface_frame(rig.surface, 7);
    ASSERT_EQ(rig.show(*claim, {0, 0, 300, 200}), PresentWaitResult::Presented);
    EXPECT_EQ(rig.show(*claim, {0, 0, 300, 200}), PresentWaitResult::WorkerExited);
    join_native_surface_worker(*rig.surface);
    const std::vector<std::string> calls = rig.log->take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "present"), 1);
    EXPECT_NE(native_surface_status(*rig.surface).text.find("lost"), std::string::npos);
  }
}

TEST(NativeSurfaceWorkerTest, InitialisationFailureRefusesClaimsAndJoinsCleanly) {
  Rig rig(std::string("init"));
  ASSERT_EQ(wait_native_surface_visible(*rig.surface, kPatience), VisibleWaitResult::WorkerExited);
  EXPECT_FALSE(claim_native_surface_frame(rig.surface, 7));
  EXPECT_EQ(join_native_surface_worker(*rig.surface), std::nullopt);
  EXPECT_EQ(join_native_surface_worker(*rig.surface), std::nullopt);
}

TEST(NativeSurfaceWorkerTest, InvalidSettingsCreateNoSurface) {
  for (const std::string setting : {"init:0", "init:10001", "init:x", "bogus", "resize-buffers:"}) {
    auto log = std::make_shared<DeviceLog>();
    const auto made =
        create_native_terminal_surface(std::make_unique<FakeDevice>(log), SurfaceContent::Terminal, setting);
    EXPECT_FALSE(made) << setting;
    EXPECT_TRUE(log->take().empty()) << setting;
  }
}

TEST(NativeSurfaceWorkerTest, AJoinEndsTheWorkerCleanly) {
  Rig rig;
  const auto claim = claim_native_surface_frame(rig.surface, 7);
  ASSERT_EQ(rig.show(*claim, {0, 0, 300, 200}), PresentWaitResult::Presented);
  rig.log->take();
  EXPECT_EQ(join_native_surface_worker(*rig.surface), std::nullopt);
  EXPECT_EQ(native_surface_status(*rig.surface).kind, SurfaceStatus::Kind::Stopped);
  EXPECT_EQ(rig.log->take(), (std::vector<std::string>{"unmap", "commit", "wait", "release"}));
}

}  // namespace
}  // namespace velbrin::native_pane
