#pragma once

// Stand-in programs first on PATH for the object's life. Each runs the given shell commands and
// keeps what they print in "<program>.txt" beside itself (whole, once written), then goes on as
// `then` says for it: by default it waits on its input.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "testing/eventually.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::testing_support {

class RecordingPrograms {
 public:
  using Then = std::function<std::string_view(std::string_view program)>;

  RecordingPrograms(
      std::initializer_list<std::string_view> programs, std::string_view record,
      const Then& then = [](std::string_view) { return "exec cat"; })
      : path_("PATH", bin_.path().string() + ":" + path_or_default()) {
    for (const std::string_view program : programs) {
      const auto file = bin_.path() / program;
      std::ofstream(file) << "#!/bin/sh\n"
                             "out=\"$0.txt\"\n"
                             "{ "
                          << record
                          << "; } > \"$out.tmp\"\n"
                             "mv \"$out.tmp\" \"$out\"\n"
                          << then(program) << "\n";
      ::chmod(file.c_str(), 0755);
    }
  }

  // What the program recorded, once it has run.
  std::string record(std::string_view program) const {
    const auto file = record_file(program);
    if (!eventually([&] { return std::filesystem::exists(file); })) return "(not started)";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
  }
  bool started(std::string_view program) const { return std::filesystem::exists(record_file(program)); }
  const std::filesystem::path& folder() const { return bin_.path(); }

 private:
  static std::string path_or_default() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
  }
  std::filesystem::path record_file(std::string_view program) const {
    return bin_.path() / (std::string(program) + ".txt");
  }

  TempFolder bin_;
  ScopedVariable path_;
};

}  // namespace velbrin::testing_support
