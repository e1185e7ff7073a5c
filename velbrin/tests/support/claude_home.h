#pragma once

// A temporary home whose Claude Code transcripts of the folder `work` go in `transcripts`, and a
// claude stand-in running the given script first on PATH, for the object's life.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "project_view/claude_code/claude_store.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::test_support {

struct ClaudeHome {
  explicit ClaudeHome(std::string_view claude_script) {
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(transcripts);
    std::ofstream(bin / "claude") << claude_script;
    ::chmod((bin / "claude").c_str(), 0755);
  }

  testing_support::TempFolder root;
  std::filesystem::path home = root.path() / "home";
  std::filesystem::path bin = root.path() / "bin";
  std::string work = (root.path() / "work").string();
  std::filesystem::path transcripts =
      home / ".claude" / "projects" / project_view::claude_project_dir_name(work);
  testing_support::ScopedVariable home_variable{"HOME", home.string()};
  testing_support::ScopedVariable claude_config{"CLAUDE_CONFIG_DIR", std::nullopt};
  testing_support::ScopedVariable path{"PATH", path_with(bin)};

 private:
  static std::string path_with(const std::filesystem::path& folder) {
    const char* path = std::getenv("PATH");
    return folder.string() + ":" + (path ? path : "/usr/bin:/bin");
  }
};

}  // namespace velbrin::test_support
