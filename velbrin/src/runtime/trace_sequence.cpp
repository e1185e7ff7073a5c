/*
 * Keeps the shared numbering in a function-local static, which concurrent first callers construct
 * once.
 */
#include "runtime/trace_sequence.h"

namespace velbrin::runtime {

TraceSequence& trace_sequence() {
  static TraceSequence sequence;
  return sequence;
}

}  // namespace velbrin::runtime
