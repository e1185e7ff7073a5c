#pragma once

// Select graphic rendition: the pen changes of CSI ... m.

#include <cstdint>
#include <span>

#include "vt/screen.h"
#include "vt/sub_params.h"

namespace velbrin::vt {

// Applies SGR parameters to a pen, left to right. A parameter with colon sub-parameters is read
// as one unit: 4:n an underline style (0 none, 1-5 underlined), 38:/48: a colour (5:index, or
// 2:r:g:b with or without a colour-space field before r), 58: an underline colour (not shown,
// so only consumed); any other parameter with sub-parameters is ignored whole.
void apply_sgr(Pen& pen, std::span<const std::uint16_t> params, SubParamMask sub_params);

}  // namespace velbrin::vt
