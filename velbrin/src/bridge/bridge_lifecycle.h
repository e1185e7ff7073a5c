#pragma once

// The Host bridge and the Client executor follow one life in the dialog: a start fills a slot,
// its report moves the handle in, polls may find it stopped, and Disconnect/Stop release it.
// A side names the dialog fields and handles one of them works on.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "bridge/dialog_state.h"
#include "bridge/engine/bridge_status.h"
#include "bridge/handle_release.h"
#include "runtime/task.h"

namespace velbrin::bridge::agent_bridge_support {

template <class Handle, class Step>
struct BridgeSide {
  std::shared_ptr<Handle>& handle;
  std::shared_ptr<BridgeStartSlot<Handle>>& pending;
  Step& step;
  std::optional<std::string>& error;
  bool* invite_ready;        // the Host's invite lives only with its bridge; none on the Client
  runtime::AppMessage poll;  // the status poll that follows a release

  void go_idle() {
    step = Step::Idle;
    if (invite_ready) *invite_ready = false;
  }
  runtime::Task release() { return release_on_blocking_pool(std::move(handle), poll); }
};

// Applies a start's report: the handle and `started`, or Idle with the failure. An empty slot
// belongs to a start still running, which keeps waiting.
template <class Handle, class Step>
void take_bridge_start(BridgeSide<Handle, Step> side, Step started) {
  if (!side.pending) return;
  auto result = side.pending->take();
  if (!result) return;
  side.pending.reset();
  if (*result) {
    side.handle = std::move(**result);
    side.step = started;
    if (side.invite_ready) *side.invite_ready = true;
    side.error.reset();
  } else {
    side.step = Step::Idle;
    side.error = std::move(result->error());
  }
}

// A bridge whose task reported it stopped goes Idle with the reason and is released.
template <class Handle, class Step>
std::optional<runtime::Task> release_if_stopped(BridgeSide<Handle, Step> side,
                                                const BridgeTaskStatus& status) {
  const auto* stopped = std::get_if<bridge::bridge_status::Stopped>(&status);
  if (stopped == nullptr) return std::nullopt;
  side.go_idle();
  side.error = stopped->text;
  return side.release();
}

// Disconnect/Stop: a start still running is abandoned (its handle goes with the slot when it
// arrives), the running bridge is released; the error and the form stay.
template <class Handle, class Step>
runtime::Task stop_bridge(BridgeSide<Handle, Step> side) {
  side.pending.reset();
  side.go_idle();
  return side.release();
}

}  // namespace velbrin::bridge::agent_bridge_support
