#pragma once

// Text of the element tree on Qt: fonts from the tree's font records, line breaking shared by
// measuring and painting (so a text is drawn in the box layout gave it), and the measurer that
// layout asks.

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Laid-out texts kept between passes: layout and painting ask for the same texts pass after
// pass, and breaking a text into lines is the costly part of both.
class TextLayouts {
 public:
  const LaidOutText& get(std::string_view text, const element::TextFont& font, float max_width,
                         element::Wrapping wrapping, float scale);
  // Forgets the texts nobody asked for since the previous call.
  void trim();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    LaidOutText laid;
    bool used = true;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;  // reused for every look-up
};

class QtTextMeasurer final : public element::TextMeasurer {
 public:
  explicit QtTextMeasurer(TextLayouts& layouts, float scale = 1) : layouts_(layouts), scale_(scale) {}
  void set_scale(float scale) { scale_ = scale; }
  element::Size measure(std::string_view text, const element::TextFont& font, float max_width,
                        element::Wrapping wrapping) const override;

 private:
  TextLayouts& layouts_;
  float scale_;
};

}  // namespace velbrin::app_qt
