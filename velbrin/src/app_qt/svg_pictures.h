#pragma once

// SVG icons drawn into images, kept between paints: parsing a document and rasterising it at a
// size and tint are done once, not on every repaint.

#include <QColor>
#include <QImage>
#include <QSvgRenderer>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

namespace velbrin::app_qt {

class SvgPictures {
 public:
  // The document drawn at `pixels` (device pixels), its shapes filled with `tint` when given;
  // a null image when the document does not parse.
  const QImage& get(std::string_view document, QSize pixels, std::optional<QColor> tint);
  // Forgets the pictures nobody asked for since the previous call.
  void trim();

 private:
  using Key = std::tuple<const char*, std::size_t, int, int, QRgb, bool>;
  struct Picture {
    QImage image;
    bool used = true;
  };
  std::map<const char*, std::unique_ptr<QSvgRenderer>> renderers_;  // documents are static data
  std::map<Key, Picture> pictures_;
};

}  // namespace velbrin::app_qt
