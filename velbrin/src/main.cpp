// Process entry: the panic hook first, then the run mode the command line selects.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "app_qt/gui_main.h"
#include "base/log.h"
#include "cli/command_line.h"
#include "cli/run_modes.h"
#include "diagnostics/panic.h"

namespace {

int run(int argc, char** argv) {
  using namespace velbrin;
  // Skips the program name. With argc 0 both iterators equal argv, so the list is empty instead of
  // starting past its end.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto mode = cli::parse_command_line(args);
  if (!mode) {
    log::write_line(mode.error().tag, mode.error().text);
    return cli::kArgumentErrorExitCode;
  }
  const auto* gui = std::get_if<cli::GuiMode>(&*mode);
  if (gui == nullptr) return cli::run_mode_entry(*mode);
  // The isolated root is selected before the GUI starts; a refusal ends the process with the
  // argument error code.
  if (gui->isolated_root && !cli::select_isolated_gui_root(*gui->isolated_root)) {
    return cli::kArgumentErrorExitCode;
  }
  auto ended = app_qt::run_gui(argc, argv);
  if (!ended) {
    fmt::print(stderr, "Error: {}\n", ended.error());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  velbrin::diagnostics::install_panic_hook();
  try {
    // A Panic that unwinds out of run becomes an exit code here; other exception types are not
    // caught.
    return run(argc, argv);
  } catch (const velbrin::diagnostics::Panic&) {
    return velbrin::diagnostics::kPanicExitCode;
  }
}
