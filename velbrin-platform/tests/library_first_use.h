#pragma once

// Whether a library the program opens on first use is mapped before that use and after it: `use`
// runs in a new start of the test program (so no earlier test has opened the library), and the
// answer reads "unmapped <what use returned> mapped" for a library that waited for it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "../../velbrin/tests/support/forked_run.h"
#include "testing/temp_folder.h"

namespace velbrin::test_support {

inline bool library_is_mapped(const char* soname) {
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (library != nullptr) ::dlclose(library);
  return library != nullptr;
}

inline std::string mapped_around_first_use(const char* soname, const std::function<std::string()>& use) {
  std::optional<testing_support::TempFolder> temp;
  const std::optional<std::filesystem::path> adopted = fresh_run_scratch();
  if (!adopted) temp.emplace();
  const std::filesystem::path scratch = adopted ? *adopted : temp->path();
  const ForkedRun run = run_in_fresh_program(scratch, {}, scratch, [&] {
    const std::string before = library_is_mapped(soname) ? "mapped" : "unmapped";
    const std::string used = use();
    return before + " " + used + (library_is_mapped(soname) ? " mapped" : " unmapped");
  });
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  return run.result;
}

}  // namespace velbrin::test_support
