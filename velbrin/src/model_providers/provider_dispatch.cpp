#include "model_providers/provider_dispatch.h"

#include <chrono>

#include "base/overloaded.h"
#include "model_providers/balance_query.h"
#include "model_providers/copilot_sign_in.h"
#include "model_providers/provider_form.h"
#include "model_providers/provider_store.h"

namespace velbrin::provider_ctrl {
namespace {

using namespace app;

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
Task done(auto&& step) {
  step();
  return {};
}

}  // namespace

Task update_providers(App& app, FamilyMessage<ProviderMessages>& message, const ProviderContext& context) {
  if (context.isolated && reaches_network(message.message().number())) return Task{};
  const auto now = std::chrono::steady_clock::now;
  return message.visit(Overloaded{
      [&](RequestProviderBalance& request) {
        return request_provider_balance(app, request.provider_id, context.isolated);
      },
      [&](ProviderBalanceLoaded& loaded) { return done([&] { apply_provider_balance(app, loaded); }); },
      [&](EditProvider& edit) { return done([&] { edit_provider(app, edit.id); }); },
      [&](NewProvider&) { return done([&] { open_new_provider(app); }); },
      [&](ProviderFieldEdited& edit) {
        return done([&] { set_provider_field(app, edit.field, std::move(edit.text)); });
      },
      [&](SaveProvider&) { return save_provider(app, context.config_dir); },
      [&](CloseProviderForm&) { return done([&] { close_provider_editor(app); }); },
      [&](CancelProviderForm&) { return done([&] { close_provider_editor(app); }); },
      [&](DeleteProvider& remove) { return delete_provider(app, remove.id, context.config_dir); },
      [&](ProviderKindChosen& chosen) { return done([&] { choose_provider_kind(app, chosen.kind); }); },
      [&](AddProviderModel&) { return done([&] { add_provider_model(app); }); },
      [&](RemoveProviderModel& remove) { return done([&] { remove_provider_model(app, remove.index); }); },
      [&](SetDefaultProviderModel& chosen) { return done([&] { choose_default_model(app, chosen.index); }); },
      [&](ToggleProviderAdvanced&) { return done([&] { toggle_provider_advanced(app); }); },
      [&](StartGitHubSignIn&) { return start_copilot_sign_in(app); },
      [&](DeviceCodeReceived& received) {
        return apply_device_code(app, received.provider_id, std::move(received.result), now(),
                                 context.desktop);
      },
      [&](DeviceSignInTick&) { return tick_copilot_sign_in(app, now()); },
      [&](DeviceSignInPolled& polled) {
        return poll_device_sign_in(app, polled.provider_id, std::move(polled.result), now());
      },
      [&](CopilotTokenReceived& received) {
        return done([&] { store_copilot_token(app, received.provider_id, std::move(received.result)); });
      },
      [&](CancelGitHubSignIn&) { return done([&] { cancel_copilot_sign_in(app); }); },
      [&](SignOutGitHub&) { return done([&] { sign_out_copilot(app); }); },
      [&](RefreshCopilotModels&) { return refresh_copilot_models(app); },
      [&](CopilotModelsLoaded& loaded) {
        return done([&] { apply_copilot_models(app, std::move(loaded.result)); });
      },
      [&](CopyDeviceCode&) { return copy_device_user_code(app); },
      [&](OpenDeviceVerificationPage&) { return open_device_verification_page(app, context.desktop); },
  });
}

}  // namespace velbrin::provider_ctrl
