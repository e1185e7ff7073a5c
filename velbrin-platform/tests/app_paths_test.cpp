/*
 * Checks how application folders are derived from home and XDG values, and how a cell fixes that
 * choice once for the process that holds it. The resolver tests compare plain paths and touch no
 * disk, apart from one that proves the resolver creates nothing. The cell tests then cover the two
 * ways of settling a cell: ensure() resolves the ordinary folders on first use, while
 * select_isolated_root() creates a new root and installs its layout. Whichever succeeds first
 * decides, so the order of these calls is what many of the tests turn on.
 */
#include "app_paths/app_paths.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace velbrin {
namespace {
namespace fs = std::filesystem;

TEST(ResolveAppPaths, UsesTheXdgBasesElseTheHomeFolder) {
  // With no XDG values, home supplies both bases: /home/ana gives /home/ana/.config and
  // /home/ana/.cache. Data has no base of its own and shares the configuration folder, in the
  // legacy layout too.
  const AppPaths from_home = resolve_app_paths({.home = "/home/ana"});
  EXPECT_EQ(from_home.config_dir, fs::path("/home/ana/.config/velbrin"));
  EXPECT_EQ(from_home.data_dir, from_home.config_dir);
  EXPECT_EQ(from_home.cache_dir, fs::path("/home/ana/.cache/velbrin"));
  EXPECT_EQ(from_home.legacy_config_dir, fs::path("/home/ana/.config/zavik"));
  EXPECT_EQ(from_home.legacy_data_dir, fs::path("/home/ana/.config/zavik"));
  EXPECT_EQ(from_home.legacy_cache_dir, fs::path("/home/ana/.cache/zavik"));
  EXPECT_FALSE(from_home.is_isolated());

  const AppPaths from_xdg =
      resolve_app_paths({.home = "/home/ana", .xdg_config_home = "/cfg", .xdg_cache_home = "/var/c"});
  // An XDG value stands in for the whole base, so /cfg leads straight to /cfg/velbrin with no
  // .config between them.
  EXPECT_EQ(from_xdg.config_dir, fs::path("/cfg/velbrin"));
  EXPECT_EQ(from_xdg.cache_dir, fs::path("/var/c/velbrin"));
}

TEST(ResolveAppPaths, AMissingBaseLeavesOnlyItsFieldsAbsent) {
  // Relative XDG values do not count; without a home the configuration base is gone.
  const AppPaths paths = resolve_app_paths({.xdg_config_home = "relative", .xdg_cache_home = "/c"});
  EXPECT_FALSE(paths.config_dir);
  EXPECT_FALSE(paths.data_dir);
  EXPECT_FALSE(paths.legacy_config_dir);
  EXPECT_FALSE(paths.legacy_data_dir);
  // The cache base is judged apart from the configuration base, so one absolute value still yields
  // both the current and the legacy cache folder.
  EXPECT_EQ(paths.cache_dir, fs::path("/c/velbrin"));
  EXPECT_EQ(paths.legacy_cache_dir, fs::path("/c/zavik"));
}

TEST(ResolveAppPaths, CreatesNothing) {
  testing_support::TempFolder home;
  // The result is dropped on purpose, since this test looks at side effects alone and needs a home
  // that really exists to see them.
  resolve_app_paths({.home = home.path().string()});
  EXPECT_TRUE(fs::is_empty(home.path()));
}

TEST(AppPathsCell, ManyThreadsResolveExactlyOnceAndSeeOneRecord) {
  std::atomic<int> resolutions{0};
  AppPathsCell cell([&] {
    ++resolutions;
    // The pause holds the first resolution open long enough for other threads to reach ensure()
    // while it is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return resolve_app_paths({.home = "/home/once"});
  });
  constexpr int kThreads = 32;
  // Holds addresses rather than copies, so the comparison below proves that the threads share one
  // record and not merely equal ones.
  std::vector<const AppPaths*> seen(kThreads);
  {
    // Leaving this block joins the threads, so the reads that follow cannot race with the writes.
    // Each thread writes its own element, which needs no lock.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([&, i] { seen[i] = &cell.ensure(); });
  }
  EXPECT_EQ(resolutions.load(), 1);
  for (const auto* record : seen) EXPECT_EQ(record, seen.front());
  EXPECT_EQ(seen.front()->config_dir, fs::path("/home/once/.config/velbrin"));
}

// Gives each test a fresh, unsettled cell whose ordinary answer lies under /home/ordinary, a path
// that cannot be mistaken for one inside the temporary folder.
class IsolatedRoot : public ::testing::Test {
 protected:
  AppPathsCell cell{[] { return resolve_app_paths({.home = "/home/ordinary"}); }};
  testing_support::TempFolder work;
  // Must stay declared after work, because members are initialised in declaration order. The
  // canonical form matters where the system's temporary folder is itself reached through a link.
  fs::path canonical_work = fs::canonical(work.path());
};

TEST_F(IsolatedRoot, CreatesTheRootWithItsThreeFoldersAndInstallsTheLayout) {
  const fs::path requested = work.path() / "iso";
  auto root = cell.select_isolated_root(requested.string());
  ASSERT_TRUE(root) << root.error().message;
  // The root comes back in canonical form, which may be spelled differently from the path that was
  // requested.
  EXPECT_EQ(*root, canonical_work / "iso");
  for (const char* sub : {"config", "data", "cache"}) EXPECT_TRUE(fs::is_directory(*root / sub)) << sub;

  const AppPaths& paths = cell.ensure();
  EXPECT_EQ(paths, isolated_app_paths(*root));
  EXPECT_FALSE(paths.legacy_config_dir);
  EXPECT_TRUE(paths.is_isolated());

  // A cell takes one selection in its life, so even a fresh and valid second root is refused.
  auto again = cell.select_isolated_root((work.path() / "other").string());
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().kind, IoErrorKind::already_exists);
  EXPECT_EQ(again.error().message, "application paths were already selected");
}

TEST_F(IsolatedRoot, RefusedAfterTheOrdinaryFoldersWereResolved) {
  // The call is made for its effect: it settles the cell on the ordinary folders.
  cell.ensure();
  auto result = cell.select_isolated_root((work.path() / "iso").string());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "application paths were already selected");
  // The refusal has to come before any folder is made, or a rejected request would leave an unused
  // root on disk.
  EXPECT_FALSE(fs::exists(work.path() / "iso"));
  EXPECT_EQ(cell.ensure().config_dir, fs::path("/home/ordinary/.config/velbrin"));
}

TEST_F(IsolatedRoot, RefusesBadPathsWithTheirTexts) {
  const std::string base = work.path().string();
  struct Case {
    std::string root;
    IoErrorKind kind;
    std::string message;
  };
  // The dot cases cover a component in the middle, one at the end and one behind backslashes. The
  // explicit length 5 keeps the embedded null byte, which a plain literal would cut to "/i". "/"
  // is absolute and free of dots, so it gets a text of its own.
  const Case cases[] = {
      {"iso", IoErrorKind::invalid_input, "isolated root must be absolute without dot components"},
      {"", IoErrorKind::invalid_input, "isolated root must be absolute without dot components"},
      {base + "/../iso", IoErrorKind::invalid_input, "isolated root must be absolute without dot components"},
      {base + "/./iso", IoErrorKind::invalid_input, "isolated root must be absolute without dot components"},
      {base + "/iso/.", IoErrorKind::invalid_input, "isolated root must be absolute without dot components"},
      {base + "\\..\\iso", IoErrorKind::invalid_input, "isolated root must be absolute without dot components"},
      {base + std::string("/i\0so", 5), IoErrorKind::invalid_input,
       "isolated root must be absolute without dot components"},
      {"/", IoErrorKind::invalid_input, "isolated root needs a new directory name"},
  };
  for (const auto& c : cases) {
    // The same cell serves all the cases, so a refusal must leave it unsettled. Otherwise the
    // second case would already report that paths were selected.
    auto result = cell.select_isolated_root(c.root);
    ASSERT_FALSE(result) << c.root;
    EXPECT_EQ(result.error().kind, c.kind) << c.root;
    EXPECT_EQ(result.error().message, c.message) << c.root;
  }
  EXPECT_TRUE(fs::is_empty(work.path()));
}

TEST_F(IsolatedRoot, AMissingParentFailsWithNotFound) {
  // Only the last component may be new; the parents are not created on the way.
  auto result = cell.select_isolated_root((work.path() / "missing" / "iso").string());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, IoErrorKind::not_found);
}

TEST_F(IsolatedRoot, AnExistingRootFailsAtCreation) {
  fs::create_directory(work.path() / "iso");
  auto result = cell.select_isolated_root((work.path() / "iso").string());
  ASSERT_FALSE(result);
  // This is the same kind that a settled cell reports, so the check after it is what tells the two
  // situations apart.
  EXPECT_EQ(result.error().kind, IoErrorKind::already_exists);
  // Nothing was installed: the ordinary folders still resolve.
  EXPECT_FALSE(cell.ensure().is_isolated());
}

TEST_F(IsolatedRoot, ALinkedOrNonFolderAncestorIsRefused) {
  fs::create_directory(work.path() / "real");
  fs::create_directory_symlink(work.path() / "real", work.path() / "link");
  std::ofstream(work.path() / "file").put('x');
  // "link" is refused even though it leads to a real folder, and "file" because it is no folder at
  // all.
  for (const char* parent : {"link", "file"}) {
    auto result = cell.select_isolated_root((work.path() / parent / "iso").string());
    ASSERT_FALSE(result) << parent;
    EXPECT_EQ(result.error().kind, IoErrorKind::invalid_input) << parent;
    EXPECT_EQ(result.error().message, "isolated root ancestors must be ordinary directories") << parent;
  }
  // An empty "real" shows that nothing was created through the link before the refusal.
  EXPECT_TRUE(fs::is_empty(work.path() / "real"));
}

TEST(CheckIsolatedRootAncestors, AcceptsRealFoldersOnly) {
  testing_support::TempFolder work;
  // Made canonical first, so that a link somewhere above the temporary folder cannot fail the
  // accepting case.
  const fs::path canonical = fs::canonical(work.path());
  EXPECT_TRUE(check_isolated_root_ancestors(canonical));
  // The link points back at the folder just accepted, so being a link is the one thing that can
  // cause the refusal.
  fs::create_directory_symlink(canonical, canonical / "loop");
  EXPECT_FALSE(check_isolated_root_ancestors(canonical / "loop"));
}

}  // namespace
}  // namespace velbrin
