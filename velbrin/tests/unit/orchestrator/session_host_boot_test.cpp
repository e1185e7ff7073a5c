/*
 * Checks the three outcomes of starting the application's session host: skipped for an isolated
 * session, failed, and started. Each test passes in its own start function and then looks at
 * app.session_host, the captured standard error or the descriptor file.
 */
#include "orchestrator/session_host_boot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_state.h"
#include "testing/count_lines.h"
#include "testing/temp_folder.h"

namespace velbrin::orchestrator {
namespace {

using session_host::SessionHost;
using session_host::SessionHostSettings;

TEST(SessionHostBoot, AnIsolatedSessionStartsNoHostAndSaysNothing) {
  app::App app;
  bool called = false;
  ::testing::internal::CaptureStderr();
  // A wrong call would show twice: in the flag, and as a failed start that reports its error.
  start_app_session_host(app, true, [&]() -> expected<SessionHost, std::string> {
    called = true;
    return fail(std::string("unexpected"));
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(called);
  EXPECT_FALSE(app.session_host);
}

TEST(SessionHostBoot, AFailedStartIsOneLineAndTheAppGoesOnWithoutAHost) {
  app::App app;
  ::testing::internal::CaptureStderr();
  // Settings that name no folder make the real start function fail, and its error text ends the
  // expected line.
  start_app_session_host(app, false, [] { return session_host::start_session_host(SessionHostSettings{}); });
  // Sessions that earlier tests started may still log their end from their own threads.
  EXPECT_EQ(testing_support::count_lines(
                ::testing::internal::GetCapturedStderr(),
                "[velbrin] Orchestrator session host unavailable: Velbrin data directory unavailable"),
            1u);
  EXPECT_FALSE(app.session_host);
}

TEST(SessionHostBoot, TheStartedHostLivesWithTheAppAndStopsWithIt) {
  testing_support::TempFolder folder;
  const auto descriptor = folder.path() / session_host::kDescriptorFileName;
  {
    app::App app;
    start_app_session_host(
        app, false, [&] { return session_host::start_session_host(SessionHostSettings{folder.path()}); });
    ASSERT_TRUE(app.session_host);
    EXPECT_TRUE(app.session_host->requests());
    EXPECT_TRUE(std::filesystem::exists(descriptor));
  }
  // The descriptor exists only while the host runs, so the end of the App's scope must have
  // removed it.
  EXPECT_FALSE(std::filesystem::exists(descriptor));
}

}  // namespace
}  // namespace velbrin::orchestrator
