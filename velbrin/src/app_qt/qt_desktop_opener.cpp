/*
 * Strict parsing turns malformed addresses away, and the lock is held through Qt's launch, so
 * concurrent calls take turns.
 */
#include "app_qt/qt_desktop_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace velbrin::app_qt {

bool QtDesktopOpener::open_url(const std::string& url) {
  const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  std::lock_guard lock(mutex_);
  return parsed.isValid() && QDesktopServices::openUrl(parsed);
}

}  // namespace velbrin::app_qt
