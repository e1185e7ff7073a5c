#include "app_qt/present_tally.h"

#include <QTimer>

#include "gpu/render_stats.h"

namespace velbrin::app_qt {
namespace {

constexpr const char* kTallyName = "velbrin-present-tally";

// Lives on the top-level window; the first pane of a flush counts it.
class PresentTally final : public QObject {
 public:
  explicit PresentTally(QObject* window) : QObject(window) { setObjectName(kTallyName); }

  void pane_shown() {
    if (counted_) return;
    counted_ = true;
    gpu::record_present(gpu::PresentOutcome::Success);
    // The panes of one flush all report before the event loop runs again.
    QTimer::singleShot(0, this, [this] { counted_ = false; });
  }

 private:
  bool counted_ = false;
};

}  // namespace

void count_window_present(QWidget& pane) {
  if (!gpu::render_stats_enabled()) return;
  QWidget* window = pane.window();
  PresentTally* tally = nullptr;
  if (QObject* found = window->findChild<QObject*>(kTallyName, Qt::FindDirectChildrenOnly))
    tally = dynamic_cast<PresentTally*>(found);
  if (tally == nullptr) tally = new PresentTally(window);
  tally->pane_shown();
}

}  // namespace velbrin::app_qt
