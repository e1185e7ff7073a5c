// Window action work on Qt's offscreen platform.

#include "app_qt/window_actions.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "offscreen_application.h"
#include "testing/temp_folder.h"

namespace velbrin::app_qt {
namespace {

class WindowActions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }
};

std::string error_of(const runtime::WindowReply& reply) {
  if (const auto* done = std::get_if<runtime::Outcome<void>>(&reply)) return *done ? "" : done->error();
  if (const auto* made = std::get_if<runtime::Outcome<runtime::NativeSurface>>(&reply))
    return *made ? "" : made->error();
  return "not an outcome";
}

TEST_F(WindowActions, AWindowThatIsNotOpenAnswersWithoutAHandle) {
  const std::string expected = "window handle: the window is not open";
  EXPECT_EQ(error_of(run_window_work(nullptr, runtime::ShowShareSheet{"/tmp/a.txt"})), expected);
  EXPECT_EQ(error_of(run_window_work(nullptr, runtime::StartWindowFrame{runtime::kFrameMove})), expected);
  EXPECT_EQ(error_of(run_window_work(nullptr, runtime::CreateNativeSurface{true})), expected);
  EXPECT_EQ(std::get<runtime::RootWindow>(run_window_work(nullptr, runtime::ResolveRootWindow{})),
            runtime::RootWindow{});
}

TEST_F(WindowActions, AnOpenWindowAnswersEachKindOnce) {
  QWidget window;
  window.resize(200, 100);
  window.show();
  const auto root = std::get<runtime::RootWindow>(run_window_work(&window, runtime::ResolveRootWindow{}));
  EXPECT_EQ(root.handle, static_cast<std::uint64_t>(window.winId()));
  EXPECT_FALSE(root.live);  // the offscreen platform has no X11 window
  // A file that is not there never reaches the desktop's share services.
  EXPECT_EQ(error_of(run_window_work(&window, runtime::ShowShareSheet{"/tmp/velbrin-no-such-file.txt"})),
            "windows share: No such file or directory");
  EXPECT_EQ(error_of(run_window_work(&window, runtime::StartWindowFrame{9})),
            "window-frame action: unknown action 9");
  EXPECT_EQ(error_of(run_window_work(&window, runtime::CreateNativeSurface{false})),
            "native terminal surface: the window is not an X11 window");
  EXPECT_EQ(std::get<runtime::WindowSize>(run_window_work(&window, runtime::QueryWindowSize{})),
            (runtime::WindowSize{{200, 100}}));
  EXPECT_EQ(std::get<runtime::WindowSize>(run_window_work(nullptr, runtime::QueryWindowSize{})),
            runtime::WindowSize{});
}

// Answers the folder picker once it shows, as the user would: `answer` is asked again every 20 ms
// until it says it is done.
void answer_folder_picker(std::function<bool(QFileDialog&)> answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
    auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (picker == nullptr || !answer(*picker)) return;
    poll->stop();
    poll->deleteLater();
  });
  poll->start(20);
}

TEST_F(WindowActions, TheFolderPickerGivesTheChosenFolderOrNoneWhenCancelled) {
  testing_support::TempFolder folder;
  QWidget window;
  window.show();
  const QString chosen = QString::fromStdString(folder.path().string());
  int polls = 0;
  answer_folder_picker([&](QFileDialog& picker) {
    // With nothing selected the picker answers with the folder it shows, so the folder is shown
    // rather than typed: the picker leaves its name box alone while the box has the focus, which it
    // may or may not have yet when this first runs.
    if (picker.directory().absolutePath() != chosen) picker.setDirectory(chosen);
    // After 5 s the picker is accepted as it stands, so a folder that never comes fails the check
    // below instead of hanging the test.
    if (picker.selectedFiles().value(0) != chosen && ++polls < 250) return false;
    static_cast<QDialog&>(picker).accept();  // the picker's own accept, through the public slot
    return true;
  });
  EXPECT_EQ(std::get<runtime::PickedFolder>(run_window_work(&window, runtime::PickFolder{})),
            runtime::PickedFolder{folder.path().string()});

  answer_folder_picker([](QFileDialog& picker) {
    picker.reject();
    return true;
  });
  EXPECT_EQ(std::get<runtime::PickedFolder>(run_window_work(&window, runtime::PickFolder{})),
            runtime::PickedFolder{});
}

}  // namespace
}  // namespace velbrin::app_qt
