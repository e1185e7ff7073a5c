#pragma once

// The loop every polling stream runs: tick at once and then on the period's grid (missed ticks
// skipped), run one blocking job per tick, and send a result only when its compared part
// differs from the last one sent. The stream's own rules come from its policy:
//
//   Tick prepare();                       // before the job (read the clock, take a number, ...)
//   Result run(const Tick&);              // the job, on owned copies; may throw
//   std::optional<Result> failed();       // a failed job: none skips the tick, else this result
//   Item complete(Result, Tick&&, const std::optional<Compared>& last_sent);
//   Compared compared(const Item&);
//   runtime::AppMessage message(Item);
//   std::optional<Compared> initial_last_sent();
//   static constexpr std::string_view kName;

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/log.h"
#include "runtime/subscription.h"
#include "runtime/tick_schedule.h"

namespace velbrin::runtime {

// Runs the job; none when it failed. A failure is reported the way a crashing job would be.
template <class Job>
auto run_guarded(std::string_view stream, Job&& job) -> std::optional<decltype(job())> {
  try {
    return job();
  } catch (const std::exception& error) {
    log::info(log::kApp, "{} job failed: {}", stream, error.what());
  } catch (...) {
    log::info(log::kApp, "{} job failed", stream);
  }
  return std::nullopt;
}

template <class Policy>
void run_polling_stream(StreamContext& context, Policy policy, Clock::duration period) {
  using Compared =
      std::remove_cvref_t<decltype(policy.compared(std::declval<const typename Policy::Item&>()))>;
  std::optional<Compared> last_sent = policy.initial_last_sent();
  const Clock::time_point start = Clock::now();
  for (Clock::time_point due = start; context.wait_until(due);
       due = next_tick_after(start, period, Clock::now())) {
    typename Policy::Tick tick = policy.prepare();
    std::optional<typename Policy::Result> result =
        run_guarded(Policy::kName, [&] { return policy.run(tick); });
    // Dropped while the job ran: the job has finished, its result goes nowhere.
    if (context.stopped()) return;
    if (!result) result = policy.failed();
    if (!result) continue;
    typename Policy::Item item = policy.complete(std::move(*result), std::move(tick), last_sent);
    const auto& compared = policy.compared(item);
    if (last_sent && *last_sent == compared) continue;
    last_sent = compared;
    if (!context.emit(policy.message(std::move(item)))) return;
  }
}

// What a stream that sends its job's result as it is does with a failed job.
enum class OnFailure : std::uint8_t { SkipTick, ReportEmpty };

// A stream without preparation or completion step: the job's result is compared and sent whole.
template <OnFailure kOnFailure, const char* kStreamName, class Input, class Job>
class DirectPolicy {
 public:
  using Result = std::invoke_result_t<Job&, const Input&>;
  using Tick = std::monostate;
  using Item = Result;
  static constexpr std::string_view kName = kStreamName;

  DirectPolicy(Input input, Job job, std::function<AppMessage(Result)> wrap)
      : input_(std::move(input)), job_(std::move(job)), wrap_(std::move(wrap)) {}

  Tick prepare() { return {}; }
  Result run(const Tick&) { return job_(input_); }
  std::optional<Result> failed() {
    if constexpr (kOnFailure == OnFailure::ReportEmpty) return Result{};
    return std::nullopt;
  }
  Item complete(Result result, Tick&&, const std::optional<Item>&) { return result; }
  const Item& compared(const Item& item) { return item; }
  AppMessage message(Item item) { return wrap_(std::move(item)); }
  std::optional<Item> initial_last_sent() { return std::nullopt; }

 private:
  Input input_;
  Job job_;
  std::function<AppMessage(Result)> wrap_;
};

// The stream body of a policy; each start of the subscription runs a fresh copy of it.
template <class Policy>
StreamBody polling_stream_body(Policy policy, Clock::duration period) {
  return [policy = std::move(policy), period](StreamContext& context) {
    run_polling_stream(context, policy, period);
  };
}

}  // namespace velbrin::runtime
