#pragma once

// A colour framebuffer of the current GL context that frames are drawn into and read back from a
// band of rows at a time: the pane pictures (drawn a band at a time into a framebuffer of a band's
// height) and the native surface's shared-memory present.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "gpu/terminal_pipeline.h"

namespace velbrin::app_qt {

// Draws rows `rows` (top row 0) of a picture into `target`, whose height places them.
using DrawRows = std::function<void(const gpu::RenderTarget& target, gpu::ChangedRows rows)>;

// Paints rows of a picture straight into memory in place of a draw; false leaves them to the draw.
using PaintRows = std::function<bool(const gpu::CpuRows& rows)>;

// The most a picture's band framebuffer holds: a tall picture drawn whole takes a few bands, each
// drawn and read back in turn (one renderer flush each).
inline constexpr std::size_t kDrawBandBytes = 1024 * 1024;

// Rows of `width` BGRA pixels that fit in `bytes`, at least one.
std::uint32_t rows_within(std::size_t bytes, std::uint32_t width);

class OffscreenFramebuffer {
 public:
  OffscreenFramebuffer() = default;
  OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
  OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

  // Storage for `width` x `height` pixels, the objects made on first use and the pixels' storage
  // at the first rows drawn; false when the framebuffer is incomplete. The context current.
  bool resize(std::uint32_t width, std::uint32_t height);
  // The size alone, with no context current: rows can be painted into the read memory, and
  // `resize` makes the objects before anything is drawn.
  void take_size(std::uint32_t width, std::uint32_t height);
  gpu::RenderTarget target() const { return {framebuffer_, width_, height_}; }
  // Rows of what was drawn (top row 0, `first` < `end` <= the height) as BGRA words (RGBA ones,
  // `red_first`, when `swap` is false): as many of [first, end) from `first` on as fit in the
  // memory kept for reading (at least one), bottom-up as OpenGL keeps them (row `end - 1` first),
  // valid until the next read. The context current. A frame read band by band this way maps and
  // faults in no fresh memory each frame.
  struct Band {
    const std::uint32_t* pixels = nullptr;
    std::uint32_t first = 0, end = 0;
    bool red_first = false;
  };
  Band read_band(std::uint32_t first, std::uint32_t end, bool swap = true);
  // Rows [first, end) of a taller picture drawn by `draw` a band of this framebuffer's height at
  // a time, each band read back as `read_band` reads it and handed to `take` (its rows the
  // picture's) before the next is drawn. The context current. Rows that fit the read memory are
  // offered to `paint` first, into that memory as a read would leave them: what it paints is
  // neither drawn nor read. Without `swap` the bands read back are handed over red first, for a
  // taker that swaps as it copies.
  void draw_and_read(std::uint32_t first, std::uint32_t end, const DrawRows& draw,
                     const std::function<void(const Band&)>& take, const PaintRows& paint = {},
                     bool swap = true);
  // The painting half of that, which needs no context: the first row `paint` declined (`end`
  // when it painted them all).
  std::uint32_t paint_bands(std::uint32_t first, std::uint32_t end,
                            const std::function<void(const Band&)>& take, const PaintRows& paint);
  // Deletes the objects while the context is current; the next resize makes new ones.
  void release();
  bool holds_gl_objects() const { return framebuffer_ != 0; }

 private:
  // The memory bands are read into, made on first use.
  std::uint32_t* band_memory();

  // Under the size from which the allocator gives a block pages of its own.
  static constexpr std::size_t kBandBytes = 256 * 1024;

  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  std::uint32_t width_ = 0, height_ = 0;
  bool stored_ = false;  // the colour's storage is made
  std::unique_ptr<std::uint32_t[]> band_;
  std::uint32_t band_rows_ = 0;  // rows band_ holds at the current width
};

}  // namespace velbrin::app_qt
