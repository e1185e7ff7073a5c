/*
 * Lays out a whole main window at several widths, in both caption layouts, and checks the geometry
 * of its title bar. A fixture fills the app state and builds the element tree once; a probe then
 * lays that tree out at the same width. The visible parts of the controls, captions and search
 * field go into one list that is compared pair by pair. Visible means after clipping, so text cut
 * off by an ancestor does not count as a collision.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/window_bookkeeping.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"
#include "workspace/title_bar.h"

namespace velbrin::workspace {
namespace {

using element::Probe;
using element::Rect;

constexpr runtime::WindowId kWindow{3};

// A window of the given width with one tab in a folder whose name is long.
struct Captioned {
  app::App app;
  std::optional<runtime::AppElement> root;

  // The window has to be opened before window_states.at can find it. The layout flag, size and tab
  // must be set before window_view runs, because root is built once from the state at that moment.
  Captioned(float width, bool windows_layout) {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    app.windows_caption_layout = windows_layout;
    runtime::WindowState& window = app.window_states.at(kWindow);
    window.window_size = {width, 600};
    pane_table::PaneSession session{.label = "shell",
                                    .cwd = "/home/user/a-folder-with-a-rather-long-name",
                                    .terminal = session::new_terminal(vt::make_locked_screen(80, 24))};
    window.dock.insert_tab(*window.dock.focused, 99, app.panes.insert(std::move(session)));
    root = app::window_view(app, kWindow);
  }
};

// What of a node is drawn: its rectangle within the clip its ancestors give it.
Rect drawn(const Probe<runtime::AppMessage>& probe, std::uint32_t node) {
  return probe.layout()[node].bounds.intersect(probe.layout()[node].clip);
}

// Strict comparisons let pieces share an edge: one at x 0 with width 46 and one at x 46 do not
// overlap. A rectangle clipped to nothing overlaps nothing.
bool overlap(const Rect& a, const Rect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width &&
         b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(TitleBarLayout, ThePiecesNeverOverlapAndTheSearchFieldStaysCentredWhereItFits) {
  for (const bool windows_layout : {true, false}) {
    for (const float width : {1280.0f, 700.0f, 420.0f, 360.0f, 300.0f, 250.0f, 208.0f}) {
      const Captioned window(width, windows_layout);
      const Probe<runtime::AppMessage> probe(*window.root, {width, 600});
      std::vector<std::pair<std::string, Rect>> pieces;
      std::size_t whole_controls = 0;
      // A control counts as whole when clipping took less than 0.01 off its width and its height.
      const auto control = [&](std::string name, std::uint32_t node) {
        pieces.emplace_back(std::move(name), drawn(probe, node));
        const Rect& shown = pieces.back().second;
        if (std::abs(shown.width - probe.rect(node).width) < 0.01f &&
            std::abs(shown.height - probe.rect(node).height) < 0.01f)
          ++whole_controls;
      };
      for (const char* id : {"caption-minimize", "caption-maximize", "caption-close"}) {
        if (const auto found = probe.find_id(id)) control(id, *found);
      }
      // The ids above and these glyphs feed the same counter, so the later count of 3 fits
      // whichever set a layout draws and fails if both were shown whole. The glyphs may also occur
      // lower in the window, hence the check on y.
      for (const char* dot : {"×", "−", "+"}) {
        for (const std::uint32_t found : probe.find_text(dot)) {
          if (probe.rect(found).y < kTitleBarHeight) control(dot, found);
        }
      }
      for (const char* text : {"Velbrin", "a-folder-with-a-rather-long-name"}) {
        for (const std::uint32_t found : probe.find_text(text)) {
          if (probe.rect(found).y < kTitleBarHeight) pieces.emplace_back(text, drawn(probe, found));
        }
      }
      const std::optional<std::uint32_t> search = probe.find_pressable("Search…");
      if (search) pieces.emplace_back("search", drawn(probe, *search));
      for (std::size_t a = 0; a < pieces.size(); ++a) {
        for (std::size_t b = a + 1; b < pieces.size(); ++b) {
          EXPECT_FALSE(overlap(pieces[a].second, pieces[b].second))
              << pieces[a].first << " and " << pieces[b].first << " at " << width
              << (windows_layout ? " (windows layout)" : " (compact layout)");
        }
      }
      // The window controls are always whole, and in a wide window the search field is centred.
      EXPECT_EQ(whole_controls, 3u) << width << (windows_layout ? " (windows layout)" : " (compact layout)");
      if (width >= 700) {
        ASSERT_TRUE(search) << width;
        const Rect field = probe.rect(*search);
        // Uses the unclipped rectangle: at width 1280 the field's middle must lie within half a
        // unit of 640.
        EXPECT_NEAR(field.x + field.width / 2, width / 2, 0.5f) << width;
      }
    }
  }
}

}  // namespace
}  // namespace velbrin::workspace
