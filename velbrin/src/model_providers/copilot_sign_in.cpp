#include "model_providers/copilot_sign_in.h"

#include "base/log.h"
#include "base/overloaded.h"
#include "desktop/url_scheme.h"
#include "model_providers/provider_secrets.h"
#include "model_providers/provider_store.h"
#include "model_providers/sign_in_tasks.h"

namespace velbrin::model_providers {
namespace {

namespace state = sign_in_state;

state::AwaitingUser* awaiting(ModelProvidersState& model_providers) {
  if (!model_providers.provider_editor || !model_providers.provider_editor->sign_in) return nullptr;
  return std::get_if<state::AwaitingUser>(&*model_providers.provider_editor->sign_in);
}

void fail_sign_in(ProviderEditor& editor, std::string text) {
  editor.sign_in = state::Failed{std::move(text)};
}

// Hands a web address to the desktop on the blocking pool; a refusal is not reported.
runtime::Task open_web_page(desktop::DesktopOpener* desktop, std::string url) {
  if (!desktop || !desktop::is_web_address(url)) return {};
  return runtime::job_task(
      [desktop, url = std::move(url)] {
        desktop->open_url(url);
        return runtime::AppMessage();
      },
      runtime::AppMessage());
}

// The sign-in stores, reads and deletes the secret of the edited provider: never while that is
// another kind's key. The refusal shows on the editor's error line.
bool refuse_other_providers_secret(ModelProvidersState& model_providers) {
  if (!model_providers.provider_editor ||
      !turns_provider_into_copilot(*model_providers.provider_editor, model_providers.providers.providers))
    return false;
  model_providers.provider_editor->error = std::string(kNoCopilotConversion);
  return true;
}

// The open editor a sign-in answer belongs to: a Copilot editor of the provider the sign-in was
// started for. Else the user moved on (another provider, or another kind), and a late token
// would land on a provider it is not for: it is dropped.
ProviderEditor* sign_in_editor(ModelProvidersState& model_providers, std::string_view provider_id) {
  if (!model_providers.provider_editor) return nullptr;
  ProviderEditor& editor = *model_providers.provider_editor;
  if (editor.kind == providers::ProviderKind::GitHubCopilot && sign_in_provider_id(editor) == provider_id)
    return &editor;
  log::info(log::kApp, "dropped a sign-in answer meant for provider {}", provider_id);
  return nullptr;
}

}  // namespace

SteadyTime later_by(SteadyTime now, std::chrono::seconds wait) {
  if (wait <= std::chrono::seconds::zero()) return now;
  const auto room = std::chrono::duration_cast<std::chrono::seconds>(SteadyTime::max() - now);
  return wait >= room ? SteadyTime::max() : now + wait;
}

std::string sign_in_provider_id(const ProviderEditor& editor) {
  return editor.editing_id.value_or(std::string(kCopilotProviderId));
}

runtime::Task start_copilot_sign_in(ModelProvidersState& model_providers) {
  if (refuse_other_providers_secret(model_providers)) return {};
  // A request without an application could only fail at GitHub.
  if (model_providers.github_hosts.client_id.empty()) {
    if (model_providers.provider_editor)
      fail_sign_in(*model_providers.provider_editor, std::string(kNoGitHubSignIn));
    return {};
  }
  std::string id(kCopilotProviderId);
  if (model_providers.provider_editor) {
    model_providers.provider_editor->sign_in = state::RequestingCode{};
    model_providers.provider_editor->error.reset();
    id = sign_in_provider_id(*model_providers.provider_editor);
  }
  return device_code_task(std::move(id), model_providers.github_hosts);
}

runtime::Task apply_device_code(ModelProvidersState& model_providers, std::string_view provider_id,
                                runtime::Outcome<providers::DeviceCode> code, SteadyTime now,
                                desktop::DesktopOpener* desktop) {
  ProviderEditor* editor = sign_in_editor(model_providers, provider_id);
  if (!editor) return {};
  if (!code) {
    fail_sign_in(*editor, std::move(code.error()));
    return {};
  }
  state::AwaitingUser waiting{std::move(code->device_code),      std::move(code->user_code),
                              std::move(code->verification_uri), code->interval,
                              later_by(now, code->expires_in),   later_by(now, code->interval)};
  runtime::Task open = open_web_page(desktop, waiting.verification_uri);
  editor->sign_in = std::move(waiting);
  return open;
}

runtime::Task tick_copilot_sign_in(ModelProvidersState& model_providers, SteadyTime now) {
  state::AwaitingUser* waiting = awaiting(model_providers);
  if (!waiting) return {};
  if (now >= waiting->expires_at) {
    fail_sign_in(*model_providers.provider_editor, "Device code expired");
    return {};
  }
  if (now < waiting->next_poll_at) return {};
  waiting->next_poll_at = later_by(now, waiting->interval);
  return sign_in_poll_task(waiting->device_code, sign_in_provider_id(*model_providers.provider_editor),
                           model_providers.github_hosts);
}

runtime::Task poll_device_sign_in(ModelProvidersState& model_providers, std::string_view provider_id,
                                  providers::PollOutcome outcome, SteadyTime now) {
  ProviderEditor* found = sign_in_editor(model_providers, provider_id);
  if (!found) return {};
  ProviderEditor& editor = *found;
  namespace poll = providers::poll_outcome;
  return std::visit(Overloaded{
                        [](poll::Pending&) { return runtime::Task{}; },
                        [&](poll::SlowDown& slow) {
                          if (state::AwaitingUser* waiting = awaiting(model_providers)) {
                            waiting->interval = slow.interval;
                            waiting->next_poll_at = later_by(now, slow.interval);
                          }
                          return runtime::Task{};
                        },
                        [&](poll::Authorized& granted) {
                          editor.sign_in = state::SigningIn{};
                          return sign_in_finish_task(std::move(granted.access_token),
                                                     std::string(provider_id), model_providers.github_hosts);
                        },
                        [&](poll::Denied&) {
                          fail_sign_in(editor, "Access denied");
                          return runtime::Task{};
                        },
                        [&](poll::Expired&) {
                          fail_sign_in(editor, "Device code expired");
                          return runtime::Task{};
                        },
                        [&](poll::Failed& failed) {
                          fail_sign_in(editor, std::move(failed.text));
                          return runtime::Task{};
                        },
                    },
                    outcome);
}

void store_copilot_token(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                         std::string_view provider_id, runtime::Outcome<CopilotSignIn> result) {
  ProviderEditor* found = sign_in_editor(model_providers, provider_id);
  if (!found) return;
  ProviderEditor& editor = *found;
  if (!result) {
    fail_sign_in(editor, std::move(result.error()));
    return;
  }
  if (refuse_other_providers_secret(model_providers)) return;
  const std::string id = sign_in_provider_id(editor);
  if (auto stored = store_provider_secret(model_providers, secrets, id, result->oauth_token); !stored)
    log::info(log::kApp, "failed to save copilot oauth token: {}", secrets::display_text(stored.error()));
  model_providers.copilot_tokens.insert_or_assign(id, std::move(result->copilot_token));
  // A later save stores the key field as the secret: it must be the new token, not the one read
  // when the editor opened.
  editor.api_key = std::move(result->oauth_token);
  editor.github_login = std::move(result->login);
  editor.models = std::move(result->models);
  editor.default_model_index = editor.models.empty() ? std::nullopt : std::optional<std::size_t>(0);
  editor.sign_in = state::Completed{};
  editor.error.reset();
}

void cancel_copilot_sign_in(ModelProvidersState& model_providers) {
  if (model_providers.provider_editor) model_providers.provider_editor->sign_in.reset();
}

void sign_out_copilot(ModelProvidersState& model_providers, const runtime::SecretsState& secrets) {
  if (!model_providers.provider_editor || refuse_other_providers_secret(model_providers)) return;
  ProviderEditor& editor = *model_providers.provider_editor;
  const std::string id = sign_in_provider_id(editor);
  (void)forget_provider_secret(model_providers, secrets, id);
  model_providers.copilot_tokens.erase(id);
  // Else a save after signing out would store the token read when the editor opened again.
  editor.api_key.clear();
  editor.github_login.reset();
  editor.models.clear();
  editor.default_model_index.reset();
  editor.sign_in.reset();
}

runtime::Task refresh_copilot_models(ModelProvidersState& model_providers,
                                     const runtime::SecretsState& secrets) {
  if (!model_providers.provider_editor || refuse_other_providers_secret(model_providers)) return {};
  auto secret = read_provider_secret(secrets, sign_in_provider_id(*model_providers.provider_editor));
  if (!secret || !*secret) return {};
  return copilot_models_task(std::move(**secret), model_providers.github_hosts);
}

void apply_copilot_models(ModelProvidersState& model_providers,
                          runtime::Outcome<std::vector<std::string>> models) {
  if (!model_providers.provider_editor) return;
  ProviderEditor& editor = *model_providers.provider_editor;
  if (!models) {
    editor.error = "Failed to fetch models: " + models.error();
    return;
  }
  editor.models = std::move(*models);
  if (!editor.default_model_index && !editor.models.empty()) editor.default_model_index = 0;
}

runtime::Task copy_device_user_code(ModelProvidersState& model_providers) {
  const state::AwaitingUser* waiting = awaiting(model_providers);
  if (!waiting) return {};
  return runtime::action_task(runtime::SetClipboardText{waiting->user_code});
}

runtime::Task open_device_verification_page(ModelProvidersState& model_providers,
                                            desktop::DesktopOpener* desktop) {
  const state::AwaitingUser* waiting = awaiting(model_providers);
  if (!waiting) return {};
  return open_web_page(desktop, waiting->verification_uri);
}

}  // namespace velbrin::model_providers
