/*
 * Keeps one parsed renderer per document and one image per document, size and tint. Documents are
 * told apart by address, not by content, so their bytes must stay in place and unchanged.
 * Renderers outlive trim, which drops only pictures.
 */
#include "app_qt/svg_pictures.h"

#include <QPainter>

namespace velbrin::app_qt {

const QImage& SvgPictures::get(std::string_view document, QSize pixels, std::optional<QColor> tint) {
  // The last field tells no tint from a fully transparent black one, whose rgba is 0 too.
  const Key key{document.data(), document.size(),         pixels.width(),
                pixels.height(), tint ? tint->rgba() : 0, tint.has_value()};
  auto [entry, added] = pictures_.try_emplace(key);
  entry->second.used = true;
  if (!added) return entry->second.image;
  auto& renderer = renderers_[document.data()];
  if (!renderer) {
    renderer = std::make_unique<QSvgRenderer>(
        QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size())));
  }
  // The null image stays in the map, so later calls return it without trying again until trim
  // drops it.
  if (!renderer->isValid() || pixels.isEmpty()) return entry->second.image;
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
  if (tint) {
    // The document's shapes as a mask in the tint colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(pixels)), *tint);
  }
  painter.end();
  entry->second.image = std::move(image);
  return entry->second.image;
}

void SvgPictures::trim() {
  // This ends the references get returned for the erased pictures; adding others does not move
  // them.
  std::erase_if(pictures_, [](const auto& entry) { return !entry.second.used; });
  for (auto& [key, picture] : pictures_) picture.used = false;
}

}  // namespace velbrin::app_qt
