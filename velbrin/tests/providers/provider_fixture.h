#pragma once

// An application with a real configuration folder and an in-memory secret store, driven through
// the update function; tasks are run here as the pool would run them.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/message_printer.h"
#include "../support/recording_url_opener.h"
#include "app/app_update.h"
#include "secrets/memory_secret_store.h"
#include "testing/http_stub_server.h"
#include "testing/temp_folder.h"

namespace velbrin::provider_test {

// A store whose every operation fails, as a locked keyring does.
class BrokenSecretStore final : public secrets::SecretStore {
 public:
  secrets::SecretResult<std::optional<std::string>> get(std::string_view) override { return fail(broken()); }
  secrets::SecretResult<void> set(std::string_view, std::string_view) override { return fail(broken()); }
  secrets::SecretResult<void> delete_secret(std::string_view) override { return fail(broken()); }

 private:
  static secrets::SecretStoreError broken() { return {"keyring locked"}; }
};

// Hands every operation to the store it wraps and counts them, to show who asks the store.
class CountingSecretStore final : public secrets::SecretStore {
 public:
  explicit CountingSecretStore(secrets::SharedSecretStore inner) : inner_(std::move(inner)) {}
  secrets::SecretResult<std::optional<std::string>> get(std::string_view user) override {
    ++calls;
    return inner_->get(user);
  }
  secrets::SecretResult<void> set(std::string_view user, std::string_view secret) override {
    ++calls;
    return inner_->set(user, secret);
  }
  secrets::SecretResult<void> delete_secret(std::string_view user) override {
    ++calls;
    return inner_->delete_secret(user);
  }
  int calls = 0;

 private:
  secrets::SharedSecretStore inner_;
};

struct ProviderApp {
  testing_support::TempFolder config;
  std::shared_ptr<secrets::MemorySecretStore> secrets = std::make_shared<secrets::MemorySecretStore>();
  testing_support::RecordingUrlOpener desktop;
  app::App app;
  app::UpdateContext context{.desktop = &desktop, .config_dir = config.path()};

  ProviderApp() { app.secret_store = secrets; }

  std::filesystem::path providers_toml() const { return config.path() / "providers.toml"; }
  std::string file_text() const {
    std::ifstream in(providers_toml());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::optional<std::string> secret(const std::string& id) {
    auto stored = secrets->get("provider:" + id);
    return stored ? *stored : std::nullopt;
  }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }

  // Every message the task yields: those it posts at once and those its jobs answer with.
  static std::vector<runtime::AppMessage> messages_of(runtime::Task task) {
    std::vector<runtime::AppMessage> out;
    for (runtime::TaskItem& item : task.items) {
      if (auto* ready = std::get_if<runtime::ReadyMessage>(&item)) out.push_back(std::move(ready->message));
      if (auto* job = std::get_if<runtime::BlockingJob>(&item)) out.push_back(job->run());
    }
    return out;
  }
  // Sends the message and then, one after another, everything its task and theirs yield.
  void settle(runtime::AppMessage message) {
    std::deque<runtime::AppMessage> pending{std::move(message)};
    while (!pending.empty()) {
      for (runtime::AppMessage& next : messages_of(send(std::move(pending.front()))))
        pending.push_back(std::move(next));
      pending.pop_front();
    }
  }
  // The one message a task yields (the task must yield exactly one).
  static runtime::AppMessage only_message(runtime::Task task) {
    std::vector<runtime::AppMessage> messages = messages_of(std::move(task));
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? runtime::AppMessage() : std::move(messages.front());
  }
};

// A loopback stand-in for GitHub's three hosts: each path answers from its own list in order, the
// last answer repeating; a path without answers gets 404.
class FakeGitHub {
 public:
  explicit FakeGitHub(std::map<std::string, std::vector<http_test::HttpAnswer>> script)
      : script_(std::move(script)), server_([this](const std::string& request) { return answer(request); }) {}

  providers::GitHubHosts hosts() const {
    return {server_.url(), server_.url("/api"), server_.url("/copilot"), "Iv1.0123456789abcdef"};
  }
  // The paths asked for, in order.
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const std::string& request : server_.requests()) out.push_back(http_test::request_path(request));
    return out;
  }
  std::vector<std::string> requests() const { return server_.requests(); }

 private:
  http_test::HttpAnswer answer(const std::string& request) {
    std::lock_guard lock(mutex_);
    const auto found = script_.find(http_test::request_path(request));
    if (found == script_.end() || found->second.empty()) return {404, "{}"};
    std::vector<http_test::HttpAnswer>& answers = found->second;
    http_test::HttpAnswer next = answers.front();
    if (answers.size() > 1) answers.erase(answers.begin());
    return next;
  }

  std::mutex mutex_;
  std::map<std::string, std::vector<http_test::HttpAnswer>> script_;
  http_test::HttpStubServer server_;
};

}  // namespace velbrin::provider_test
