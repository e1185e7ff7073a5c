#pragma once

// Readable test failure output for link records.

#include <ostream>

#include "pathlink/link_candidate.h"

namespace velbrin::pathlink {

inline void PrintTo(const LinkCandidate& c, std::ostream* os) {
  *os << "{\"" << c.text << "\", line ";
  if (c.line) {
    *os << *c.line;
  } else {
    *os << "none";
  }
  *os << ", kind " << static_cast<int>(c.kind) << "}";
}

}  // namespace velbrin::pathlink
