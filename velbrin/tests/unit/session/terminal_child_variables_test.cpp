// The program's own start-up choices go into its environment for its renderer, never to the
// programs in its terminals; a value the user gave is theirs and passes on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "gpu/backend_choice.h"
#include "os/renderer_threads.h"
#include "session/pty_command.h"
#include "testing/scoped_variable.h"

namespace velbrin {
namespace {

using testing_support::ScopedVariable;

os::EnvironmentMap terminal_child_environment() {
  return session::pty_spawn_request(session::PtyCommand{.program = "/bin/sh"}, 80, 24).environment;
}

TEST(ChildEnvironment, TheProgramsOwnStartUpChoicesNeverReachATerminalChild) {
  struct Choice {
    const char* variable;
    std::function<void()> choose;
  };
  const Choice choices[] = {
      {os::kSoftwareRendererThreadsVariable, [] { os::limit_software_renderer_threads(); }},
      {gpu::kBackendVariable,
       [] { gpu::select_gpu_backend([] { return std::vector<uint32_t>{gpu::kAmdVendorId}; }); }},
      {gpu::kPresentModeVariable, [] { gpu::select_present_mode("mailbox"); }},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.variable);
    {
      ScopedVariable users(choice.variable, "the user's");
      choice.choose();
      EXPECT_STREQ(std::getenv(choice.variable), "the user's");
      EXPECT_EQ(terminal_child_environment()[choice.variable], "the user's");
    }
    {
      ScopedVariable unset(choice.variable, std::nullopt);
      choice.choose();
      EXPECT_NE(std::getenv(choice.variable), nullptr);
      EXPECT_FALSE(terminal_child_environment().contains(choice.variable));
    }
    // A value put in after the program's own is not the program's any more.
    ScopedVariable replaced(choice.variable, "replaced");
    EXPECT_EQ(terminal_child_environment()[choice.variable], "replaced");
  }
}

}  // namespace
}  // namespace velbrin
