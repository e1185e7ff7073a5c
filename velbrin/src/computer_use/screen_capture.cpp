#include "computer_use/screen_capture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <memory>

#include "clipboard/paste_image.h"
#include "computer_use/desktop_windows.h"
#include "computer_use/x_session.h"

namespace velbrin::computer_use {
namespace {

struct DestroyImage {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// One channel of a pixel scaled to 8 bits, whatever width its mask has.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long top = mask >> shift;
  return static_cast<std::uint8_t>(value * 255 / top);
}

// The screen's pixels inside the rectangle (clipped to the screen), as RGBA.
expected<PngBytes, std::string> capture_area(const XSession& session, std::int32_t x, std::int32_t y,
                                             std::uint32_t width, std::uint32_t height) {
  const auto monitor = first_monitor(session);
  if (!monitor) return fail(monitor.error());
  const std::int64_t left = std::max<std::int64_t>(x, monitor->x);
  const std::int64_t top = std::max<std::int64_t>(y, monitor->y);
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t(x) + width, std::int64_t(monitor->x) + monitor->width);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t(y) + height, std::int64_t(monitor->y) + monitor->height);
  if (right <= left || bottom <= top) return fail(std::string("the area lies outside the screen"));
  const auto w = static_cast<unsigned>(right - left);
  const auto h = static_cast<unsigned>(bottom - top);
  std::unique_ptr<XImage, DestroyImage> image(XGetImage(session.display(), session.root(),
                                                        static_cast<int>(left), static_cast<int>(top), w, h,
                                                        AllPlanes, ZPixmap));
  if (!image) return fail(std::string("the X server refused to read the screen"));
  std::vector<std::uint8_t> rgba;
  rgba.reserve(std::size_t(w) * h * 4);
  for (unsigned row = 0; row < h; ++row) {
    for (unsigned column = 0; column < w; ++column) {
      const unsigned long pixel = XGetPixel(image.get(), static_cast<int>(column), static_cast<int>(row));
      rgba.push_back(channel(pixel, image->red_mask));
      rgba.push_back(channel(pixel, image->green_mask));
      rgba.push_back(channel(pixel, image->blue_mask));
      rgba.push_back(0xFF);
    }
  }
  return clipboard::encode_clipboard_image_png(w, h, rgba);
}

}  // namespace

expected<PngBytes, std::string> capture_window_png(std::uint32_t id) {
  auto session = XSession::open();
  if (!session) return fail(session.error());
  const auto windows = list_top_level_windows(*session);
  if (!windows) return fail(windows.error());
  const auto found = std::ranges::find(*windows, id, &WindowListEntry::id);
  if (found == windows->end()) return fail("window " + std::to_string(id) + " not found");
  return capture_area(*session, found->x, found->y, found->width, found->height);
}

expected<PngBytes, std::string> capture_monitor_png() {
  auto session = XSession::open();
  if (!session) return fail(session.error());
  const auto monitor = first_monitor(*session);
  if (!monitor) return fail(monitor.error());
  return capture_area(*session, monitor->x, monitor->y, monitor->width, monitor->height);
}

expected<ScreenSize, std::string> monitor_size() {
  auto session = XSession::open();
  if (!session) return fail(session.error());
  const auto monitor = first_monitor(*session);
  if (!monitor) return fail(monitor.error());
  return ScreenSize{monitor->width, monitor->height};
}

}  // namespace velbrin::computer_use
