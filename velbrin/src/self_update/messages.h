/*
 * Declares the plain records by which the steps of a self-update report to the rest of the
 * program, and gathers them in one type list. Each has its own number, running from 204 to 209 in
 * the order of that list, so a new record needs a number, a place in the list and a catalogue
 * entry that agree.
 */
#pragma once

// Self-update: checking the release channel, preparing and installing. Each variant keeps its
// catalogue number (message_catalogue.h).

#include "runtime/message_records.h"
#include "runtime/message_type_list.h"
#include "self_update/offer_records.h"

namespace velbrin::self_update {

// The manual flag is repeated in the check's result and in the prepared update, so it can be
// handed along from step to step without being kept elsewhere.
struct CheckForUpdates {
  static constexpr std::uint16_t kNumber = 204;
  bool manual = false;
  friend bool operator==(const CheckForUpdates&, const CheckForUpdates&) = default;
};
struct UpdateCheckFinished {
  static constexpr std::uint16_t kNumber = 205;
  runtime::Outcome<std::optional<UpdateInfo>> result;
  bool manual = false;
  friend bool operator==(const UpdateCheckFinished&, const UpdateCheckFinished&) = default;
};
// Carries the release beside the outcome, so its details are at hand even when the result is a
// failure.
struct UpdatePrepared {
  static constexpr std::uint16_t kNumber = 206;
  runtime::Outcome<PreparedUpdate> result;
  UpdateInfo info;
  bool manual = false;
  friend bool operator==(const UpdatePrepared&, const UpdatePrepared&) = default;
};
struct UpdateConfirmed {
  static constexpr std::uint16_t kNumber = 207;
  runtime::Outcome<PreparedUpdate> result;
  friend bool operator==(const UpdateConfirmed&, const UpdateConfirmed&) = default;
};
struct UpdateActionPressed {
  static constexpr std::uint16_t kNumber = 208;
  friend bool operator==(const UpdateActionPressed&, const UpdateActionPressed&) = default;
};
// An empty error means that no error text was reported; an empty string would still count as one.
struct UpdateInstallerResult {
  static constexpr std::uint16_t kNumber = 209;
  std::optional<std::string> error;
  friend bool operator==(const UpdateInstallerResult&, const UpdateInstallerResult&) = default;
};

// The family's variants, in catalogue order.
using SelfUpdateMessages =
    runtime::MessageTypeList<CheckForUpdates, UpdateCheckFinished, UpdatePrepared, UpdateConfirmed,
                             UpdateActionPressed, UpdateInstallerResult>;

}  // namespace velbrin::self_update
