#include <stdlib.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "secrets/keyring_secret_store.h"
#include "secrets/memory_secret_store.h"
#include "secrets/secret_store_choice.h"
#include "testing/temp_folder.h"

namespace velbrin::secrets {
namespace {

// Points the session bus at a socket that does not exist, as on a machine without a desktop
// session; restores the variable afterwards.
class KeyringWithoutBus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* value = ::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = value;
    const std::string address = "unix:path=" + (folder_.path() / "no-bus").string();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }

  testing_support::TempFolder folder_;
  std::optional<std::string> saved_;
};

void expect_unreachable(const SecretStoreError& error, std::string_view secret) {
  EXPECT_TRUE(error.message.starts_with("Couldn't access platform storage: ")) << error.message;
  EXPECT_GT(error.message.size(), std::string_view("Couldn't access platform storage: ").size());
  EXPECT_EQ(display_text(error).find(secret), std::string::npos) << "a failure never carries the secret";
}

TEST_F(KeyringWithoutBus, EveryOperationFailsAsUnreachableStorage) {
  KeyringSecretStore store;
  const std::string secret = "sk-never-in-a-message";
  auto got = store.get("provider:work");
  ASSERT_FALSE(got);
  expect_unreachable(got.error(), secret);
  auto stored = store.set("provider:work", secret);
  ASSERT_FALSE(stored);
  expect_unreachable(stored.error(), secret);
  auto deleted = store.delete_secret("provider:work");
  ASSERT_FALSE(deleted);
  expect_unreachable(deleted.error(), secret);
  // The empty secret deletes, so it reaches the storage too.
  EXPECT_FALSE(store.set("provider:work", ""));
}

TEST_F(KeyringWithoutBus, StartUpFallsBackToAnEmptyMemoryStore) {
  EXPECT_FALSE(session_bus_answers());
  for (bool isolated : {false, true}) {
    SharedSecretStore store = choose_secret_store(isolated);
    ASSERT_NE(dynamic_cast<MemorySecretStore*>(store.get()), nullptr);
    EXPECT_EQ(store->get("provider:work"), SecretResult<std::optional<std::string>>(std::nullopt));
    ASSERT_TRUE(store->set("provider:work", "key"));
    EXPECT_EQ(store->get("provider:work"), SecretResult<std::optional<std::string>>("key"));
  }
}

TEST_F(KeyringWithoutBus, TheGuiStoreChosenOnFirstUseIsTheMemoryStore) {
  for (bool isolated : {false, true}) {
    SharedSecretStore store = secret_store_chosen_on_first_use(isolated);
    EXPECT_FALSE(store->outlives_program());
    EXPECT_EQ(store->get("provider:work"), SecretResult<std::optional<std::string>>(std::nullopt));
    ASSERT_TRUE(store->set("provider:work", "key"));
    EXPECT_EQ(store->get("provider:work"), SecretResult<std::optional<std::string>>("key"));
  }
}

TEST_F(KeyringWithoutBus, UnusableUserNamesAreRefusedBeforeTheBusIsAsked) {
  struct Case {
    std::string user;
    std::string expected;
  };
  const std::string too_long = "provider:" + std::string(kMaxUserNameChars, 'x');
  const std::vector<Case> cases = {
      {std::string("provider:\xff"), "user name must be UTF-8 text without NUL characters"},
      {std::string("provider:a\0b", 11), "user name must be UTF-8 text without NUL characters"},
      {too_long, "user name is longer than the platform limit of 513 characters"},
  };
  KeyringSecretStore store;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    auto got = store.get(c.user);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, c.expected);
    auto stored = store.set(c.user, "key");
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error().message, c.expected);
    auto deleted = store.delete_secret(c.user);
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error().message, c.expected);
  }
  // The limit counts characters, not bytes: this one passes and reaches the (absent) bus.
  std::string longest;
  for (std::size_t i = 0; i < kMaxUserNameChars; ++i) longest += "\u00e9";
  auto got = store.get(longest);
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().message.starts_with("Couldn't access platform storage: ")) << got.error().message;
}

TEST_F(KeyringWithoutBus, SecretThatIsNotTextIsRefusedBeforeTheBusIsAsked) {
  KeyringSecretStore store;
  auto stored = store.set("provider:work", "\xc3\x28");
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error().message, "Password data is not valid UTF-8");
}

}  // namespace
}  // namespace velbrin::secrets
