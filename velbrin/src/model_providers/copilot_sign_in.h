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

#include "desktop/desktop_opener.h"
#include "model_providers/state.h"
#include "runtime/app_message.h"
#include "runtime/secrets_state.h"
#include "runtime/task.h"

namespace velbrin::model_providers {

using SteadyTime = std::chrono::steady_clock::time_point;

// `now` plus `wait`, held at the clock's end instead of overflowing.
SteadyTime later_by(SteadyTime now, std::chrono::seconds wait);

// The provider id the sign-in stores its token under: the edited id, else the Copilot id.
std::string sign_in_provider_id(const ProviderEditor& editor);

// Starts the device-code request, also with the editor closed (its answer is then dropped).
runtime::Task start_copilot_sign_in(ModelProvidersState& model_providers);

// Shows the code and opens its web page (only an http or https address).
runtime::Task apply_device_code(ModelProvidersState& model_providers, std::string_view provider_id,
                                runtime::Outcome<providers::DeviceCode> code, SteadyTime now,
                                desktop::DesktopOpener* desktop);

// Once a second while the code is awaited: ends an expired code, or polls once the interval
// has passed.
runtime::Task tick_copilot_sign_in(ModelProvidersState& model_providers, SteadyTime now);

runtime::Task poll_device_sign_in(ModelProvidersState& model_providers, std::string_view provider_id,
                                  providers::PollOutcome outcome, SteadyTime now);

// Keeps the granted token as the provider's secret and fills the login and models.
void store_copilot_token(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                         std::string_view provider_id, runtime::Outcome<CopilotSignIn> result);

void cancel_copilot_sign_in(ModelProvidersState& model_providers);

// Forgets the stored token and what the sign-in filled in.
void sign_out_copilot(ModelProvidersState& model_providers, const runtime::SecretsState& secrets);

// Lists the models again with the stored token; nothing without one.
runtime::Task refresh_copilot_models(ModelProvidersState& model_providers,
                                     const runtime::SecretsState& secrets);

void apply_copilot_models(ModelProvidersState& model_providers,
                          runtime::Outcome<std::vector<std::string>> models);

// While the code is awaited: the code to the clipboard, the page to the browser.
runtime::Task copy_device_user_code(ModelProvidersState& model_providers);
runtime::Task open_device_verification_page(ModelProvidersState& model_providers,
                                            desktop::DesktopOpener* desktop);

}  // namespace velbrin::model_providers
