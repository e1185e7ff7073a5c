#pragma once

// The shape of every application task: a handler moves owned copies of the job's inputs into
// one blocking job, and a mapping turns the job's outcome, with values captured when the task
// was built, into exactly one message. Nothing of `App` goes into a task.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/job_outcome.h"
#include "runtime/outcome.h"
#include "runtime/task.h"

namespace velbrin::runtime {

// One unit: the job runs on the blocking pool, its outcome (a failure included) becomes the
// task's one message.
template <class T>
Task task_from_job(std::function<T()> job, std::function<AppMessage(JobOutcome<T>)> mapping) {
  return job_task([job = std::move(job), mapping]() mutable { return mapping(JobOutcome<T>(job())); },
                  [mapping](const JoinFailure& failure) { return mapping(JobOutcome<T>(fail(failure))); });
}

// For results with an error text: a failed job becomes the error, after the family's prefix
// (empty for none).
template <class T>
Outcome<T> outcome_or_failure_text(JobOutcome<Outcome<T>> outcome, std::string_view prefix) {
  if (outcome) return std::move(*outcome);
  return fail(std::string(prefix) + join_failure_text(outcome.error()));
}

// For results without an error branch: a failed job gives the empty value, reported nowhere.
template <class T>
T value_or_empty(JobOutcome<T> outcome) {
  if (outcome) return std::move(*outcome);
  return T{};
}

}  // namespace velbrin::runtime
