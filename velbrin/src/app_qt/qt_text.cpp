#include "app_qt/qt_text.h"

#include <QFontMetricsF>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

namespace velbrin::app_qt {
namespace {

QTextOption::WrapMode wrap_mode(element::Wrapping wrapping) {
  switch (wrapping) {
    case element::Wrapping::none:
    case element::Wrapping::elide:
    case element::Wrapping::elide_middle:
      return QTextOption::NoWrap;
    case element::Wrapping::word:
      return QTextOption::WordWrap;
    case element::Wrapping::word_or_glyph:
      return QTextOption::WrapAtWordBoundaryOrAnywhere;
  }
  return QTextOption::WordWrap;
}

// Half a pixel, so a text laid out at its own width is never cut or broken by rounding: a box
// sized to a text of whole pixels (Chinese glyphs) comes back from widget pixels a hair narrower.
constexpr float kWidthSlack = 0.5f;

}  // namespace

QFont qt_font(const element::TextFont& font, float scale) {
  QFont result;
  if (!font.family.empty()) {
    result.setFamily(QString::fromStdString(font.family));
  } else if (font.monospace) {
    result.setStyleHint(QFont::Monospace);
    result.setFamily(QStringLiteral("monospace"));
  }
  // Point sizes keep fractional sizes; Qt's logical resolution is 96 per inch.
  result.setPointSizeF(std::max(0.5f, font.size * scale) * 72.0 / 96.0);
  return result;
}

QColor qt_color(const element::Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

LaidOutText lay_out_text(const QString& text, const element::TextFont& font, float max_width,
                         element::Wrapping wrapping, float scale) {
  LaidOutText out;
  const QFont qfont = qt_font(font, scale);
  const QFontMetricsF metrics(qfont);
  const float line_height = font.size * font.line_height * scale;
  // Centres the glyphs' ascent and descent inside the taller line.
  const float baseline_shift = (line_height - static_cast<float>(metrics.height())) / 2;
  const float limit = std::isfinite(max_width) ? max_width * scale + kWidthSlack : 1e7f;
  QTextOption option;
  option.setWrapMode(wrap_mode(wrapping));
  const bool elide = element::is_elided(wrapping);
  const Qt::TextElideMode cut =
      wrapping == element::Wrapping::elide_middle ? Qt::ElideMiddle : Qt::ElideRight;
  float y = 0;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    auto layout = std::make_unique<QTextLayout>(
        elide && std::isfinite(max_width) ? metrics.elidedText(paragraph, cut, limit) : paragraph, qfont);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(limit);
      // The baseline stays the font's own: a line that falls back to a taller font (Chinese)
      // would otherwise sink below the Latin texts beside it.
      line.setPosition(QPointF(0, y + baseline_shift + metrics.ascent() - line.ascent()));
      out.width = std::max(out.width, static_cast<float>(line.naturalTextWidth()));
      y += line_height;
    }
    layout->endLayout();
    out.paragraphs.push_back(std::move(layout));
  }
  out.height = y;
  return out;
}

const LaidOutText& TextLayouts::get(std::string_view text, const element::TextFont& font, float max_width,
                                    element::Wrapping wrapping, float scale) {
  key_.assign(text);
  key_ += '\x1f';
  key_ += font.family;
  fmt::format_to(std::back_inserter(key_), "\x1f{}|{}|{}|{}|{}|{}", font.size, font.line_height,
                 font.monospace, max_width, static_cast<int>(wrapping), scale);
  auto [entry, added] = entries_.try_emplace(key_);
  if (added) {
    entry->second.laid = lay_out_text(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                      font, max_width, wrapping, scale);
  }
  entry->second.used = true;
  return entry->second.laid;
}

void TextLayouts::trim() {
  std::erase_if(entries_, [](const auto& entry) { return !entry.second.used; });
  for (auto& [key, entry] : entries_) entry.used = false;
}

element::Size QtTextMeasurer::measure(std::string_view text, const element::TextFont& font, float max_width,
                                      element::Wrapping wrapping) const {
  const LaidOutText& laid = layouts_.get(text, font, max_width, wrapping, scale_);
  // Rounded up so that a box sized to its text never cuts the last glyph.
  return {std::ceil(laid.width) / scale_, laid.height / scale_};
}

}  // namespace velbrin::app_qt
