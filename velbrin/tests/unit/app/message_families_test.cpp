#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_update.h"
#include "app/message_families.h"
#include "app/window_bookkeeping.h"
#include "runtime/message_family.h"
#include "workspace/dock_shortcuts.h"

namespace velbrin::app {
namespace {

// Panes that start nowhere: no message here may start a real shell.
struct NoPanes : panes::PaneLifecycle {
  std::optional<dock::PaneId> start_default_shell(pane_state::GridSize) override { return std::nullopt; }
  std::optional<dock::PaneId> start_from_profile(std::string_view, pane_state::GridSize) override {
    return std::nullopt;
  }
  void close_session_of_pane(dock::PaneId) override {}
};

// No program can be found while it lives: messages that launch agents find nothing to start.
struct EmptyPath {
  std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  explicit EmptyPath(const std::filesystem::path& empty_folder) { ::setenv("PATH", empty_folder.c_str(), 1); }
  ~EmptyPath() { ::setenv("PATH", saved.c_str(), 1); }
};

template <class... T>
void each_variant(runtime::MessageTypeList<T...>, auto&& post) {
  (post(runtime::AppMessage(T{})), ...);
}

template <class... Family>
void each_family(runtime::MessageFamilyList<Family...>, auto&& post) {
  (each_variant(Family{}, post), ...);
}

// Every variant of the catalogue, with its fields left empty, reaches its family's update in a
// window of the isolated GUI and is handled there without harm: an empty payload is input the
// update must survive.
TEST(MessageFamilies, EveryVariantWithAnEmptyPayloadReachesItsUpdate) {
  const std::filesystem::path config = std::filesystem::path(testing::TempDir()) / "message-families";
  std::filesystem::create_directories(config / "bin");
  const EmptyPath no_programs(config / "bin");
  NoPanes panes;
  std::vector<std::uint16_t> first_dispatched;
  bool fresh = true;
  const UpdateContext context{.isolated = true,
                              .on_dispatch =
                                  [&](std::uint16_t number) {
                                    if (fresh) first_dispatched.push_back(number);
                                    fresh = false;
                                  },
                              .panes = &panes,
                              .config_dir = config};
  std::vector<std::uint16_t> posted;
  each_family(AppMessageFamilies{}, [&](runtime::AppMessage message) {
    App app;
    handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    handle_window_focused(app, runtime::WindowId{1});
    posted.push_back(message.number());
    fresh = true;
    app_update(app, std::move(message), context);
  });
  ASSERT_EQ(posted.size(), runtime::kMessageCount);
  EXPECT_EQ(first_dispatched, posted);
}

}  // namespace
}  // namespace velbrin::app
