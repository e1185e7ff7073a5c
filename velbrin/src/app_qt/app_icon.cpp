/*
 * Draws the embedded SVG on a transparent canvas, packs its rows into a plain byte buffer and, for
 * the window, turns the premultiplied colours into straight alpha. A failure to read the document
 * passes through both steps as none.
 */
#include "app_qt/app_icon.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstring>

#include "app/icon_pixels.h"

namespace velbrin::app_qt {
namespace {

constexpr int kIconSize = 256;

// Two slanted rounded panels: a terminal prompt on dark grey, a play triangle on blue.
constexpr char kIconSvg[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256" width="256" height="256">
<g transform="skewX(-6) translate(14 0)">
<rect x="8" y="40" width="116" height="176" rx="22" fill="#1E1E1E"/>
<rect x="132" y="40" width="116" height="176" rx="22" fill="#0078D4"/>
</g>
<path d="M38 100 L66 128 L38 156 M74 160 L102 160" fill="none" stroke="#FFFFFF" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M164 92 L214 128 L164 164 Z" fill="#FFFFFF"/>
</svg>)svg";

}  // namespace

std::optional<runtime::WindowIcon> rasterize_app_icon() {
  // The bytes are used in place, which holds because the array is static; the 1 taken off is the
  // terminating zero.
  QSvgRenderer renderer(QByteArray::fromRawData(kIconSvg, sizeof(kIconSvg) - 1));
  if (!renderer.isValid()) return std::nullopt;
  QImage canvas(kIconSize, kIconSize, QImage::Format_RGBA8888_Premultiplied);
  // A new QImage holds undefined pixels, and the drawing leaves the corners uncovered.
  canvas.fill(Qt::transparent);
  {
    // The scope ends the painter before the canvas is read.
    QPainter painter(&canvas);
    renderer.render(&painter, QRectF(0, 0, kIconSize, kIconSize));
  }
  runtime::WindowIcon icon{std::vector<std::uint8_t>(static_cast<std::size_t>(kIconSize) * kIconSize * 4),
                           kIconSize, kIconSize};
  // Copied by row because QImage decides its own row stride; the target is packed, 256 * 4 = 1024
  // bytes a row and 262144 in all.
  for (int row = 0; row < kIconSize; ++row) {
    std::memcpy(icon.rgba.data() + static_cast<std::size_t>(row) * kIconSize * 4, canvas.constScanLine(row),
                kIconSize * 4);
  }
  return icon;
}

std::optional<runtime::WindowIcon> make_window_icon() {
  std::optional<runtime::WindowIcon> icon = rasterize_app_icon();
  if (!icon || icon->rgba.size() != 4ull * icon->width * icon->height) return std::nullopt;
  app::unpremultiply_rgba(icon->rgba);
  return icon;
}

}  // namespace velbrin::app_qt
