// The window's view shown by the Qt host on a private X server with a real shell in its pane:
// keys go in through the application's messages, the shell's answer shows in the pane's screen,
// and the pane surface draws that screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../support/private_x_server.h"
#include "../support/qt_events.h"
#include "app/app_update.h"
#include "app/app_view.h"
#include "app/bound_session_panes.h"
#include "app/event_filters.h"
#include "app/window_bookkeeping.h"
#include "app_qt/host_tree.h"
#include "app_qt/pane_sources.h"
#include "app_qt/pane_surface.h"
#include "app_qt/window_host.h"
#include "cell_frame/cell_instances.h"
#include "desktop/desktop_opener.h"
#include "fonts/font_settings.h"
#include "panes/session_panes.h"
#include "qt_on_private_server.h"
#include "raster/raster_rebuild.h"
#include "runtime/dock_actions.h"
#include "runtime/drawn_window.h"
#include "session/session_spawn.h"
#include "testing/temp_folder.h"
#include "vt/screen_text.h"
#include "window_draws.h"

namespace velbrin::app_qt {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 900;
constexpr int kHeight = 500;

using velbrin::test_support::eventually_with_events;

// One main window whose host shows the application's view; its panes run /bin/sh on real
// pseudo-terminals. Messages are handled after the Qt event that sent them, as in the program.
class TerminalWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<test_support::PrivateXServer>();
    ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
    application_ = start_qt_on<QApplication>(*server_);

    const fonts::TerminalFontSettings font = fonts::boot_font_base();
    auto raster = raster::rebuild_terminal_font_raster(font, font.size, 1.0f, 1.0f);
    ASSERT_TRUE(raster.has_value());
    app_.cell_size = {raster->cell.view_width, raster->cell.view_height};
    app_.font_raster = raster::share_font_raster(std::move(*raster));
    app::handle_window_opened(app_, runtime::WindowOpened{std::nullopt, window_, runtime::WindowKind::Main});
    app::handle_window_focused(app_, window_);
    app_.window_states.at(window_).window_size = {kWidth, kHeight};

    host_ = std::make_unique<WindowHost>();
    host_->set_pane_sources(app_pane_sources(app_));
    // What the host reports of the window (a commit of its panes' input method among it) reaches
    // the application as the program's filter of window events passes it on.
    host_->set_reporter([this](const runtime::RuntimeEvent& event, runtime::Capture capture) {
      if (std::optional<runtime::AppMessage> message = app::general_event_filter(event, capture, window_))
        send(std::move(*message));
    });
    host_->resize(kWidth, kHeight);
    host_->show();
    show_view();
  }

  void TearDown() override {
    host_.reset();
    application_.reset();
    server_.reset();
  }

  void send(runtime::AppMessage message) {
    queue_.push_back(std::move(message));
    if (queue_.size() == 1)
      QMetaObject::invokeMethod(
          host_.get(), [this] { run_batch(); }, Qt::QueuedConnection);
  }
  void key(runtime::LogicalKey key, runtime::Modifiers modifiers = 0,
           std::optional<std::string> text = std::nullopt) {
    send(workspace::WindowEvent{
        runtime::KeyPressed{.key = std::move(key), .modifiers = modifiers, .text = std::move(text)}});
  }
  void type(std::string_view line) {
    for (const char c : line) key(std::string(1, c), 0, std::string(1, c));
    key(runtime::NamedKey::Enter);
  }

  std::optional<dock::PaneId> focused() const { return runtime::focused_pane_id(app_); }
  // The pane's input-method composition as its view keeps it.
  std::optional<pane_state::ImePreedit> composition_of(dock::PaneId pane) {
    auto& view = *app_.panes.find(pane)->view;
    std::lock_guard lock(view.lock);
    return view.preedit;
  }
  // How many quads of the pane's next frame draw a composition.
  std::ptrdiff_t composition_quads_of(dock::PaneId pane) {
    const std::optional<gpu::TerminalPrimitive> frame =
        build_pane_frame(*app_pane_frame_source(app_, pane.value));
    return std::count_if(frame->quads.begin(), frame->quads.end(),
                         [](const cell::Quad& q) { return (q.flags_kind[0] & cell::FLAG_PREEDIT) != 0; });
  }
  // Whether a visible row of the pane reads exactly `text`.
  bool shows_row(dock::PaneId pane, std::string_view text) const {
    const pane_table::PaneSession* session = app_.panes.find(pane);
    if (!session) return false;
    std::lock_guard lock(session->terminal->screen()->mutex);
    const vt::TerminalScreen& screen = session->terminal->screen()->screen;
    for (std::uint16_t row = 0; row < screen.rows; ++row) {
      if (vt::screen_row_text(screen, row) == text) return true;
    }
    return false;
  }
  QWidget* child(std::string_view id) const { return host_->child_widget(id); }
  PaneSurface* surface(dock::PaneId pane) const {
    return dynamic_cast<PaneSurface*>(host_->child_widget("terminal-pane-" + std::to_string(pane.value)));
  }
  // Ctrl+Shift+T opens a tab, and `pane` is its pane once it has the focus and its surface; false
  // when that never came.
  bool open_tab(dock::PaneId& pane) {
    return key_focuses_new_pane(std::string("t"), runtime::kCtrl | runtime::kShift, pane);
  }
  // Ctrl+\ splits the focused pane, and `pane` is the new one once it has the focus and its surface.
  bool split(dock::PaneId& pane) { return key_focuses_new_pane(std::string("\\"), runtime::kCtrl, pane); }

  // What an input method sends the widget it composes in: the text it composes, its cursor at
  // `cursor`, and what it commits.
  static void compose_in(QWidget* widget, const QString& text, int cursor) {
    QInputMethodEvent preedit(text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1)});
    QApplication::sendEvent(widget, &preedit);
  }
  static void commit_in(QWidget* widget, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
  }
  // `pane` follows a link to a file the program asks about before opening it: the question holds
  // the keys until it is answered. False when it never came.
  bool ask_about_opening_a_file(dock::PaneId pane) {
    const std::filesystem::path file = scratch_.path() / "capture.dat";
    std::ofstream(file) << "bytes";
    send(panes::PaneTerminalEvent{
        runtime::terminal_event::OpenLink{pathlink::LocalPath{file, false}, std::nullopt, 0, 0}, pane});
    return eventually_with_events([&] { return app_.pending_open_file.has_value(); });
  }

  app::App app_;
  runtime::WindowId window_{1};

  // Layout units are the host's pixels divided by its scale, as the program sets it; the window's
  // size is told in those units too, so that the grids the application works out for its panes
  // are the ones their surfaces report.
  void use_interface_scale() {
    const float scale = runtime::interface_scale(app_.zoom_level);
    host_->set_scale(scale);
    app_.window_states.at(window_).window_size = {kWidth / scale, kHeight / scale};
    show_view();
  }
  WindowHost& host() { return *host_; }
  const std::string& display() const { return server_->name(); }

 private:
  bool key_focuses_new_pane(runtime::LogicalKey chord, runtime::Modifiers modifiers, dock::PaneId& pane) {
    const std::optional<dock::PaneId> before = focused();
    key(std::move(chord), modifiers);
    if (!eventually_with_events(
            [&] { return focused() && focused() != before && surface(*focused()) != nullptr; }))
      return false;
    pane = *focused();
    return true;
  }
  void run_batch() {
    while (!queue_.empty()) {
      runtime::AppMessage message = std::move(queue_.front());
      queue_.pop_front();
      runtime::Task task = app::app_update(app_, std::move(message), context_);
      for (runtime::TaskItem& item : task.items) {
        if (auto* ready = std::get_if<runtime::ReadyMessage>(&item))
          queue_.push_back(std::move(ready->message));
        // Blocking jobs run here, as the pool would, and answer in turn.
        if (auto* job = std::get_if<runtime::BlockingJob>(&item)) queue_.push_back(job->run());
      }
    }
    show_view();
  }
  void show_view() {
    host_->show_tree(std::make_unique<TypedHostTree<runtime::AppMessage>>(
        app::app_view(app_, window_), [this](runtime::AppMessage message) { send(std::move(message)); }));
  }

  std::unique_ptr<test_support::PrivateXServer> server_;
  std::unique_ptr<QApplication> application_;
  panes::SessionPanes shells_ = app::bound_session_panes(app_, session::PtyCommand{.program = "/bin/sh"});
  testing_support::TempFolder scratch_;  // the files the panes' links point at

 protected:
  // The desktop's handler, recording what it is asked to open.
  struct Opener : desktop::DesktopOpener {
    std::vector<std::string> opened;
    bool open_url(const std::string& url) override {
      opened.push_back(url);
      return true;
    }
  } opener_;

 private:
  app::UpdateContext context_{.panes = &shells_, .desktop = &opener_};
  std::unique_ptr<WindowHost> host_;
  std::deque<runtime::AppMessage> queue_;
};

std::array<int, 3> bytes_of(const cell_frame::Rgba& colour) {
  return {static_cast<int>(std::lround(colour[0] * 255)), static_cast<int>(std::lround(colour[1] * 255)),
          static_cast<int>(std::lround(colour[2] * 255))};
}

TEST_F(TerminalWindowTest, NewTabRunsAShellWhoseAnswerTheSurfaceDraws) {
  key(std::string("t"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(eventually_with_events([&] { return focused().has_value(); })) << "Ctrl+Shift+T opened a tab";
  const dock::PaneId pane = *focused();
  ASSERT_TRUE(eventually_with_events([&] { return surface(pane) != nullptr; }))
      << "the view holds the pane's surface";

  type("echo hi");
  EXPECT_TRUE(eventually_with_events([&] { return shows_row(pane, "hi"); }))
      << "the shell's answer on a row of its own";

  // The surface draws the screen: the terminal's background and the foreground's ink, where an
  // undrawn surface is a plain clear colour. The answer is drawn once its output is seen.
  const auto foreground = bytes_of(cell_frame::resolve_terminal_color(app_.theme, vt::Color{}, true));
  const auto near = [](QRgb pixel, const std::array<int, 3>& colour) {
    return std::max({std::abs(qRed(pixel) - colour[0]), std::abs(qGreen(pixel) - colour[1]),
                     std::abs(qBlue(pixel) - colour[2])}) < 40;
  };
  int ink = 0;
  int black = 0;
  int pixels = 0;
  const auto count = [&] {
    const QImage image = surface(pane)->grab().toImage().convertToFormat(QImage::Format_RGB888);
    ink = black = 0;
    pixels = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        ink += near(pixel, foreground);
        black += pixel == qRgb(0, 0, 0);
      }
    }
    return ink > 50;
  };
  EXPECT_TRUE(eventually_with_events(count))
      << "the prompt and the answer are drawn: " << ink << " pixels of ink";
  EXPECT_GT(pixels, 0);
  EXPECT_LT(black, pixels / 2) << "more than the clear colour";
}

// Counts the events of one type an object receives.
class EventCounter : public QObject {
 public:
  EventCounter(QObject& watched, QEvent::Type type) : type_(type) { watched.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }

 private:
  QEvent::Type type_;
};

TEST_F(TerminalWindowTest, AViewRebuiltWithNothingNewDrawsNoFrameWhileOutputDrawsOne) {
  key(std::string("t"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(
      eventually_with_events([&] { return focused().has_value() && surface(*focused()) != nullptr; }));
  const dock::PaneId pane = *focused();
  type("echo ready");
  ASSERT_TRUE(eventually_with_events([&] { return shows_row(pane, "ready"); }));
  {
    // A steady cursor: its blinking would draw frames of its own.
    const auto screen = app_.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    screen->screen.cursor_style = vt::CursorStyle::SteadyBlock;
  }
  // Paints of the pane and updates of the window (each one a composition of the whole window), and
  // what reaches the window without either (a few changed cells the pane puts there itself).
  EventCounter paints(*surface(pane), QEvent::Paint);
  EventCounter updates(host(), QEvent::UpdateRequest);
  WindowDraws drawn(display(), host().window()->winId());
  ASSERT_TRUE(drawn.watching());
  std::size_t puts = 0;
  const auto frames = [&] {
    puts += drawn.take().size();
    return paints.count + updates.count + static_cast<int>(puts);
  };
  send(runtime::Ignored{});
  const auto settle = [] {
    for (int i = 0; i < 15; ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(10ms);
    }
  };
  settle();  // the steady cursor's own frame
  frames();
  paints.count = updates.count = 0;
  puts = 0;
  for (int i = 0; i < 5; ++i) {
    send(runtime::Ignored{});  // each batch shows a new tree of the same picture
    settle();
  }
  EXPECT_EQ(frames(), 0) << "no pane paint and no window composition for an unchanged picture";
  type("echo again");
  ASSERT_TRUE(eventually_with_events([&] { return shows_row(pane, "again"); }));
  send(runtime::Ignored{});  // as the output's redraw wake-up does in the program
  EXPECT_TRUE(eventually_with_events([&] { return frames() > 0; })) << "new output reaches the window";
}

void click(QWidget& widget, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&widget, &release);
}

TEST_F(TerminalWindowTest, ARightClickOpensThePaneMenuWhereThePointerIsInTheWindow) {
  use_interface_scale();
  key(std::string("t"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(
      eventually_with_events([&] { return focused().has_value() && surface(*focused()) != nullptr; }));
  const dock::PaneId pane = *focused();
  // Held weakly: a surface made anew when the menu opens would be deleted under the test.
  const QPointer<PaneSurface> pane_surface = surface(pane);
  ASSERT_GT(pane_surface->pos().x() + pane_surface->pos().y(), 0) << "the surface sits inside the window";

  click(*pane_surface, QPointF(30, 40), Qt::RightButton);
  ASSERT_TRUE(
      eventually_with_events([&] { return app_.window_states.at(window_).context_menu.has_value(); }));
  const runtime::PaneContextMenu menu = *app_.window_states.at(window_).context_menu;
  EXPECT_EQ(menu.pane, pane);
  ASSERT_TRUE(pane_surface && surface(pane) == pane_surface) << "the menu opens over the pane's own surface";
  const QPointF in_window = pane_surface->mapTo(&host(), QPointF(30, 40));
  const float scale = runtime::interface_scale(app_.zoom_level);
  EXPECT_NEAR(menu.at.x, in_window.x() / scale, 1.0);
  EXPECT_NEAR(menu.at.y, in_window.y() / scale, 1.0);
}

TEST_F(TerminalWindowTest, APressInAPaneFocusesItAndItsKeysGoThere) {
  dock::PaneId left, right;
  ASSERT_TRUE(open_tab(left));
  ASSERT_TRUE(split(right)) << "the split's new pane takes the focus";
  ASSERT_TRUE(eventually_with_events([&] { return surface(left) != nullptr; }));

  click(*surface(left), QPointF(10, 10));
  EXPECT_TRUE(eventually_with_events([&] { return focused() == left; }));
  type("echo $((40+2))left");
  EXPECT_TRUE(eventually_with_events([&] { return shows_row(left, "42left"); }));
}

TEST_F(TerminalWindowTest, CtrlFOpensAFindBarThePaneMakesRoomForAndEscapeClosesIt) {
  key(std::string("t"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(eventually_with_events([&] { return focused().has_value(); }));
  const dock::PaneId pane = *focused();
  ASSERT_TRUE(eventually_with_events([&] { return surface(pane) != nullptr; }));
  type("echo findme");
  ASSERT_TRUE(eventually_with_events([&] { return shows_row(pane, "findme"); }));
  // Only the window frame's 1-unit border may lie over the pane before the bar opens.
  const QRegion before = surface(pane)->mask();

  key(std::string("f"), runtime::kCtrl);
  ASSERT_TRUE(eventually_with_events([&] { return child("velbrin-find-input") != nullptr; }));
  QWidget* input = child("velbrin-find-input");
  PaneSurface* drawn = surface(pane);
  const QRegion shown = drawn->mask();
  ASSERT_FALSE(shown.isEmpty());
  const QPoint centre = drawn->mapFrom(drawn->parentWidget(), input->geometry().center());
  EXPECT_TRUE(before.isEmpty() || before.contains(centre));
  EXPECT_FALSE(shown.contains(centre)) << "the bar's place is cut out of the pane";
  EXPECT_TRUE(shown.contains(QPoint(5, drawn->height() - 5))) << "the rest of the pane still shows";

  send(panes::PaneTerminalEvent{runtime::terminal_event::SetFindQuery{"findme"}, pane});
  EXPECT_TRUE(eventually_with_events([&] {
    auto& view = *app_.panes.find(pane)->view;
    std::lock_guard lock(view.lock);
    return view.find && view.find->matches.size() >= 2;
  })) << "the typed command and its answer";

  key(runtime::NamedKey::Escape);
  EXPECT_TRUE(eventually_with_events([&] { return child("velbrin-find-input") == nullptr; }));
  EXPECT_EQ(surface(pane)->mask(), before);
}

TEST_F(TerminalWindowTest, TheCompositionIsDrawnInThePaneAndItsCommitReachesTheShell) {
  dock::PaneId pane;
  ASSERT_TRUE(open_tab(pane));
  const auto composition = [&] { return composition_of(pane); };
  const auto composition_quads = [&] { return composition_quads_of(pane); };
  EXPECT_EQ(composition_quads(), 0);

  ASSERT_TRUE(eventually_with_events([&] {
    const auto& screen = app_.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    return screen->screen.active_grid().col > 0;
  })) << "the shell's prompt";
  compose_in(surface(pane), "ka", 2);
  ASSERT_TRUE(composition());
  EXPECT_EQ(composition()->text, "ka");
  EXPECT_GT(composition_quads(), 0) << "the composition is in the pane's frame";
  // The candidate window goes to the composition's cell, after the shell's prompt.
  EXPECT_GT(composition()->anchor_column, 0);
  const QRectF cell = static_cast<QWidget*>(surface(pane))->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
  EXPECT_GT(cell.width(), 0);
  EXPECT_NEAR(cell.x(), composition()->anchor_column * cell.width(), 0.5);
  EXPECT_NEAR(cell.y(), composition()->anchor_row * cell.height(), 0.5);

  commit_in(surface(pane), "echo imeok");
  EXPECT_FALSE(composition()) << "the commit ends the composition";
  key(runtime::NamedKey::Enter);
  EXPECT_TRUE(eventually_with_events([&] { return shows_row(pane, "imeok"); }));
}

// The input method composes in the widget Qt focused: that is the surface of the pane the keys
// reach, after a split and after Alt+Left, where the composition is drawn; the focus moving on
// ends the composition left behind.
TEST_F(TerminalWindowTest, TheInputMethodComposesInThePaneWithTheKeyboardAndAFocusMoveEndsIt) {
  // Qt moves the focus between the children of an active window only.
  host().activateWindow();
  ASSERT_TRUE(eventually_with_events([&] { return host().isActiveWindow(); }));
  dock::PaneId left, right;
  ASSERT_TRUE(open_tab(left));
  ASSERT_TRUE(split(right));
  const auto focus_on = [&](dock::PaneId pane) {
    return eventually_with_events([&] { return host().focusWidget() == surface(pane); });
  };
  // What the input method does: its events go to the focus widget.
  const auto compose = [&](const QString& text) { compose_in(host().focusWidget(), text, 1); };

  ASSERT_TRUE(focus_on(right)) << "the split has the keyboard";
  compose("ka");
  ASSERT_TRUE(composition_of(right));
  EXPECT_EQ(composition_of(right)->text, "ka");
  EXPECT_GT(composition_quads_of(right), 0) << "drawn in the pane with the keyboard";
  EXPECT_FALSE(composition_of(left));

  key(runtime::NamedKey::ArrowLeft, runtime::kAlt);
  ASSERT_TRUE(eventually_with_events([&] { return focused() == left; }));
  ASSERT_TRUE(focus_on(left)) << "Alt+Left took the keyboard to the left pane";
  EXPECT_FALSE(composition_of(right)) << "the focus move ended the right pane's composition";
  EXPECT_EQ(composition_quads_of(right), 0);
  compose("ni");
  ASSERT_TRUE(composition_of(left));
  EXPECT_EQ(composition_of(left)->text, "ni");
  EXPECT_GT(composition_quads_of(left), 0);
  commit_in(host().focusWidget(), "echo composedleft");
  key(runtime::NamedKey::Enter);
  EXPECT_TRUE(eventually_with_events([&] { return shows_row(left, "composedleft"); }));
  EXPECT_FALSE(shows_row(right, "composedleft"));
}

// An input method finishes what it composes in the widget it composed in, which may be the surface
// of a pane the keyboard has just left: the commit goes to the pane with the keyboard all the same,
// as the keys typed beside it do. Under a question that holds the keys it goes to no program.
TEST_F(TerminalWindowTest, ACommitGoesWhereTheKeysGoWhicheverSurfaceComposedIt) {
  dock::PaneId left, right;
  ASSERT_TRUE(open_tab(left));
  ASSERT_TRUE(split(right));
  const auto commit = [&](dock::PaneId pane, const QString& text) { commit_in(surface(pane), text); };

  commit(left, "echo fromleftsurface");
  key(runtime::NamedKey::Enter);
  EXPECT_TRUE(eventually_with_events([&] { return shows_row(right, "fromleftsurface"); }));
  EXPECT_FALSE(shows_row(left, "fromleftsurface"));

  ASSERT_TRUE(ask_about_opening_a_file(right));
  commit(right, "echo underquestion");
  key(runtime::NamedKey::Escape);
  ASSERT_TRUE(eventually_with_events([&] { return !app_.pending_open_file.has_value(); }));
  type("echo after");
  // Had the commit reached the shell, it would have printed "underquestionecho after".
  EXPECT_TRUE(eventually_with_events([&] { return shows_row(right, "after"); }));
}

// Committed text shows in the pane that got it until its program echoes it, whichever surface
// composed it; text a question took shows nowhere, and the next composition starts at the cursor.
TEST_F(TerminalWindowTest, ACommitsEchoShowsInThePaneThatGotItAndNotWhereItWasComposed) {
  dock::PaneId left, right;
  ASSERT_TRUE(open_tab(left));
  type("echo readyleft");
  ASSERT_TRUE(eventually_with_events([&] { return shows_row(left, "readyleft"); }));
  ASSERT_TRUE(split(right));
  // The terminal echoes nothing: the committed text's own echo stays until it expires.
  type("stty -echo; echo readyright");
  ASSERT_TRUE(eventually_with_events([&] { return shows_row(right, "readyright"); }));
  // Lets the shells' prompts settle, so the screens stop changing.
  for (int i = 0; i < 25; ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto commit = [&](dock::PaneId pane, const QString& text) { commit_in(surface(pane), text); };
  const auto echo_of = [&](dock::PaneId pane) {
    auto& view = *app_.panes.find(pane)->view;
    std::lock_guard lock(view.lock);
    return view.ime_echo ? view.ime_echo->text : std::string();
  };

  commit(left, "zz");
  EXPECT_TRUE(eventually_with_events([&] { return echo_of(right) == "zz"; }))
      << "the right pane took the text";
  EXPECT_GT(composition_quads_of(right), 0);
  EXPECT_EQ(echo_of(left), "");
  EXPECT_EQ(composition_quads_of(left), 0) << "the left surface composed the text it never got";

  ASSERT_TRUE(ask_about_opening_a_file(right));
  commit(left, "qq");
  key(runtime::NamedKey::Escape);
  ASSERT_TRUE(eventually_with_events([&] { return !app_.pending_open_file.has_value(); }));
  EXPECT_EQ(echo_of(left), "") << "the question took the text";
  EXPECT_EQ(composition_quads_of(left), 0);
  EXPECT_EQ(echo_of(right).find("qq"), std::string::npos);
  std::uint16_t column = 0;
  {
    const pane_table::PaneSession* session = app_.panes.find(left);
    std::lock_guard lock(session->terminal->screen()->mutex);
    column = session->terminal->screen()->screen.active_grid().col;
  }
  compose_in(surface(left), "ka", 1);
  ASSERT_TRUE(composition_of(left));
  EXPECT_EQ(composition_of(left)->anchor_column, column) << "the composition starts past text never sent";
}

// While the input method composes, the keys are its own: one that still reaches the application,
// Enter among them, is not typed at the pane's program; once the composition is committed, keys
// go to the program again.
TEST_F(TerminalWindowTest, AKeyPressedDuringACompositionIsNotSentToThePane) {
  dock::PaneId pane;
  ASSERT_TRUE(open_tab(pane));

  compose_in(surface(pane), "ka", 2);
  ASSERT_TRUE(composition_of(pane));
  type("echo dropped");
  // The keys are handled after the event that sent them, as in the program: before the commit.
  for (int turn = 0; turn < 10; ++turn) QApplication::processEvents(QEventLoop::AllEvents, 20);
  commit_in(surface(pane), "echo committed");
  ASSERT_FALSE(composition_of(pane));
  key(runtime::NamedKey::Enter);
  // The shell ran only the committed line: had the keys reached it, it would have run
  // "echo dropped" first, or "echo droppedecho committed".
  ASSERT_TRUE(eventually_with_events([&] { return shows_row(pane, "committed"); }));
  EXPECT_FALSE(shows_row(pane, "dropped"));
  EXPECT_FALSE(shows_row(pane, "droppedecho committed"));
}

// An input method that empties its composition without a commit (a cancel) leaves it drawn as
// retained; the host reports the window's input method closing, and then nothing of it is drawn.
TEST_F(TerminalWindowTest, ACancelledCompositionIsNotLeftDrawnOnceTheInputMethodCloses) {
  host().set_reporter([this](const runtime::RuntimeEvent& event, runtime::Capture capture) {
    if (std::optional<runtime::AppMessage> message = app::general_event_filter(event, capture, window_))
      send(std::move(*message));
  });
  dock::PaneId pane;
  ASSERT_TRUE(open_tab(pane));
  const auto composition = [&] { return composition_of(pane); };
  const auto composition_quads = [&] { return composition_quads_of(pane); };

  compose_in(surface(pane), "ka", 2);
  ASSERT_TRUE(composition());
  QInputMethodEvent cancel;
  QApplication::sendEvent(surface(pane), &cancel);
  EXPECT_TRUE(eventually_with_events([&] { return !composition() && composition_quads() == 0; }))
      << "the emptied composition went with the input method";

  // The window losing the keyboard ends a composition too.
  compose_in(surface(pane), "ka", 2);
  ASSERT_TRUE(composition());
  host().end_pane_composition();
  EXPECT_TRUE(eventually_with_events([&] { return !composition(); }));
}

// Shrunk below the size under which its view shows nothing, the window hides its panes at once,
// before the application hears of the size (this window never tells it), so no pane is drawn at
// that size; grown again, the same pane shows.
TEST_F(TerminalWindowTest, AWindowShrunkBelowItsCollapseSizeHidesItsPanesBeforeItsViewHearsOfIt) {
  host().set_collapsed_below(runtime::kSmallestShownSide);
  key(std::string("t"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(eventually_with_events([&] {
    return focused().has_value() && surface(*focused()) != nullptr && surface(*focused())->isVisible();
  }));
  const dock::PaneId pane = *focused();
  const QPointer<PaneSurface> drawn = surface(pane);
  const QRect placed = drawn->geometry();

  const int below = static_cast<int>(runtime::kSmallestShownSide) - 1;
  for (const QSize tiny : {QSize(kWidth, below), QSize(below, kHeight)}) {
    SCOPED_TRACE(tiny.width());
    host().resize(tiny);
    EXPECT_TRUE(eventually_with_events([&] { return drawn && !drawn->isVisible(); }))
        << "the pane still shows in a window too small to show anything";
    EXPECT_EQ(drawn->geometry(), placed) << "nor is it laid out at that size";

    host().resize(kWidth, kHeight);
    EXPECT_TRUE(eventually_with_events([&] { return drawn && drawn->isVisible(); }))
        << "shown again once grown";
    EXPECT_EQ(surface(pane), drawn.data());
    EXPECT_EQ(drawn->geometry(), placed);
  }
}

// A tab dropped beside its group moves there with its screen, and its program learns the size it
// is drawn at and none other on the way.
TEST_F(TerminalWindowTest, ATabDraggedIntoASplitIsToldOnlyItsNewSizeAndKeepsItsLines) {
  // The drop works out the new grids from the window's size, as the program does.
  use_interface_scale();
  key(std::string("t"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(eventually_with_events([&] { return focused().has_value(); }));
  const dock::PaneId stays = *focused();
  key(std::string("t"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(eventually_with_events([&] { return focused() != stays && surface(*focused()) != nullptr; }));
  const dock::PaneId moves = *focused();
  // The moving tab's program prints twelve lines and notes every size it is told from then on.
  testing_support::TempFolder scratch;
  const std::filesystem::path told = scratch.path() / "told";
  type("sh -c 'trap \"stty size >> " + told.string() +
       "\" WINCH; i=1; while [ $i -le 12 ]; do echo line$i; i=$((i+1)); done; "
       "while :; do sleep 0.05; done'");
  ASSERT_TRUE(eventually_with_events([&] { return shows_row(moves, "line12"); }));
  const auto grid_of = [&](dock::PaneId pane) {
    const auto screen = app_.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    return pane_state::GridSize{screen->screen.cols, screen->screen.rows};
  };
  const pane_state::GridSize before = grid_of(moves);

  // Dropped on the right edge of its own group: a group of its own beside the first tab's.
  const dock::NodeId group = app_.window_states.at(window_).dock.root;
  app_.pane_drag = runtime::PaneDrag{
      .window = window_,
      .group = group,
      .tab = 1,
      .moved = true,
      .preview = runtime::DropOnGroup{window_, {group, dock::DropSplit{dock::SplitDirection::Right}}}};
  send(workspace::DragReleased{});
  ASSERT_TRUE(
      eventually_with_events([&] { return app_.window_states.at(window_).dock.all_leaves().size() == 2; }));
  ASSERT_TRUE(eventually_with_events([&] {
    const PaneSurface* drawn = surface(moves);
    return drawn && drawn->isVisible() && grid_of(moves).columns < before.columns;
  }));
  const pane_state::GridSize after = grid_of(moves);

  const std::string expected = std::to_string(after.rows) + " " + std::to_string(after.columns) + "\n";
  std::string sizes;
  EXPECT_TRUE(eventually_with_events([&] {
    std::ifstream file(told);
    sizes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return sizes == expected;
  })) << "the program is told the new size once, and no size on the way; it was told:\n"
      << sizes;
  for (int line = 1; line <= 12; ++line) {
    EXPECT_TRUE(shows_row(moves, "line" + std::to_string(line))) << "line" << line << " is still on screen";
  }
  EXPECT_TRUE(grid_of(stays).columns < before.columns) << "the tab left behind has the other half";
}

// The question is painted by the host above a live GL pane: its place is cut out of the pane, so
// it shows and a press there reaches the host rather than the terminal.
TEST_F(TerminalWindowTest, AClickedFileOfUnknownKindAsksAboveThePaneAndOpenAnywayOpensIt) {
  key(std::string("t"), runtime::kCtrl | runtime::kShift);
  ASSERT_TRUE(
      eventually_with_events([&] { return focused().has_value() && surface(*focused()) != nullptr; }));
  const dock::PaneId pane = *focused();
  testing_support::TempFolder folder;
  const std::filesystem::path file = folder.path() / "capture.dat";
  std::ofstream(file) << "bytes";

  PaneSurface* drawn = surface(pane);
  send(panes::PaneTerminalEvent{
      runtime::terminal_event::OpenLink{pathlink::LocalPath{file, false}, std::nullopt, 0, 0}, pane});
  const auto button_centre = [&] {
    const element::FlatTree& flat = host().tree()->flat();
    for (std::uint32_t i = 0; i < flat.size(); ++i) {
      if (flat.node(i).id != "open-file-anyway") continue;
      const element::Rect r = host().current_layout()[i].bounds;
      return std::optional(QPoint(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2)));
    }
    return std::optional<QPoint>();
  };
  ASSERT_TRUE(eventually_with_events([&] { return button_centre().has_value(); }));
  const QPoint button = *button_centre();
  const QPoint in_pane = drawn->mapFrom(&host(), button);
  ASSERT_TRUE(drawn->rect().contains(in_pane)) << "the card lies over the pane";
  // Under the question's backdrop the pane is out of sight, or at least the card's place is cut out of it.
  const auto pane_covers = [&] {
    return drawn->isVisible() && (drawn->mask().isEmpty() || drawn->mask().contains(in_pane));
  };
  EXPECT_TRUE(eventually_with_events([&] { return !pane_covers(); })) << "the pane is drawn over the card";
  EXPECT_EQ(surface(pane), drawn) << "the pane keeps its surface while the question shows";
  const QList<QWidget*> children = host().findChildren<QWidget*>();
  EXPECT_EQ(std::count_if(children.begin(), children.end(),
                          [](QWidget* child) { return dynamic_cast<PaneSurface*>(child) != nullptr; }),
            1);
  EXPECT_EQ(host().childAt(button), nullptr) << "a press there goes to the host";
  EXPECT_TRUE(opener_.opened.empty()) << "nothing opens before the answer";

  click(host(), QPointF(button));
  EXPECT_TRUE(eventually_with_events([&] { return !opener_.opened.empty(); }));
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"file://" + file.string()});
  EXPECT_TRUE(eventually_with_events([&] { return !button_centre().has_value(); })) << "the card is gone";
  EXPECT_TRUE(eventually_with_events(pane_covers)) << "the pane shows again once the card is gone";
}

}  // namespace
}  // namespace velbrin::app_qt
