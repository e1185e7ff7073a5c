#pragma once

// Waiting in a test that runs Qt in its own process: Qt's events run between two asks, so the
// widgets under test can do what is awaited.

#include <QApplication>

#include "testing/eventually.h"

namespace velbrin::test_support {

template <class Condition>
bool eventually_with_events(Condition&& condition) {
  return testing_support::eventually(std::forward<Condition>(condition), testing_support::kHangDeadline,
                                     [] { QApplication::processEvents(QEventLoop::AllEvents, 20); });
}

}  // namespace velbrin::test_support
