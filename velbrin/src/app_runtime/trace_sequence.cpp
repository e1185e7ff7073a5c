#include "app_runtime/trace_sequence.h"

namespace velbrin::app {

TraceSequence& trace_sequence() {
  static TraceSequence sequence;
  return sequence;
}

}  // namespace velbrin::app
