#pragma once

// How layout learns the size of text: Qt's font metrics in the program, a fixed advance in tests.

#include <string_view>

#include "element/geometry.h"
#include "element/node.h"

namespace velbrin::element {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The box of `text` set in `font`, wrapped at `max_width` unless `wrapping` is none. Explicit
  // line feeds always break. The height is lines × size × line height.
  virtual Size measure(std::string_view text, const TextFont& font, float max_width,
                       Wrapping wrapping) const = 0;
};

// Every code point advances `ratio` × the font size; wraps at spaces, and inside words longer
// than the line when asked.
class FixedAdvanceMeasurer final : public TextMeasurer {
 public:
  explicit FixedAdvanceMeasurer(float ratio = 0.5f) : ratio_(ratio) {}
  Size measure(std::string_view text, const TextFont& font, float max_width,
               Wrapping wrapping) const override;

 private:
  float ratio_;
};

}  // namespace velbrin::element
