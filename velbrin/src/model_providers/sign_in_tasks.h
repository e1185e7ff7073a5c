#pragma once

// The network side of the GitHub sign-in: each task runs one blocking job with its own copies
// of the inputs and answers with one message. Tokens travel only inside the jobs and messages.

#include <string>
#include <vector>

#include "model_providers/provider_records.h"
#include "providers/github_sign_in.h"
#include "runtime/outcome.h"
#include "runtime/task.h"

namespace velbrin::model_providers {

// Exchanges the OAuth token for a Copilot token, reads the account's login and lists the
// models; the first failure ends it with that failure's text.
runtime::Outcome<CopilotSignIn> complete_copilot_sign_in_job(std::string oauth_token,
                                                             const providers::GitHubHosts& hosts);

// A fresh Copilot token, then its model list.
runtime::Outcome<std::vector<std::string>> list_copilot_models_job(const std::string& oauth_token,
                                                                   const providers::GitHubHosts& hosts);

// The sign-in's answers name the provider it was started for, so a late one can be told apart.
// DeviceCodeReceived.
runtime::Task device_code_task(std::string provider_id, providers::GitHubHosts hosts);
// DeviceSignInPolled, after one poll.
runtime::Task sign_in_poll_task(std::string device_code, std::string provider_id,
                                providers::GitHubHosts hosts);
// CopilotTokenReceived.
runtime::Task sign_in_finish_task(std::string oauth_token, std::string provider_id,
                                  providers::GitHubHosts hosts);
// CopilotModelsLoaded.
runtime::Task copilot_models_task(std::string oauth_token, providers::GitHubHosts hosts);

}  // namespace velbrin::model_providers
