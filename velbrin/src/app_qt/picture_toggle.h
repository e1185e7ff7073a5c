#pragma once

// The two pictures a pane goes back and forth between while only a band of rows differs, as with
// a blinking cursor: the band of each is kept, so going back is a copy into the shown image, with
// no draw in the GL context and no read back (on a software renderer, a draw wakes every one of
// its threads), and what is shown again is only where the two differ (the cursor's cell).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QRect>

#include "app_qt/pixel_rows.h"
#include "gpu/terminal_pipeline.h"

namespace velbrin::app_qt {

class PictureToggle {
 public:
  // Taller bands are not kept: they are not a blink, and would cost memory.
  static constexpr std::uint32_t kMostRows = 128;

  // The rows to read back after a draw that changed `drawn`: with them, those where the image shows
  // the kept picture that the framebuffer no longer holds.
  gpu::ChangedRows rows_to_read(gpu::ChangedRows drawn) const;
  // False while the image shows the kept picture drawn before the last one.
  bool shows_last_drawn() const { return !rows_ || !kept_[1] || in_image_ == 1; }
  // Before rows `rows` of the framebuffer are read back into `image` for a draw after `shown` (the
  // image shows it).
  void before_read(PixelRows image, const gpu::TerminalPrimitive& shown, gpu::ChangedRows rows);
  // After that read: `drawn` is what the framebuffer and the image now hold. Gives where the read
  // changed the image (picture pixels) when the band was kept.
  std::optional<QRect> after_read(PixelRows image, const gpu::TerminalPrimitive& drawn);
  // When `next` is the kept picture the image does not show, puts its band into the image and gives
  // where in the band the two pictures differ (picture pixels); none otherwise.
  std::optional<QRect> show(PixelRows image, const gpu::TerminalPrimitive& next);
  void forget();

 private:
  struct Kept {
    gpu::TerminalPrimitive frame;
    std::vector<std::uint32_t> pixels;
  };
  std::optional<gpu::ChangedRows> rows_;
  QRect differing_;  // where the kept pictures differ
  std::array<std::optional<Kept>, 2> kept_;
  int in_image_ = 0;  // which of kept_ the image shows
};

}  // namespace velbrin::app_qt
