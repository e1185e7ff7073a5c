#include "app/runtime.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>

#include "app/event_filters.h"
#include "base/log.h"
#include "job_threads/blocking_pool.h"
#include "runtime/job_outcome.h"
#include "runtime/key_presses.h"

namespace velbrin::app {
namespace {

// What queued work needs after the runtime that queued it may be gone.
struct Core {
  runtime::GuiExecutor& gui;
  runtime::ToolkitDriver& driver;
  std::function<void(runtime::AppMessage)> dispatch;
  std::atomic<bool> alive{true};

  // Spelled out: clang 14 cannot make_shared an aggregate.
  Core(runtime::GuiExecutor& gui_executor, runtime::ToolkitDriver& toolkit,
       std::function<void(runtime::AppMessage)> sink)
      : gui(gui_executor), driver(toolkit), dispatch(std::move(sink)) {}

  void post_message(const std::shared_ptr<Core>& self, runtime::AppMessage message) {
    gui.post([self, message = std::move(message)]() mutable {
      if (self->alive.load()) self->dispatch(std::move(message));
    });
  }
};

class StreamState final : public runtime::StreamContext, public std::enable_shared_from_this<StreamState> {
 public:
  StreamState(std::shared_ptr<Core> core, std::size_t capacity)
      : core_(std::move(core)), capacity_(capacity) {}

  bool emit(runtime::AppMessage message) override {
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [&] { return stopped_ || in_flight_ < capacity_; });
      if (stopped_) return false;
      ++in_flight_;
    }
    send(std::move(message));
    return true;
  }

  bool try_emit(runtime::AppMessage message) override {
    if (!take_room()) return false;
    send(std::move(message));
    return true;
  }

  bool try_emit_at_delivery(std::function<std::optional<runtime::AppMessage>()> make) override {
    if (!take_room()) return false;
    core_->gui.post([state = shared_from_this(), make = std::move(make)] {
      if (!state->delivered()) return;
      if (std::optional<runtime::AppMessage> message = make()) state->core_->dispatch(std::move(*message));
    });
    return true;
  }

  bool wait_until(runtime::Clock::time_point deadline) override {
    std::unique_lock lock(mutex_);
    stopping_.wait_until(lock, deadline, [&] { return stopped_; });
    return !stopped_;
  }

  bool stopped() const override {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

  std::stop_token stop_token() const override { return stop_source_.get_token(); }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      room_.notify_all();
      stopping_.notify_all();
    }
    stop_source_.request_stop();
  }

 private:
  bool take_room() {
    std::lock_guard lock(mutex_);
    if (stopped_ || in_flight_ >= capacity_) return false;
    ++in_flight_;
    return true;
  }

  // GUI thread, as a message arrives: frees its room; true when it is still to be dispatched.
  bool delivered() {
    bool live;
    {
      std::lock_guard lock(mutex_);
      --in_flight_;
      room_.notify_all();
      live = !stopped_;
    }
    return live && core_->alive.load();
  }

  void send(runtime::AppMessage message) {
    core_->gui.post([state = shared_from_this(), message = std::move(message)]() mutable {
      if (state->delivered()) state->core_->dispatch(std::move(message));
    });
  }

  std::shared_ptr<Core> core_;
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  // A delivery wakes only the emitters waiting for room: a stream asleep in `wait_until` waits
  // for its stop alone, not for each message of a flood of output.
  std::condition_variable room_;
  std::condition_variable stopping_;
  std::size_t in_flight_ = 0;
  bool stopped_ = false;
  std::stop_source stop_source_;
};

std::shared_ptr<StreamState> make_stream_state(std::shared_ptr<Core> core, std::size_t capacity) {
  return std::make_shared<StreamState>(std::move(core), capacity == 0 ? 1 : capacity);
}

struct RunningStream {
  std::shared_ptr<StreamState> state;
  std::shared_ptr<std::atomic<bool>> finished;
  std::jthread thread;
};

struct Running {
  std::string key;
  std::optional<runtime::EventFilter> filter;
  std::optional<RunningStream> stream;
};

}  // namespace

struct Runtime::Impl {
  std::shared_ptr<Core> core;
  job_threads::BlockingPool pool;
  std::vector<Running> running;        // in the order of the last batch
  std::vector<RunningStream> retired;  // stopped streams whose bodies may still be returning

  Impl(runtime::GuiExecutor& gui, runtime::ToolkitDriver& driver,
       std::function<void(runtime::AppMessage)> dispatch, std::size_t threads)
      : core(std::make_shared<Core>(gui, driver, std::move(dispatch))), pool(threads) {}

  RunningStream start_stream(runtime::StreamRecipe recipe) {
    auto state = make_stream_state(core, recipe.capacity);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([state, finished, body = std::move(recipe.body)] {
      // Named, so that what wakes an idle program can be told apart from the GUI's own threads.
      pthread_setname_np(pthread_self(), "velbrin-stream");
      body(*state);
      finished->store(true);
    });
    return RunningStream{std::move(state), std::move(finished), std::move(thread)};
  }

  void retire(RunningStream stream) {
    stream.state->stop();
    retired.push_back(std::move(stream));
  }

  void sweep_retired() {
    std::erase_if(retired, [](RunningStream& stream) { return stream.finished->load(); });
  }
};

Runtime::Runtime(runtime::GuiExecutor& gui, runtime::ToolkitDriver& driver,
                 std::function<void(runtime::AppMessage)> dispatch, std::size_t blocking_threads)
    : impl_(std::make_unique<Impl>(gui, driver, std::move(dispatch), blocking_threads)) {}

Runtime::~Runtime() {
  impl_->core->alive.store(false);
  for (Running& running : impl_->running) {
    if (running.stream) running.stream->state->stop();
  }
  for (RunningStream& stream : impl_->retired) stream.state->stop();
  // Members join: stream threads first, then the pool's jobs.
}

void Runtime::spawn(runtime::Task task) {
  const std::shared_ptr<Core>& core = impl_->core;
  for (runtime::TaskItem& item : task.items) {
    if (auto* ready = std::get_if<runtime::ReadyMessage>(&item)) {
      core->post_message(core, std::move(ready->message));
    } else if (auto* action = std::get_if<runtime::ActionItem>(&item)) {
      core->gui.post([core, action = std::move(*action)]() mutable {
        if (!core->alive.load()) return;
        core->driver.execute(action.action);
        if (action.reply) core->dispatch(std::move(*action.reply));
      });
    } else if (auto* job = std::get_if<runtime::BlockingJob>(&item)) {
      impl_->pool.submit([core, job = std::move(*job)] {
        // A job answers its own failure; one whose failure message cannot be built either
        // loses its message, never the process.
        std::optional<runtime::AppMessage> message;
        const runtime::JobOutcome<void> ran = runtime::run_caught([&] { message.emplace(job.run()); });
        if (!ran) {
          log::info(log::kApp, "blocking job failed without a message: {}",
                    runtime::join_failure_text(ran.error()));
          return;
        }
        core->post_message(core, std::move(*message));
      });
    } else if (auto* window = std::get_if<runtime::WindowActionItem>(&item)) {
      core->gui.post([core, window = std::move(*window)]() mutable {
        if (!core->alive.load()) return;  // nobody is left to receive the reply
        core->dispatch(window.reply(core->driver.run_window_action(window.action)));
      });
    }
  }
}

SubscriptionDiff Runtime::track(std::vector<runtime::Subscription> batch) {
  // After most updates (a key, a frame of output) the batch names what runs already, in the same
  // order: nothing starts or stops, and no key is copied into a map to find that out.
  if (std::ranges::equal(batch, impl_->running, {}, &runtime::Subscription::key, &Running::key)) {
    impl_->sweep_retired();
    return {};
  }
  SubscriptionDiff diff;
  std::map<std::string, Running> previous;
  for (Running& running : impl_->running) previous.emplace(running.key, std::move(running));
  impl_->running.clear();

  std::set<std::string> seen;
  for (runtime::Subscription& subscription : batch) {
    if (!seen.insert(subscription.key).second) continue;
    if (auto kept = previous.find(subscription.key); kept != previous.end()) {
      impl_->running.push_back(std::move(kept->second));
      previous.erase(kept);
      continue;
    }
    Running running{subscription.key, std::nullopt, std::nullopt};
    if (auto* filter = std::get_if<runtime::EventFilterRecipe>(&subscription.recipe)) {
      running.filter = std::move(filter->filter);
    } else {
      running.stream = impl_->start_stream(std::move(std::get<runtime::StreamRecipe>(subscription.recipe)));
    }
    diff.started.push_back(subscription.key);
    impl_->running.push_back(std::move(running));
  }
  for (auto& [key, running] : previous) {
    diff.stopped.push_back(key);
    if (running.stream) impl_->retire(std::move(*running.stream));
  }
  impl_->sweep_retired();
  return diff;
}

void Runtime::deliver_event(const runtime::RuntimeEvent& event, runtime::Capture capture,
                            runtime::WindowId window) {
  // Every filter and handler sees the Escape key as Escape, whatever the layout made of it.
  if (const auto* press = std::get_if<runtime::KeyPressed>(&event);
      press && press->physical == runtime::PhysicalKey::Escape) {
    runtime::KeyPressed escape = *press;
    escape.key = runtime::normalize_escape_key(std::move(escape.key), escape.physical);
    return filter_event(escape, capture, window);
  }
  filter_event(event, capture, window);
}

void Runtime::filter_event(const runtime::RuntimeEvent& event, runtime::Capture capture,
                           runtime::WindowId window) {
  for (const Running& running : impl_->running) {
    if (!running.filter) continue;
    if (std::optional<runtime::AppMessage> message = (*running.filter)(event, capture, window)) {
      impl_->core->post_message(impl_->core, std::move(*message));
    }
  }
}

std::vector<std::string> Runtime::running_keys() const {
  std::vector<std::string> keys;
  for (const Running& running : impl_->running) keys.push_back(running.key);
  return keys;
}

}  // namespace velbrin::app
