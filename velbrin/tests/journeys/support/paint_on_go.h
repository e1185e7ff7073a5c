#pragma once

// A first pane that paints only when the journey says so, once the pane has its size: for
// journeys that watch what a pane keeps of its screen while the pane changes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "journey.h"
#include "testing/eventually.h"

namespace velbrin::journeys {

// The pane program, written in `folder`, which also holds the files it says things with. The
// first pane to start waits for "go", runs the shell lines `paint`, touches "painted" and runs
// `first_then`; every later pane runs `later`.
inline std::string paint_on_go_program(const std::filesystem::path& folder, std::string_view name,
                                       std::string_view paint, std::string_view first_then,
                                       std::string_view later) {
  const std::string dir = folder.string();
  return write_program(folder / name,
                       "#!/bin/sh\nif mkdir '" + dir + "/first' 2>/dev/null; then\n  while [ ! -e '" + dir +
                           "/go' ]; do sleep 0.1; done\n" + std::string(paint) + "  touch '" + dir +
                           "/painted'\n" + std::string(first_then) + "fi\n" + std::string(later))
      .string();
}

// Opens the first pane, lets its first picture settle (the pane has its size by then), says go
// and waits until the pane has painted.
inline ::testing::AssertionResult paint_first_pane(Journey& journey, const std::filesystem::path& folder) {
  using namespace std::chrono_literals;
  if (auto opened = journey.open_tab([&] { return std::filesystem::exists(folder / "first"); }); !opened)
    return opened << journey.log();
  journey.settled_shot();
  { std::ofstream(folder / "go"); }
  if (!testing_support::eventually([&] { return std::filesystem::exists(folder / "painted"); },
                                   kHangDeadline))
    return ::testing::AssertionFailure() << "the first pane did not paint";
  return ::testing::AssertionSuccess();
}

}  // namespace velbrin::journeys
