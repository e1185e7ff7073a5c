// Runs against a private Secret Service (see run_with_keyring.sh), never the user's keyring.
#include "secrets/keyring_secret_store.h"

#include <stdlib.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include "secrets/memory_secret_store.h"
#include "secrets/secret_store_choice.h"

namespace velbrin::secrets {
namespace {

using Found = SecretResult<std::optional<std::string>>;

Found present(std::string text) { return std::optional<std::string>(std::move(text)); }
Found absent() { return std::optional<std::string>(); }

using Attributes = std::map<std::string, std::string>;

// GLib's attribute table over the map's strings (which must outlive it).
GHashTable* attribute_table(const Attributes& attributes) {
  GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
  for (const auto& [name, value] : attributes) {
    g_hash_table_insert(table, const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str()));
  }
  return table;
}

std::string take_error(GError* error) {
  std::string text = error != nullptr ? error->message : "";
  if (error != nullptr) g_error_free(error);
  return text;
}

// What another program writes straight into the keyring: no schema, just the attributes.
void store_as_other_tool(const Attributes& attributes, std::string_view bytes) {
  GHashTable* table = attribute_table(attributes);
  SecretValue* value = secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "text/plain");
  GError* error = nullptr;
  const bool stored = secret_service_store_sync(nullptr, nullptr, table, SECRET_COLLECTION_DEFAULT,
                                                "written by another tool", value, nullptr, &error);
  secret_value_unref(value);
  g_hash_table_unref(table);
  ASSERT_TRUE(stored) << take_error(error);
}

struct ItemView {
  std::string label;
  Attributes attributes;
};

// Every item whose attributes include the given ones, whatever wrote it.
std::vector<ItemView> items_with(const Attributes& attributes) {
  GHashTable* table = attribute_table(attributes);
  GError* error = nullptr;
  GList* items = secret_service_search_sync(
      nullptr, nullptr, table, static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK),
      nullptr, &error);
  g_hash_table_unref(table);
  EXPECT_EQ(error, nullptr) << take_error(error);
  std::vector<ItemView> views;
  for (GList* node = items; node != nullptr; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    ItemView view;
    gchar* label = secret_item_get_label(item);
    view.label = label != nullptr ? label : "";
    g_free(label);
    GHashTable* found = secret_item_get_attributes(item);
    GHashTableIter iter;
    gpointer name = nullptr;
    gpointer value = nullptr;
    g_hash_table_iter_init(&iter, found);
    while (g_hash_table_iter_next(&iter, &name, &value)) {
      view.attributes[static_cast<const char*>(name)] = static_cast<const char*>(value);
    }
    g_hash_table_unref(found);
    views.push_back(std::move(view));
  }
  g_list_free_full(items, g_object_unref);
  return views;
}

std::size_t velbrin_items_for(const std::string& user) {
  return items_with({{"service", "velbrin"}, {"username", user}}).size();
}

class PrivateKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getenv("VELBRIN_TEST_PRIVATE_KEYRING"), nullptr)
        << "run through run_with_keyring.sh, which starts a private session bus and keyring";
    // Each test starts from a keyring without entries of ours.
    for (const Attributes& attributes :
         {Attributes{{"service", "velbrin"}}, Attributes{{"service", "another-program"}}}) {
      GHashTable* table = attribute_table(attributes);
      GError* error = nullptr;
      secret_service_clear_sync(nullptr, nullptr, table, nullptr, &error);
      g_hash_table_unref(table);
      ASSERT_EQ(error, nullptr) << take_error(error);
    }
  }

  KeyringSecretStore store_;
};

TEST_F(PrivateKeyring, NeverSetIsAbsentNotAnError) {
  EXPECT_EQ(store_.get("provider:work"), absent());
  EXPECT_EQ(store_.get(""), absent());
}

TEST_F(PrivateKeyring, SecretsSurviveAcrossInstancesUntilDeleted) {
  struct Case {
    std::string user;
    std::string secret;
  };
  const std::vector<Case> cases = {
      {"provider:work", "sk-proj-0123456789abcdef"},
      {"provider:copilot", "gho_16C7e42F292c6912E7710c838347Ae178B4a"},
      {"live-share-invite:room-7", "velbrin://join?room=7&token=abc#key"},
      {"provider:工作", "ключ мой 密钥 🔑 𝄞"},
      {"provider:lines", "first line\nsecond line\twith tab "},
      {"provider:long", std::string(4096, 'k')},
  };
  for (const auto& c : cases) ASSERT_TRUE(store_.set(c.user, c.secret)) << c.user;
  KeyringSecretStore other;  // holds nothing of its own: sees the same entries
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(store_.get(c.user), present(c.secret));
    EXPECT_EQ(other.get(c.user), present(c.secret));
    EXPECT_EQ(velbrin_items_for(c.user), 1u);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    ASSERT_TRUE(other.delete_secret(c.user));
    EXPECT_EQ(store_.get(c.user), absent());
    EXPECT_EQ(velbrin_items_for(c.user), 0u);
  }
}

TEST_F(PrivateKeyring, SecondSetReplacesTheFirstInPlace) {
  ASSERT_TRUE(store_.set("provider:work", "old"));
  ASSERT_TRUE(store_.set("provider:work", "new 🔑"));
  EXPECT_EQ(store_.get("provider:work"), present("new 🔑"));
  EXPECT_EQ(velbrin_items_for("provider:work"), 1u);
}

TEST_F(PrivateKeyring, EmptySecretDeletesAndStoresNothing) {
  ASSERT_TRUE(store_.set("provider:work", "key"));
  ASSERT_TRUE(store_.set("provider:other", "kept"));
  EXPECT_TRUE(store_.set("provider:work", ""));
  EXPECT_EQ(store_.get("provider:work"), absent());
  EXPECT_EQ(velbrin_items_for("provider:work"), 0u);
  EXPECT_EQ(store_.get("provider:other"), present("kept"));
  EXPECT_TRUE(store_.set("provider:never", ""));
  EXPECT_EQ(velbrin_items_for("provider:never"), 0u);
}

TEST_F(PrivateKeyring, DeletingWhatIsNotThereSucceeds) {
  EXPECT_TRUE(store_.delete_secret("provider:never"));
  ASSERT_TRUE(store_.set("provider:once", "key"));
  EXPECT_TRUE(store_.delete_secret("provider:once"));
  EXPECT_TRUE(store_.delete_secret("provider:once"));
}

TEST_F(PrivateKeyring, EntryIsLabelledAndFoundByServiceAndUserName) {
  ASSERT_TRUE(store_.set("provider:work", "key"));
  const auto items = items_with({{"username", "provider:work"}});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].label, "provider:work.velbrin");
  EXPECT_EQ(items[0].attributes.at("service"), "velbrin");
  EXPECT_EQ(items[0].attributes.at("username"), "provider:work");
}

TEST_F(PrivateKeyring, EntriesWrittenByOtherToolsAreReadAndDeleted) {
  struct Case {
    std::string user;
    std::string bytes;
    Found expected;
  };
  const std::vector<Case> cases = {
      {"provider:work", "written elsewhere 🔑", present("written elsewhere 🔑")},
      {"provider:empty", "", present("")},
      {"provider:binary",
       "\xff\xfe"
       "k",
       fail(SecretStoreError{"Password data is not valid UTF-8"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    store_as_other_tool({{"service", "velbrin"}, {"username", c.user}}, c.bytes);
    EXPECT_EQ(store_.get(c.user), c.expected);
    EXPECT_TRUE(store_.delete_secret(c.user));
    EXPECT_EQ(store_.get(c.user), absent());
  }
  // The same user name under another service is not ours.
  store_as_other_tool({{"service", "another-program"}, {"username", "provider:work"}}, "theirs");
  EXPECT_EQ(store_.get("provider:work"), absent());
  EXPECT_TRUE(store_.delete_secret("provider:work"));
  EXPECT_EQ(items_with({{"service", "another-program"}}).size(), 1u);
}

TEST_F(PrivateKeyring, ThreadsUseTheKeyringAtTheSameTime) {
  SharedSecretStore shared = std::make_shared<KeyringSecretStore>();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([shared, t] {
      for (int i = 0; i < 5; ++i) {
        const std::string user = fmt::format("live-share-invite:{}-{}", t, i);
        const std::string secret = fmt::format("invite-{}-{}", t, i);
        EXPECT_TRUE(shared->set(user, secret));
        EXPECT_EQ(shared->get(user), present(secret));
        if (i % 2 == 0) {
          EXPECT_TRUE(shared->delete_secret(user));
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 5; ++i) {
      const std::string user = fmt::format("live-share-invite:{}-{}", t, i);
      EXPECT_EQ(store_.get(user), i % 2 == 0 ? absent() : present(fmt::format("invite-{}-{}", t, i)));
    }
  }
}

TEST_F(PrivateKeyring, StartUpPicksTheKeyringUnlessIsolated) {
  EXPECT_TRUE(session_bus_answers());
  ASSERT_TRUE(store_.set("provider:work", "key"));
  SharedSecretStore chosen = choose_secret_store(false);
  ASSERT_NE(dynamic_cast<KeyringSecretStore*>(chosen.get()), nullptr);
  EXPECT_EQ(chosen->get("provider:work"), present("key"));
  SharedSecretStore isolated = choose_secret_store(true);
  ASSERT_NE(dynamic_cast<MemorySecretStore*>(isolated.get()), nullptr);
  EXPECT_EQ(isolated->get("provider:work"), absent());
  ASSERT_TRUE(isolated->set("provider:work", "only in memory"));
  EXPECT_EQ(store_.get("provider:work"), present("key"));
}

TEST_F(PrivateKeyring, TheGuiStoreChosenOnFirstUseIsTheKeyringUnlessIsolated) {
  ASSERT_TRUE(store_.set("provider:work", "key"));
  SharedSecretStore chosen = secret_store_chosen_on_first_use(false);
  EXPECT_TRUE(chosen->outlives_program());
  EXPECT_EQ(chosen->get("provider:work"), present("key"));
  SharedSecretStore isolated = secret_store_chosen_on_first_use(true);
  EXPECT_FALSE(isolated->outlives_program());
  EXPECT_EQ(isolated->get("provider:work"), absent());
}

}  // namespace
}  // namespace velbrin::secrets
