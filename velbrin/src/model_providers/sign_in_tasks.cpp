/*
 * Wraps the blocking GitHub requests of the Copilot sign-in in tasks that each end in one
 * application message. The stages feed each other: a device code is requested, polling with it
 * yields the OAuth token, and the finishing task trades that token for a Copilot token, the login
 * and the models. Request errors become text through `oauth_error_text` inside the jobs, except in
 * polling, whose outcome type carries its own failures.
 */
#include "model_providers/sign_in_tasks.h"

#include "model_providers/messages.h"
#include "runtime/task_future.h"

namespace velbrin::model_providers {
namespace {

using providers::GitHubHosts;

// A task whose job's result, or the text of the job's failure, goes into one message; `fields`
// are the message's further members.
template <class T, class Message, class... Fields>
runtime::Task outcome_task(std::function<runtime::Outcome<T>()> job, Fields... fields) {
  // Two kinds of failure meet here, a job that did not complete and a job that returned an error,
  // and both leave as one `Outcome`. The message is built with braces, outcome first, so `fields`
  // must follow the order of its remaining members.
  return runtime::task_from_job<
      runtime::Outcome<T>>(std::move(job), [... fields = std::move(fields)](
                                               runtime::JobOutcome<runtime::Outcome<T>> outcome) {
    return runtime::AppMessage(Message{runtime::outcome_or_failure_text(std::move(outcome), ""), fields...});
  });
}

}  // namespace

runtime::Outcome<CopilotSignIn> complete_copilot_sign_in_job(std::string oauth_token,
                                                             const GitHubHosts& hosts) {
  auto copilot = providers::exchange_copilot_token(oauth_token, hosts);
  if (!copilot) return fail(providers::oauth_error_text(copilot.error()));
  auto login = providers::fetch_github_user(oauth_token, hosts);
  if (!login) return fail(providers::oauth_error_text(login.error()));
  // The Copilot token must still be intact here; it is moved into the result only after this last
  // use.
  auto models = providers::list_copilot_models(*copilot, hosts);
  if (!models) return fail(providers::oauth_error_text(models.error()));
  return CopilotSignIn{std::move(oauth_token), std::move(*login), std::move(*copilot), std::move(*models)};
}

runtime::Outcome<std::vector<std::string>> list_copilot_models_job(const std::string& oauth_token,
                                                                   const GitHubHosts& hosts) {
  // The Copilot token obtained here serves this one listing and is not handed back to the caller.
  auto copilot = providers::exchange_copilot_token(oauth_token, hosts);
  if (!copilot) return fail(providers::oauth_error_text(copilot.error()));
  return providers::list_copilot_models(*copilot, hosts).map_error(providers::oauth_error_text);
}

runtime::Task device_code_task(std::string provider_id, GitHubHosts hosts) {
  return outcome_task<providers::DeviceCode, DeviceCodeReceived>(
      [hosts = std::move(hosts)] {
        return providers::request_device_code(hosts).map_error(providers::oauth_error_text);
      },
      std::move(provider_id));
}

runtime::Task sign_in_poll_task(std::string device_code, std::string provider_id, GitHubHosts hosts) {
  // No `Outcome` around the result: `PollOutcome` has a `Failed` alternative of its own for what
  // goes wrong.
  std::function<providers::PollOutcome()> job = [code = std::move(device_code), hosts = std::move(hosts)] {
    return providers::poll_access_token(code, hosts);
  };
  return runtime::task_from_job<providers::PollOutcome>(
      std::move(job), [id = std::move(provider_id)](runtime::JobOutcome<providers::PollOutcome> outcome) {
        // A job that did not complete is reported as `Failed` as well, so the receiver handles a
        // single type.
        if (!outcome)
          return runtime::AppMessage(DeviceSignInPolled{
              providers::poll_outcome::Failed{runtime::join_failure_text(outcome.error())}, id});
        return runtime::AppMessage(DeviceSignInPolled{std::move(*outcome), id});
      });
}

runtime::Task sign_in_finish_task(std::string oauth_token, std::string provider_id, GitHubHosts hosts) {
  return outcome_task<CopilotSignIn, CopilotTokenReceived>(
      [token = std::move(oauth_token), hosts = std::move(hosts)] {
        // The lambda is not mutable, so its token is const and is copied into the job's by-value
        // parameter.
        return complete_copilot_sign_in_job(token, hosts);
      },
      std::move(provider_id));
}

// Passes no further fields: the message consists of the outcome alone and names no provider.
runtime::Task copilot_models_task(std::string oauth_token, GitHubHosts hosts) {
  return outcome_task<std::vector<std::string>, CopilotModelsLoaded>(
      [token = std::move(oauth_token), hosts = std::move(hosts)] {
        return list_copilot_models_job(token, hosts);
      });
}

}  // namespace velbrin::model_providers
