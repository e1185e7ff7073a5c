// The native terminal surface on a private X server: a child window laid over a pane shows the
// pixels the portable renderer draws for the same frame, takes no pointer input, and shows the
// window beneath again once released.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <array>
#include <cmath>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../support/private_x_server.h"
#include "app_qt/native_x11_device.h"
#include "app_qt/pane_frame.h"
#include "app_qt/pane_painter.h"
#include "app_qt/surface_exposes.h"
#include "app_qt/window_gl_display.h"
#include "cell_frame/cell_instances.h"
#include "fonts/font_settings.h"
#include "native_pane/surface_worker.h"
#include "offscreen_gl.h"
#include "qt_on_private_server.h"
#include "raster/raster_rebuild.h"
#include "session/terminal.h"
#include "testing/eventually.h"
#include "testing/scoped_variable.h"
#include "testing/thread_times.h"
#include "theme/builtin_themes.h"
// Xlib last: its macros (None, Always) would rename the project's enumerators.
#include "../support/x_client.h"

namespace velbrin::app_qt {
namespace {

using std::chrono::seconds;
constexpr int kWidth = 320;
constexpr int kHeight = 96;
constexpr int kLeft = 24;  // the pane's place in the window
constexpr int kTop = 16;
constexpr unsigned long kWindowColour = 0x00C000;  // the window's own painting beneath the pane
constexpr native_pane::SurfacePlacement kPane{kLeft, kTop, kWidth, kHeight};
using Frame = std::shared_ptr<const gpu::TerminalPrimitive>;

int distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

class NativeSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<test_support::PrivateXServer>("1280x800x24", server_arguments_);
    ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
    application_ = start_qt_on<QGuiApplication>(*server_);

    display_ = XOpenDisplay(server_->name().c_str());
    ASSERT_NE(display_, nullptr);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 400, 200, 0, 0, kWindowColour);
    XMapWindow(display_, window_);
    XSync(display_, False);

    const fonts::TerminalFontSettings font = fonts::boot_font_base();
    auto built = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.2f);
    ASSERT_TRUE(built.has_value());
    raster_ = raster::share_font_raster(std::move(*built));
    session::process_terminal_output(*terminal_, std::string_view("\x1b[2;1HMMMM ok \x1b[31mred\x1b[0m"));
  }

  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    application_.reset();
    server_.reset();
  }

  PaneFrameSource source() { return {terminal_->screen(), raster_, theme_, 1, false}; }

  // The portable renderer's picture of the frame, RGB, top row first.
  std::vector<std::array<int, 3>> portable_pixels(const gpu::TerminalPrimitive& frame) {
    const std::optional<OffscreenGl> offscreen = current_offscreen_gl();
    if (!offscreen) {
      ADD_FAILURE() << "no GL 3.3 core context";
      return {};
    }
    QOpenGLExtraFunctions* gl = offscreen->context->extraFunctions();
    GLuint framebuffer = 0, colour = 0;
    gl->glGenFramebuffers(1, &framebuffer);
    gl->glGenRenderbuffers(1, &colour);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, colour);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    std::vector<std::array<int, 3>> pixels;
    {
      PanePainter painter;
      EXPECT_TRUE(painter.paint(frame, gpu::RenderTarget{framebuffer, kWidth, kHeight}));
      std::vector<unsigned char> bytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
      gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      gl->glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const std::size_t at = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
          pixels.push_back({bytes[at], bytes[at + 1], bytes[at + 2]});
        }
      }
    }
    gl->glDeleteFramebuffers(1, &framebuffer);
    gl->glDeleteRenderbuffers(1, &colour);
    offscreen->context->doneCurrent();
    return pixels;
  }

  // What the screen shows where the pane lies.
  std::vector<std::array<int, 3>> screen_pixels() {
    const test_support::Shot shot =
        test_support::grab(display_, DefaultRootWindow(display_), kLeft, kTop, kWidth, kHeight);
    std::vector<std::array<int, 3>> pixels;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x)
        pixels.push_back({shot.at(x, y)[0], shot.at(x, y)[1], shot.at(x, y)[2]});
    }
    return pixels;
  }

  // Whether the screen shows `expected` where the pane lies, each pixel within the read-back's
  // rounding.
  bool screen_shows(const std::vector<std::array<int, 3>>& expected) {
    const std::vector<std::array<int, 3>> shown = screen_pixels();
    if (shown.size() != expected.size()) return false;
    for (std::size_t p = 0; p < shown.size(); ++p)
      if (distance(shown[p], expected[p]) > 2) return false;
    return true;
  }

  // The pane's picture once `output` is written to it.
  std::shared_ptr<const gpu::TerminalPrimitive> frame_after(std::string_view output) {
    session::process_terminal_output(*terminal_, output);
    std::optional<gpu::TerminalPrimitive> built = build_pane_frame(source());
    EXPECT_TRUE(built);
    return std::make_shared<const gpu::TerminalPrimitive>(built.value_or(gpu::TerminalPrimitive{}));
  }

  // The focused pane's picture as the screen is now, its cursor lit or in its dark phase.
  std::shared_ptr<const gpu::TerminalPrimitive> blink_picture(bool dark) {
    PaneFrameSource pane = source();
    pane.focused = true;
    pane.cursor_blinked_out = dark;
    {
      std::lock_guard lock(terminal_->screen()->mutex);
      pane.blinked_out_at = terminal_->screen()->screen.change_counter;
    }
    std::optional<gpu::TerminalPrimitive> built = build_pane_frame(pane);
    EXPECT_TRUE(built);
    return std::make_shared<const gpu::TerminalPrimitive>(built.value_or(gpu::TerminalPrimitive{}));
  }

  // With `gl_display`, the surface draws through that Xlib display's EGL display.
  std::shared_ptr<native_pane::NativeTerminalSurface> native_surface(void* gl_display = nullptr) {
    auto made = native_pane::create_native_terminal_surface(
        make_x11_surface_device(static_cast<std::uint32_t>(window_), server_->name(), tally_, gl_display),
        native_pane::SurfaceContent::Terminal, std::nullopt);
    EXPECT_TRUE(made) << (made ? "" : made.error());
    return made ? *made : nullptr;
  }

  // Submits `frame` over the pane's place and waits until the surface presents it.
  void expect_presented(const std::shared_ptr<native_pane::NativeTerminalSurface>& surface,
                        const native_pane::SurfaceClaim& claim,
                        const std::shared_ptr<const gpu::TerminalPrimitive>& frame) {
    const auto ticket = native_pane::submit_native_surface_frame(claim, {kLeft, kTop, kWidth, kHeight}, frame,
                                                                 frame->background);
    ASSERT_TRUE(ticket);
    ASSERT_EQ(native_pane::wait_native_surface_present(claim, *ticket, seconds(20)),
              native_pane::PresentWaitResult::Presented)
        << native_surface_status(*surface).text;
  }

  // A surface of its own over the window, the pane's place claimed and showing `first`; none when
  // that failed.
  struct ClaimedSurface {
    std::shared_ptr<native_pane::NativeTerminalSurface> surface;
    native_pane::SurfaceClaim claim;

    // A frame over the pane's place, for the surface's worker to draw.
    std::optional<native_pane::FrameTicket> submit(const Frame& frame, bool blink = false) const {
      return native_pane::submit_native_surface_frame(claim, kPane, frame, frame->background, blink);
    }
    // The same, drawn on this thread where the surface lets it.
    std::optional<native_pane::FrameTicket> present(const Frame& frame) const {
      return native_pane::present_native_surface_frame(claim, kPane, frame, frame->background);
    }
  };
  std::optional<ClaimedSurface> claimed_surface_showing(const Frame& first) {
    std::shared_ptr<native_pane::NativeTerminalSurface> surface = native_surface();
    if (!surface) return std::nullopt;
    const std::optional<native_pane::SurfaceClaim> claim =
        native_pane::claim_native_surface_frame(surface, 1);
    EXPECT_TRUE(claim);
    if (!claim) return std::nullopt;
    expect_presented(surface, *claim, first);
    if (HasFatalFailure()) return std::nullopt;
    return ClaimedSurface{std::move(surface), *claim};
  }

  // Another client holds the server grabbed: it reads none of the surface's requests meanwhile.
  void grab_server() {
    XGrabServer(display_);
    XSync(display_, False);
  }
  void ungrab_server() {
    XUngrabServer(display_);
    XSync(display_, False);
  }

  // Under the grab, the frame `ticket` stands for is not painted over what the server has not
  // read (`unread` says what); once the grab ends, it is presented and the screen shows `pixels`.
  void expect_held_until_ungrabbed(const native_pane::SurfaceClaim& claim,
                                   const native_pane::FrameTicket& ticket,
                                   const std::vector<std::array<int, 3>>& pixels, std::string_view unread) {
    EXPECT_EQ(native_pane::wait_native_surface_present(claim, ticket, std::chrono::milliseconds(300)),
              native_pane::PresentWaitResult::NotPresented)
        << "the frame painted where the server had not read " << unread;
    ungrab_server();
    EXPECT_EQ(native_pane::wait_native_surface_present(claim, ticket, seconds(20)),
              native_pane::PresentWaitResult::Presented);
    EXPECT_TRUE(testing_support::eventually([&] { return screen_shows(pixels); }))
        << "the frame after " << unread << " did not reach the screen";
  }

  // Shows the frame on the surface over the pane's place, checks it is `expected` pixel for pixel,
  // and hides it again.
  void expect_shown_as(const std::shared_ptr<native_pane::NativeTerminalSurface>& surface,
                       const std::shared_ptr<const gpu::TerminalPrimitive>& frame,
                       const std::vector<std::array<int, 3>>& expected) {
    const auto claim = native_pane::claim_native_surface_frame(surface, 1);
    ASSERT_TRUE(claim);
    ASSERT_NO_FATAL_FAILURE(expect_presented(surface, *claim, frame));
    const std::vector<std::array<int, 3>> shown = screen_pixels();
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) differing += distance(shown[i], expected[i]) > 2;
    EXPECT_EQ(differing, 0) << "pixels that differ from the portable picture";
    const native_pane::ReleaseTicket released = native_pane::release_native_surface_frame(*surface);
    ASSERT_EQ(native_pane::wait_native_surface_frame(*surface, released, seconds(20)),
              native_pane::HideWaitResult::Hidden);
  }

  std::vector<std::string> server_arguments_;  // the private server's after its own
  std::unique_ptr<test_support::PrivateXServer> server_;
  std::unique_ptr<QGuiApplication> application_;
  Display* display_ = nullptr;
  Window window_ = 0;
  std::shared_ptr<raster::FontRaster> raster_;
  std::shared_ptr<session::Terminal> terminal_ = session::new_terminal(vt::make_locked_screen(30, 4));
  theme::ThemeTokens theme_ = theme::default_theme_colors();
  std::shared_ptr<SurfaceTally> tally_ = std::make_shared<SurfaceTally>();
};

std::array<int, 3> bytes_of(const cell_frame::Rgba& colour) {
  return {static_cast<int>(std::lround(colour[0] * 255)), static_cast<int>(std::lround(colour[1] * 255)),
          static_cast<int>(std::lround(colour[2] * 255))};
}

TEST_F(NativeSurfaceTest, ShowsThePortablePixelsOverThePaneAndHidesWhenReleased) {
  std::optional<gpu::TerminalPrimitive> built = build_pane_frame(source());
  ASSERT_TRUE(built);
  const auto frame = std::make_shared<const gpu::TerminalPrimitive>(std::move(*built));
  const std::vector<std::array<int, 3>> expected = portable_pixels(*frame);
  const auto foreground = bytes_of(cell_frame::resolve_terminal_color(theme_, vt::Color{}, true));
  int ink = 0;
  for (const auto& pixel : expected) ink += distance(pixel, foreground) < 40;
  ASSERT_GT(ink, 20) << "the portable frame shows the typed text";

  const auto surface = native_surface();
  ASSERT_TRUE(surface);
  ASSERT_NO_FATAL_FAILURE(expect_shown_as(surface, frame, expected));
  const std::array<int, 3> window_colour{0x00, 0xC0, 0x00};
  int beneath = 0;
  for (const auto& pixel : screen_pixels()) beneath += distance(pixel, window_colour) <= 2;
  EXPECT_EQ(beneath, kWidth * kHeight) << "the window's own painting shows again";
  EXPECT_EQ(join_native_surface_worker(*surface), std::nullopt);
}

TEST_F(NativeSurfaceTest, ASurfaceDrawsThroughTheWindowsGlDisplayAndLeavesItForItsOwner) {
  std::optional<gpu::TerminalPrimitive> built = build_pane_frame(source());
  ASSERT_TRUE(built);
  const auto frame = std::make_shared<const gpu::TerminalPrimitive>(std::move(*built));
  const std::vector<std::array<int, 3>> expected = portable_pixels(*frame);
  // The window's display, made and initialised by its owner before the surface starts.
  const EGLDisplay owned = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, display_, nullptr);
  ASSERT_NE(owned, EGL_NO_DISPLAY);
  ASSERT_TRUE(eglInitialize(owned, nullptr, nullptr));

  const auto surface = native_surface(display_);
  ASSERT_TRUE(surface);
  ASSERT_NO_FATAL_FAILURE(expect_shown_as(surface, frame, expected));
  EXPECT_EQ(join_native_surface_worker(*surface), std::nullopt);
  // The window's contexts go on drawing through it.
  EXPECT_NE(eglQueryString(owned, EGL_VENDOR), nullptr) << "the surface ended the window's display";
  eglTerminate(owned);
}

// Where the GL driver rasterizes on the processor (the tests' X server), frames the processor's
// painter covers make no GL context; the first one it declines (a curly line) makes one, kept from
// then on, and every frame shows as the portable renderer draws it. Each step's output arrives as
// the surface runs, so its glyphs come while the surface has no atlas texture yet.
TEST_F(NativeSurfaceTest, OnTheSoftwareRendererOnlyAFrameThePainterDeclinesMakesAGlContext) {
  struct Step {
    std::string name;
    std::string_view output;
    std::uint64_t contexts;  // made by the end of the step
  };
  const std::vector<Step> steps = {
      {"plain text", "", 0},
      {"more plain text", " more", 0},
      {"a curly line", "\x1b[4:3mwavy\x1b[0m", 1},
      {"plain text again", "\x1b[2J\x1b[Hplain", 1},
  };
  const auto surface = native_surface();
  ASSERT_TRUE(surface);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    session::process_terminal_output(*terminal_, step.output);
    std::optional<gpu::TerminalPrimitive> built = build_pane_frame(source());
    ASSERT_TRUE(built);
    const auto frame = std::make_shared<const gpu::TerminalPrimitive>(std::move(*built));
    ASSERT_NO_FATAL_FAILURE(expect_shown_as(surface, frame, portable_pixels(*frame)));
    EXPECT_EQ(tally_->contexts.load(), step.contexts);
  }
  EXPECT_EQ(join_native_surface_worker(*surface), std::nullopt);
}

// How often this process's threads named with `prefix` were put on a processor so far.
long long runs_of_threads(std::string_view prefix) {
  long long runs = 0;
  for (const auto& [thread, activity] : testing_support::thread_activities(::getpid()))
    if (activity.name.starts_with(prefix)) runs += activity.runs;
  return runs;
}

// How often the surface's worker was put on a processor so far.
long long surface_worker_runs() { return runs_of_threads("velbrin-native-"); }

// A frame over the last one at its place is drawn on the thread that presents it, the surface's
// worker left asleep, while the processor's painter covers it; one it declines (a curly line) is
// drawn by the worker, the only thread that makes the GL context current, and from then on the
// worker draws every frame. Each shows as the portable renderer draws it.
TEST_F(NativeSurfaceTest, AFrameOverTheLastIsDrawnByItsPresenterUnlessItNeedsTheWorkersGlContext) {
  struct Step {
    std::string name;
    std::string_view output;
    std::uint64_t contexts;  // made by the end of the step
    bool worker_sleeps;
  };
  const std::vector<Step> steps = {
      {"plain text", " more", 0, true},
      {"a curly line", "\x1b[4:3mwavy\x1b[0m", 1, false},
      {"another curly line", "\x1b[4:3m too\x1b[0m", 1, false},
      {"plain text again", " plain", 1, false},
  };
  const std::optional<ClaimedSurface> shown = claimed_surface_showing(frame_after(""));
  ASSERT_TRUE(shown);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const auto frame = frame_after(step.output);
    const std::vector<std::array<int, 3>> expected = portable_pixels(*frame);
    ASSERT_TRUE(testing_support::eventually(
        [] { return testing_support::runnable_threads(::getpid(), "velbrin-native-") == 0; }));
    const long long runs_before = surface_worker_runs();
    const auto ticket = shown->present(frame);
    ASSERT_TRUE(ticket);
    ASSERT_EQ(native_pane::wait_native_surface_present(shown->claim, *ticket, seconds(20)),
              native_pane::PresentWaitResult::Presented)
        << native_surface_status(*shown->surface).text;
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT) << "the presenter's thread holds a GL context";
    EXPECT_EQ(tally_->contexts.load(), step.contexts);
    if (step.worker_sleeps) {
      EXPECT_EQ(surface_worker_runs(), runs_before) << "the worker woke for the frame";
    }
    EXPECT_TRUE(testing_support::eventually([&] { return screen_shows(expected); }))
        << "the frame did not reach the screen";
  }
  EXPECT_EQ(join_native_surface_worker(*shown->surface), std::nullopt);
}

// A frame drawn by the thread that presents it still paints the shared picture only once the X
// server has read the one before: while another client holds the server grabbed, it waits.
TEST_F(NativeSurfaceTest, AFrameDrawnByItsPresenterPaintsOnlyWhereTheServerHasReadTheLast) {
  const auto first = frame_after(""), second = frame_after(" a"), third = frame_after("b");
  const std::vector<std::array<int, 3>> third_pixels = portable_pixels(*third);
  const std::optional<ClaimedSurface> shown = claimed_surface_showing(first);
  ASSERT_TRUE(shown);
  const auto present = [&](const Frame& frame) {
    const auto ticket = shown->present(frame);
    return ticket ? native_pane::wait_native_surface_present(shown->claim, *ticket, seconds(20))
                  : native_pane::PresentWaitResult::NotPresented;
  };

  grab_server();
  EXPECT_EQ(present(second), native_pane::PresentWaitResult::Presented)
      << "the present waited for the grabbed server";
  std::future<native_pane::PresentWaitResult> next = std::async(std::launch::async, present, third);
  EXPECT_EQ(next.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "the next frame painted where the server had not read the last";
  ungrab_server();
  EXPECT_EQ(next.get(), native_pane::PresentWaitResult::Presented);
  EXPECT_TRUE(testing_support::eventually([&] { return screen_shows(third_pixels); }))
      << "the last frame did not reach the screen";
  EXPECT_EQ(join_native_surface_worker(*shown->surface), std::nullopt);
}

// The software renderer's threads alive now: each EGL display started has a set of its own.
int renderer_threads() {
  int threads = 0;
  for (const auto& [thread, activity] : testing_support::thread_activities(::getpid()))
    threads += activity.name.starts_with("llvmpipe");
  return threads;
}

// Qt draws through GLX although the variable still asks for EGL, as when EGL did not start for
// Qt: the surface then draws through a display of its own and ends it as it goes.
TEST_F(NativeSurfaceTest, UnderQtsGlxTheSurfaceDrawsThroughItsOwnDisplayAndEndsIt) {
  const testing_support::ScopedVariable integration("QT_XCB_GL_INTEGRATION", "xcb_glx");
  std::optional<gpu::TerminalPrimitive> built = build_pane_frame(source());
  ASSERT_TRUE(built);
  const auto frame = std::make_shared<const gpu::TerminalPrimitive>(std::move(*built));
  // Qt's own context picks its GL layer.
  const std::vector<std::array<int, 3>> expected = portable_pixels(*frame);
  ::setenv("QT_XCB_GL_INTEGRATION", "xcb_egl", 1);
  void* const shared = window_egl_native_display();
  EXPECT_EQ(shared, nullptr) << "Qt draws through no EGL display to share";
  const int threads_before = renderer_threads();

  const auto surface = native_surface(shared);
  ASSERT_TRUE(surface);
  ASSERT_NO_FATAL_FAILURE(expect_shown_as(surface, frame, expected));
  EXPECT_EQ(join_native_surface_worker(*surface), std::nullopt);
  EXPECT_TRUE(testing_support::eventually([&] { return renderer_threads() <= threads_before; }))
      << renderer_threads() << " renderer threads, " << threads_before << " before the surface";
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  const EGLDisplay on_qts = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x11->display(), nullptr);
  EXPECT_EQ(eglQueryString(on_qts, EGL_VENDOR), nullptr) << "an EGL display left started on Qt's display";
}

// Qt drawing through EGL: the surface is given Qt's display to share.
TEST_F(NativeSurfaceTest, UnderQtsEglTheSurfaceIsGivenQtsDisplay) {
  const testing_support::ScopedVariable integration("QT_XCB_GL_INTEGRATION", "xcb_egl");
  ASSERT_TRUE(current_offscreen_gl()) << "no GL 3.3 core context";
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  EXPECT_EQ(window_egl_native_display(), x11->display());
}

TEST_F(NativeSurfaceTest, TheSurfaceWindowTakesNoPointerInput) {
  std::optional<gpu::TerminalPrimitive> built = build_pane_frame(source());
  ASSERT_TRUE(built);
  const auto frame = std::make_shared<const gpu::TerminalPrimitive>(std::move(*built));
  const auto surface = native_surface();
  ASSERT_TRUE(surface);
  const auto claim = native_pane::claim_native_surface_frame(surface, 1);
  const auto ticket = native_pane::submit_native_surface_frame(*claim, {kLeft, kTop, kWidth, kHeight}, frame,
                                                               frame->background);
  ASSERT_EQ(native_pane::wait_native_surface_present(*claim, *ticket, seconds(20)),
            native_pane::PresentWaitResult::Presented);
  // The pointer over the pane is in the window itself, not in the surface's child.
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, kLeft + 40, kTop + 40);
  XSync(display_, False);
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned int mask = 0;
  ASSERT_TRUE(XQueryPointer(display_, window_, &root, &child, &root_x, &root_y, &x, &y, &mask));
  EXPECT_EQ(child, static_cast<Window>(None));
  // And the surface's child is there, mapped.
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  ASSERT_TRUE(XQueryTree(display_, window_, &root, &parent, &children, &count));
  ASSERT_EQ(count, 1u);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display_, children[0], &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.x, kLeft);
  EXPECT_EQ(attributes.width, kWidth);
  XFree(children);
}

// The window's size comes from what the server tells of its changes: a pane grown with the window
// shows at its new size at once, and shrunk again, at its smaller one.
TEST_F(NativeSurfaceTest, APaneResizedWithItsWindowShowsAtItsNewSize) {
  std::optional<gpu::TerminalPrimitive> built = build_pane_frame(source());
  ASSERT_TRUE(built);
  const auto frame = std::make_shared<const gpu::TerminalPrimitive>(std::move(*built));
  const auto surface = native_surface();
  ASSERT_TRUE(surface);
  const auto claim = native_pane::claim_native_surface_frame(surface, 1);
  ASSERT_TRUE(claim);
  struct Step {
    int window_width, window_height;
    native_pane::SurfacePlacement pane;
  };
  const std::vector<Step> steps = {
      {400, 200, {kLeft, kTop, kWidth, kHeight}},
      {700, 300, {kLeft, kTop, 640, 260}},
      {400, 200, {kLeft, kTop, kWidth, kHeight}},
      {720, 320, {kLeft + 40, kTop + 20, 650, 280}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.window_width) + "x" + std::to_string(step.window_height));
    XResizeWindow(display_, window_, step.window_width, step.window_height);
    XSync(display_, False);
    const auto ticket = native_pane::submit_native_surface_frame(*claim, step.pane, frame, frame->background);
    ASSERT_TRUE(ticket);
    ASSERT_EQ(native_pane::wait_native_surface_present(*claim, *ticket, seconds(20)),
              native_pane::PresentWaitResult::Presented)
        << native_surface_status(*surface).text;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(display_, window_, &root, &parent, &children, &count));
    ASSERT_EQ(count, 1u);
    XWindowAttributes attributes;
    const bool read = XGetWindowAttributes(display_, children[0], &attributes);
    XFree(children);
    ASSERT_TRUE(read);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.x, static_cast<int>(step.pane.x));
    EXPECT_EQ(attributes.y, static_cast<int>(step.pane.y));
    EXPECT_EQ(attributes.width, static_cast<int>(step.pane.width));
    EXPECT_EQ(attributes.height, static_cast<int>(step.pane.height));
  }
  EXPECT_EQ(join_native_surface_worker(*surface), std::nullopt);
}

// A frame over a pane the surface already shows is presented once sent, without waiting for the
// X server; the one after it paints the shared picture only once the server has read the one
// before. While another client holds the server grabbed, the surface's requests wait unread.
TEST_F(NativeSurfaceTest, AFrameIsPresentedOnceSentAndTheNextPaintsOnlyWhereTheServerHasReadIt) {
  const auto first = frame_after(""), second = frame_after(" a"), third = frame_after("b");
  const std::vector<std::array<int, 3>> third_pixels = portable_pixels(*third);
  const std::optional<ClaimedSurface> shown = claimed_surface_showing(first);
  ASSERT_TRUE(shown);
  const auto present = [&](const Frame& frame) {
    const auto ticket = shown->submit(frame);
    EXPECT_TRUE(ticket);
    return ticket ? native_pane::wait_native_surface_present(shown->claim, *ticket, seconds(20))
                  : native_pane::PresentWaitResult::NotPresented;
  };

  grab_server();
  EXPECT_EQ(present(second), native_pane::PresentWaitResult::Presented)
      << "the present waited for the grabbed server";
  // Unread, the second frame's picture must not be painted over.
  const auto ticket = shown->submit(third);
  ASSERT_TRUE(ticket);
  expect_held_until_ungrabbed(shown->claim, *ticket, third_pixels, "the last frame");

  // Once read, a frame paints at once, and reaches the screen.
  const auto fourth = frame_after("c");
  const std::vector<std::array<int, 3>> fourth_pixels = portable_pixels(*fourth);
  EXPECT_EQ(present(fourth), native_pane::PresentWaitResult::Presented);
  EXPECT_TRUE(testing_support::eventually([&] { return screen_shows(fourth_pixels); }));
  EXPECT_EQ(join_native_surface_worker(*shown->surface), std::nullopt);
}

// A blink that brings the kept picture back is sent without a draw: the frame after it still
// paints the shared picture only once the server has read what the blink put.
TEST_F(NativeSurfaceTest, AFrameAfterABlinkPaintsOnlyWhereTheServerHasReadTheBlink) {
  session::process_terminal_output(*terminal_, std::string_view("\x1b[1 q"));
  const auto lit = blink_picture(false), dark = blink_picture(true), lit_again = blink_picture(false);
  session::process_terminal_output(*terminal_, std::string_view("x"));
  const auto typed = blink_picture(false);
  const std::vector<std::array<int, 3>> typed_pixels = portable_pixels(*typed);
  const std::vector<std::array<int, 3>> dark_pixels = portable_pixels(*dark);

  const std::optional<ClaimedSurface> shown = claimed_surface_showing(lit);
  ASSERT_TRUE(shown);
  const native_pane::SurfaceClaim& claim = shown->claim;
  const auto darkened = shown->submit(dark, true);
  ASSERT_TRUE(darkened);
  ASSERT_EQ(native_pane::wait_native_surface_present(claim, *darkened, seconds(20)),
            native_pane::PresentWaitResult::Presented);
  const std::uint64_t drawn_before = tally_->drawn.load();
  // The server has read the dark picture: only the blink's puts are left unread under the grab.
  ASSERT_TRUE(testing_support::eventually([&] { return screen_shows(dark_pixels); }));

  grab_server();
  const auto blinked = shown->submit(lit_again, true);
  ASSERT_TRUE(blinked);
  EXPECT_EQ(native_pane::wait_native_surface_present(claim, *blinked, seconds(20)),
            native_pane::PresentWaitResult::Presented);
  EXPECT_EQ(tally_->drawn.load(), drawn_before) << "the kept picture was drawn again";
  const auto ticket = shown->submit(typed);
  ASSERT_TRUE(ticket);
  expect_held_until_ungrabbed(claim, *ticket, typed_pixels, "the blink");
  EXPECT_EQ(join_native_surface_worker(*shown->surface), std::nullopt);
}

// What a closed window uncovered is sent again from the shared picture: the frame after it
// paints there only once the server has read that repair.
TEST_F(NativeSurfaceTest, AFrameAfterAnExposePaintsOnlyWhereTheServerHasReadTheRepair) {
  const auto first = frame_after(""), second = frame_after(" a");
  const std::vector<std::array<int, 3>> second_pixels = portable_pixels(*second);
  const std::optional<ClaimedSurface> shown = claimed_surface_showing(first);
  ASSERT_TRUE(shown);

  // A popup opens over the pane and closes: the surface, idle, is told of the exposed area.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xFF00FF;
  const Window popup =
      XCreateWindow(display_, DefaultRootWindow(display_), kLeft + 8, kTop + 8, 60, 30, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, popup);
  XSync(display_, False);
  XDestroyWindow(display_, popup);
  XSync(display_, False);

  // The next frame's pass sends the repair while the server takes no request of the surface's.
  grab_server();
  const auto ticket = shown->submit(second);
  ASSERT_TRUE(ticket);
  expect_held_until_ungrabbed(shown->claim, *ticket, second_pixels, "the repair");
  EXPECT_EQ(join_native_surface_worker(*shown->surface), std::nullopt);
}

// How often the software renderer's threads were put on a CPU so far: each draw wakes them.
long long renderer_runs() { return runs_of_threads("llvmpipe"); }

TEST_F(NativeSurfaceTest, ABlinkBringsThePictureBeforeBackWithoutDrawingAndNeverAStaleOne) {
  session::process_terminal_output(*terminal_, std::string_view("\x1b[1 q"));
  // Built anew, the lit picture again is the same picture.
  const auto lit = blink_picture(false), dark = blink_picture(true), lit_again = blink_picture(false);
  // A key typed meanwhile: the cursor moves on, and blinks at its new place.
  session::process_terminal_output(*terminal_, std::string_view("x"));
  const auto typed = blink_picture(false), typed_dark = blink_picture(true);
  ASSERT_FALSE(same_picture(*lit, *dark));
  ASSERT_FALSE(same_picture(*typed_dark, *dark));

  struct Step {
    std::shared_ptr<const gpu::TerminalPrimitive> frame;
    bool blink;  // the frame differs from the one before by the blink alone
    bool drawn;  // the renderer draws it; otherwise a kept picture comes back
  };
  const std::vector<Step> steps = {
      {lit, false, true},
      {dark, true, true},
      {lit_again, true, false},
      {dark, true, false},
      {lit, true, false},
      {typed, false, true},
      // Neither kept picture is this one any more: the dark one before the key must not show.
      {typed_dark, true, true},
      {typed, true, false},
      {typed_dark, true, false},
  };
  // Drawn in this process's own context first: the renderer's threads run for these.
  std::vector<std::vector<std::array<int, 3>>> expected;
  for (const Step& step : steps) expected.push_back(portable_pixels(*step.frame));

  const auto surface = native_surface();
  ASSERT_TRUE(surface);
  const auto claim = native_pane::claim_native_surface_frame(surface, 1);
  ASSERT_TRUE(claim);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    // The threads of the draw before may still be winding down after its present.
    ASSERT_TRUE(testing_support::eventually(
        [] { return testing_support::runnable_threads(::getpid(), "llvmpipe") == 0; },
        testing_support::kHangDeadline));
    const long long runs_before = renderer_runs();
    const std::uint64_t drawn_before = tally_->drawn.load();
    const auto ticket = native_pane::submit_native_surface_frame(
        *claim, {kLeft, kTop, kWidth, kHeight}, steps[i].frame, steps[i].frame->background, steps[i].blink);
    ASSERT_TRUE(ticket);
    ASSERT_EQ(native_pane::wait_native_surface_present(*claim, *ticket, seconds(20)),
              native_pane::PresentWaitResult::Presented)
        << native_surface_status(*surface).text;
    // A kept picture comes back without the cell renderer; a new one is drawn, and its few
    // changed cells are painted in memory, waking none of the renderer's threads (the whole first
    // picture of a pane this small may be painted in memory too).
    const std::uint64_t draws = tally_->drawn.load() - drawn_before;
    if (steps[i].drawn) {
      EXPECT_GT(draws, 0u) << "the new picture was not drawn";
    } else {
      EXPECT_EQ(draws, 0u) << "the kept picture was drawn again";
    }
    const long long runs = renderer_runs() - runs_before;
    if (i > 0) {
      EXPECT_EQ(runs, 0) << "the renderer's threads woke for a few cells";
    }
    // Presented, the picture reaches the screen before anything the surface sends after it; a
    // stale one would stay.
    std::size_t differing = 0;
    EXPECT_TRUE(testing_support::eventually([&] {
      const std::vector<std::array<int, 3>> shown = screen_pixels();
      if (shown.size() != expected[i].size()) return false;
      differing = 0;
      for (std::size_t p = 0; p < shown.size(); ++p) differing += distance(shown[p], expected[i][p]) > 2;
      return differing == 0;
    })) << differing
        << " pixels differ from the frame's picture";
  }
  EXPECT_EQ(join_native_surface_worker(*surface), std::nullopt);
}

// The surface presents through memory shared with the server, or, on a server without it, by
// swapping its window surface through a GL context of its own.
struct PresentPath {
  const char* name;
  std::vector<std::string> server_arguments;
  std::uint64_t contexts;      // made for a frame of plain text
  std::uint64_t repair_draws;  // none where the shared picture still holds the frame
  friend void PrintTo(const PresentPath& path, std::ostream* out) { *out << path.name; }
};

class PresentPathTest : public NativeSurfaceTest, public ::testing::WithParamInterface<PresentPath> {
 protected:
  PresentPathTest() { server_arguments_ = GetParam().server_arguments; }
};

// A popup closes over the idle surface and no frame follows: the toolkit's connection, told of the
// expose, has the worker repair the pane at once.
TEST_P(PresentPathTest, AWindowClosingOverTheIdleSurfaceIsRepairedWithNoFrame) {
  const auto frame = frame_after("");
  const std::vector<std::array<int, 3>> pixels = portable_pixels(*frame);
  const std::shared_ptr<ExposeWatch> exposes = toolkit_expose_watch();
  ASSERT_TRUE(exposes);
  auto made = native_pane::create_native_terminal_surface(
      make_x11_surface_device(static_cast<std::uint32_t>(window_), server_->name(), tally_, nullptr, exposes),
      native_pane::SurfaceContent::Terminal, std::nullopt);
  ASSERT_TRUE(made) << made.error();
  const std::shared_ptr<native_pane::NativeTerminalSurface> surface = *made;
  repair_on_exposes(exposes, surface->signal);
  const auto claim = native_pane::claim_native_surface_frame(surface, 1);
  ASSERT_TRUE(claim);
  const auto ticket = native_pane::submit_native_surface_frame(*claim, {kLeft, kTop, kWidth, kHeight}, frame,
                                                               frame->background);
  ASSERT_TRUE(ticket);
  ASSERT_EQ(native_pane::wait_native_surface_present(*claim, *ticket, seconds(20)),
            native_pane::PresentWaitResult::Presented)
      << native_surface_status(*surface).text;
  ASSERT_TRUE(testing_support::eventually([&] { return screen_shows(pixels); }));
  EXPECT_EQ(tally_->contexts.load(), GetParam().contexts) << "the surface presents another way";

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xFF00FF;
  const Window popup =
      XCreateWindow(display_, DefaultRootWindow(display_), kLeft + 8, kTop + 8, 60, 30, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, popup);
  XSync(display_, False);
  ASSERT_TRUE(testing_support::eventually([&] { return !screen_shows(pixels); })) << "the popup never showed";
  const std::uint64_t drawn_before = tally_->drawn.load();
  XDestroyWindow(display_, popup);
  XSync(display_, False);
  // The toolkit's events are taken on this thread.
  const auto take_events = [] {
    QCoreApplication::processEvents();
    testing_support::sleep_briefly();
  };
  EXPECT_TRUE(testing_support::eventually([&] { return screen_shows(pixels); }, seconds(20), take_events))
      << "the pane under the closed popup still shows the popup";
  EXPECT_EQ(tally_->drawn.load() - drawn_before, GetParam().repair_draws);
  EXPECT_EQ(join_native_surface_worker(*surface), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Paths, PresentPathTest,
                         ::testing::Values(PresentPath{"SharedMemory", {}, 0, 0},
                                           PresentPath{"Swapped", {"-extension", "MIT-SHM"}, 1, 1}),
                         [](const ::testing::TestParamInfo<PresentPath>& info) { return info.param.name; });

// A watch left from a surface that is gone, on the window number the server handed out again,
// must not keep the live surface from its exposes.
TEST_F(NativeSurfaceTest, AGoneSurfacesWatchOnAWindowNumberHandedOutAgainLeavesTheLiveOneItsExposes) {
  const std::shared_ptr<ExposeWatch> stale = toolkit_expose_watch();
  const std::shared_ptr<ExposeWatch> live = toolkit_expose_watch();
  ASSERT_TRUE(stale && live);
  stale->watch(static_cast<std::uint32_t>(window_));
  live->watch(static_cast<std::uint32_t>(window_));
  auto gone = std::make_shared<native_pane::NativeSurfaceSignal>();
  auto kept = std::make_shared<native_pane::NativeSurfaceSignal>();
  repair_on_exposes(stale, gone);
  repair_on_exposes(live, kept);
  gone.reset();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window popup = XCreateWindow(display_, DefaultRootWindow(display_), 8, 8, 60, 30, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapRaised(display_, popup);
  XSync(display_, False);
  XDestroyWindow(display_, popup);
  XSync(display_, False);
  const auto asked = [&] {
    std::lock_guard lock(kept->mutex);
    return kept->state.repair_asked;
  };
  EXPECT_TRUE(testing_support::eventually(asked, seconds(5), [] {
    QCoreApplication::processEvents();
    testing_support::sleep_briefly();
  }));
}

}  // namespace
}  // namespace velbrin::app_qt
