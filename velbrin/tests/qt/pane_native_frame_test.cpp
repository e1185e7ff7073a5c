// Two panes of one window and its native frame worker on a fake surface: the pane the surface
// shows and a pane that claims it next, as a split that takes the focus does.

#include "app_qt/pane_native_frame.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "fonts/font_settings.h"
#include "native_pane/surface_worker.h"
#include "raster/raster_rebuild.h"
#include "session/redraw_decision.h"
#include "session/terminal.h"
#include "testing/eventually.h"
#include "testing/fake_surface_device.h"
#include "theme/builtin_themes.h"

namespace velbrin::app_qt {
namespace {

using native_frame::NativeFrameState;
using std::chrono::seconds;
using testing_support::eventually;

constexpr std::uint64_t kWindowKey = 77;

std::shared_ptr<raster::FontRaster> terminal_font() {
  const fonts::TerminalFontSettings font = fonts::boot_font_base();
  auto built = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.2f);
  EXPECT_TRUE(built.has_value());
  return built ? raster::share_font_raster(std::move(*built)) : nullptr;
}

class PaneNativeFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = *native_pane::create_native_terminal_surface(
        std::make_unique<testing_support::FakeSurfaceDevice>(log_), native_pane::SurfaceContent::Terminal,
        std::nullopt);
    worker_ = native_frame::start_native_frame_worker(
        kWindowKey, surface_, [] {}, [] {});
  }
  void TearDown() override {
    native_frame::stop_native_frame_worker(*worker_->shared);
    worker_.reset();
  }

  // The worker builds the pane's pictures itself: the source has a screen and a font.
  PaneFrameSource source(std::uint64_t pane) const {
    PaneFrameSource shown{.screen = screen_, .raster = raster_, .widget_id = pane};
    shown.native_frame = worker_;
    shown.native_owner = kWindowKey;
    return shown;
  }
  static native_frame::NativeFramePlacement placement(float x) {
    return {native_frame::FrameRect{x, 40, 300, 200}, {x, 40, 300, 200}, 1, {800, 600}};
  }
  NativeFrameState state() const { return native_frame::native_frame_status(*worker_); }

  std::shared_ptr<testing_support::DeviceLog> log_ = std::make_shared<testing_support::DeviceLog>();
  std::shared_ptr<native_pane::NativeTerminalSurface> surface_;
  std::shared_ptr<native_frame::NativeFrameWorker> worker_;
  std::shared_ptr<vt::LockedScreen> screen_ = vt::make_locked_screen(40, 6);
  std::shared_ptr<raster::FontRaster> raster_ = terminal_font();
  gpu::TerminalPrimitive frame_;
};

TEST_F(PaneNativeFrameTest, APaneClaimingTheSurfaceFromAnotherHandsItOverThroughItsOwnPortableDraw) {
  PaneNativeFrame left;
  PaneNativeFrame right;
  ASSERT_TRUE(eventually([&] { return left.offer(source(1), frame_, placement(0)); }, seconds(20)))
      << "the first pane never showed on the surface";

  // The new pane is drawn by the portable renderer while the surface still shows the other one.
  EXPECT_FALSE(right.offer(source(2), frame_, placement(300)));
  EXPECT_EQ(state(), NativeFrameState::FallingBack);
  right.portable_prepared();
  right.portable_presented();
  // Its one portable draw is enough: the first pane draws nothing more (a split leaves it as it
  // was), and the surface must not go on showing its old picture over both.
  EXPECT_TRUE(eventually([&] { return state() != NativeFrameState::FallingBack; }, seconds(20)))
      << "the surface kept the other pane's picture up";
  // Then the new pane has the surface.
  EXPECT_TRUE(eventually([&] { return right.offer(source(2), frame_, placement(300)); }, seconds(20)));
}

TEST_F(PaneNativeFrameTest, APaneHiddenWhileItHandsTheSurfaceOverLetsItGoAtOnce) {
  PaneNativeFrame pane;
  ASSERT_TRUE(eventually([&] { return pane.offer(source(1), frame_, placement(0)); }, seconds(20)));
  // The pane loses the focus: it asks for the hand-over and owes a portable draw...
  PaneFrameSource unfocused = source(1);
  unfocused.native_frame = nullptr;
  EXPECT_FALSE(pane.offer(unfocused, frame_, placement(0)));
  EXPECT_TRUE(pane.awaits_portable_frame());
  // ...but is hidden before it draws, so none will come.
  pane.leave();
  EXPECT_TRUE(eventually([&] { return state() != NativeFrameState::FallingBack; }, seconds(20)))
      << "the surface waits for a draw a hidden pane never makes";
}

// The pane is handed back to the portable draw twice, as an overlay closed and another opened
// at once do: the window may repaint the picture of the first hand-over before the pane draws
// for the second, and that paint is not the draw the surface waits for.
TEST_F(PaneNativeFrameTest, APaintOfAnOlderPictureDoesNotEndTheHandOver) {
  PaneNativeFrame pane;
  PaneFrameSource unfocused = source(1);
  unfocused.native_frame = nullptr;
  ASSERT_TRUE(eventually([&] { return pane.offer(source(1), frame_, placement(0)); }, seconds(20)));
  EXPECT_FALSE(pane.offer(unfocused, frame_, placement(0)));
  pane.portable_prepared();
  pane.portable_presented();
  ASSERT_TRUE(eventually([&] { return state() == NativeFrameState::Portable; }, seconds(20)));

  ASSERT_TRUE(eventually([&] { return pane.offer(source(1), frame_, placement(0)); }, seconds(20)));
  EXPECT_FALSE(pane.offer(unfocused, frame_, placement(0)));
  pane.portable_presented();
  EXPECT_TRUE(pane.awaits_portable_frame()) << "the repaint was taken for the pane's draw";
  EXPECT_EQ(state(), NativeFrameState::FallingBack);

  // The pane's own draw then hands the surface over.
  pane.portable_prepared();
  pane.portable_presented();
  EXPECT_FALSE(pane.awaits_portable_frame());
  EXPECT_TRUE(eventually([&] { return state() == NativeFrameState::Portable; }, seconds(20)))
      << "the surface waits for a draw the pane no longer reports";
}

using Picture = std::shared_ptr<const gpu::TerminalPrimitive>;

// The pictures a surface was given to draw, in order; while held, a draw waits.
struct Drawn {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Picture> pictures;
  bool held = false;
  int waiting = 0;
};

// The fake device, keeping every picture it was given to draw.
class PictureDevice final : public native_pane::NativeSurfaceDevice {
 public:
  using Status = native_pane::DeviceStatus;
  PictureDevice(std::shared_ptr<testing_support::DeviceLog> log, std::shared_ptr<Drawn> drawn)
      : fake_(std::move(log)), drawn_(std::move(drawn)) {}
  Status init(native_pane::SurfaceContent content) override { return fake_.init(content); }
  expected<native_pane::ClientSize, std::string> client_size() override { return fake_.client_size(); }
  Status set_shown(bool shown) override { return fake_.set_shown(shown); }
  Status set_offset(std::uint32_t x, std::uint32_t y) override { return fake_.set_offset(x, y); }
  Status commit() override { return fake_.commit(); }
  Status wait_commit() override { return fake_.wait_commit(); }
  Status resize_buffers(std::uint32_t w, std::uint32_t h) override { return fake_.resize_buffers(w, h); }
  Status draw(const native_pane::NativeSurfaceFrame& frame, std::uint32_t w, std::uint32_t h) override {
    {
      std::unique_lock lock(drawn_->mutex);
      ++drawn_->waiting;
      drawn_->changed.notify_all();
      drawn_->changed.wait(lock, [&] { return !drawn_->held; });
      --drawn_->waiting;
      drawn_->pictures.push_back(frame.picture);
    }
    return fake_.draw(frame, w, h);
  }
  Status paint_diagnostic() override { return fake_.paint_diagnostic(); }
  Status present() override { return fake_.present(); }
  void release() override { fake_.release(); }
  bool draws_on_any_thread() const override { return fake_.draws_on_any_thread(); }
  bool left_to_worker() override { return fake_.left_to_worker(); }

 private:
  testing_support::FakeSurfaceDevice fake_;
  std::shared_ptr<Drawn> drawn_;
};

// A pane with a live terminal and the program's font, shown through a surface that keeps what it
// drew. The test's thread stands for the interface thread: once it has offered a picture it does
// nothing more, as a blocked interface thread would.
class PaneRebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    raster_ = terminal_font();
    ASSERT_TRUE(raster_);
    surface_ = *native_pane::create_native_terminal_surface(
        std::make_unique<PictureDevice>(log_, drawn_), native_pane::SurfaceContent::Terminal, std::nullopt);
    worker_ = native_frame::start_native_frame_worker(
        kWindowKey, surface_, [] {}, [] {});
  }
  void TearDown() override {
    native_frame::stop_native_frame_worker(*worker_->shared);
    worker_.reset();
  }

  PaneFrameSource source() const {
    PaneFrameSource shown{.screen = terminal_->screen(),
                          .raster = raster_,
                          .theme = theme::default_theme_colors(),
                          .widget_id = 5,
                          .focused = true};
    shown.native_frame = worker_;
    shown.native_owner = kWindowKey;
    shown.frame_listener = std::shared_ptr<session::FrameListenerSlot>(terminal_, &terminal_->frame_listener);
    return shown;
  }
  gpu::TerminalPrimitive frame() const {
    PaneFrameMemory memory;
    return build_pane_frame(source(), &memory).value();
  }
  // A frame of `pane`, offered with what it was built from, until the surface shows it.
  bool offered(PaneNativeFrame& native, const PaneFrameSource& pane, bool blink = false) const {
    return eventually(
        [&] {
          std::optional<PaneFrameInputs> inputs;
          PaneFrameMemory memory;
          const std::optional<gpu::TerminalPrimitive> built = build_pane_frame(pane, &memory, &inputs);
          return built && inputs && native.offer(pane, *built, placement(), blink, inputs);
        },
        seconds(20));
  }
  // A refresh of `pane` at `at` leaves its frame to the worker.
  static bool leaves_to_worker(PaneNativeFrame& native, const PaneFrameSource& pane,
                               const native_frame::NativeFramePlacement& at) {
    const std::optional<PaneFrameInputs> now = pane_frame_inputs(pane);
    return now && native.follows(pane, *now, at);
  }
  // The worker's renders so far, once it has none left to do.
  std::optional<std::uint64_t> renders_when_idle() {
    native_frame::NativeFrameShared& s = *worker_->shared;
    std::optional<std::uint64_t> rendered;
    eventually(
        [&] {
          std::lock_guard lock(s.mutex);
          if (s.frame_sequence != s.rendered_sequence) return false;
          rendered = s.rendered_sequence;
          return true;
        },
        seconds(20));
    return rendered;
  }
  // The last picture drawn is, or comes to be, `expected`.
  bool ends_with(const gpu::TerminalPrimitive& expected) {
    return eventually(
        [&] {
          const Picture drawn = last_drawn();
          return drawn && same_picture(*drawn, expected);
        },
        seconds(20));
  }
  // The last picture drawn is the one a frame of the pane's screen as it is now draws.
  bool ends_with_the_screen() { return ends_with(frame()); }
  // Output as the terminal's reader thread handles it, on the calling thread: parsed, then the
  // redraw it asks for.
  session::RedrawClass parse_here(std::string_view bytes) {
    const session::ChangeFlags flags = session::process_terminal_output(*terminal_, bytes);
    return session::decide_redraw_class(flags, terminal_->decision_state(), false);
  }
  // The same on a reader thread of its own.
  session::RedrawClass output(std::string_view bytes) {
    session::RedrawClass redraw{};
    std::thread reader([&] { redraw = parse_here(bytes); });
    reader.join();
    return redraw;
  }
  std::size_t drawn_count() {
    std::lock_guard lock(drawn_->mutex);
    return drawn_->pictures.size();
  }
  void hold_draws(bool held) {
    std::lock_guard lock(drawn_->mutex);
    drawn_->held = held;
    drawn_->changed.notify_all();
  }
  // A draw waits to go on.
  bool draw_waits() {
    std::unique_lock lock(drawn_->mutex);
    return drawn_->changed.wait_for(lock, seconds(20), [&] { return drawn_->waiting > 0; });
  }
  Picture last_drawn() {
    std::lock_guard lock(drawn_->mutex);
    return drawn_->pictures.empty() ? nullptr : drawn_->pictures.back();
  }
  NativeFrameState state() const { return native_frame::native_frame_status(*worker_); }
  static native_frame::NativeFramePlacement placement() {
    return {native_frame::FrameRect{0, 40, 300, 200}, {0, 40, 300, 200}, 1, {800, 600}};
  }

  std::shared_ptr<testing_support::DeviceLog> log_ = std::make_shared<testing_support::DeviceLog>();
  std::shared_ptr<Drawn> drawn_ = std::make_shared<Drawn>();
  std::shared_ptr<session::Terminal> terminal_ = session::new_terminal(vt::make_locked_screen(40, 6));
  std::shared_ptr<raster::FontRaster> raster_;
  std::shared_ptr<native_pane::NativeTerminalSurface> surface_;
  std::shared_ptr<native_frame::NativeFrameWorker> worker_;
};

TEST_F(PaneRebuildTest, OutputIsDrawnOnTheSurfaceWithoutTheInterfaceThread) {
  output("$ ");
  PaneNativeFrame pane;
  ASSERT_TRUE(eventually([&] { return pane.offer(source(), frame(), placement()); }, seconds(20)));
  const Picture offered = last_drawn();
  ASSERT_TRUE(offered);

  // The surface takes the new frame over: the terminal asks the interface for no redraw...
  EXPECT_EQ(output("echo fresh output"), session::RedrawClass::none);
  // ...and the worker draws the screen as it now is, from the pane's own screen, view and font.
  const gpu::TerminalPrimitive expected = frame();
  EXPECT_FALSE(same_picture(expected, *offered)) << "the output changed the picture";
  EXPECT_TRUE(eventually(
      [&] {
        const auto drawn = last_drawn();
        return drawn && drawn != offered && same_picture(*drawn, expected);
      },
      seconds(20)))
      << "the surface never showed the new output";
  EXPECT_EQ(state(), NativeFrameState::Exclusive);
}

// Where the surface lets a pane's thread draw, a key's echo is drawn by the thread that parsed it,
// from the pane's own screen, before the parse returns.
TEST_F(PaneRebuildTest, OutputAfterAQuietSpellIsDrawnByTheThreadThatParsedIt) {
  output("$ ");
  PaneNativeFrame pane;
  ASSERT_TRUE(eventually([&] { return pane.offer(source(), frame(), placement()); }, seconds(20)));
  ASSERT_TRUE(renders_when_idle());
  const Picture offered = last_drawn();
  ASSERT_TRUE(offered);
  log_->draws_on_any_thread = true;
  log_->take_draws_here();
  EXPECT_EQ(parse_here("x"), session::RedrawClass::none);
  EXPECT_EQ(log_->take_draws_here(), std::vector<bool>{true}) << "not drawn by the parsing thread";
  const gpu::TerminalPrimitive expected = frame();
  EXPECT_FALSE(same_picture(expected, *offered)) << "the output changed the picture";
  const Picture drawn = last_drawn();
  ASSERT_TRUE(drawn);
  EXPECT_TRUE(same_picture(*drawn, expected)) << "the drawn picture does not hold the output";
  EXPECT_EQ(state(), NativeFrameState::Exclusive);
}

TEST_F(PaneRebuildTest, APictureTheDrawPreparedBeforeOutputIsNotLeftOverIt) {
  PaneNativeFrame pane;
  ASSERT_TRUE(eventually([&] { return pane.offer(source(), frame(), placement()); }, seconds(20)));
  // The draw prepares its picture, output arrives and tells the worker, then the draw submits.
  const gpu::TerminalPrimitive prepared = frame();
  EXPECT_EQ(output("late output"), session::RedrawClass::none);
  pane.offer(source(), prepared, placement());
  EXPECT_TRUE(ends_with_the_screen()) << "the surface was left showing the screen before the output";
}

TEST_F(PaneRebuildTest, APaneNobodySeesLeavesItsOutputToItsWindowUntilOfferedAgain) {
  PaneNativeFrame pane;
  ASSERT_TRUE(eventually([&] { return pane.offer(source(), frame(), placement()); }, seconds(20)));
  pane.pause();
  EXPECT_EQ(output("unseen"), session::RedrawClass::paced_content) << "the worker was still told";
  EXPECT_TRUE(eventually([&] { return pane.offer(source(), frame(), placement()); }, seconds(20)));
  EXPECT_EQ(output("seen"), session::RedrawClass::none);
}

TEST_F(PaneRebuildTest, OnlyTheOfferedPanesTerminalTellsTheWorkerOfOutput) {
  PaneNativeFrame pane;
  ASSERT_TRUE(eventually([&] { return pane.offer(source(), frame(), placement()); }, seconds(20)));
  // Another pane takes the surface over; this one is drawn portably again.
  auto other_terminal = session::new_terminal(vt::make_locked_screen(40, 6));
  PaneFrameSource other = source();
  other.widget_id = 6;
  other.screen = other_terminal->screen();
  other.frame_listener =
      std::shared_ptr<session::FrameListenerSlot>(other_terminal, &other_terminal->frame_listener);
  PaneFrameSource unoffered = source();
  unoffered.native_frame = nullptr;
  unoffered.frame_listener = nullptr;
  EXPECT_FALSE(pane.offer(unoffered, frame(), placement()));
  pane.portable_prepared();
  pane.portable_presented();
  PaneNativeFrame taker;
  PaneFrameMemory memory;
  const gpu::TerminalPrimitive other_frame = build_pane_frame(other, &memory).value();
  ASSERT_TRUE(eventually([&] { return taker.offer(other, other_frame, placement()); }, seconds(20)));

  // The first pane's output is no longer the surface's: its terminal asks for its own redraw.
  EXPECT_EQ(output("more"), session::RedrawClass::paced_content);
  EXPECT_TRUE(other_terminal->frame_listener.notify()) << "the offered pane's terminal keeps its listener";

  // Withdrawn, the surface gets nothing more of the pane, whatever its program writes.
  taker.leave();
  EXPECT_TRUE(eventually([&] { return state() == NativeFrameState::Portable; }, seconds(20)));
  const std::size_t drawn = drawn_count();
  session::process_terminal_output(*other_terminal, std::string_view("after the withdrawal"));
  EXPECT_FALSE(other_terminal->frame_listener.notify());
  // The first pane takes the surface back: its fresh submission is the one thing drawn, and the
  // withdrawn pane's terminal still asks for redraws of its own.
  PaneNativeFrame again;
  ASSERT_TRUE(eventually([&] { return again.offer(source(), frame(), placement()); }, seconds(20)));
  EXPECT_EQ(drawn_count(), drawn + 1) << "only the new submission was drawn";
  EXPECT_FALSE(other_terminal->frame_listener.notify()) << "the withdrawn pane's listener was left in place";
  EXPECT_TRUE(terminal_->frame_listener.notify());
}

TEST_F(PaneRebuildTest, ARefreshLeavesTheFrameToTheWorkerOnlyWhileItWouldDrawAsOffered) {
  output("$ ");
  PaneNativeFrame pane;
  ASSERT_TRUE(offered(pane, source()));
  EXPECT_TRUE(leaves_to_worker(pane, source(), placement())) << "the picture just offered";

  // The worker draws the output itself; a refresh after it has nothing to build or offer.
  EXPECT_EQ(output("echo fresh output"), session::RedrawClass::none);
  EXPECT_TRUE(leaves_to_worker(pane, source(), placement())) << "output the worker follows";
  EXPECT_TRUE(ends_with_the_screen()) << "the output left to the worker never showed";

  struct Case {
    const char* what;
    PaneFrameSource pane;
    native_frame::NativeFramePlacement at;
  };
  PaneFrameSource unfocused = source();
  unfocused.focused = false;
  PaneFrameSource dark = source();
  dark.cursor_blinked_out = true;
  native_frame::NativeFramePlacement moved = placement();
  moved.visible_rect->x = 20;
  moved.bounds.x = 20;
  for (const Case& unshown :
       {Case{"unfocused", unfocused, placement()}, Case{"the cursor blinked out", dark, placement()},
        Case{"moved", source(), moved}})
    EXPECT_FALSE(leaves_to_worker(pane, unshown.pane, unshown.at)) << unshown.what;

  // Nobody sees the pane: the worker is no longer told of its output.
  pane.pause();
  EXPECT_FALSE(leaves_to_worker(pane, source(), placement())) << "paused";
}

TEST_F(PaneRebuildTest, ARefreshLeftToTheWorkerRendersThePaneButDrawsNothingNew) {
  output("$ ");
  PaneNativeFrame pane;
  ASSERT_TRUE(offered(pane, source()));
  const std::optional<std::uint64_t> before = renders_when_idle();
  ASSERT_TRUE(before);
  const std::size_t drawn = drawn_count();

  ASSERT_TRUE(leaves_to_worker(pane, source(), placement()));
  const std::optional<std::uint64_t> after = renders_when_idle();
  ASSERT_TRUE(after);
  EXPECT_GT(*after, *before) << "the worker was not asked to render";
  EXPECT_EQ(drawn_count(), drawn) << "the picture shown was drawn again";
}

TEST_F(PaneRebuildTest, ARefreshWhileTheWorkerRendersHasItRenderTheScreenAgain) {
  output("$ ");
  PaneNativeFrame pane;
  ASSERT_TRUE(offered(pane, source()));
  hold_draws(true);
  // A change a refresh leaves to the worker, which draws it.
  session::process_terminal_output(*terminal_, "a");
  ASSERT_TRUE(leaves_to_worker(pane, source(), placement()));
  ASSERT_TRUE(draw_waits());
  // A change the worker is not told of (as a view's is not) after its render built its picture.
  session::process_terminal_output(*terminal_, "b");

  EXPECT_TRUE(leaves_to_worker(pane, source(), placement()));
  hold_draws(false);
  EXPECT_TRUE(ends_with_the_screen()) << "the render under way stood for the refresh";
}

TEST_F(PaneRebuildTest, ARefreshLeavesOutputTheWorkerIsStillToDrawToIt) {
  output("$ ");
  PaneNativeFrame pane;
  ASSERT_TRUE(offered(pane, source()));
  // The worker draws a change a refresh left to it; output comes while it does.
  hold_draws(true);
  session::process_terminal_output(*terminal_, "a");
  ASSERT_TRUE(leaves_to_worker(pane, source(), placement()));
  ASSERT_TRUE(draw_waits());
  EXPECT_EQ(output("b"), session::RedrawClass::none);

  // Its next render reads the screen as it is now: nothing to build but for a change of the
  // pane's own, which that render would not see.
  PaneFrameSource unfocused = source();
  unfocused.focused = false;
  EXPECT_FALSE(leaves_to_worker(pane, unfocused, placement()));
  EXPECT_TRUE(leaves_to_worker(pane, source(), placement()))
      << "the refresh would build what the worker is to draw";
  hold_draws(false);
  EXPECT_TRUE(ends_with_the_screen()) << "the output left to the worker never showed";
}

// A blink's picture was offered, then only the pane's view changed (a composition typed): the
// render a refresh leaves to the worker draws the view as it is, not the blink's picture.
TEST_F(PaneRebuildTest, AViewChangedSinceABlinksOfferIsDrawnByTheRenderLeftToTheWorker) {
  output("$ ");
  PaneNativeFrame pane;
  PaneFrameSource dark = source();
  dark.view = std::make_shared<pane_state::PaneViewState>();
  dark.cursor_blinked_out = true;
  {
    std::lock_guard lock(terminal_->screen()->mutex);
    dark.blinked_out_at = terminal_->screen()->screen.change_counter;
  }
  ASSERT_TRUE(offered(pane, dark, true));
  {
    std::lock_guard lock(dark.view->lock);
    dark.view->preedit =
        pane_state::ImePreedit{.text = "ka", .caret = 2, .anchor_row = 0, .anchor_column = 2};
  }
  ASSERT_TRUE(leaves_to_worker(pane, dark, placement()));
  PaneFrameMemory memory;
  EXPECT_TRUE(ends_with(build_pane_frame(dark, &memory).value())) << "the composition never showed";
}

// The worker renders the pane's output itself; then only the pane's view changes (a composition
// typed), which leaves the screen's change counter where it was: the worker's next render draws
// the view as it is, not the picture it built last.
TEST_F(PaneRebuildTest, AViewChangedSinceTheWorkersOwnRenderIsDrawnByItsNext) {
  output("$ ");
  PaneNativeFrame pane;
  PaneFrameSource viewed = source();
  viewed.view = std::make_shared<pane_state::PaneViewState>();
  ASSERT_TRUE(offered(pane, viewed));
  EXPECT_EQ(output("x"), session::RedrawClass::none);
  PaneFrameMemory memory;
  ASSERT_TRUE(ends_with(build_pane_frame(viewed, &memory).value())) << "the worker never drew the output";
  ASSERT_TRUE(renders_when_idle());
  {
    std::lock_guard lock(viewed.view->lock);
    viewed.view->preedit =
        pane_state::ImePreedit{.text = "ka", .caret = 2, .anchor_row = 0, .anchor_column = 3};
  }
  ASSERT_TRUE(leaves_to_worker(pane, viewed, placement()));
  PaneFrameMemory fresh;
  EXPECT_TRUE(ends_with(build_pane_frame(viewed, &fresh).value())) << "the composition never showed";
}

TEST_F(PaneRebuildTest, TheWorkersPictureOfAnEarlierOfferDoesNotStandForTheOneShownSince) {
  output("$ ");
  PaneNativeFrame pane;
  ASSERT_TRUE(offered(pane, source()));
  EXPECT_EQ(output("x"), session::RedrawClass::none);
  ASSERT_TRUE(eventually([&] { return leaves_to_worker(pane, source(), placement()); }, seconds(20)));

  // The cursor blinks out: the surface is given that picture as it is, with no rebuild.
  PaneFrameSource dark = source();
  dark.cursor_blinked_out = true;
  {
    std::lock_guard lock(terminal_->screen()->mutex);
    dark.blinked_out_at = terminal_->screen()->screen.change_counter;
  }
  ASSERT_TRUE(offered(pane, dark, true));
  EXPECT_TRUE(leaves_to_worker(pane, dark, placement()));
  // The lit cursor the worker drew after the output is no longer on the surface.
  EXPECT_FALSE(leaves_to_worker(pane, source(), placement())) << "the blink's next tick would draw nothing";
}

}  // namespace
}  // namespace velbrin::app_qt
