#pragma once

// The GitHub device-code sign-in inside the provider editor: the code is shown, polls run at
// the pace GitHub sets (slowed when it asks), the code expires locally, and a granted token is
// exchanged, stored as the provider's secret and turned into its model list. Answers apply only
// to an open Copilot editor of the provider the sign-in was started for (`provider_id`), in
// whatever state they find it; others are dropped.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app_runtime/app_message.h"
#include "app_runtime/secrets_state.h"
#include "app_runtime/task.h"
#include "desktop/desktop_opener.h"
#include "model_providers/state.h"

namespace velbrin::provider_ctrl {

using SteadyTime = std::chrono::steady_clock::time_point;

// `now` plus `wait`, held at the clock's end instead of overflowing.
SteadyTime later_by(SteadyTime now, std::chrono::seconds wait);

// The provider id the sign-in stores its token under: the edited id, else the Copilot id.
std::string sign_in_provider_id(const app::ProviderEditor& editor);

// Starts the device-code request, also with the editor closed (its answer is then dropped).
app::Task start_copilot_sign_in(app::ModelProvidersState& model_providers);

// Shows the code and opens its web page (only an http or https address).
app::Task apply_device_code(app::ModelProvidersState& model_providers, std::string_view provider_id,
                            app::Outcome<providers::DeviceCode> code, SteadyTime now,
                            desktop::DesktopOpener* desktop);

// Once a second while the code is awaited: ends an expired code, or polls once the interval
// has passed.
app::Task tick_copilot_sign_in(app::ModelProvidersState& model_providers, SteadyTime now);

app::Task poll_device_sign_in(app::ModelProvidersState& model_providers, std::string_view provider_id,
                              providers::PollOutcome outcome, SteadyTime now);

// Keeps the granted token as the provider's secret and fills the login and models.
void store_copilot_token(app::ModelProvidersState& model_providers, const app::SecretsState& secrets,
                         std::string_view provider_id, app::Outcome<app::CopilotSignIn> result);

void cancel_copilot_sign_in(app::ModelProvidersState& model_providers);

// Forgets the stored token and what the sign-in filled in.
void sign_out_copilot(app::ModelProvidersState& model_providers, const app::SecretsState& secrets);

// Lists the models again with the stored token; nothing without one.
app::Task refresh_copilot_models(app::ModelProvidersState& model_providers, const app::SecretsState& secrets);

void apply_copilot_models(app::ModelProvidersState& model_providers,
                          app::Outcome<std::vector<std::string>> models);

// While the code is awaited: the code to the clipboard, the page to the browser.
app::Task copy_device_user_code(app::ModelProvidersState& model_providers);
app::Task open_device_verification_page(app::ModelProvidersState& model_providers,
                                        desktop::DesktopOpener* desktop);

}  // namespace velbrin::provider_ctrl
