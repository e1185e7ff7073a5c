#pragma once

// The self-update client's slice of the application state: whether it may check, where it
// stands, what it learnt and the download it verified.

#include <cstdint>
#include <optional>
#include <string>

#include "self_update/offer_records.h"

namespace velbrin::self_update {

// The self-update client's state; `update_version` names the release of the states from
// Available on.
enum class UpdateState : std::uint8_t {
  Unavailable,
  StoreManaged,
  Idle,
  Checking,
  UpToDate,
  Available,
  Downloading,
  Ready,
  Confirming,
  Installing,
  Failed,
};

// Whether a new update check may start from this state (the hourly timer and the handler agree);
// every other state has a step under way or no channel.
inline bool update_state_admits_check(UpdateState state) {
  return state == UpdateState::Idle || state == UpdateState::UpToDate || state == UpdateState::Available ||
         state == UpdateState::Failed;
}

struct SelfUpdateState {
  // Kept from the settings: whether checks and downloads start on their own.
  bool auto_update = true;
  UpdateState update_state = UpdateState::Unavailable;
  std::string update_version;
  // What the update handlers learnt: the available release's notes and date, the last failure.
  std::optional<std::string> update_notes;
  std::optional<std::string> update_published;
  std::string update_failure;
  // The verified download waiting for "Restart and update".
  std::optional<PreparedUpdate> prepared_update;
  // Every update job reads the "beta" channel when set, else "stable".
  bool update_beta_channel = false;
};

}  // namespace velbrin::self_update
