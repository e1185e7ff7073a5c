#include "app_qt/straight_put.h"

#include <xcb/xcb.h>

#include <QBackingStore>
#include <QGuiApplication>
#include <QRegion>
#include <QSysInfo>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app_qt/shared_mapping.h"

namespace velbrin::app_qt {
namespace {

xcb_connection_t* qt_connection() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// What a widget's mask leaves of it shows the parent beneath.
bool masked_off(const QWidget& widget, const QRect& area) {
  const QRegion mask = widget.mask();
  return !mask.isEmpty() && !(QRegion(area) - mask).isEmpty();
}

// True where the toolkit's paint of `area` (in `widget`'s pixels) would not be the widget's own
// paint alone: a child or a widget stacked above it draws there, an ancestor clips or masks it.
bool drawn_over(const QWidget& widget, QRect area) {
  if (masked_off(widget, area)) return true;
  for (const QObject* child : widget.children()) {
    const auto* over = qobject_cast<const QWidget*>(child);
    if (over && !over->isWindow() && over->isVisible() && over->geometry().intersects(area)) return true;
  }
  const QWidget* below = &widget;
  while (!below->isWindow()) {
    const QWidget* parent = below->parentWidget();
    if (parent == nullptr) return true;
    area.translate(below->pos());
    if (!parent->rect().contains(area) || masked_off(*parent, area)) return true;
    // Siblings later in the list are stacked above.
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(below) + 1; i < siblings.size(); ++i) {
      const auto* over = qobject_cast<const QWidget*>(siblings[i]);
      if (over && !over->isWindow() && over->isVisible() && over->geometry().intersects(area)) return true;
    }
    below = parent;
  }
  return false;
}

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

const xcb_visualtype_t* find_visual(const xcb_setup_t* setup, xcb_visualid_t id) {
  for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
         xcb_depth_next(&depth)) {
      for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
           xcb_visualtype_next(&visual)) {
        if (visual.data->visual_id == id) return visual.data;
      }
    }
  }
  return nullptr;
}

bool words_per_pixel_at(const xcb_setup_t* setup, std::uint8_t depth) {
  for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
       xcb_format_next(&format)) {
    if (format.data->depth == depth)
      return format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
  }
  return false;
}

}  // namespace

StraightPut::~StraightPut() {
  // The toolkit's connection goes with the application, and the context with it.
  if (gc_ != 0 && qt_connection() == connection_) xcb_free_gc(connection_, gc_);
}

bool StraightPut::window_takes_words(xcb_connection_t* connection, std::uint32_t window) {
  if (connection == connection_ && window == window_) return takes_words_;
  if (gc_ != 0 && connection == connection_) xcb_free_gc(connection_, gc_);
  // Past the limit the server closes the connection; the limit is in 4-byte words.
  if (connection != connection_)
    most_request_bytes_ = std::size_t{xcb_get_maximum_request_length(connection)} * 4;
  connection_ = connection;
  window_ = window;
  gc_ = 0;
  takes_words_ = false;
  const xcb_get_window_attributes_cookie_t attributes_asked = xcb_get_window_attributes(connection, window);
  const xcb_get_geometry_cookie_t geometry_asked = xcb_get_geometry(connection, window);
  const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, attributes_asked, nullptr), &std::free);
  const ReplyPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, geometry_asked, nullptr), &std::free);
  if (!attributes || !geometry) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_visualtype_t* visual = find_visual(setup, attributes->visual);
  // The picture's words are 0xAARRGGBB in the processor's order.
  const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  const auto server_order = little ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
  if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || visual->red_mask != 0xff0000u ||
      visual->green_mask != 0xff00u || visual->blue_mask != 0xffu ||
      setup->image_byte_order != server_order || (geometry->depth != 24 && geometry->depth != 32) ||
      !words_per_pixel_at(setup, geometry->depth))
    return false;
  depth_ = geometry->depth;
  gc_ = xcb_generate_id(connection);
  // A put never asks for exposures: the whole area is the window's own.
  const std::uint32_t no_exposures = 0;
  xcb_create_gc(connection, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  takes_words_ = true;
  return true;
}

bool StraightPut::image_is_shared(const QImage& stored) {
  if (stored.constBits() != image_bits_ || stored.sizeInBytes() != image_bytes_) {
    image_bits_ = stored.constBits();
    image_bytes_ = stored.sizeInBytes();
    image_shared_ = lies_in_shared_mapping(image_bits_, static_cast<std::size_t>(image_bytes_));
  }
  return image_shared_;
}

void StraightPut::painted(const QWidget& widget, const QRegion& region, const QRect& puttable) {
  if (!(QRegion(puttable) - region).isEmpty()) return;
  placed_at_ = widget.mapTo(widget.window(), QPoint(0, 0));
  puttable_ = puttable;
}

bool StraightPut::put(const QWidget& widget, const QImage& picture, const QRect& area) {
  if (!placed_at_ || area.isEmpty() || !puttable_.contains(area) ||
      area.width() * area.height() > kMostPixels)
    return false;
  if (widget.devicePixelRatioF() != 1.0 || picture.size() != widget.size() || picture.depth() != 32)
    return false;
  if (!widget.rect().contains(area) || !widget.updatesEnabled()) return false;
  const QWidget* window = widget.window();
  // Flushed into a native child between, the backing store's pixels would go to that child.
  if (widget.nativeParentWidget() != window || window->internalWinId() == 0) return false;
  xcb_connection_t* connection = qt_connection();
  QBackingStore* store = widget.backingStore();
  if (connection == nullptr || store == nullptr) return false;
  QPaintDevice* device = store->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  auto& stored = *static_cast<QImage*>(device);
  if (stored.size() != window->size() || stored.depth() != 32 || !image_is_shared(stored)) return false;
  if (drawn_over(widget, area)) return false;
  const auto window_id = static_cast<xcb_window_t>(window->internalWinId());
  if (!window_takes_words(connection, window_id)) return false;
  // The request: a 24-byte head, then the pixels.
  const std::size_t request_bytes = 24 + std::size_t(area.width()) * std::size_t(area.height()) * 4;
  if (request_bytes > most_request_bytes_) return false;

  // An ancestor moved the same way as the widget itself.
  const QPoint offset = widget.mapTo(window, QPoint(0, 0));
  if (offset != *placed_at_) return false;
  const QRect at = area.translated(offset);
  const auto row_bytes = static_cast<std::size_t>(area.width()) * 4;
  words_.resize(static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()));
  auto* word = words_.data();
  for (int y = 0; y < area.height(); ++y) {
    const uchar* from = picture.constScanLine(area.y() + y) + std::size_t(area.x()) * 4;
    // Written where the server reads it: a copy of the image held elsewhere must not detach it.
    auto* to = const_cast<uchar*>(stored.constScanLine(at.y() + y)) + std::size_t(at.x()) * 4;
    std::memcpy(to, from, row_bytes);
    std::memcpy(word, from, row_bytes);
    word += area.width();
  }
  xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window_id, gc_, static_cast<std::uint16_t>(at.width()),
                static_cast<std::uint16_t>(at.height()), static_cast<std::int16_t>(at.x()),
                static_cast<std::int16_t>(at.y()), 0, depth_, static_cast<std::uint32_t>(words_.size() * 4),
                reinterpret_cast<const std::uint8_t*>(words_.data()));
  xcb_flush(connection);
  return true;
}

}  // namespace velbrin::app_qt
