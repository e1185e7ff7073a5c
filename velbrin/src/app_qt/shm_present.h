#pragma once

// Presents a native surface's frames through memory shared with the X server, and only what a
// frame changed. The software renderer's own swap writes the whole picture down the X socket;
// here the rows a frame changed are drawn into a framebuffer of a band's height, read back band by
// band, and the server copies just the changed bands out of the shared segment, which keeps the
// picture. A blinking cursor costs one cell.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_qt/offscreen_framebuffer.h"
#include "app_qt/pixel_rows.h"
#include "base/expected.h"
#include "gpu/terminal_pipeline.h"

namespace velbrin::app_qt {

// Makes the surface's GL context current, and what draws in it ready, before rows the painter
// declined are drawn; false when the frame is not to be drawn after all (the rows left then keep
// what the window shows).
using StartGl = std::function<expected<bool, std::string>()>;

// For a GL driver that rasterizes on the processor: reading its pixels back costs a copy, not a
// stall.
class ShmPresent {
 public:
  // None when the server or the window's pixel format cannot take this way (the swap presents
  // then). Without `start_gl` the surface's context is current already.
  static std::unique_ptr<ShmPresent> create(xcb_connection_t* connection, xcb_window_t window,
                                            xcb_visualid_t visual, std::uint8_t depth, StartGl start_gl = {});
  ~ShmPresent();
  ShmPresent(const ShmPresent&) = delete;
  ShmPresent& operator=(const ShmPresent&) = delete;

  // The segment takes the window's size, the framebuffer a band of its rows; the next present
  // sends it all.
  expected<void, std::string> resize(std::uint32_t width, std::uint32_t height);
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  // The next present sends the whole picture (the server dropped what the window showed).
  void invalidate() { whole_next_ = true; }
  // Draws `rows` of the picture through `draw` (none: all of them), a band at a time into the
  // framebuffer, and sends the changed bands of each; the caller's sync after them tells when the
  // server has read them, which the next frame waits for before it paints. Rows few enough are
  // offered to `paint` first. With `columns`, outside which the rows are as the shared
  // picture holds them, `paint` is offered those columns of the shared picture itself, and they are
  // sent as it painted them.
  expected<void, std::string> present(std::optional<gpu::ChangedRows> rows, const DrawRows& draw,
                                      const PaintRows& paint = {},
                                      std::optional<gpu::ChangedColumns> columns = std::nullopt);
  // The shared picture, top row first: what the window shows once sent.
  PixelRows shown() const { return {shown_, width_, height_}; }
  // Sends `area` of the shared picture, changed in place (all of it when the server lost the
  // window's picture); the caller flushes, and needs no round trip: a later request on the
  // connection cannot reach the screen before it.
  void send(const QRect& area);
  // Sends again what the window shows in a rectangle the server lost.
  void expose(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
  // The GL objects go while the context is current.
  void release_gl();

 private:
  ShmPresent(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth, StartGl start_gl);
  // The context current and the framebuffer made, before a draw; false as `StartGl` gives it.
  expected<bool, std::string> ready_to_draw();
  std::uint32_t band_rows() const;
  void put(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
  void drop_segment();

  xcb_connection_t* connection_;
  xcb_window_t window_;
  std::uint8_t depth_;
  xcb_gcontext_t gc_ = 0;
  xcb_shm_seg_t segment_ = 0;
  std::uint32_t* shown_ = nullptr;  // the shared segment: what the window shows, top-down
  OffscreenFramebuffer framebuffer_;
  std::uint32_t width_ = 0, height_ = 0;
  bool whole_next_ = true;
  StartGl start_gl_;  // none: the context is current already
  bool gl_started_;   // the framebuffer's objects are made
};

}  // namespace velbrin::app_qt
