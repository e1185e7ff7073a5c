/*
 * Runs a job's body and turns whatever it throws into a numbered failure that can be printed.
 */
#include "runtime/job_outcome.h"

#include <fmt/format.h>

#include <atomic>
#include <exception>

#include "diagnostics/panic.h"

namespace velbrin::runtime {
namespace {

std::uint64_t next_task_number() {
  static std::atomic<std::uint64_t> counter{1};
  // Relaxed order is enough: the atomic add alone makes numbers distinct, and no other data is
  // published through the counter.
  return counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

std::string join_failure_text(const JoinFailure& failure) {
  if (!failure.panic_message) return fmt::format("task {} panicked", failure.task_number);
  return fmt::format("task {} panicked with message {}", failure.task_number, *failure.panic_message);
}

JobOutcome<void> run_caught(const std::function<void()>& body) {
  // Successful jobs take a number too: if the first succeeds and the second throws, the failure
  // names task 2.
  const std::uint64_t number = next_task_number();
  try {
    body();
    return {};
  } catch (const diagnostics::Panic& panic) {
    return fail(JoinFailure{number, panic.message});
  } catch (const std::exception& error) {
    return fail(JoinFailure{number, std::string(error.what())});
  } catch (...) {
    return fail(JoinFailure{number, std::nullopt});
  }
}

}  // namespace velbrin::runtime
