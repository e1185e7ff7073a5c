/*
 * Builds app state from a catalog file on disk, then lets a derived test drive it with messages
 * and check both the state and the file. SetUp fills the state that send works on. While send
 * hands back the task with its jobs not yet run, for actions_of to inspect, send_and_settle runs
 * those jobs too.
 */
#pragma once

// A main window whose catalog was loaded from a real projects.toml, written with the given text
// into a private configuration folder; messages go through the update function.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_update.h"
#include "app_boot/boot_catalog.h"
#include "blocking_jobs.h"
#include "projects/catalog_store.h"
#include "testing/file_bytes.h"
#include "testing/temp_folder.h"

namespace velbrin::test_support {

class CatalogAppTest : public ::testing::Test {
 protected:
  explicit CatalogAppTest(std::string catalog) : catalog_(std::move(catalog)) {}

  void SetUp() override {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the load reads it.
    std::ofstream(catalog_path()) << catalog_;
    auto loaded = projects::load_project_catalog(catalog_path());
    ASSERT_TRUE(loaded);
    app_.project_catalog = loaded->catalog;
    app_.project_entries = app_boot::project_entries(app_.project_catalog);
    app_.window_states[runtime::WindowId{1}];
    app_.main_window = runtime::WindowId{1};
  }

  std::filesystem::path catalog_path() const { return config_.path() / "projects.toml"; }
  std::string catalog_text() const {
    const auto bytes = testing_support::read_file_bytes(catalog_path());
    return {bytes.begin(), bytes.end()};
  }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app_, std::move(message), context_);
  }
  // Actions in the tasks are dropped here, since settle picks out blocking jobs alone.
  void send_and_settle(runtime::AppMessage message) { settle(app_, send(std::move(message)), context_); }
  static std::vector<runtime::ToolkitAction> actions_of(const runtime::Task& task) {
    std::vector<runtime::ToolkitAction> actions;
    for (const runtime::TaskItem& item : task.items)
      if (const auto* action = std::get_if<runtime::ActionItem>(&item)) actions.push_back(action->action);
    return actions;
  }

  std::string catalog_;
  // Must stay declared before context_, whose initialiser reads this folder's path.
  testing_support::TempFolder config_;
  app::App app_;
  app::UpdateContext context_{.config_dir = config_.path()};
};

}  // namespace velbrin::test_support
