#pragma once

// Text of the element tree on Qt: fonts from the tree's font records, line breaking shared by
// measuring and painting (so a text is drawn in the box layout gave it), and the measurer that
// layout asks.

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "element/text_measurer.h"

namespace velbrin::app_qt {

// `scale` turns logical units into widget pixels.
QFont qt_font(const element::TextFont& font, float scale);
QColor qt_color(const element::Color& color);

// One paragraph per line feed, each broken into lines; positions in widget pixels from the box's
// top-left, lines `size × line height` apart.
struct LaidOutText {
  std::vector<std::unique_ptr<QTextLayout>> paragraphs;
  float width = 0;   // widest line, widget pixels
  float height = 0;  // lines × line height, widget pixels
};

LaidOutText lay_out_text(const QString& text, const element::TextFont& font, float max_width,
                         element::Wrapping wrapping, float scale);

class QtTextMeasurer final : public element::TextMeasurer {
 public:
  explicit QtTextMeasurer(float scale = 1) : scale_(scale) {}
  void set_scale(float scale) { scale_ = scale; }
  element::Size measure(std::string_view text, const element::TextFont& font, float max_width,
                        element::Wrapping wrapping) const override;

 private:
  float scale_;
};

}  // namespace velbrin::app_qt
