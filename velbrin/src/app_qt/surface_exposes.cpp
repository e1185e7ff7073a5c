/*
 * Turns expose events on the toolkit's X connection into repair requests for native surfaces. A
 * watch selects the exposes of one window and publishes its number; repair_on_exposes pairs that
 * watch with the surface's signal in a single event filter on the application. The atomic window
 * number is what the surface's worker and the filter share.
 */
#include "app_qt/surface_exposes.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <utility>
#include <vector>

#include "native_pane/surface_signal.h"

namespace velbrin::app_qt {
namespace {

const char* const kFilterName = "velbrin-surface-exposes";

// The weak signal lets a surface go while it is still listed; its entry is swept out at the next
// add.
struct Watched {
  std::shared_ptr<const ExposeWatch> watch;
  std::weak_ptr<native_pane::NativeSurfaceSignal> signal;
};

// One for the application, among its children; it leaves the event dispatcher with it.
class ExposeFilter final : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit ExposeFilter(QCoreApplication* application) : QObject(application) {
    // repair_on_exposes finds the filter again by this name; otherwise each call would install
    // another one.
    setObjectName(kFilterName);
    application->installNativeEventFilter(this);
  }

  void add(Watched watched) {
    std::erase_if(watched_, [](const Watched& w) { return w.signal.expired(); });
    watched_.push_back(std::move(watched));
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by a client: a sent expose arrives as 0x8c, and the mask
    // brings it back to 12, XCB_EXPOSE.
    if ((event->response_type & 0x7f) != XCB_EXPOSE) return false;
    const xcb_window_t exposed = static_cast<const xcb_expose_event_t*>(message)->window;
    for (const Watched& w : watched_) {
      // A forgotten watch reads 0, which is no window's number, so it matches nothing.
      if (w.watch->window() != exposed) continue;
      // A gone surface's watch may name the window number the server handed out again.
      const std::shared_ptr<native_pane::NativeSurfaceSignal> signal = w.signal.lock();
      // Goes on instead of stopping, because a later entry may be the living surface that now has
      // this number.
      if (!signal) continue;
      native_pane::ask_native_surface_repair(*signal);
      // The window is none of the toolkit's own.
      return true;
    }
    return false;
  }

 private:
  std::vector<Watched> watched_;
};

}  // namespace

void ExposeWatch::watch(std::uint32_t window) {
  const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
  xcb_change_window_attributes(toolkit_, window, XCB_CW_EVENT_MASK, &mask);
  // xcb buffers requests, so without the flush the server might hear of this one much later.
  xcb_flush(toolkit_);
  window_.store(window, std::memory_order_release);
}

std::shared_ptr<ExposeWatch> toolkit_expose_watch() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
  return std::make_shared<ExposeWatch>(x11->connection());
}

void repair_on_exposes(std::shared_ptr<const ExposeWatch> watch,
                       std::weak_ptr<native_pane::NativeSurfaceSignal> signal) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || !watch) return;
  // ExposeFilter has no Q_OBJECT, so it is looked up as a plain QObject and then cast.
  auto* filter =
      dynamic_cast<ExposeFilter*>(application->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly));
  if (filter == nullptr) filter = new ExposeFilter(application);
  filter->add({std::move(watch), std::move(signal)});
}

}  // namespace velbrin::app_qt
