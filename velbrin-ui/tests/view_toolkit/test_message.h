#pragma once

#include <ostream>
#include <string>

#include "element/builders.h"

namespace velbrin::element::testing {

// The message type of the element tests: a tag and an optional text payload.
struct Msg {
  std::string tag;
  std::string text;
  friend bool operator==(const Msg&, const Msg&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Msg& m) {
    return os << m.tag << "(" << m.text << ")";
  }
};

using ui = Ui<Msg>;
using E = Element<Msg>;

}  // namespace velbrin::element::testing
