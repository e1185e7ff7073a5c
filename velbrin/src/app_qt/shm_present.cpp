/*
 * Keeps a window's picture in one System V shared memory segment and asks the X server to copy
 * rectangles out of it. A frame enters through present, which offers its rows to a processor
 * painter first and draws what is left with OpenGL, band by band, into the segment. The flag
 * whole_next_ ties the methods together: resize raises it, the next present or send then covers
 * the whole picture, and expose stays quiet meanwhile. Requests are only queued here, so flushing
 * and waiting for the server stay with the caller.
 */
#include "app_qt/shm_present.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "native_pane/frame_damage.h"

namespace velbrin::app_qt {
namespace {

// Pixels the server stores as the 32-bit words OpenGL reads back as BGRA.
bool takes_bgra_words(xcb_connection_t* connection, xcb_visualid_t visual, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32)) return false;
  bool words = false;
  // Depth does not settle a pixel's size: one of depth 24 may take 24 or 32 bits, and only the
  // server's format list tells which. Whole words are needed because the segment is written as an
  // array of 32-bit values.
  for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) words = f.data->bits_per_pixel == 32;
  if (!words) return false;
  for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id == visual)
          return v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
      }
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<ShmPresent> ShmPresent::create(xcb_connection_t* connection, xcb_window_t window,
                                               xcb_visualid_t visual, std::uint8_t depth, StartGl start_gl) {
  if (!xcb_get_extension_data(connection, &xcb_shm_id)->present ||
      !takes_bgra_words(connection, visual, depth))
    return nullptr;
  std::unique_ptr<ShmPresent> present(new ShmPresent(connection, window, depth, std::move(start_gl)));
  // A one-pixel segment tries the whole path, including the server's attach, which fails for a
  // server that cannot reach this machine's memory. The caller then learns it here and not at the
  // first frame.
  if (!present->resize(1, 1)) {
    present->release_gl();
    return nullptr;
  }
  return present;
}

// Without a start function the context is current already, so gl_started_ begins true and resize
// makes the framebuffer at once. The test reads the member, which is declared before gl_started_
// and so already holds the moved function.
ShmPresent::ShmPresent(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth,
                       StartGl start_gl)
    : connection_(connection),
      window_(window),
      depth_(depth),
      start_gl_(std::move(start_gl)),
      gl_started_(!start_gl_) {
  gc_ = xcb_generate_id(connection_);
  xcb_create_gc(connection_, gc_, window_, 0, nullptr);
}

ShmPresent::~ShmPresent() {
  drop_segment();
  if (gc_ != 0) xcb_free_gc(connection_, gc_);
}

void ShmPresent::drop_segment() {
  if (segment_ != 0) xcb_shm_detach(connection_, segment_);
  if (shown_ != nullptr) ::shmdt(shown_);
  segment_ = 0;
  shown_ = nullptr;
}

expected<void, std::string> ShmPresent::resize(std::uint32_t width, std::uint32_t height) {
  drop_segment();
  // The sizes stay zero until the new segment is attached, and go back to zero if the framebuffer
  // fails, so after a failed resize present reports an error and send does nothing.
  width_ = height_ = 0;
  const std::size_t pixels = std::size_t{width} * height;
  const int id = ::shmget(IPC_PRIVATE, pixels * sizeof(std::uint32_t), IPC_CREAT | 0600);
  if (id < 0) return fail(std::string("no shared memory for the surface's picture"));
  void* address = ::shmat(id, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    ::shmctl(id, IPC_RMID, nullptr);
    return fail(std::string("the surface's shared memory could not be mapped"));
  }
  shown_ = static_cast<std::uint32_t*>(address);
  segment_ = xcb_generate_id(connection_);
  // The checked request waits for the server's answer, so the server has attached, read-only,
  // before the id is marked for removal below.
  xcb_generic_error_t* error = xcb_request_check(
      connection_, xcb_shm_attach_checked(connection_, segment_, static_cast<std::uint32_t>(id), 1));
  // Freed once both sides have let go of it.
  ::shmctl(id, IPC_RMID, nullptr);
  if (error != nullptr) {
    std::free(error);
    // The server never took this id, so it is cleared first and drop_segment only unmaps our side.
    segment_ = 0;
    drop_segment();
    return fail(std::string("the X server could not share the surface's memory"));
  }
  width_ = width;
  height_ = height;
  whole_next_ = true;
  if (!gl_started_) {
    framebuffer_.take_size(width, band_rows());
  } else if (!framebuffer_.resize(width, band_rows())) {
    width_ = height_ = 0;
    return fail(std::string("the surface's framebuffer is incomplete"));
  }
  return {};
}

std::uint32_t ShmPresent::band_rows() const { return std::min(height_, rows_within(kDrawBandBytes, width_)); }

// The start function runs before every draw, not just the first, while the framebuffer's objects
// are made once; later size changes reach them through resize.
expected<bool, std::string> ShmPresent::ready_to_draw() {
  if (start_gl_) {
    if (expected<bool, std::string> started = start_gl_(); !started || !*started) return started;
  }
  if (gl_started_) return true;
  if (!framebuffer_.resize(width_, band_rows()))
    return fail(std::string("the surface's framebuffer is incomplete"));
  gl_started_ = true;
  return true;
}

expected<void, std::string> ShmPresent::present(std::optional<gpu::ChangedRows> rows, const DrawRows& draw,
                                                const PaintRows& paint,
                                                std::optional<gpu::ChangedColumns> columns) {
  if (shown_ == nullptr || width_ == 0) return fail(std::string("the surface has no shared picture"));
  if (whole_next_ || !rows) rows = gpu::ChangedRows{0, height_};
  rows->end = std::min(rows->end, height_);
  if (rows->first >= rows->end) return {};
  // Painting in place relies on the segment already holding the rest of the picture, which a
  // pending whole frame rules out. If the painter declines, the full rows take the band path
  // below.
  if (!whole_next_ && columns && paint) {
    // A key's few cells are painted where the server reads them: nothing is copied or compared.
    const std::uint32_t left = std::min(columns->first, width_), right = std::min(columns->end, width_);
    if (left >= right) return {};
    if (paint(gpu::CpuRows{shown_ + std::size_t{rows->first} * width_, std::ptrdiff_t{width_}, width_,
                           rows->first, rows->end, left, right})) {
      put(left, rows->first, right - left, rows->end - rows->first);
      return {};
    }
  }
  // Only the changed rows are drawn and read back, a few at a time into the framebuffer's small
  // read memory, bottom-up as OpenGL stores rows: the window's whole picture is kept once, in the
  // shared segment, not twice.
  const bool whole = std::exchange(whole_next_, false);
  const auto take = [&](const OffscreenFramebuffer::Band& band) {
    const std::uint32_t count = band.end - band.first;
    std::uint32_t* shown = shown_ + std::size_t{band.first} * width_;
    const std::size_t pixels = std::size_t{width_} * count;
    // A whole frame is copied without comparing and put once at the end. Of 3 rows read back, the
    // segment's row 0 comes from the band's row 2, as the band is bottom-up.
    if (whole) {
      for (std::uint32_t row = 0; row < count; ++row)
        std::memcpy(shown + std::size_t{row} * width_, band.pixels + std::size_t{count - 1 - row} * width_,
                    std::size_t{width_} * sizeof(std::uint32_t));
    } else {
      for (const native_pane::DamageBand& damage :
           native_pane::take_damage({{band.pixels, pixels}, width_, count, true}, {shown, pixels}))
        put(damage.x, band.first + damage.y, damage.width, damage.height);
    }
  };
  // Yields the first row the painter left: if it takes rows 0 to 40 of 100, OpenGL draws 40 to
  // 100, and if it takes all, the context is never started.
  const std::uint32_t first =
      paint ? framebuffer_.paint_bands(rows->first, rows->end, take, paint) : rows->first;
  if (first < rows->end) {
    const expected<bool, std::string> ready = ready_to_draw();
    if (!ready) return fail(ready.error());
    if (*ready) framebuffer_.draw_and_read(first, rows->end, draw, take);
  }
  if (whole) put(0, 0, width_, height_);
  return {};
}

void ShmPresent::send(const QRect& area) {
  if (shown_ == nullptr || width_ == 0) return;
  if (std::exchange(whole_next_, false)) return put(0, 0, width_, height_);
  const QRect within = area.intersected(QRect(0, 0, static_cast<int>(width_), static_cast<int>(height_)));
  if (!within.isEmpty())
    put(static_cast<std::uint32_t>(within.x()), static_cast<std::uint32_t>(within.y()),
        static_cast<std::uint32_t>(within.width()), static_cast<std::uint32_t>(within.height()));
}

void ShmPresent::expose(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  if (shown_ == nullptr || whole_next_ || x >= width_ || y >= height_) return;
  // Clipped to the window: at x 700 in a width of 800, a width of 300 becomes 100. The check above
  // keeps the subtraction from wrapping.
  put(x, y, std::min(width, width_ - x), std::min(height, height_ - y));
}

// Source and destination offsets are equal because the segment mirrors the window pixel for pixel.
// No completion event is requested.
void ShmPresent::put(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  xcb_shm_put_image(connection_, window_, gc_, static_cast<std::uint16_t>(width_),
                    static_cast<std::uint16_t>(height_), static_cast<std::uint16_t>(x),
                    static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
}

void ShmPresent::release_gl() { framebuffer_.release(); }

}  // namespace velbrin::app_qt
