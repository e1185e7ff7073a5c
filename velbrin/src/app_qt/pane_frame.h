#pragma once

// One frame of a terminal pane for the cell renderer: the screen's cells (or the history the
// view is scrolled back to), glyphs, selection, find matches, link underlines, cursor and the
// input method's composition as quads in physical pixels, with the font raster that holds
// their glyphs.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "cell_frame/frame_cache.h"
#include "cell_frame/glyph_lookup.h"
#include "gpu/terminal_pipeline.h"
#include "native_frame/frame_worker.h"
#include "pane_pointer/pane_links.h"
#include "pane_state/pane_frame.h"
#include "pane_state/pane_view_state.h"
#include "pathlink/link_target.h"
#include "raster/font_raster.h"
#include "session/frame_listener.h"
#include "theme/tokens.h"
#include "vt/shared_screen.h"

namespace velbrin::session {
class AwaitedFrame;
}  // namespace velbrin::session

namespace velbrin::app_qt {

struct PaneFrameSource {
  std::shared_ptr<vt::LockedScreen> screen;
  std::shared_ptr<raster::FontRaster> raster;
  theme::ThemeTokens theme;
  std::uint64_t widget_id = 0;                      // keys the renderer's per-pane state
  bool focused = false;                             // an unfocused pane draws no cursor
  std::shared_ptr<pane_state::PaneViewState> view;  // selection, scroll, find, composition
  // The kind of the context the links lead by, asked once a frame is built: what it underlines
  // depends on nothing else (where they lead, which a press asks, reads /proc). Empty: no links
  // underlined.
  std::function<pathlink::LinkContextKind()> link_kind;
  // A blinking cursor in its dark phase, which began when the screen's change counter was
  // `blinked_out_at`: a screen changed since (an echo) shows the cursor lit in the same frame, so
  // the blink's next tick has nothing to draw.
  bool cursor_blinked_out = false;
  std::uint64_t blinked_out_at = 0;
  bool keep_rows_apart = false;  // a selection copied on release keeps rows apart
  // The program parks its cursor at the start of the last row while it repaints: the pane shows
  // a bar where the cursor last rested instead (needs `view`).
  bool anchored_cursor = false;
  // A joined pane shows a screen its host sized: its cells are scaled so that the whole screen
  // fits `fit_size`, the pane's size in physical pixels.
  bool fit_to_pane = false;
  std::array<float, 2> fit_size{0, 0};
  // The window's native frame worker when the pane is the one its native surface is to show, and
  // the key the worker is registered under.
  std::shared_ptr<native_frame::NativeFrameWorker> native_frame;
  std::uint64_t native_owner = 0;
  // With `native_frame`: the pane's terminal tells the worker of new output through this slot.
  std::shared_ptr<session::FrameListenerSlot> frame_listener;
  // The redraw of the pane's output that a frame built from its screen answers.
  std::shared_ptr<session::AwaitedFrame> awaited_frame;
  // A window's surface without a frame worker, showing content of its own: the pane places it
  // over itself after each portable draw.
  std::shared_ptr<native_pane::NativeTerminalSurface> native_surface;
  // Asks for the pane to be drawn again, from any thread: the renderer drops a frame built before
  // the shared glyph atlas was replaced, which would otherwise leave the last picture up.
  std::function<void()> redraw;
  // Tells the pane's scroll bar, from any thread, that output moved what it shows: a frame the
  // native frame worker builds after output sends the window no message.
  std::function<void()> scroll_bar_moved;
};

// A cell as drawn, in whole physical pixels; none when the raster has no font. The caller holds
// the raster's lock.
struct CellPixels {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  friend bool operator==(const CellPixels&, const CellPixels&) = default;
};
std::optional<CellPixels> pane_cell_pixels(const raster::FontRaster& raster);

// The theme a frame was built with, compared by its colours' bits: a pane is compared after every
// step, and two copies of one theme then agree in a few instructions instead of one compare per
// colour channel. Equal colours with other bits (a negative zero) only cost a frame built again.
struct FrameTheme {
  theme::ThemeTokens tokens;
  friend bool operator==(const FrameTheme& a, const FrameTheme& b);
};

// What a pane's frame is built from beside the screen's cells, which move its change counter: a
// frame built from equal inputs shows the same picture, so a refresh that reads the inputs of the
// frame shown has nothing to build.
struct PaneFrameInputs {
  // The screen's own identity, not its address: a reconnected joined pane imports another screen
  // into the same object, its counter starting again.
  std::uint64_t render_identity = 0;
  std::uint64_t change_counter = 0;
  pane_state::PaneDrawView view;
  std::optional<pane_state::CellPosition> cursor;  // as drawn: anchored where the source asks
  raster::FontRaster* raster = nullptr;
  std::uint64_t atlas_version = 0;
  CellPixels cell;
  FrameTheme theme;
  std::uint64_t widget_id = 0;
  bool focused = false;
  std::optional<pathlink::LinkContextKind> links;  // what the underlines were found by
  bool cursor_blinked_out = false;
  std::uint64_t blinked_out_at = 0;
  bool anchored_cursor = false;
  bool fit_to_pane = false;
  std::array<float, 2> fit_size{0, 0};
  friend bool operator==(const PaneFrameInputs&, const PaneFrameInputs&) = default;
};

// A frame built from `now` draws the picture one built from `shown` drew: the same inputs, but for
// glyphs another pane added to the shared atlas since. Takes the raster's lock when the atlas changed.
bool draws_as(PaneFrameInputs now, const PaneFrameInputs& shown);

// The inputs a frame of `source` would be built from now; none when it would build none. Locks
// as a build does, and like one it first answers the awaited redraw: output parsed after this
// asks for one of its own.
std::optional<PaneFrameInputs> pane_frame_inputs(const PaneFrameSource& source);

// What one painter keeps of a pane's frames between builds, so that a frame rebuilds only the
// rows that changed.
struct PaneFrameMemory {
  cell_frame::CellFrameCache cells;
  cell_frame::AsciiGlyphs glyphs;  // placed in the atlas as the kept rows' glyphs are
  pane_pointer::VisibleLinkCache links;
  std::weak_ptr<raster::FontRaster> raster;  // the raster the kept rows' glyphs are placed in
  std::optional<std::uint64_t> atlas_version;
};

// None when the raster has no font to draw with. Takes the view state's lock, the screen's and
// then the raster's; a full glyph atlas is grown and the frame built again. With `memory` the
// frame comes by rows, rebuilding only the changed ones; without, as one list built afresh. With
// `inputs`, what the frame was built from.
std::optional<gpu::TerminalPrimitive> build_pane_frame(const PaneFrameSource& source,
                                                       PaneFrameMemory* memory = nullptr,
                                                       std::optional<PaneFrameInputs>* inputs = nullptr);

// True when the two frames draw the same picture: the same quads (or rows of quads) with the same
// glyphs, uniforms and background. Takes the raster's lock when the atlas changed in between.
bool same_picture(const gpu::TerminalPrimitive& a, const gpu::TerminalPrimitive& b);

}  // namespace velbrin::app_qt
