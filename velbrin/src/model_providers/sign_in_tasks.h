#pragma once

// The network side of the GitHub sign-in: each task runs one blocking job with its own copies
// of the inputs and answers with one message. Tokens travel only inside the jobs and messages.

#include <string>
#include <vector>

#include "app_runtime/outcome.h"
#include "app_runtime/task.h"
#include "model_providers/provider_records.h"
#include "providers/github_sign_in.h"

namespace velbrin::provider_ctrl {

// Exchanges the OAuth token for a Copilot token, reads the account's login and lists the
// models; the first failure ends it with that failure's text.
app::Outcome<app::CopilotSignIn> complete_copilot_sign_in_job(std::string oauth_token,
                                                              const providers::GitHubHosts& hosts);

// A fresh Copilot token, then its model list.
app::Outcome<std::vector<std::string>> list_copilot_models_job(const std::string& oauth_token,
                                                               const providers::GitHubHosts& hosts);

// The sign-in's answers name the provider it was started for, so a late one can be told apart.
// DeviceCodeReceived.
app::Task device_code_task(std::string provider_id, providers::GitHubHosts hosts);
// DeviceSignInPolled, after one poll.
app::Task sign_in_poll_task(std::string device_code, std::string provider_id, providers::GitHubHosts hosts);
// CopilotTokenReceived.
app::Task sign_in_finish_task(std::string oauth_token, std::string provider_id, providers::GitHubHosts hosts);
// CopilotModelsLoaded.
app::Task copilot_models_task(std::string oauth_token, providers::GitHubHosts hosts);

}  // namespace velbrin::provider_ctrl
