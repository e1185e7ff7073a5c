#include "test_loop/report_read.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "base/file_read.h"
#include "runtime/task_future.h"
#include "test_loop/messages.h"

namespace velbrin::test_loop {

runtime::Outcome<std::string> read_test_report(const std::filesystem::path& path) {
  expected<std::optional<std::string>, IoError> read = read_small_file(path, kTestReportLimit);
  if (!read) return fail(std::move(read.error().message));
  if (!*read) return fail(io_error_from_errno(ENOENT, "open " + path.string()).message);
  return std::move(**read);
}

runtime::Task test_report_read_task(std::filesystem::path path, std::string title,
                                    std::uint64_t target_session) {
  return runtime::task_from_job<runtime::Outcome<std::string>>(
      [path = std::move(path)] { return read_test_report(path); },
      [title = std::move(title), target_session](runtime::JobOutcome<runtime::Outcome<std::string>> outcome) {
        return runtime::AppMessage(
            TestReportRead{runtime::outcome_or_failure_text(std::move(outcome), ""), title, target_session});
      });
}

}  // namespace velbrin::test_loop
