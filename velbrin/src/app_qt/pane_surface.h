#pragma once

// The GL child a terminal pane is drawn in. It reports its size in physical pixels and the input
// method's preedit and commit to the pane's messages.

#include <QOpenGLWidget>
#include <functional>

#include "element/events.h"

namespace velbrin::app_qt {

class PaneSurface final : public QOpenGLWidget {
 public:
  explicit PaneSurface(QWidget* parent = nullptr);
  void set_reporter(std::function<void(element::PaneEvent)> report) { report_ = std::move(report); }

 protected:
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  std::function<void(element::PaneEvent)> report_;
};

}  // namespace velbrin::app_qt
