#include "app_qt/present_format.h"

#include <QSurfaceFormat>

#include "gpu/backend_choice.h"

namespace velbrin::app_qt {

void apply_present_mode_to_surfaces() {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  // Without a known mode, Qt's own setting decides whether to wait for vertical blank.
  format.setSwapInterval(gpu::present_swap_interval(format.swapInterval() != 0));
  QSurfaceFormat::setDefaultFormat(format);
}

}  // namespace velbrin::app_qt
