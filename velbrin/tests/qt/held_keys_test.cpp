#include "app_qt/held_keys.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "offscreen_application.h"

namespace velbrin::app_qt {
namespace {

QKeyEvent letter(char c) {
  return QKeyEvent(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
}

// A window with two fields, the first one focused.
class HeldKeysInAWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }

  HeldKeysInAWindow() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    first->setFocus();
  }

  QWidget window;
  QLineEdit* first = new QLineEdit;
  QLineEdit* second = new QLineEdit;
  HeldKeys held;
};

TEST_F(HeldKeysInAWindow, KeysWaitWhileHeldThenGoInOrderToWhatHoldsTheKeyboardOnRelease) {
  EXPECT_FALSE(held.keep(letter('w'))) << "a key waited with nothing held";
  held.hold();
  EXPECT_TRUE(held.keep(letter('x')));
  // An input method's text waits among the keys.
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("\u00e9"));
  EXPECT_TRUE(held.keep(composed));
  EXPECT_TRUE(held.keep(letter('z')));
  EXPECT_EQ(first->text(), "");
  // What the held key did moved the keyboard on: the keys that waited follow it.
  second->setFocus();
  held.release(window);
  EXPECT_EQ(second->text(), QStringLiteral("x\u00e9z"));
  EXPECT_EQ(first->text(), "");
  EXPECT_FALSE(held.keep(letter('w'))) << "a key waited after the release";
}

// A field that lets a waiting key pass on to the application again holds the rest behind it.
TEST_F(HeldKeysInAWindow, AKeyThatHoldsAgainLeavesTheKeysBehindItWaiting) {
  QObject::connect(first, &QLineEdit::textChanged, [&](const QString& text) {
    if (text == "x") held.hold();
  });
  held.hold();
  for (const char c : std::string("xyz")) held.keep(letter(c));
  held.release(window);
  EXPECT_EQ(first->text(), "x");
  held.release(window);
  EXPECT_EQ(first->text(), "xyz");
}

}  // namespace
}  // namespace velbrin::app_qt
