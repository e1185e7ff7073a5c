#include "app_qt/link_folder_memo.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin::app_qt {
namespace {

pathlink::LinkContext folder(const std::string& path) { return pathlink::LocalContext{path}; }

TEST(LinkFolderMemoTest, TheFolderIsReadAgainOnlyOnceTheScreenChangedOrIsAnother) {
  LinkFolderMemo memo;
  int reads = 0;
  const auto read = [&] { return folder("/folder/" + std::to_string(++reads)); };
  const auto screen = vt::make_locked_screen(10, 3);
  // Each frame's source asks through a function of its own: all of them share what was read.
  EXPECT_EQ(memo.remembered(screen, read)(), folder("/folder/1"));
  EXPECT_EQ(memo.remembered(screen, read)(), folder("/folder/1"));
  EXPECT_EQ(reads, 1);
  {
    std::lock_guard lock(screen->mutex);
    ++screen->screen.change_counter;  // output: the program may have changed folder
  }
  EXPECT_EQ(memo.remembered(screen, read)(), folder("/folder/2"));
  // A session started again in the pane has another screen, at whatever count.
  const auto again = vt::make_locked_screen(10, 3);
  again->screen.change_counter = screen->screen.change_counter;
  EXPECT_EQ(memo.remembered(again, read)(), folder("/folder/3"));
  EXPECT_EQ(reads, 3);
}

}  // namespace
}  // namespace velbrin::app_qt
