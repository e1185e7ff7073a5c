#include "secrets/memory_secret_store.h"

#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace velbrin::secrets {
namespace {

using Found = SecretResult<std::optional<std::string>>;

Found present(std::string text) { return std::optional<std::string>(std::move(text)); }
Found absent() { return std::optional<std::string>(); }

TEST(MemorySecretStore, NeverSetIsAbsentNotAnError) {
  MemorySecretStore store;
  EXPECT_EQ(store.get("provider:work"), absent());
  EXPECT_EQ(store.get(""), absent());
}

TEST(MemorySecretStore, EachUserNameKeepsItsOwnSecret) {
  struct Case {
    std::string user;
    std::string secret;
  };
  const std::vector<Case> cases = {
      {"provider:work", "sk-abc123"},
      {"provider:home", "gho_token"},
      {"live-share-invite:room-1", "invite text with spaces"},
      {"provider:工作", "ключ 🔑 密钥"},
      {"provider:nul", std::string("a\0b", 3)},
      {"", "an empty user name is a user name too"},
  };
  MemorySecretStore store;
  for (const auto& c : cases) ASSERT_TRUE(store.set(c.user, c.secret));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(store.get(c.user), present(c.secret));
  }
  EXPECT_EQ(store.get("provider:wor"), absent());
  EXPECT_EQ(store.get("provider:work "), absent());
}

TEST(MemorySecretStore, SecondSetReplacesTheFirst) {
  MemorySecretStore store;
  ASSERT_TRUE(store.set("provider:work", "old"));
  ASSERT_TRUE(store.set("provider:work", "new"));
  EXPECT_EQ(store.get("provider:work"), present("new"));
}

TEST(MemorySecretStore, EmptySecretDeletes) {
  MemorySecretStore store;
  ASSERT_TRUE(store.set("provider:work", "key"));
  ASSERT_TRUE(store.set("provider:other", "kept"));
  EXPECT_TRUE(store.set("provider:work", ""));
  EXPECT_EQ(store.get("provider:work"), absent());
  EXPECT_EQ(store.get("provider:other"), present("kept"));
  // Nothing stored: succeeds and still stores nothing.
  EXPECT_TRUE(store.set("provider:never", ""));
  EXPECT_EQ(store.get("provider:never"), absent());
}

TEST(MemorySecretStore, DeleteRemovesAndDeletingAgainSucceeds) {
  MemorySecretStore store;
  ASSERT_TRUE(store.set("live-share-invite:r", "invite"));
  EXPECT_TRUE(store.delete_secret("live-share-invite:r"));
  EXPECT_EQ(store.get("live-share-invite:r"), absent());
  EXPECT_TRUE(store.delete_secret("live-share-invite:r"));
  EXPECT_TRUE(store.delete_secret("never-set"));
}

TEST(MemorySecretStore, KeepsCopiesOfWhatItIsGiven) {
  MemorySecretStore store;
  std::string user = "provider:work";
  std::string secret = "first";
  ASSERT_TRUE(store.set(user, secret));
  user.assign("provider:xxxx");
  secret.assign("xxxxx");
  EXPECT_EQ(store.get("provider:work"), present("first"));
  auto copy = store.get("provider:work");
  ASSERT_TRUE(copy && *copy);
  (*copy)->assign("changed by the caller");
  EXPECT_EQ(store.get("provider:work"), present("first"));
}

TEST(MemorySecretStore, EveryStoreStartsEmptyAndKeepsItsSecretsToItself) {
  auto first = std::make_shared<MemorySecretStore>();
  SharedSecretStore handle = first;
  ASSERT_TRUE(handle->set("provider:work", "key"));
  EXPECT_EQ(first->get("provider:work"), present("key"));
  MemorySecretStore second;
  EXPECT_EQ(second.get("provider:work"), absent());
}

TEST(MemorySecretStore, ThreadsSharingOneHandleLoseNothing) {
  SharedSecretStore store = std::make_shared<MemorySecretStore>();
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([store, t] {
      for (int i = 0; i < kRounds; ++i) {
        const std::string user = fmt::format("provider:{}-{}", t, i);
        const std::string secret = fmt::format("secret-{}-{}", t, i);
        EXPECT_TRUE(store->set(user, secret));
        EXPECT_EQ(store->get(user), present(secret));
        if (i % 2 == 1) {
          EXPECT_TRUE(store->delete_secret(user));
        }
        EXPECT_TRUE(store->set("shared", secret));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kRounds; ++i) {
      const std::string user = fmt::format("provider:{}-{}", t, i);
      EXPECT_EQ(store->get(user), i % 2 == 1 ? absent() : present(fmt::format("secret-{}-{}", t, i)));
    }
  }
  auto shared = store->get("shared");
  ASSERT_TRUE(shared && *shared);
  EXPECT_TRUE((*shared)->starts_with("secret-")) << "the last writer's secret is kept whole";
}

TEST(SecretStoreError, DisplayFormCarriesTheBackendText) {
  EXPECT_EQ(display_text(SecretStoreError{"Platform failure: broken"}),
            "secret store backend error: Platform failure: broken");
}

}  // namespace
}  // namespace velbrin::secrets
