#include "vt/pictograph.h"

#include <utf8proc.h>

namespace velbrin::vt {

bool is_pictograph(char32_t ch) {
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(ch))->boundclass ==
         UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}

}  // namespace velbrin::vt
