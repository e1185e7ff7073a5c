/*
 * Checks that a store's backend is built lazily and once. Each test hands SecretStoreOnFirstUse a
 * maker that counts its own calls, sends requests through the wrapper and compares the count: 0
 * before the first request, 1 from then on. The requests come one after another in two tests and
 * from eight threads at once in the third.
 */
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "secrets/memory_secret_store.h"
#include "secrets/secret_store_on_first_use.h"

namespace velbrin::secrets {
namespace {

using Found = SecretResult<std::optional<std::string>>;

// Counts how often the backend is made; the backend keeps what it is given.
struct CountingMaker {
  // Held through a shared pointer because the maker is copied into a std::function: its copies
  // must add to the count the test reads. Atomic, so the count stays right should several threads
  // run the maker at once.
  std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
  std::function<SharedSecretStore()> maker() const {
    return [made = made] {
      ++*made;
      return std::make_shared<MemorySecretStore>();
    };
  }
};

TEST(SecretStoreOnFirstUse, TheBackendIsMadeByTheFirstRequestOfAnyKindAndOnlyThen) {
  using Request = void (*)(SecretStore&);
  // Each request runs twice on the same store, so "delete" also states that deleting a secret that
  // was never set succeeds.
  const std::vector<std::pair<const char*, Request>> requests = {
      {"get", [](SecretStore& store) { EXPECT_EQ(store.get("provider:work"), Found(std::nullopt)); }},
      {"set", [](SecretStore& store) { EXPECT_TRUE(store.set("provider:work", "key")); }},
      {"delete", [](SecretStore& store) { EXPECT_TRUE(store.delete_secret("provider:work")); }},
      {"outlives", [](SecretStore& store) { EXPECT_FALSE(store.outlives_program()); }},
  };
  for (const auto& [name, request] : requests) {
    SCOPED_TRACE(name);
    // A new counter and store for each kind, or only the first kind would be the first request.
    CountingMaker counter;
    SecretStoreOnFirstUse store(counter.maker());
    EXPECT_EQ(*counter.made, 0) << "made before anything was asked";
    request(store);
    EXPECT_EQ(*counter.made, 1);
    request(store);
    EXPECT_EQ(*counter.made, 1) << "made again";
  }
}

TEST(SecretStoreOnFirstUse, EveryRequestReachesTheOneBackend) {
  CountingMaker counter;
  SecretStoreOnFirstUse store(counter.maker());
  ASSERT_TRUE(store.set("provider:work", "key"));
  EXPECT_EQ(store.get("provider:work"), Found("key"));
  ASSERT_TRUE(store.delete_secret("provider:work"));
  EXPECT_EQ(store.get("provider:work"), Found(std::nullopt));
  EXPECT_EQ(*counter.made, 1);
}

TEST(SecretStoreOnFirstUse, FirstRequestsFromManyThreadsMakeOneBackend) {
  CountingMaker counter;
  SecretStoreOnFirstUse store(counter.maker());
  std::vector<std::jthread> threads;
  for (int index = 0; index < 8; ++index)
    threads.emplace_back([&store, index] { ASSERT_TRUE(store.set("user:" + std::to_string(index), "key")); });
  // Destroying a jthread joins it, so all eight writes are over before the count and the values
  // are read.
  threads.clear();
  EXPECT_EQ(*counter.made, 1);
  for (int index = 0; index < 8; ++index) EXPECT_EQ(store.get("user:" + std::to_string(index)), Found("key"));
}

}  // namespace
}  // namespace velbrin::secrets
