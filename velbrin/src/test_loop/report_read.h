#pragma once

// Reading a test agent's report file once it has stopped growing. The file is the agent's
// output: it is read only if it is a regular file of bounded size.

#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/outcome.h"
#include "runtime/task.h"

namespace velbrin::test_loop {

// A report this large is not one an agent wrote for a person to read.
inline constexpr std::uint64_t kTestReportLimit = 4 * 1024 * 1024;

// The file's bytes, or the reason it could not be read.
runtime::Outcome<std::string> read_test_report(const std::filesystem::path& path);

// Reads the report on the blocking pool and answers with TestReportRead for `title` and the
// session under test; a failed job becomes the error.
runtime::Task test_report_read_task(std::filesystem::path path, std::string title,
                                    std::uint64_t target_session);

}  // namespace velbrin::test_loop
