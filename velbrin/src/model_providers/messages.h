#pragma once

// Providers: the provider editor, balances and the GitHub Copilot sign-in. Each variant keeps its
// catalogue number (message_catalogue.h).

#include "model_providers/provider_records.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::model_providers {

struct RequestProviderBalance {
  static constexpr std::uint16_t kNumber = 73;
  std::string provider_id;
  friend bool operator==(const RequestProviderBalance&, const RequestProviderBalance&) = default;
};
struct ProviderBalanceLoaded {
  static constexpr std::uint16_t kNumber = 74;
  runtime::Outcome<ProviderBalance> result;  // the balance, or why it could not be read
  std::string provider_id;
  friend bool operator==(const ProviderBalanceLoaded&, const ProviderBalanceLoaded&) = default;
};
struct EditProvider {
  static constexpr std::uint16_t kNumber = 85;
  std::string id;
  friend bool operator==(const EditProvider&, const EditProvider&) = default;
};
struct NewProvider {
  static constexpr std::uint16_t kNumber = 86;
  friend bool operator==(const NewProvider&, const NewProvider&) = default;
};
struct ProviderFieldEdited {
  static constexpr std::uint16_t kNumber = 87;
  std::string text;
  ProviderFormField field = ProviderFormField::Name;
  friend bool operator==(const ProviderFieldEdited&, const ProviderFieldEdited&) = default;
};
struct SaveProvider {
  static constexpr std::uint16_t kNumber = 88;
  friend bool operator==(const SaveProvider&, const SaveProvider&) = default;
};
struct CloseProviderForm {
  static constexpr std::uint16_t kNumber = 89;
  friend bool operator==(const CloseProviderForm&, const CloseProviderForm&) = default;
};
struct DeleteProvider {
  static constexpr std::uint16_t kNumber = 90;
  std::string id;
  friend bool operator==(const DeleteProvider&, const DeleteProvider&) = default;
};
struct ProviderKindChosen {
  static constexpr std::uint16_t kNumber = 91;
  ProviderKind kind = ProviderKind::Anthropic;
  friend bool operator==(const ProviderKindChosen&, const ProviderKindChosen&) = default;
};
struct AddProviderModel {
  static constexpr std::uint16_t kNumber = 92;
  friend bool operator==(const AddProviderModel&, const AddProviderModel&) = default;
};
struct RemoveProviderModel {
  static constexpr std::uint16_t kNumber = 93;
  std::uint64_t index = 0;
  friend bool operator==(const RemoveProviderModel&, const RemoveProviderModel&) = default;
};
struct SetDefaultProviderModel {
  static constexpr std::uint16_t kNumber = 94;
  std::uint64_t index = 0;
  friend bool operator==(const SetDefaultProviderModel&, const SetDefaultProviderModel&) = default;
};
struct ToggleProviderAdvanced {
  static constexpr std::uint16_t kNumber = 95;
  friend bool operator==(const ToggleProviderAdvanced&, const ToggleProviderAdvanced&) = default;
};
struct CancelProviderForm {
  static constexpr std::uint16_t kNumber = 96;
  friend bool operator==(const CancelProviderForm&, const CancelProviderForm&) = default;
};
struct StartGitHubSignIn {
  static constexpr std::uint16_t kNumber = 210;
  friend bool operator==(const StartGitHubSignIn&, const StartGitHubSignIn&) = default;
};
struct DeviceCodeReceived {
  static constexpr std::uint16_t kNumber = 211;
  runtime::Outcome<DeviceCode> result;
  std::string provider_id;  // the provider the sign-in was started for
  friend bool operator==(const DeviceCodeReceived&, const DeviceCodeReceived&) = default;
};
struct DeviceSignInTick {
  static constexpr std::uint16_t kNumber = 212;
  friend bool operator==(const DeviceSignInTick&, const DeviceSignInTick&) = default;
};
struct DeviceSignInPolled {
  static constexpr std::uint16_t kNumber = 213;
  PollOutcome result;
  std::string provider_id;  // the provider the sign-in was started for
  friend bool operator==(const DeviceSignInPolled&, const DeviceSignInPolled&) = default;
};
struct CopilotTokenReceived {
  static constexpr std::uint16_t kNumber = 214;
  runtime::Outcome<CopilotSignIn> result;
  std::string provider_id;  // the provider the sign-in was started for
  friend bool operator==(const CopilotTokenReceived&, const CopilotTokenReceived&) = default;
};
struct CancelGitHubSignIn {
  static constexpr std::uint16_t kNumber = 215;
  friend bool operator==(const CancelGitHubSignIn&, const CancelGitHubSignIn&) = default;
};
struct SignOutGitHub {
  static constexpr std::uint16_t kNumber = 216;
  friend bool operator==(const SignOutGitHub&, const SignOutGitHub&) = default;
};
struct RefreshCopilotModels {
  static constexpr std::uint16_t kNumber = 217;
  friend bool operator==(const RefreshCopilotModels&, const RefreshCopilotModels&) = default;
};
struct CopilotModelsLoaded {
  static constexpr std::uint16_t kNumber = 218;
  runtime::Outcome<std::vector<std::string>> result;
  friend bool operator==(const CopilotModelsLoaded&, const CopilotModelsLoaded&) = default;
};
struct CopyDeviceCode {
  static constexpr std::uint16_t kNumber = 219;
  friend bool operator==(const CopyDeviceCode&, const CopyDeviceCode&) = default;
};
struct OpenDeviceVerificationPage {
  static constexpr std::uint16_t kNumber = 220;
  friend bool operator==(const OpenDeviceVerificationPage&, const OpenDeviceVerificationPage&) = default;
};

// The family's variants, in catalogue order.
using ProviderMessages =
    runtime::MessageTypeList<RequestProviderBalance, ProviderBalanceLoaded, EditProvider, NewProvider,
                             ProviderFieldEdited, SaveProvider, CloseProviderForm, DeleteProvider,
                             ProviderKindChosen, AddProviderModel, RemoveProviderModel,
                             SetDefaultProviderModel, ToggleProviderAdvanced, CancelProviderForm,
                             StartGitHubSignIn, DeviceCodeReceived, DeviceSignInTick, DeviceSignInPolled,
                             CopilotTokenReceived, CancelGitHubSignIn, SignOutGitHub, RefreshCopilotModels,
                             CopilotModelsLoaded, CopyDeviceCode, OpenDeviceVerificationPage>;

}  // namespace velbrin::model_providers
