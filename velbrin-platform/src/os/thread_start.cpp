/*
 * Runs a callable on a new POSIX thread and wraps the thread's handle in a move-only owner. The
 * name and callable travel in a heap-allocated ThreadStart, which start_thread owns until
 * pthread_create succeeds and run_thread owns and frees afterwards. Joins, detaches, moves and the
 * destructor all go by the owner's joinable flag.
 */
#include "os/thread_start.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace velbrin::os {
namespace {

struct ThreadStart {
  std::string name;
  std::move_only_function<void()> body;
};

void* run_thread(void* argument) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
  // Linux allows 16 bytes including the terminator and rejects a longer name instead of cutting
  // it, hence the 15.
  if (!start->name.empty()) ::pthread_setname_np(::pthread_self(), start->name.substr(0, 15).c_str());
  start->body();
  return nullptr;
}

}  // namespace

StartedThread::StartedThread(StartedThread&& other) noexcept
    : thread_(other.thread_), joinable_(std::exchange(other.joinable_, false)) {}

StartedThread& StartedThread::operator=(StartedThread&& other) noexcept {
  if (this != &other) {
    if (joinable_) std::abort();  // a running thread would be lost
    thread_ = other.thread_;
    joinable_ = std::exchange(other.joinable_, false);
  }
  return *this;
}

StartedThread::~StartedThread() {
  if (joinable_) std::abort();
}

void StartedThread::join() {
  // The flag is cleared first, so a second join or a later detach does nothing.
  if (std::exchange(joinable_, false)) ::pthread_join(thread_, nullptr);
}

void StartedThread::detach() {
  if (std::exchange(joinable_, false)) ::pthread_detach(thread_);
}

expected<StartedThread, std::string> start_thread(const ThreadOptions& options,
                                                  std::move_only_function<void()> body) {
  pthread_attr_t attributes;
  ::pthread_attr_init(&attributes);
  if (options.stack_size != 0) ::pthread_attr_setstacksize(&attributes, options.stack_size);
  auto start = std::make_unique<ThreadStart>(ThreadStart{options.name, std::move(body)});
  pthread_t thread;
  const int result = ::pthread_create(&thread, &attributes, run_thread, start.get());
  ::pthread_attr_destroy(&attributes);
  if (result != 0) return fail(std::string(std::strerror(result)));
  // The new thread may already have freed the block, so the pointer is given up here without being
  // read.
  start.release();
  return StartedThread(thread);
}

}  // namespace velbrin::os
