// The present mode chosen at start-up as the swap interval of the surfaces made afterwards.

#include "app_qt/present_format.h"

#include <gtest/gtest.h>

#include <QSurfaceFormat>
#include <cstdlib>
#include <optional>
#include <string>

#include "gpu/backend_choice.h"
#include "offscreen_application.h"

namespace velbrin::app_qt {
namespace {

// Runs apply_present_mode_to_surfaces once for each mode string and reads the interval back from
// Qt's default surface format. The environment variable and that format belong to the whole
// process, so the fixture saves both before a test and puts them back after it. Each case sets the
// format and the variable first, since the call reads them when it runs.
class PresentFormat : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }
  void SetUp() override {
    saved_format_ = QSurfaceFormat::defaultFormat();
    // A variable that is not set stays nullopt, and is unset again afterwards instead of becoming
    // an empty string.
    if (const char* value = std::getenv(gpu::kPresentModeVariable)) saved_mode_ = value;
  }
  void TearDown() override {
    QSurfaceFormat::setDefaultFormat(saved_format_);
    set_mode(saved_mode_);
  }
  static void set_mode(const std::optional<std::string>& mode) {
    if (mode)
      ::setenv(gpu::kPresentModeVariable, mode->c_str(), 1);
    else
      ::unsetenv(gpu::kPresentModeVariable);
  }

 private:
  QSurfaceFormat saved_format_;
  std::optional<std::string> saved_mode_;
};

TEST_F(PresentFormat, TheModeBecomesTheSwapIntervalOfNewGlSurfaces) {
  struct Case {
    std::optional<std::string> mode;
    int toolkit_interval;  // the default format's before the choice
    int interval;
  };
  // Each known mode starts from a different interval than it should end with, so a call that did
  // nothing would fail.
  const Case cases[] = {
      {"vsync", 0, 1},
      {"no_vsync", 1, 0},
      {"Immediate", 1, 0},
      {"Mailbox", 0, 1},
      {"FIFO", 0, 1},
      {"fifo_relaxed", 1, -1},
      // No known mode: the toolkit's own setting stays.
      {"", 0, 0},
      {"bogus", 1, 1},
      {std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    QSurfaceFormat toolkit = QSurfaceFormat::defaultFormat();
    toolkit.setSwapInterval(c.toolkit_interval);
    QSurfaceFormat::setDefaultFormat(toolkit);
    set_mode(c.mode);
    apply_present_mode_to_surfaces();
    EXPECT_EQ(QSurfaceFormat::defaultFormat().swapInterval(), c.interval) << c.mode.value_or("(unset)");
  }
}

}  // namespace
}  // namespace velbrin::app_qt
