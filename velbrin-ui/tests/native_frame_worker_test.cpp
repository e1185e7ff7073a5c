#include "native_frame/frame_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "native_pane/surface_worker.h"
#include "testing/eventually.h"
#include "testing/fake_surface_device.h"

namespace velbrin::native_frame {
namespace {

using std::chrono::seconds;
using testing_support::eventually;

constexpr std::uint64_t kOwner = 41;

// A pane's worker on a surface whose window is a fake.
struct Pane {
  // The worker goes first: its thread calls back into the counters.
  std::shared_ptr<testing_support::DeviceLog> log = std::make_shared<testing_support::DeviceLog>();
  std::atomic<int> redraws{0};
  std::atomic<int> stops{0};
  std::atomic<int> rebuilds{0};
  std::shared_ptr<const gpu::TerminalPrimitive> picture = std::make_shared<gpu::TerminalPrimitive>();
  std::shared_ptr<native_pane::NativeTerminalSurface> surface;
  std::shared_ptr<NativeFrameWorker> worker;

  Pane() {
    surface = *native_pane::create_native_terminal_surface(
        std::make_unique<testing_support::FakeSurfaceDevice>(log), native_pane::SurfaceContent::Terminal,
        std::nullopt);
    worker = start_native_frame_worker(
        kOwner, surface, [this] { ++redraws; }, [this] { ++stops; });
  }

  NativeFrameJob job(FrameRect rect = {10, 10, 300, 200}) {
    NativeFrameJob job{kOwner, {rect, {0, 0, 800, 600}, 1, {800, 600}}, picture, nullptr};
    job.rebuild = [this] {
      ++rebuilds;
      return std::make_shared<const gpu::TerminalPrimitive>();
    };
    return job;
  }
  // A job whose every rebuild finds the screen unchanged: the same picture each time.
  NativeFrameJob job_rebuilding_to(std::shared_ptr<const gpu::TerminalPrimitive> same) {
    NativeFrameJob job = this->job();
    job.rebuild = [this, same = std::move(same)] {
      ++rebuilds;
      return same;
    };
    return job;
  }
  bool reaches(NativeFrameState state) {
    return eventually([&] { return native_frame_status(*worker) == state; }, seconds(20));
  }
  int draws() {
    const std::vector<std::string> calls = log->take();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [](const std::string& call) { return call.starts_with("draw"); }));
  }
  template <class Read>
  auto locked(Read read) {
    std::lock_guard lock(worker->shared->mutex);
    return read(*worker->shared);
  }
  // How often the worker has been woken.
  std::uint64_t wakes() {
    return locked([](const NativeFrameShared& s) { return s.wake_word; });
  }
  // The worker asleep with nothing owed: no render under way, no present awaited, every render
  // asked for rendered.
  bool settles() {
    return eventually(
        [&] {
          return locked([](const NativeFrameShared& s) {
            return !s.rendering && !s.awaited && s.rendered_sequence == s.frame_sequence;
          });
        },
        seconds(20));
  }
  // Every render asked for has been rendered.
  bool renders_caught_up() {
    return eventually(
        [&] {
          return locked([](const NativeFrameShared& s) { return s.rendered_sequence == s.frame_sequence; });
        },
        seconds(20));
  }
  bool log_has(const std::string& call) {
    std::lock_guard lock(log->mutex);
    return std::find(log->calls.begin(), log->calls.end(), call) != log->calls.end();
  }
};

TEST(NativeFrameWorkerTest, AFrameShownNativelyMakesThePaneExclusiveOnce) {
  Pane pane;
  EXPECT_EQ(submit_native_frame(*pane.worker, pane.job()), NativeFrameState::Warming);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  EXPECT_TRUE(eventually([&] { return pane.redraws > 0; }, seconds(20)));
  EXPECT_EQ(pane.draws(), 1);
  // The same job every frame renders nothing more.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(submit_native_frame(*pane.worker, pane.job()), NativeFrameState::Exclusive);
  EXPECT_EQ(pane.locked([](const NativeFrameShared& s) { return s.submit_count; }), 1u);
  // A new picture is rendered at once.
  pane.picture = std::make_shared<gpu::TerminalPrimitive>();
  submit_native_frame(*pane.worker, pane.job());
  EXPECT_TRUE(eventually(
      [&] { return pane.locked([](const NativeFrameShared& s) { return s.rendered_sequence; }) == 2; },
      seconds(20)));
}

// The window resized around a pane whose own place and size stay: the surface shows it as it was.
TEST(NativeFrameWorkerTest, AWindowResizedAroundAPaneThatStaysGivesTheSurfaceNothing) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  EXPECT_EQ(pane.draws(), 1);
  for (const std::array<std::uint32_t, 2> window : {std::array<std::uint32_t, 2>{1000, 700}, {400, 300}}) {
    NativeFrameJob resized = pane.job();
    resized.placement.surface_size = window;
    EXPECT_EQ(submit_native_frame(*pane.worker, std::move(resized)), NativeFrameState::Exclusive);
  }
  EXPECT_EQ(pane.locked([](const NativeFrameShared& s) { return s.submit_count; }), 1u)
      << "the same picture at the same place went to the worker again";
  // A window that no longer holds the pane is another matter, and so is a pane drawn at another
  // scale or with other bounds. Each is submitted over a pane the surface shows: once the worker
  // has let a pane go, what is submitted waits for the hand-over and is counted only then.
  struct Change {
    const char* name;
    void (*apply)(NativeFramePlacement&);
  };
  const std::vector<Change> changes = {
      {"a window too narrow", [](NativeFramePlacement& p) { p.surface_size[0] = 200; }},
      {"another scale", [](NativeFramePlacement& p) { p.scale = 2; }},
      {"other bounds", [](NativeFramePlacement& p) { p.bounds.width += 10; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Pane shown;
    submit_native_frame(*shown.worker, shown.job());
    ASSERT_TRUE(shown.reaches(NativeFrameState::Exclusive));
    NativeFrameJob changed = shown.job();
    change.apply(changed.placement);
    submit_native_frame(*shown.worker, std::move(changed));
    EXPECT_EQ(shown.locked([](const NativeFrameShared& s) { return s.submit_count; }), 2u);
  }
}

TEST(NativeFrameWorkerTest, TerminalOutputReRendersAFreshFrame) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  // Output may have come since the draw prepared its picture: the surface is given a fresh one.
  EXPECT_EQ(pane.rebuilds.load(), 1);
  EXPECT_EQ(pane.locked([&](const NativeFrameShared& s) { return s.pending->picture; }), pane.picture)
      << "the draw's next submission of its picture is nothing new";
  const std::function<bool()> listener = native_frame_listener(pane.worker, kOwner);
  EXPECT_TRUE(listener());
  EXPECT_TRUE(eventually([&] { return pane.rebuilds.load() == 2; }, seconds(20)));
  // The draw's picture, submitted again after the re-render, is still nothing new.
  EXPECT_EQ(submit_native_frame(*pane.worker, pane.job()), NativeFrameState::Exclusive);
  EXPECT_EQ(pane.locked([](const NativeFrameShared& s) { return s.submit_count; }), 1u);
  // Another pane's output asks for nothing.
  const std::uint64_t sequence = pane.locked([](const NativeFrameShared& s) { return s.frame_sequence; });
  native_frame_listener(pane.worker, kOwner + 1)();
  EXPECT_EQ(pane.locked([](const NativeFrameShared& s) { return s.frame_sequence; }), sequence);
  pane.worker.reset();
  EXPECT_FALSE(listener()) << "a gone worker";
}

TEST(NativeFrameWorkerTest, OnlyABlinksOwnRenderTellsTheSurfaceItIsABlink) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  pane.log->take();
  NativeFrameJob blink = pane.job();
  blink.picture = std::make_shared<const gpu::TerminalPrimitive>();
  blink.blink = true;
  submit_native_frame(*pane.worker, blink);
  const auto drawn = [&](const std::string& call) {
    return eventually([&] { return pane.log_has(call); }, seconds(20));
  };
  EXPECT_TRUE(drawn("draw 2 300x200 blink")) << "the blink's own render";
  // Output after the blink: its re-render shows more than the blink.
  EXPECT_TRUE(native_frame_listener(pane.worker, kOwner)());
  EXPECT_TRUE(drawn("draw 3 300x200")) << "the re-render after output";
}

TEST(NativeFrameWorkerTest, ABlinkOnAnUnchangedScreenIsShownAsPreparedWithNoRebuild) {
  for (const bool unchanged : {true, false}) {
    SCOPED_TRACE(unchanged ? "screen unchanged" : "screen changed since the picture was prepared");
    Pane pane;
    submit_native_frame(*pane.worker, pane.job());
    ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
    const int rebuilds = pane.rebuilds.load();
    NativeFrameJob blink = pane.job();
    blink.picture = std::make_shared<const gpu::TerminalPrimitive>();
    blink.blink = true;
    blink.screen_unchanged = [unchanged] { return unchanged; };
    submit_native_frame(*pane.worker, blink);
    EXPECT_TRUE(eventually([&] { return pane.log_has("draw 2 300x200 blink"); }, seconds(20)));
    EXPECT_EQ(pane.rebuilds.load() - rebuilds, unchanged ? 0 : 1);
  }
}

TEST(NativeFrameWorkerTest, ABlinkOnAnUnchangedScreenGoesToTheSurfaceWithoutWakingTheWorker) {
  Pane pane;
  const NativeFrameJob job = pane.job_rebuilding_to(std::make_shared<const gpu::TerminalPrimitive>());
  submit_native_frame(*pane.worker, job);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  EXPECT_EQ(pane.draws(), 1);
  const std::uint64_t before = pane.wakes();
  const int rebuilds = pane.rebuilds.load();
  // Dark, then lit again: each blink reaches the surface, and the worker is woken for neither.
  for (int blink = 0; blink < 2; ++blink) {
    NativeFrameJob next = job;
    next.picture = std::make_shared<const gpu::TerminalPrimitive>();
    next.blink = true;
    next.screen_unchanged = [] { return true; };
    EXPECT_EQ(submit_native_frame(*pane.worker, next), NativeFrameState::Exclusive);
    EXPECT_TRUE(eventually([&] { return pane.draws() == 1; }, seconds(20))) << "blink " << blink;
  }
  EXPECT_EQ(pane.wakes(), before);
  EXPECT_EQ(pane.rebuilds.load(), rebuilds);
  // Output after the blinks: the rebuild finds the lit picture the worker showed before the blinks,
  // which the surface no longer shows, so it is drawn again.
  EXPECT_TRUE(native_frame_listener(pane.worker, kOwner)());
  EXPECT_TRUE(eventually([&] { return pane.draws() == 1; }, seconds(20)))
      << "the surface kept a blink's picture after output";
}

// Where the surface lets an owner's thread draw, output over the pane it shows after a quiet spell
// is drawn on the thread that told of it, and a render the worker is asked for on the worker's own
// thread: no hand-over to the surface's thread and back.
TEST(NativeFrameWorkerTest, OutputOverTheShownPaneIsDrawnOnAnOwnersThreadWhereTheSurfaceLetsIt) {
  for (const bool any_thread : {true, false}) {
    SCOPED_TRACE(any_thread ? "the surface lets it" : "the surface draws on its own thread");
    Pane pane;
    submit_native_frame(*pane.worker, pane.job());
    ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
    pane.log->draws_on_any_thread = any_thread;
    {
      std::lock_guard lock(pane.log->mutex);
      pane.log->draw_threads.clear();
    }
    EXPECT_TRUE(native_frame_listener(pane.worker, kOwner)());
    EXPECT_TRUE(render_native_frame_now(*pane.worker, kOwner));
    EXPECT_TRUE(pane.renders_caught_up());
    const std::thread::id surface = pane.surface->worker.get_id();
    const std::vector<std::thread::id> expected =
        any_thread ? std::vector<std::thread::id>{std::this_thread::get_id(), pane.worker->thread.get_id()}
                   : std::vector<std::thread::id>{surface, surface};
    std::lock_guard lock(pane.log->mutex);
    EXPECT_EQ(pane.log->draw_threads, expected);
  }
}

// A key's echo: output after a quiet spell is drawn before the listener returns and wakes nobody.
// Output soon after a render is the worker's, paced among the renders after output.
TEST(NativeFrameWorkerTest, OutputAfterAQuietSpellIsDrawnByTheThreadThatToldOfItWithTheWorkerAsleep) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  const std::function<bool()> listener = native_frame_listener(pane.worker, kOwner);
  // Drawing on the teller's thread is the quick way, not the only one: a surface thread that has
  // not let go of the frame before takes the present, which the worker then awaits. On a loaded
  // machine that can happen to any one spell, so of a few, one must go the quick way.
  bool drawn_here = false;
  std::uint64_t before = 0;
  std::chrono::steady_clock::time_point told;
  for (int spell = 0; spell < 5 && !drawn_here; ++spell) {
    ASSERT_TRUE(pane.settles());
    pane.draws();
    // Longer than the renders' pacing of 33 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    before = pane.wakes();
    told = std::chrono::steady_clock::now();
    EXPECT_TRUE(listener());
    drawn_here = pane.draws() == 1 && pane.wakes() == before && pane.locked([](const NativeFrameShared& s) {
      return s.rendered_sequence == s.frame_sequence;
    });
  }
  ASSERT_TRUE(drawn_here)
      << "no output after a quiet spell was drawn before its listener returned, the worker asleep";
  EXPECT_TRUE(listener());
  // Well within the renders' pacing of 33 ms, the second is left to the worker.
  if (std::chrono::steady_clock::now() - told < std::chrono::milliseconds(20)) {
    EXPECT_EQ(pane.wakes(), before + 1) << "the output right after a render was not the worker's";
  }
  EXPECT_TRUE(pane.renders_caught_up());
  EXPECT_TRUE(eventually([&] { return pane.draws() == 1; }, seconds(20)));
}

// Streaming output whose renders take longer than their pacing: each render ends long after it
// began, and the output told meanwhile is still the worker's to draw, not the parser's.
TEST(NativeFrameWorkerTest, AFloodWhoseRendersAreSlowIsDrawnByTheWorker) {
  Pane pane;
  NativeFrameJob job = pane.job();
  job.rebuild = [&pane] {
    ++pane.rebuilds;
    std::this_thread::sleep_for(std::chrono::milliseconds(45));
    return std::make_shared<const gpu::TerminalPrimitive>();
  };
  submit_native_frame(*pane.worker, job);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  pane.log->draws_on_any_thread = true;
  pane.log->take_draws_here();
  const std::function<bool()> listener = native_frame_listener(pane.worker, kOwner);
  for (int i = 0; i < 500; ++i) {
    EXPECT_TRUE(listener());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(pane.renders_caught_up());
  const std::vector<bool> here = pane.log->take_draws_here();
  EXPECT_GT(here.size(), 2u);
  // The first output came after a quiet spell.
  EXPECT_LE(std::count(here.begin(), here.end(), true), 1) << "streaming output drawn by its parser";
}

// A present the surface leaves to its own thread (here busy repairing the window) is answered on
// the worker: the thread that told of the output returns with the answer still to come, and the
// frame is shown once the surface's thread gets to it.
TEST(NativeFrameWorkerTest, APresentLeftToTheSurfacesThreadIsAwaitedByTheWorkerNotTheTeller) {
  Pane pane;
  std::shared_ptr<const gpu::TerminalPrimitive> built;
  NativeFrameJob job = pane.job();
  job.rebuild = [&] {
    ++pane.rebuilds;
    built = std::make_shared<const gpu::TerminalPrimitive>();
    return built;
  };
  submit_native_frame(*pane.worker, job);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  pane.log->draws_on_any_thread = true;
  pane.log->needs_the_workers_thread = true;
  {
    std::lock_guard lock(pane.log->mutex);
    pane.log->hold_repairs = true;
  }
  native_pane::ask_native_surface_repair(*pane.surface->signal);
  ASSERT_TRUE(eventually([&] { return pane.log_has("repair"); }, seconds(20)));
  pane.log->take();
  EXPECT_TRUE(native_frame_listener(pane.worker, kOwner)());
  EXPECT_EQ(native_frame_status(*pane.worker), NativeFrameState::Exclusive);
  // Back with the surface's thread still held: the render is still open, its present left to the
  // worker (which may already have taken it over from `awaited`).
  EXPECT_TRUE(pane.locked([](const NativeFrameShared& s) { return s.rendering; }))
      << "the render was not left open for the worker: the teller took the surface's answer itself";
  EXPECT_EQ(pane.draws(), 0);
  pane.log->let_repairs_go();
  EXPECT_TRUE(pane.renders_caught_up());
  EXPECT_EQ(native_frame_status(*pane.worker), NativeFrameState::Exclusive);
  EXPECT_TRUE(pane.log_has("draw 2 300x200"));
  EXPECT_TRUE(eventually(
      [&] {
        return pane.locked([&](const NativeFrameShared& s) { return s.shown && s.shown->picture == built; });
      },
      seconds(20)));
}

// A refresh's ask for a render (a key's, ahead of its echo) that finds the picture the surface
// shows ends on the asking thread; a new picture is left to the worker to present.
TEST(NativeFrameWorkerTest, ARefreshsRenderThatFindsTheShownPictureEndsOnTheAskersThreadWithTheWorkerAsleep) {
  Pane pane;
  std::shared_ptr<const gpu::TerminalPrimitive> current = std::make_shared<const gpu::TerminalPrimitive>();
  NativeFrameJob job = pane.job();
  job.rebuild = [&] {
    ++pane.rebuilds;
    return current;
  };
  submit_native_frame(*pane.worker, job);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  EXPECT_EQ(pane.draws(), 1);
  const std::uint64_t before = pane.wakes();
  const int rebuilds = pane.rebuilds.load();
  EXPECT_TRUE(render_native_frame_now(*pane.worker, kOwner));
  EXPECT_EQ(pane.rebuilds.load(), rebuilds + 1);
  EXPECT_EQ(pane.wakes(), before) << "the worker was woken for the picture it shows";
  EXPECT_TRUE(
      pane.locked([](const NativeFrameShared& s) { return s.rendered_sequence == s.frame_sequence; }));
  EXPECT_EQ(pane.draws(), 0);
  current = std::make_shared<const gpu::TerminalPrimitive>();
  EXPECT_TRUE(render_native_frame_now(*pane.worker, kOwner));
  EXPECT_EQ(pane.wakes(), before + 1);
  EXPECT_TRUE(pane.renders_caught_up());
  EXPECT_EQ(pane.draws(), 1) << "the new picture was not presented";
}

TEST(NativeFrameWorkerTest, OutputWhileAReRenderIsOwedWakesNobodyAndTheReRenderShowsIt) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  const std::function<bool()> listener = native_frame_listener(pane.worker, kOwner);
  for (int round = 0; round < 3; ++round) {
    // A burst of output: the first asks for a re-render, the rest come while it is owed (re-renders
    // are paced, so a few at most run meanwhile, each owing the next).
    const std::uint64_t before = pane.wakes();
    constexpr int kBurst = 50;
    for (int i = 0; i < kBurst; ++i) EXPECT_TRUE(listener());
    EXPECT_LT(pane.wakes() - before, static_cast<std::uint64_t>(kBurst) / 2) << "round " << round;
    EXPECT_TRUE(pane.renders_caught_up()) << "round " << round;
  }
}

TEST(NativeFrameWorkerTest, AReRenderThatFindsNothingNewPresentsNothing) {
  Pane pane;
  NativeFrameJob job = pane.job_rebuilding_to(std::make_shared<const gpu::TerminalPrimitive>());
  submit_native_frame(*pane.worker, job);
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  EXPECT_EQ(pane.draws(), 1);
  // Output the draw's own picture already showed: the rebuild gives the same picture back.
  EXPECT_TRUE(native_frame_listener(pane.worker, kOwner)());
  EXPECT_TRUE(pane.renders_caught_up());
  EXPECT_EQ(pane.rebuilds.load(), 2);
  EXPECT_EQ(pane.draws(), 0) << "the surface was given the picture it shows";
  EXPECT_EQ(native_frame_status(*pane.worker), NativeFrameState::Exclusive);
  // Moved, the same picture is drawn at its new place.
  job.placement.visible_rect->x = 20;
  submit_native_frame(*pane.worker, job);
  int drawn = 0;
  EXPECT_TRUE(eventually(
      [&] {
        drawn += pane.draws();
        return drawn == 1;
      },
      seconds(20)));
}

TEST(NativeFrameWorkerTest, APaneBeyondTheSurfaceBeforeAnythingShowedStaysPortable) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job({700, 10, 300, 200}));
  ASSERT_TRUE(pane.reaches(NativeFrameState::Portable));
  EXPECT_EQ(pane.draws(), 0);
}

TEST(NativeFrameWorkerTest, FallingBackWaitsForThePortablePresentBeforeTheSurfaceLetsGo) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  pane.log->take();
  request_native_fallback(*pane.worker);
  EXPECT_EQ(native_frame_status(*pane.worker), NativeFrameState::FallingBack);
  const std::uint64_t generation = pane.locked([](const NativeFrameShared& s) { return s.generation; });
  report_portable_frame(kOwner, 0, 9);  // the portable renderer prepared the pane
  EXPECT_EQ(wait_native_hide_barrier(*pane.worker, seconds(0)), HideBarrier::TimedOut);
  EXPECT_FALSE(pane.log_has("unmap")) << "still covered by the native picture";
  record_portable_frame_presented(*pane.worker, true, generation);
  EXPECT_EQ(pane.locked([](const NativeFrameShared& s) { return s.hand_over.status; }), 1);
  report_portable_frame(kOwner, 1, 9);  // and its presentation was acknowledged
  EXPECT_EQ(wait_native_hide_barrier(*pane.worker, seconds(20)), HideBarrier::HandedOver);
  EXPECT_EQ(native_frame_status(*pane.worker), NativeFrameState::Portable);
  EXPECT_TRUE(pane.log_has("unmap"));
}

TEST(NativeFrameWorkerTest, AnotherPaneWaitsUntilTheFirstIsHidden) {
  Pane pane;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Exclusive));
  NativeFrameJob other = pane.job();
  other.owner = kOwner + 1;
  EXPECT_EQ(submit_native_frame(*pane.worker, other), NativeFrameState::FallingBack);
}

TEST(NativeFrameWorkerTest, AFailedSurfaceStopsTheWorker) {
  Pane pane;
  pane.log->presents_left = 0;
  submit_native_frame(*pane.worker, pane.job());
  ASSERT_TRUE(pane.reaches(NativeFrameState::Stopped));
  EXPECT_TRUE(eventually([&] { return pane.stops.load() == 1; }, seconds(20)));
  EXPECT_EQ(submit_native_frame(*pane.worker, pane.job()), NativeFrameState::Stopped);
  EXPECT_EQ(wait_native_hide_barrier(*pane.worker, seconds(0)), HideBarrier::Stopped);
}

TEST(NativeFrameWorkerTest, ASecondWorkerForTheOwnerKeepsItsEntry) {
  Pane pane;
  const auto second = start_native_frame_worker(kOwner, pane.surface, nullptr, nullptr);
  pane.worker.reset();
  report_portable_frame(kOwner, 0, 77);
  std::lock_guard lock(second->shared->mutex);
  EXPECT_EQ(second->shared->portable_serial, 77u);
}

}  // namespace
}  // namespace velbrin::native_frame
