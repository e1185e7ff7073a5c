#include "model_providers/provider_dispatch.h"

#include <chrono>

#include "base/overloaded.h"
#include "model_providers/balance_query.h"
#include "model_providers/copilot_sign_in.h"
#include "model_providers/provider_form.h"
#include "model_providers/provider_store.h"

namespace velbrin::model_providers {
namespace {

// Steps of the sign-in that reach the network, or act on what it brought back.
bool reaches_network(std::uint16_t number) {
  switch (number) {
    case StartGitHubSignIn::kNumber:
    case DeviceCodeReceived::kNumber:
    case DeviceSignInTick::kNumber:
    case DeviceSignInPolled::kNumber:
    case CopilotTokenReceived::kNumber:
    case RefreshCopilotModels::kNumber:
    case OpenDeviceVerificationPage::kNumber:
      return true;
    default:
      return false;
  }
}

// Runs a handler that starts no task.
runtime::Task done(auto&& step) {
  step();
  return {};
}

}  // namespace

runtime::Task update_providers(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                               runtime::FamilyMessage<ProviderMessages>& message,
                               const ProviderContext& context) {
  if (context.isolated && reaches_network(message.message().number())) return runtime::Task{};
  const auto now = std::chrono::steady_clock::now;
  return message.visit(Overloaded{
      [&](RequestProviderBalance& request) {
        return request_provider_balance(model_providers, secrets, request.provider_id, context.isolated);
      },
      [&](ProviderBalanceLoaded& loaded) {
        return done([&] { apply_provider_balance(model_providers, loaded); });
      },
      [&](EditProvider& edit) { return done([&] { edit_provider(model_providers, secrets, edit.id); }); },
      [&](NewProvider&) { return done([&] { open_new_provider(model_providers); }); },
      [&](ProviderFieldEdited& edit) {
        return done([&] { set_provider_field(model_providers, edit.field, std::move(edit.text)); });
      },
      [&](SaveProvider&) { return save_provider(model_providers, secrets, context.config_dir); },
      [&](CloseProviderForm&) { return done([&] { close_provider_editor(model_providers); }); },
      [&](CancelProviderForm&) { return done([&] { close_provider_editor(model_providers); }); },
      [&](DeleteProvider& remove) {
        return delete_provider(model_providers, secrets, remove.id, context.config_dir);
      },
      [&](ProviderKindChosen& chosen) {
        return done([&] { choose_provider_kind(model_providers, chosen.kind); });
      },
      [&](AddProviderModel&) { return done([&] { add_provider_model(model_providers); }); },
      [&](RemoveProviderModel& remove) {
        return done([&] { remove_provider_model(model_providers, remove.index); });
      },
      [&](SetDefaultProviderModel& chosen) {
        return done([&] { choose_default_model(model_providers, chosen.index); });
      },
      [&](ToggleProviderAdvanced&) { return done([&] { toggle_provider_advanced(model_providers); }); },
      [&](StartGitHubSignIn&) { return start_copilot_sign_in(model_providers); },
      [&](DeviceCodeReceived& received) {
        return apply_device_code(model_providers, received.provider_id, std::move(received.result), now(),
                                 context.desktop);
      },
      [&](DeviceSignInTick&) { return tick_copilot_sign_in(model_providers, now()); },
      [&](DeviceSignInPolled& polled) {
        return poll_device_sign_in(model_providers, polled.provider_id, std::move(polled.result), now());
      },
      [&](CopilotTokenReceived& received) {
        return done([&] {
          store_copilot_token(model_providers, secrets, received.provider_id, std::move(received.result));
        });
      },
      [&](CancelGitHubSignIn&) { return done([&] { cancel_copilot_sign_in(model_providers); }); },
      [&](SignOutGitHub&) { return done([&] { sign_out_copilot(model_providers, secrets); }); },
      [&](RefreshCopilotModels&) { return refresh_copilot_models(model_providers, secrets); },
      [&](CopilotModelsLoaded& loaded) {
        return done([&] { apply_copilot_models(model_providers, std::move(loaded.result)); });
      },
      [&](CopyDeviceCode&) { return copy_device_user_code(model_providers); },
      [&](OpenDeviceVerificationPage&) {
        return open_device_verification_page(model_providers, context.desktop);
      },
  });
}

}  // namespace velbrin::model_providers
