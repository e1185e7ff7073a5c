#pragma once

// A stand-in for xdg-open that notes every address it is handed, for journeys through the
// Orchestrators view, which hands the browser the workbench's page when it is first shown.

#include <filesystem>
#include <map>
#include <string>

#include "journey.h"

namespace velbrin::journeys {

struct BrowserStandIn {
  // Writes the stand-in into `folder`/bin; what it is handed goes to `folder`/opened.
  explicit BrowserStandIn(const std::filesystem::path& folder)
      : bin(folder / "bin"), opened(folder / "opened") {
    std::filesystem::create_directories(bin);
    write_program(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n");
  }

  // The program's environment for a session bus where no portal answers, so xdg-open is used.
  std::map<std::string, std::string> environment(const std::string& bus_address) const {
    return {{"DBUS_SESSION_BUS_ADDRESS", bus_address},
            {"PATH", bin.string() + ":/usr/bin:/bin"},
            {"BROWSER", ""},
            {"DEFAULT_BROWSER", ""}};
  }

  // Whether the stand-in has been handed anything yet.
  bool handed_something() const { return file_bytes(opened).find('\n') != std::string::npos; }

  std::filesystem::path bin;
  std::filesystem::path opened;
};

}  // namespace velbrin::journeys
