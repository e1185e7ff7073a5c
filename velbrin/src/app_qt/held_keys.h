#pragma once

// Keys that wait while the application has not answered a key a field or a drawn control let
// pass: that key may raise a dialog, which must get the keys typed right behind it too (a fast
// typist's or a tool's keys come in one read, all of them before the dialog is drawn). Text an
// input method commits (a dead key's, a compose sequence's) waits among them in the order it came.
// Once released, they go on in order to whatever holds the keyboard then.

#include <QEvent>
#include <deque>
#include <memory>

class QWidget;

namespace velbrin::app_qt {

class HeldKeys {
 public:
  // The keys from now on wait.
  void hold() { holding_ = true; }
  // True when the event is a key or an input method's and waits: a copy of it is kept, and the
  // event goes no further.
  bool keep(const QEvent& event);
  // What waited goes, in order, to the window's focus widget (the window itself when none has the
  // focus); should a field let one of the keys pass again, the rest wait for its answer.
  void release(QWidget& window);

 private:
  bool holding_ = false;
  std::deque<std::unique_ptr<QEvent>> keys_;
};

}  // namespace velbrin::app_qt
