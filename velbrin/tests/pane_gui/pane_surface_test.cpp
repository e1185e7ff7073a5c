// Pane surfaces on a private X server. A pane leaving its window gives back what its renderer made
// in the window's GL context: the panes of a window share it, so whatever a closed or moved pane
// leaves there stays until the window goes. A pane's picture reaches the window as the cells a frame
// changed, and the window itself stays a raster surface.

#include "app_qt/pane_surface.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/private_x_server.h"
#include "../support/qt_events.h"
#include "app_qt/window_gl.h"
#include "atlas/atlas_growth.h"
#include "fonts/font_settings.h"
#include "native_frame/frame_worker.h"
#include "native_pane/surface_worker.h"
#include "pathlink/link_target.h"
#include "qt_on_private_server.h"
#include "raster/raster_rebuild.h"
#include "session/terminal.h"
#include "testing/fake_surface_device.h"
#include "theme/builtin_themes.h"
#include "window_draws.h"

namespace velbrin::app_qt {
namespace {

using velbrin::test_support::eventually_with_events;

// Textures, buffers and programs by kind and name, among the first names the driver hands out.
using GlNames = std::set<std::pair<char, GLuint>>;

class PaneSurfaceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<test_support::PrivateXServer>();
    ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
    application_ = start_qt_on<QApplication>(*server_);

    const fonts::TerminalFontSettings font = fonts::boot_font_base();
    auto built = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.0f);
    ASSERT_TRUE(built.has_value());
    raster_ = raster::share_font_raster(std::move(*built));
    session::process_terminal_output(*terminal_, std::string_view("echo shown\r\nshown\r\n$ "));
    sources_ = std::make_shared<const PaneSourceLookup>([this](std::uint64_t pane) {
      return std::optional<PaneFrameSource>(
          PaneFrameSource{terminal_->screen(), raster_, theme::default_theme_colors(), pane, true});
    });
    // Apart on the screen: what the X server draws into a window covered by another, it drops.
    for (std::size_t i = 0; i < windows_.size(); ++i) {
      windows_[i] = std::make_unique<QWidget>();
      windows_[i]->setGeometry(0, static_cast<int>(i) * 400, 640, 320);
      auto& draws = draws_[windows_[i].get()];
      draws = std::make_unique<WindowDraws>(server_->name(), windows_[i]->winId());
      ASSERT_TRUE(draws->watching()) << "the X server reports no drawing";
      windows_[i]->show();
      // The window's own first picture is no pane's.
      ASSERT_TRUE(eventually_with_events([&] { return !draws->take().empty(); }));
    }
  }

  void TearDown() override {
    draws_.clear();
    painted_.clear();
    for (auto& window : windows_) window.reset();
    application_.reset();
    server_.reset();
  }

  void set_sources(std::shared_ptr<const PaneSourceLookup> sources) { sources_ = std::move(sources); }

  // Each output in turn drawn over the last picture of one pane (after `before`, which may
  // fail), then a second pane drawing the screen whole: true once both show the same pixels (they
  // may be caught in different phases of the cursor's blink, and agree within a phase).
  ::testing::AssertionResult matches_whole(
      std::initializer_list<std::string_view> outputs,
      const std::function<::testing::AssertionResult(PaneSurface&)>& before = {}) {
    PaneSurface* changed = shown_pane(*windows_[0], 1, 0);
    if (before) {
      if (::testing::AssertionResult done = before(*changed); !done) return done;
    }
    for (const std::string_view output : outputs) {
      const std::size_t from = painted(changed).size();
      session::process_terminal_output(*terminal_, output);
      changed->refresh();
      if (!eventually_with_events([&] { return painted(changed).size() > from; }))
        return ::testing::AssertionFailure() << "nothing painted after " << ::testing::PrintToString(output);
    }
    PaneSurface* whole = shown_pane(*windows_[1], 2, 0);
    if (eventually_with_events([&] {
          changed->refresh();
          whole->refresh();
          return changed->grab().toImage() == whole->grab().toImage();
        }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure();
  }

  // A pane surface in the window, once it has painted its first frame.
  PaneSurface* shown_pane(QWidget& window, std::uint64_t pane, int x) {
    auto* surface = new PaneSurface(&window);
    surface->set_sources(sources_);
    surface->set_pane(pane);
    surface->setGeometry(x, 0, 300, 300);
    watch_paints(*surface);
    surface->show();
    surface->refresh();
    EXPECT_TRUE(eventually_with_events([&] { return !painted(surface).empty(); }))
        << "pane " << pane << " painted nothing";
    return surface;
  }

  // Keeps the regions Qt paints the surface in, and the areas of it that reach its window past a
  // paint.
  void watch_paints(PaneSurface& surface) {
    // What the window still draws for earlier changes (a pane gone from the same place) is not
    // this pane's.
    QApplication::processEvents();
    painted(&surface);
    painted_[&surface].clear();
    surface.installEventFilter(&paints_);
  }

  // The regions of the pane (its own pixels) painted since it was watched, and the areas drawn into
  // its window as the X server reports them: a few changed cells reach it without a paint.
  std::vector<QRegion>& painted(PaneSurface* pane) {
    for (auto& [window, draws] : draws_) {
      const std::vector<QRect> drawn = draws->take();
      for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* surface = dynamic_cast<PaneSurface*>(child);
        if (surface == nullptr || !painted_.contains(surface)) continue;
        for (const QRect& area : drawn) {
          const QRect on = area & surface->geometry();
          if (!on.isEmpty()) painted_[surface].emplace_back(on.translated(-surface->pos()));
        }
      }
    }
    return painted_[pane];
  }

  // What lives in the context the surface shares with the other panes of its window.
  static GlNames live_objects(PaneSurface& surface) {
    GlNames live;
    WindowGl& window_gl = WindowGl::of(surface);
    if (!window_gl.make_current()) return live;
    QOpenGLExtraFunctions* gl = window_gl.context().extraFunctions();
    for (GLuint name = 1; name <= 2048; ++name) {
      if (gl->glIsTexture(name)) live.emplace('t', name);
      if (gl->glIsBuffer(name)) live.emplace('b', name);
      if (gl->glIsProgram(name)) live.emplace('p', name);
      if (gl->glIsRenderbuffer(name)) live.emplace('r', name);
    }
    window_gl.done_current();
    return live;
  }

  struct PaintWatch : QObject {
    std::map<PaneSurface*, std::vector<QRegion>>* painted;
    explicit PaintWatch(std::map<PaneSurface*, std::vector<QRegion>>* into) : painted(into) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint)
        (*painted)[static_cast<PaneSurface*>(watched)].push_back(static_cast<QPaintEvent*>(event)->region());
      return false;
    }
  };

  std::unique_ptr<test_support::PrivateXServer> server_;
  std::unique_ptr<QApplication> application_;
  std::shared_ptr<raster::FontRaster> raster_;
  std::shared_ptr<session::Terminal> terminal_ = session::new_terminal(vt::make_locked_screen(24, 8));
  std::shared_ptr<const PaneSourceLookup> sources_;
  std::array<std::unique_ptr<QWidget>, 2> windows_;
  std::map<PaneSurface*, std::vector<QRegion>> painted_;
  std::map<QWidget*, std::unique_ptr<WindowDraws>> draws_;
  PaintWatch paints_{&painted_};
};

class PaneSurfaceReleaseTest : public PaneSurfaceFixture {
 protected:
  // A native surface's frame worker for the window `key`, which every pane's source then names; none
  // when the surface could not be made.
  std::shared_ptr<native_frame::NativeFrameWorker> show_panes_natively(std::uint64_t key) {
    auto surface = native_pane::create_native_terminal_surface(
        std::make_unique<testing_support::FakeSurfaceDevice>(std::make_shared<testing_support::DeviceLog>()),
        native_pane::SurfaceContent::Terminal, std::nullopt);
    if (!surface) return nullptr;
    // The worker's changes of who draws the panes reach the windows as redraws, as in the program:
    // a pane shown again while the surface still hides offers itself once the surface has hidden.
    std::vector<QPointer<QWidget>> windows;
    for (const auto& window : windows_) windows.emplace_back(window.get());
    const auto redraw = [windows] {
      QMetaObject::invokeMethod(
          qApp,
          [windows] {
            for (const QPointer<QWidget>& window : windows) {
              if (!window) continue;
              for (PaneSurface* pane : window->findChildren<PaneSurface*>()) pane->refresh();
            }
          },
          Qt::QueuedConnection);
    };
    std::shared_ptr<native_frame::NativeFrameWorker> worker =
        native_frame::start_native_frame_worker(key, *surface, redraw, [] {});
    set_sources(std::make_shared<const PaneSourceLookup>([this, worker, key](std::uint64_t pane) {
      PaneFrameSource shown{terminal_->screen(), raster_, theme::default_theme_colors(), pane, true};
      shown.native_frame = worker;
      shown.native_owner = key;
      return std::optional<PaneFrameSource>(shown);
    }));
    return worker;
  }
  // Gives the pane a native area and refreshes it until the surface alone shows it.
  static bool surface_takes_over(PaneSurface& pane, native_frame::NativeFrameWorker& worker) {
    pane.set_native_area(QRect(0, 0, 300, 300));
    return eventually_with_events([&] {
      pane.refresh();
      return native_frame::native_frame_status(worker) == native_frame::NativeFrameState::Exclusive;
    });
  }
};
class PaneSurfacePictureTest : public PaneSurfaceFixture {};

// Pixels that differ from the background in the picture's bottom-right corner.
int ink_pixels(const QImage& picture) {
  const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
  int ink = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) ink += picture.pixel(x, y) != background ? 1 : 0;
  }
  return ink;
}

struct Departure {
  const char* name;
  // Takes the pane out of the first window.
  std::function<void(PaneSurface*, QWidget& other_window)> leave;
};

TEST_F(PaneSurfaceReleaseTest, APaneLeavingItsWindowLeavesNoneOfItsRenderersObjectsInTheWindow) {
  const std::vector<Departure> departures = {
      {"closed", [](PaneSurface* pane, QWidget&) { delete pane; }},
      {"moved to another window",
       [](PaneSurface* pane, QWidget& other) {
         pane->setParent(&other);
         pane->show();
         pane->refresh();
       }},
  };
  PaneSurface* staying = shown_pane(*windows_[0], 1, 0);
  for (const Departure& departure : departures) {
    SCOPED_TRACE(departure.name);
    const GlNames before = live_objects(*staying);
    QPointer<PaneSurface> leaving = shown_pane(*windows_[0], 2, 320);
    // The panes share their objects, so the second pane's are seen from the first.
    ASSERT_GT(live_objects(*staying).size(), before.size());
    departure.leave(leaving, *windows_[1]);
    QApplication::processEvents();
    EXPECT_EQ(live_objects(*staying), before);
    if (leaving) {
      // It draws its text with a renderer of its new window.
      EXPECT_GT(ink_pixels(leaving->grab().toImage()), 50);
      delete leaving;
    }
  }
}

std::size_t names_of_kind(const GlNames& names, char kind) {
  return static_cast<std::size_t>(
      std::count_if(names.begin(), names.end(), [kind](const auto& name) { return name.first == kind; }));
}

TEST_F(PaneSurfaceReleaseTest, AWindowsPanesDrawWithOneRendererAndOneGlyphAtlas) {
  PaneSurface* first = shown_pane(*windows_[0], 1, 0);
  const GlNames one_pane = live_objects(*first);
  PaneSurface* second = shown_pane(*windows_[0], 2, 320);
  const GlNames two_panes = live_objects(*first);
  EXPECT_EQ(names_of_kind(two_panes, 'p'), names_of_kind(one_pane, 'p'))
      << "the second pane's renderer compiled shaders of its own";
  // The atlas is the only texture: the pictures are renderbuffers.
  EXPECT_EQ(names_of_kind(two_panes, 't'), names_of_kind(one_pane, 't'))
      << "the second pane's renderer made a glyph atlas of its own";
  EXPECT_GT(names_of_kind(two_panes, 'r'), names_of_kind(one_pane, 'r')) << "the second pane has no picture";
  EXPECT_GT(ink_pixels(second->grab().toImage()), 50) << "the second pane drew no text";
}

TEST_F(PaneSurfacePictureTest, PanesSharingTheirWindowsRendererEachShowTheirOwnScreen) {
  // Odd panes show one terminal, even panes another.
  const std::shared_ptr<session::Terminal> other = session::new_terminal(vt::make_locked_screen(24, 8));
  set_sources(std::make_shared<const PaneSourceLookup>([this, other](std::uint64_t pane) {
    const std::shared_ptr<session::Terminal>& shown = pane % 2 == 1 ? terminal_ : other;
    return std::optional<PaneFrameSource>(
        PaneFrameSource{shown->screen(), raster_, theme::default_theme_colors(), pane, true});
  }));
  const std::array<PaneSurface*, 2> sharing = {shown_pane(*windows_[0], 1, 0),
                                               shown_pane(*windows_[0], 2, 320)};
  const std::array<std::shared_ptr<session::Terminal>, 2> terminals = {terminal_, other};
  // The panes take turns, each drawing over its last picture.
  const std::array<std::array<std::string_view, 2>, 4> outputs = {{{"one\r\n", "\x1b[2J\x1b[Htwo\r\n"},
                                                                   {"three  four\r\n", "\x1b[7mfive\x1b[0m"},
                                                                   {"\x1b[1msix\x1b[0m", "\r\x1b[K$ "},
                                                                   {"\r\x1b[K$ ", "seven\r\neight"}}};
  for (std::size_t step = 0; step < outputs.size() * 2; ++step) {
    const std::size_t which = step % 2;
    const std::size_t from = painted(sharing[which]).size();
    session::process_terminal_output(*terminals[which], outputs[step / 2][which]);
    sharing[which]->refresh();
    ASSERT_TRUE(eventually_with_events([&] { return painted(sharing[which]).size() > from; }))
        << "pane " << which + 1 << " painted nothing at step " << step;
  }
  // Drawn whole in a window of their own.
  const std::array<PaneSurface*, 2> whole = {shown_pane(*windows_[1], 3, 0),
                                             shown_pane(*windows_[1], 4, 320)};
  for (std::size_t which = 0; which < 2; ++which) {
    EXPECT_TRUE(eventually_with_events([&] {
      sharing[which]->refresh();
      whole[which]->refresh();
      return sharing[which]->grab().toImage() == whole[which]->grab().toImage();
    })) << "pane "
        << which + 1 << " does not show its own screen";
  }
  EXPECT_NE(whole[0]->grab().toImage(), whole[1]->grab().toImage());
}

TEST_F(PaneSurfaceReleaseTest, APaneDrawnBeneathTheNativeSurfaceAfterAResizeKeepsNoPictureOfIt) {
  constexpr std::uint64_t kWindowKey = 5;
  const std::shared_ptr<native_frame::NativeFrameWorker> worker = show_panes_natively(kWindowKey);
  ASSERT_NE(worker, nullptr);
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  ASSERT_TRUE(surface_takes_over(*pane, *worker)) << "the native surface never showed the pane";
  // Shown by the surface, the pane lets go of its picture at its next refresh.
  pane->refresh();
  QApplication::processEvents();
  const GlNames shown_natively = live_objects(*pane);
  const std::size_t paints = painted(pane).size();
  pane->setGeometry(0, 0, 320, 300);
  ASSERT_TRUE(eventually_with_events([&] { return painted(pane).size() > paints; }))
      << "the resized pane drew nothing";
  EXPECT_GT(ink_pixels(pane->grab().toImage()), 50) << "drawn beneath the surface all the same";
  // The resize gave the picture storage of the new size: only as many objects live.
  EXPECT_EQ(live_objects(*pane).size(), shown_natively.size());
  delete pane;
  native_frame::stop_native_frame_worker(*worker->shared);
}

// The window's offscreen context, when it has one.
WindowGl* window_gl_of(QWidget& window) {
  for (QObject* child : window.children())
    if (auto* gl = dynamic_cast<WindowGl*>(child)) return gl;
  return nullptr;
}

TEST_F(PaneSurfaceReleaseTest, AWindowWhosePanesTheNativeSurfaceShowsLetsGoOfItsContextUntilOneDrawsAgain) {
  constexpr std::uint64_t kWindowKey = 6;
  const std::shared_ptr<native_frame::NativeFrameWorker> worker = show_panes_natively(kWindowKey);
  ASSERT_NE(worker, nullptr);
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  ASSERT_NE(window_gl_of(*windows_[0]), nullptr) << "the first picture is drawn in the window's context";
  ASSERT_TRUE(surface_takes_over(*pane, *worker)) << "the native surface never showed the pane";
  pane->refresh();
  EXPECT_TRUE(eventually_with_events([&] { return window_gl_of(*windows_[0]) == nullptr; }))
      << "the context stays while only the native surface draws";
  EXPECT_GT(ink_pixels(pane->grab().toImage()), 50)
      << "a paint beneath the surface shows the pane all the same";

  // A resize hides the surface to take the new size: the pane is drawn beneath it in a new context.
  const std::size_t paints = painted(pane).size();
  pane->setGeometry(0, 0, 320, 300);
  ASSERT_TRUE(eventually_with_events([&] { return painted(pane).size() > paints; }))
      << "the resized pane drew nothing";
  EXPECT_EQ(pane->grab().toImage().width(), 320);
  EXPECT_GT(ink_pixels(pane->grab().toImage()), 50) << "drawn beneath the surface all the same";
  delete pane;
  native_frame::stop_native_frame_worker(*worker->shared);
}

TEST_F(PaneSurfaceReleaseTest, TheContextMadeAgainForADrawBeneathTheNativeSurfaceGoesAgain) {
  constexpr std::uint64_t kWindowKey = 8;
  const std::shared_ptr<native_frame::NativeFrameWorker> worker = show_panes_natively(kWindowKey);
  ASSERT_NE(worker, nullptr);
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  ASSERT_TRUE(surface_takes_over(*pane, *worker)) << "the native surface never showed the pane";
  pane->refresh();
  ASSERT_TRUE(eventually_with_events([&] { return window_gl_of(*windows_[0]) == nullptr; }))
      << "the context stays while only the native surface draws";
  // A resize has the pane drawn beneath the surface, in a context made for it; then its program
  // draws the new size, which the surface shows.
  const std::size_t paints = painted(pane).size();
  pane->setGeometry(0, 0, 320, 300);
  ASSERT_TRUE(eventually_with_events([&] { return painted(pane).size() > paints; }))
      << "the resized pane drew nothing";
  session::process_terminal_output(*terminal_, std::string_view("resized\r\n"));
  pane->refresh();
  EXPECT_TRUE(eventually_with_events([&] { return window_gl_of(*windows_[0]) == nullptr; }))
      << "the context made for the draw beneath the surface stays";
  delete pane;
  native_frame::stop_native_frame_worker(*worker->shared);
}

// What the server shows of the window, in widget pixels.
QImage shown_on_screen(QWidget& window, const QRect& area) {
  return window.screen()
      ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

TEST_F(PaneSurfaceReleaseTest, APaneTheNativeSurfaceShowsKeepsNoPictureAndShowsItsScreenWhenGivenBack) {
  constexpr std::uint64_t kWindowKey = 7;
  // Steady: no blink draws the pane on its own.
  session::process_terminal_output(*terminal_, std::string_view("\x1b[2 q"));
  const std::shared_ptr<native_frame::NativeFrameWorker> worker = show_panes_natively(kWindowKey);
  ASSERT_NE(worker, nullptr);
  // The first window's own pixels are read back from the server: nothing lies over it.
  windows_[1]->hide();
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  EXPECT_TRUE(pane->keeps_picture()) << "the window's renderer drew the pane";
  ASSERT_TRUE(surface_takes_over(*pane, *worker)) << "the native surface never showed the pane";
  pane->refresh();
  QApplication::processEvents();
  EXPECT_FALSE(pane->keeps_picture()) << "the pane keeps a second picture beneath the surface";

  // Output only the surface has shown, then something is drawn over the pane: the window takes it back.
  session::process_terminal_output(*terminal_, std::string_view("\x1b[4;2Hwhile the surface showed it"));
  pane->refresh();
  QApplication::processEvents();
  EXPECT_FALSE(pane->keeps_picture());
  pane->set_native_area(std::nullopt);
  const QImage expected =
      shown_pane(*windows_[0], 2, 320)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(eventually_with_events([&] {
    return shown_on_screen(*windows_[0], pane->geometry()) == expected;
  })) << "the window does not show the pane's screen once the surface gave it back";
  EXPECT_TRUE(pane->keeps_picture());
  delete pane;
  native_frame::stop_native_frame_worker(*worker->shared);
}

// Sources whose frames are counted: every frame built asks the kind of the pane's links once,
// on the window's thread or the native surface's.
class PaneSurfaceHiddenTest : public PaneSurfaceReleaseTest {
 protected:
  void count_builds(std::shared_ptr<native_frame::NativeFrameWorker> worker, std::uint64_t key) {
    set_sources(std::make_shared<const PaneSourceLookup>([this, worker, key](std::uint64_t pane) {
      PaneFrameSource counted{terminal_->screen(), raster_, theme::default_theme_colors(), pane, true};
      counted.link_kind = [this] {
        ++builds_;
        return pathlink::LinkContextKind::urls_only;
      };
      counted.native_frame = worker;
      counted.native_owner = key;
      return std::optional<PaneFrameSource>(counted);
    }));
  }

  // Lines of output while `pane` is hidden, each followed by the refresh the window asks for and
  // the events it sets off: the frames built meanwhile.
  int builds_while_hidden(PaneSurface& pane) {
    pane.hide();
    QApplication::processEvents();
    builds_ = 0;
    for (int line = 0; line < 20; ++line) {
      session::process_terminal_output(*terminal_, "\r\nhidden line " + std::to_string(line));
      pane.refresh();
      QApplication::processEvents();
    }
    return builds_;
  }

  std::atomic<int> builds_ = 0;
};

TEST_F(PaneSurfaceHiddenTest, AHiddenPaneBuildsNoFrameForOutputAndShowsItOnceShownAgain) {
  // Steady: no blink draws the pane on its own.
  session::process_terminal_output(*terminal_, std::string_view("\x1b[2 q"));
  count_builds(nullptr, 0);
  // The first window's own pixels are read back from the server: nothing lies over it.
  windows_[1]->hide();
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  EXPECT_EQ(builds_while_hidden(*pane), 0) << "the hidden pane built frames nobody sees";
  pane->show();
  const QImage expected =
      shown_pane(*windows_[0], 2, 320)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(eventually_with_events([&] {
    return shown_on_screen(*windows_[0], pane->geometry()) == expected;
  })) << "the pane shown again does not show the output that came while it was hidden";
}

TEST_F(PaneSurfaceHiddenTest, AHiddenPaneTheNativeSurfaceShowedBuildsNoFrameAndGoesBackToItOnceShown) {
  constexpr std::uint64_t kWindowKey = 7;
  session::process_terminal_output(*terminal_, std::string_view("\x1b[2 q"));
  const std::shared_ptr<native_frame::NativeFrameWorker> worker = show_panes_natively(kWindowKey);
  ASSERT_NE(worker, nullptr);
  count_builds(worker, kWindowKey);
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  ASSERT_TRUE(surface_takes_over(*pane, *worker)) << "the native surface never showed the pane";
  const auto given = [&]() -> std::shared_ptr<const gpu::TerminalPrimitive> {
    std::lock_guard lock(worker->shared->mutex);
    return worker->shared->shown ? worker->shared->shown->picture : nullptr;
  };
  const std::shared_ptr<const gpu::TerminalPrimitive> before_hiding = given();
  EXPECT_EQ(builds_while_hidden(*pane), 0) << "the hidden pane built frames nobody sees";
  EXPECT_NE(native_frame::native_frame_status(*worker), native_frame::NativeFrameState::Exclusive)
      << "the surface still shows a pane the window hides";
  pane->show();
  EXPECT_TRUE(eventually_with_events([&] {
    return native_frame::native_frame_status(*worker) == native_frame::NativeFrameState::Exclusive;
  })) << "the pane shown again did not go back to the native surface";
  EXPECT_GT(builds_, 0);
  EXPECT_TRUE(eventually_with_events([&] { return given() && given() != before_hiding; }))
      << "the surface shows the picture it had before the output";
  delete pane;
  native_frame::stop_native_frame_worker(*worker->shared);
}

// The part of the widget its paints covered since `from`.
QRect painted_since(const std::vector<QRegion>& paints, std::size_t from) {
  QRegion covered;
  for (std::size_t i = from; i < paints.size(); ++i) covered += paints[i];
  return covered.boundingRect();
}

TEST_F(PaneSurfacePictureTest, TheWindowOfAShownPaneStaysARasterSurface) {
  QWindow* window = windows_[0]->windowHandle();
  ASSERT_NE(window, nullptr);
  const WId before = windows_[0]->winId();
  shown_pane(*windows_[0], 1, 0);
  EXPECT_EQ(windows_[0]->windowHandle(), window);
  EXPECT_EQ(window->surfaceType(), QSurface::RasterSurface);
  EXPECT_EQ(windows_[0]->winId(), before) << "the window was made anew for its pane";
}

TEST_F(PaneSurfacePictureTest, OutputOnOneRowRepaintsOnlyTheCellsItChanged) {
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  const int ink_before = ink_pixels(pane->grab().toImage());
  QApplication::processEvents();
  const std::size_t from = painted(pane).size();
  session::process_terminal_output(*terminal_, std::string_view("typed"));
  pane->refresh();
  ASSERT_TRUE(eventually_with_events([&] { return painted(pane).size() > from; }))
      << "the output was not painted";
  const QRect band = painted_since(painted(pane), from);
  EXPECT_GT(band.width(), 0);
  EXPECT_LT(band.width(), pane->width() / 2) << "more than the typed text's cells were painted again";
  EXPECT_GT(band.height(), 0);
  EXPECT_LT(band.height(), pane->height() / 4) << "more than the prompt's row was painted again";
  EXPECT_GT(ink_pixels(pane->grab().toImage()), ink_before) << "the typed text is not in the picture";
}

// Where two pictures of one size differ; empty when they do not.
QRect differing(const QImage& a, const QImage& b) {
  QRegion differs;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) differs += QRect(x, y, 1, 1);
    }
  }
  return differs.boundingRect();
}

// The native frame worker may replace the window's shared glyph atlas between a draw's own check
// of it and the renderer's: here the pane's source lookups replace it, the draw's among them.
TEST_F(PaneSurfacePictureTest, AFrameTheRendererDropsForAReplacedAtlasIsDrawnAgain) {
  int replacements = 0;  // still to make, one at each lookup
  set_sources(std::make_shared<const PaneSourceLookup>([this, &replacements](std::uint64_t pane) {
    if (replacements > 0) {
      --replacements;
      std::lock_guard lock(raster_->mutex);
      atlas::make_atlas_room(raster_->atlas);
    }
    // Unfocused: no cursor blinks, whose ticks would draw the pane again anyway.
    return std::optional<PaneFrameSource>(
        PaneFrameSource{terminal_->screen(), raster_, theme::default_theme_colors(), pane, false});
  }));
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  replacements = 3;
  session::process_terminal_output(*terminal_, std::string_view("\x1b[5;3Hafter the change"));
  pane->refresh();
  ASSERT_TRUE(eventually_with_events([&] { return replacements == 0; })) << "the pane never drew";
  PaneSurface* whole = shown_pane(*windows_[1], 2, 0);
  EXPECT_TRUE(eventually_with_events([&] { return pane->grab().toImage() == whole->grab().toImage(); }))
      << "the pane still shows its picture from before the output";
}

// A draw can fall to a paint of only part of the pane: one left of earlier updates at opposite
// corners, whose bounding box holds the whole pane. What the draw changed elsewhere is painted too.
TEST_F(PaneSurfacePictureTest, ADrawInAPaintOfPartOfThePaneStillPaintsAllItChanged) {
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  QApplication::processEvents();
  const QImage before = pane->grab().toImage();
  const std::size_t from = painted(pane).size();
  session::process_terminal_output(*terminal_, std::string_view("\x1b[5;8Hmiddle"));
  pane->refresh();
  const QRegion corners = QRegion(0, 0, 4, 4) + QRegion(pane->width() - 4, pane->height() - 4, 4, 4);
  pane->repaint(corners);
  const std::size_t before_grab = painted(pane).size();
  const QRect changed = differing(before, pane->grab().toImage());
  // The grab paints the widget whole into a picture of its own, not into the window.
  painted(pane).resize(before_grab);
  ASSERT_FALSE(changed.isEmpty()) << "the output is not in the picture";
  EXPECT_TRUE(eventually_with_events([&] {
    QRegion covered;
    for (std::size_t i = from; i < painted(pane).size(); ++i) covered += painted(pane)[i];
    return (QRegion(changed) - covered).isEmpty();
  })) << "the cells the output changed were never painted";
}

// The pane's area of its window as the X server holds it, after everything Qt sent before.
QImage window_pixels(const PaneSurface& pane) {
  xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const QRect area = pane.geometry();
  const xcb_get_image_cookie_t asked =
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(pane.window()->winId()),
                    static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                    static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()), ~0u);
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(connection, asked, nullptr), &std::free);
  if (!reply || xcb_get_image_data_length(reply.get()) < area.width() * area.height() * 4) return {};
  QImage pixels =
      QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), QImage::Format_RGB32).copy();
  // The server leaves the unused byte of each pixel as it likes.
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) row[x] |= 0xff000000u;
  }
  return pixels;
}

// Keys echoed one at a time, each a few cells the pane may put straight into its window: the window
// ends up showing the pane's picture, as a paint of it would.
TEST_F(PaneSurfacePictureTest, KeysEchoedIntoTheWindowLeaveItShowingThePanesPicture) {
  PaneSurface* pane = shown_pane(*windows_[0], 1, 0);
  for (const std::string_view key : {"l", "s", "\b \b", "s", " ", "-"}) {
    const std::size_t from = painted(pane).size();
    session::process_terminal_output(*terminal_, key);
    pane->refresh();
    ASSERT_TRUE(eventually_with_events([&] { return painted(pane).size() > from; }))
        << "nothing reached the window after " << ::testing::PrintToString(key);
  }
  EXPECT_TRUE(eventually_with_events([&] {
    return window_pixels(*pane) == pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
  })) << "the window shows another picture than the pane";
}

TEST_F(PaneSurfacePictureTest, APictureBuiltFromChangedRowsMatchesOneDrawnWhole) {
  EXPECT_TRUE(matches_whole({"ls\r\n", "one  two\r\n", "$ \x1b[1mbold\x1b[0m", "\r\x1b[K$ "}))
      << "the rows drawn one frame at a time left another picture";
}

// Keys over the kept picture are painted in memory, and the renderer's buffers hear of them only
// at its next draw: a curly underline, which only GL draws, then draws their row from those buffers.
TEST_F(PaneSurfacePictureTest, KeysPaintedInMemoryThenARowGlDrawsMatchesOneDrawnWhole) {
  // Letters the prompt already shows: their glyphs are in the texture, so no key needs GL.
  EXPECT_TRUE(matches_whole({"s", "h",     "o", "w",
                             "n", " ",     "$", "s",
                             "h", "\b \b", "o", "\x1b[4:3mw\x1b[0m",
                             "n", "\r\n",  "$", " ",
                             "s", "h",     "o", "\x1b[4:3mw\x1b[0m",
                             "n"}))
      << "the row drawn through GL after keys painted in memory lost some of them";
}

// The pane's cursor blinks out and back in: its lit picture is shown again from what was kept of it,
// while the framebuffer holds the dark one.
::testing::AssertionResult blinks_out_and_back(PaneSurface& pane) {
  const QImage lit = pane.grab().toImage();
  if (!eventually_with_events([&] { return pane.grab().toImage() != lit; }))
    return ::testing::AssertionFailure() << "the cursor did not blink out";
  if (!eventually_with_events([&] { return pane.grab().toImage() == lit; }))
    return ::testing::AssertionFailure() << "the lit picture did not come back";
  return ::testing::AssertionSuccess();
}

// Going back to a picture shown a moment ago puts its kept rows back; the rows the next frame
// changes must then be read against what the framebuffer holds, not the image. First, with a
// steady cursor, ordinary draws (which keep nothing): a typed character erased again, then output
// on two rows. Then a blink's lit picture is back while the framebuffer holds the dark one, and the
// cursor leaves its row: the framebuffer's row, without a cursor, is as the next frame has it; only
// the image still shows the cursor there.
TEST_F(PaneSurfacePictureTest, APictureShownAgainAndThenChangedMatchesOneDrawnWhole) {
  EXPECT_TRUE(matches_whole({"\x1b[2 qx", "\b \b",
                             "\x1b"
                             "7\x1b[1;1Hzz\x1b"
                             "8x"}))
      << "the picture shown again left rows of itself in the next one";
  session::process_terminal_output(*terminal_, std::string_view("\x1b[1 q"));
  EXPECT_TRUE(matches_whole({"\x1b[H"}, blinks_out_and_back))
      << "the blink's picture shown again left its cursor in the next one";
}

// Output that comes faster than the display shows frames, each piece followed by a refresh and
// none waited for: the pane ends up showing the last of it, drawn by itself. The cursor is steady,
// so that no blink draws it again.
TEST_F(PaneSurfacePictureTest, OutputStreamingFasterThanFramesEndsShowingItsLastScreen) {
  session::process_terminal_output(*terminal_, std::string_view("\x1b[2 q"));
  PaneSurface* streamed = shown_pane(*windows_[0], 1, 0);
  const std::size_t from = painted(streamed).size();
  for (int line = 0; line < 40; ++line) {
    session::process_terminal_output(*terminal_, "line " + std::to_string(line) + " of the stream\r\n");
    streamed->refresh();
  }
  // Drawn before the second pane adds its glyphs to the shared atlas, which would have the
  // streamed pane build its frame again.
  ASSERT_TRUE(eventually_with_events([&] { return painted(streamed).size() > from; }))
      << "the streamed pane drew nothing";
  PaneSurface* whole = shown_pane(*windows_[1], 2, 0);
  EXPECT_TRUE(eventually_with_events([&] {
    whole->refresh();
    return streamed->grab().toImage() == whole->grab().toImage();
  })) << "the streamed pane kept a picture of earlier output";
}

}  // namespace
}  // namespace velbrin::app_qt
