// Saving and deleting providers: providers.toml on disk, the secret store and the rows.

#include "model_providers/provider_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "provider_fixture.h"

namespace velbrin::provider_test {
namespace {

using model_providers::ProviderFormField;
using providers::ProviderEntry;
using providers::ProviderKind;

// Types into the open editor through the update function, as the form would. An editor must
// already be open, because an edit without one is ignored. The returned task is dropped.
void type(ProviderApp& p, ProviderFormField field, std::string text) {
  p.send(model_providers::ProviderFieldEdited{std::move(text), field});
}

// Keeps order and duplicates, so comparing the result with a list also catches an entry that was
// added twice or moved.
std::vector<std::string> ids(const std::vector<ProviderEntry>& entries) {
  std::vector<std::string> out;
  for (const ProviderEntry& entry : entries) out.push_back(entry.id);
  return out;
}

// The id is the name in lower case with hyphens, plus a number from 2 upwards while the result is
// taken.
TEST(NewProviderId, SlugOfTheNameMadeUnique) {
  struct Case {
    const char* name;
    std::vector<std::string> taken;
    const char* id;
  };
  // "My Provider!" slugs to "my-provider", which is taken, so it gets "-2"; with "-2" taken as
  // well it gets "-3". A name with nothing usable falls back to "provider". "github-copilot" is
  // never given out from a name, even with no entries, so that one starts at "-2".
  const Case cases[] = {
      {"  My Provider  ", {}, "my-provider"},
      {"My Provider!", {"my-provider"}, "my-provider-2"},
      {"My Provider", {"my-provider", "my-provider-2"}, "my-provider-3"},
      {"!!!", {}, "provider"},
      {"GitHub Copilot", {}, "github-copilot-2"},
  };
  for (const Case& c : cases) {
    std::vector<ProviderEntry> entries;
    for (const std::string& id : c.taken) entries.push_back(ProviderEntry{.id = id});
    EXPECT_EQ(model_providers::new_provider_id(c.name, entries), c.id) << c.name;
  }
}

// Follows one new provider through a whole save: the form is trimmed and written to disk, the key
// goes to the secret store, the rows are rebuilt and a balance request comes back as a message.
TEST(SaveProvider, WritesTheFileStoresTheKeyAndAsksForTheBalance) {
  ProviderApp p;
  // Choosing a kind with no editor open opens one from the template, so NewProvider is not needed
  // here.
  p.send(model_providers::ProviderKindChosen{ProviderKind::OpenAiCompatible});
  type(p, ProviderFormField::Name, "  My Provider  ");
  type(p, ProviderFormField::Notes, " shared ");
  type(p, ProviderFormField::ApiKey, " sk-typed ");
  type(p, ProviderFormField::BalanceUrl, " https://b.test/balance ");
  // Index 1 of the template's models is "gpt-4o-mini", the name expected in the file further down.
  // The template's own default is 0, so the choice is visible.
  p.send(model_providers::SetDefaultProviderModel{1});
  // Capturing starts just before the save, so the log checked below holds what saving wrote to
  // stderr, and the key can be searched for in it.
  testing::internal::CaptureStderr();
  const std::vector<runtime::AppMessage> follow_up =
      ProviderApp::messages_of(p.send(model_providers::SaveProvider{}));
  const std::string log = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(p.app.provider_editor);
  // The request is collected but not sent back to the application, so the test ends before a
  // balance is fetched.
  EXPECT_EQ(follow_up,
            std::vector<runtime::AppMessage>{model_providers::RequestProviderBalance{"my-provider"}});
  EXPECT_EQ(p.secret("my-provider"), " sk-typed ") << "the key is stored exactly as typed";
  EXPECT_EQ(log.find("sk-typed"), std::string::npos) << log;
  EXPECT_NE(log.find("saved providers.toml to " + p.providers_toml().string()), std::string::npos) << log;
  // The key may live in the secret store alone: neither the log above nor the file may contain it.
  EXPECT_EQ(p.file_text().find("sk-typed"), std::string::npos);

  const providers::ProviderFile reread = providers::parse_providers_toml(p.file_text());
  ASSERT_EQ(reread.providers.size(), 1u);
  const ProviderEntry& saved = reread.providers[0];
  // Reading the file back must give the entry held in memory, so nothing is lost or altered
  // between the two.
  EXPECT_EQ(saved, p.app.providers.providers.at(0));
  EXPECT_EQ(saved.name, "My Provider");
  EXPECT_EQ(saved.notes, "shared");
  EXPECT_EQ(saved.balance_endpoint, "https://b.test/balance");
  EXPECT_EQ(saved.default_model, "gpt-4o-mini");
  EXPECT_EQ(saved.kind, ProviderKind::OpenAiCompatible);
  ASSERT_EQ(p.app.provider_rows.size(), 1u);
  EXPECT_TRUE(p.app.provider_rows[0].has_key);
}

// providers.toml is the user's alone, also when an earlier version left it readable to others.
TEST(SaveProvider, TheFileIsWrittenForTheUserAlone) {
  ProviderApp p;
  // The file must exist with wider permissions beforehand. A save that set the mode just when
  // creating the file would otherwise pass.
  std::ofstream(p.providers_toml()) << "";
  std::filesystem::permissions(p.providers_toml(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  p.send(model_providers::ProviderKindChosen{ProviderKind::OpenAiCompatible});
  type(p, ProviderFormField::Name, "Mine");
  // Capturing here merely keeps the save's log line out of the test output; the text is thrown
  // away.
  testing::internal::CaptureStderr();
  p.send(model_providers::SaveProvider{});
  testing::internal::GetCapturedStderr();
  // Shows that the save really wrote, so the permissions checked next belong to the new content.
  EXPECT_NE(p.file_text().find("Mine"), std::string::npos) << p.file_text();
  EXPECT_EQ(std::filesystem::status(p.providers_toml()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Three saves run in one application: a blank name, a second Copilot provider, and an edit of the
// existing one. The last shows that the limit of one does not count the entry being edited against
// itself.
TEST(SaveProvider, RefusalsKeepTheEditorOpenAndChangeNothing) {
  ProviderApp p;
  p.send(model_providers::NewProvider{});
  // Spaces and a tab count as no name, because the name is trimmed before it is checked.
  type(p, ProviderFormField::Name, " \t ");
  EXPECT_TRUE(p.send(model_providers::SaveProvider{}).empty());
  EXPECT_EQ(p.app.provider_editor->error, "Name is required");
  EXPECT_TRUE(p.app.providers.providers.empty());
  EXPECT_FALSE(std::filesystem::exists(p.providers_toml()));

  p.app.providers.providers = {ProviderEntry{.id = "github-copilot", .kind = ProviderKind::GitHubCopilot}};
  // The editor is still open from the refused save and has no editing_id, so this turns it into a
  // new Copilot provider beside the one just placed in the list.
  p.send(model_providers::ProviderKindChosen{ProviderKind::GitHubCopilot});
  type(p, ProviderFormField::Name, "Second Copilot");
  p.send(model_providers::SaveProvider{});
  EXPECT_EQ(p.app.provider_editor->error, "A GitHub Copilot provider already exists.");
  EXPECT_EQ(ids(p.app.providers.providers), std::vector<std::string>{"github-copilot"});

  p.send(model_providers::EditProvider{"github-copilot"});
  type(p, ProviderFormField::Name, "Copilot");
  p.send(model_providers::SaveProvider{});
  EXPECT_FALSE(p.app.provider_editor) << "editing the one Copilot provider saves";
  EXPECT_EQ(p.app.providers.providers.at(0).name, "Copilot");
}

// A Copilot provider has the fixed id "github-copilot", while "foo" has its own id and a key
// stored under it. The refusal must leave the list, both secret names and the disk untouched.
TEST(SaveProvider, TurningAnExistingProviderIntoCopilotIsRefusedAndChangesNothing) {
  ProviderApp p;
  const ProviderEntry foo{.id = "foo", .name = "Foo", .kind = ProviderKind::Anthropic};
  p.app.providers.providers = {foo};
  ASSERT_TRUE(p.secrets->set("provider:foo", "sk-foo"));
  p.send(model_providers::EditProvider{"foo"});
  // The kind change keeps editing_id "foo", which makes the save below an edit of that entry and
  // not a new provider.
  p.send(model_providers::ProviderKindChosen{ProviderKind::GitHubCopilot});
  type(p, ProviderFormField::Name, "Foo Copilot");
  EXPECT_TRUE(p.send(model_providers::SaveProvider{}).empty());

  ASSERT_TRUE(p.app.provider_editor) << "the editor stays open to show why";
  EXPECT_EQ(p.app.provider_editor->error,
            "An existing provider cannot become GitHub Copilot; add a new provider instead.");
  EXPECT_EQ(p.app.providers.providers, std::vector<ProviderEntry>{foo});
  EXPECT_EQ(p.secret("foo"), "sk-foo");
  EXPECT_EQ(p.secret("github-copilot"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(p.providers_toml()));

  // The same editor is used again without retyping the name, since a kind change keeps it. This
  // shows that the refusal leaves the form usable.
  p.send(model_providers::ProviderKindChosen{ProviderKind::OpenAiCompatible});
  p.send(model_providers::SaveProvider{});
  EXPECT_FALSE(p.app.provider_editor) << "back to another kind, the save goes ahead";
  EXPECT_EQ(p.app.providers.providers.at(0).kind, ProviderKind::OpenAiCompatible);
}

// The file may hold a Copilot entry whose id is not "github-copilot". Saving an edit of it is
// refused with an explanation, and the entry, its text and its key all stay as they were.
TEST(SaveProvider, AHandWrittenCopilotEntryUnderAnotherIdIsNotLostOnSave) {
  ProviderApp p;
  const std::string written =
      "[[provider]]\nid = \"work-copilot\"\nname = \"Work\"\nkind = \"github_copilot\"\n";
  { std::ofstream(p.providers_toml()) << written; }
  p.app.providers = providers::parse_providers_toml(p.file_text());
  // A copy taken before the edit, so the comparison after the refused save covers every field of
  // the entry and not just its id.
  const std::vector<ProviderEntry> before = p.app.providers.providers;
  ASSERT_TRUE(p.secrets->set("provider:work-copilot", "gho-work"));
  p.send(model_providers::EditProvider{"work-copilot"});
  type(p, ProviderFormField::Name, "Renamed");
  EXPECT_TRUE(p.send(model_providers::SaveProvider{}).empty());

  ASSERT_TRUE(p.app.provider_editor) << "the editor stays open with the edits";
  EXPECT_EQ(p.app.provider_editor->name, "Renamed");
  EXPECT_EQ(p.app.provider_editor->error,
            R"(A GitHub Copilot provider needs the id "github-copilot"; change it in providers.toml.)");
  EXPECT_EQ(p.app.providers.providers, before);
  // The text is compared whole, so even a rewrite with equal meaning but another layout would
  // fail.
  EXPECT_EQ(p.file_text(), written);
  EXPECT_EQ(p.secret("work-copilot"), "gho-work");
  EXPECT_EQ(p.secret("github-copilot"), std::nullopt);
}

// An edit starts from the stored entry, so keys the form does not show have to be carried over,
// while a login cleared in the form has to disappear from them.
TEST(SaveProvider, AnEditKeepsOtherExtraKeysTheStoredKeyAndDropsAClearedLogin) {
  ProviderApp p;
  {
    // The two extra strings and the number differ on purpose: extra maps strings to strings, so
    // "tier" survives the save and the integer "priority" does not.
    std::ofstream(p.providers_toml()) << "[[provider]]\nid = \"github-copilot\"\nname = \"Work\"\n"
                                         "kind = \"github_copilot\"\n"
                                         "github_login = \"octo\"\ntier = \"gold\"\npriority = 3\n";
  }
  p.app.providers = providers::parse_providers_toml(p.file_text());
  ASSERT_TRUE(p.secrets->set("provider:github-copilot", "gho-old"));
  p.send(model_providers::EditProvider{"github-copilot"});
  // An empty key in the form means no change, not removal: the stored "gho-old" must remain, and
  // no balance request follows.
  p.app.provider_editor->api_key.clear();
  p.app.provider_editor->github_login.reset();
  type(p, ProviderFormField::Name, "Renamed");
  EXPECT_TRUE(ProviderApp::messages_of(p.send(model_providers::SaveProvider{})).empty())
      << "no key typed, no balance asked";
  EXPECT_EQ(p.secret("github-copilot"), "gho-old");
  const ProviderEntry saved = providers::parse_providers_toml(p.file_text()).providers.at(0);
  EXPECT_EQ(saved.name, "Renamed");
  EXPECT_EQ(saved.extra, (std::map<std::string, std::string>{{"tier", "gold"}}));
  EXPECT_EQ(p.file_text().find("priority"), std::string::npos);
}

// The entry can vanish from the list while its editor is open. The save then finds no entry with
// the editor's id and must not add it back, but it still stores the key, writes the list and
// closes.
TEST(SaveProvider, AnEditedProviderDeletedMeanwhileAddsNothingButStillWritesAndCloses) {
  ProviderApp p;
  p.app.providers.providers = {ProviderEntry{.id = "a", .name = "A"}, ProviderEntry{.id = "b", .name = "B"}};
  p.send(model_providers::EditProvider{"a"});
  type(p, ProviderFormField::ApiKey, "sk-a");
  // Removes "a" behind the editor's back, leaving "b" as the sole entry in memory.
  p.app.providers.providers.erase(p.app.providers.providers.begin());
  p.send(model_providers::SaveProvider{});
  EXPECT_FALSE(p.app.provider_editor);
  EXPECT_EQ(ids(p.app.providers.providers), std::vector<std::string>{"b"});
  EXPECT_EQ(p.secret("a"), "sk-a");
  EXPECT_EQ(ids(providers::parse_providers_toml(p.file_text()).providers), std::vector<std::string>{"b"});
}

// The new entry is already in the list when the write fails, so the retry must recognise it as its
// own. Taken as new again, it would find "work" in use and end up as a second entry, "work-2".
TEST(SaveProvider, AFailedWriteStaysInTheEditorAndARetryDoesNotAddTheProviderTwice) {
  ProviderApp p;
  // A folder under the file's name makes the write fail without touching permissions, and removing
  // it later lets the retry succeed.
  std::filesystem::create_directory(p.providers_toml());  // a folder where the file should go
  p.send(model_providers::NewProvider{});
  type(p, ProviderFormField::Name, "Work");
  type(p, ProviderFormField::ApiKey, "sk-never-logged");
  testing::internal::CaptureStderr();
  // An empty task means no balance request goes out for a provider that has not reached the disk.
  EXPECT_TRUE(p.send(model_providers::SaveProvider{}).empty());
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(p.app.provider_editor);
  ASSERT_TRUE(p.app.provider_editor->error);
  EXPECT_TRUE(p.app.provider_editor->error->starts_with("Write failed: ")) << *p.app.provider_editor->error;
  EXPECT_NE(log.find("failed to write providers.toml: "), std::string::npos) << log;
  EXPECT_EQ(log.find("sk-never-logged"), std::string::npos) << log;
  EXPECT_EQ(ids(p.app.providers.providers), std::vector<std::string>{"work"});
  EXPECT_TRUE(p.app.provider_rows.empty()) << "rows are rebuilt only after a completed save";

  std::filesystem::remove(p.providers_toml());
  p.send(model_providers::SaveProvider{});
  EXPECT_FALSE(p.app.provider_editor);
  EXPECT_EQ(ids(p.app.providers.providers), std::vector<std::string>{"work"});
  EXPECT_EQ(ids(providers::parse_providers_toml(p.file_text()).providers), std::vector<std::string>{"work"});
}

// The application's list is empty here while the file holds something it could not parse. Writing
// the list out would destroy the user's text, so the save has to stop and report.
TEST(SaveProvider, AProvidersTomlThatCannotBeReadIsLeftAsItIsAndTheEditorSaysWhy) {
  // The first text lacks a closing bracket in the table header. The second has correct structure
  // but contains the byte 0xFF, which cannot occur in UTF-8, the encoding TOML requires.
  const std::string unreadable[] = {"[[provider]\nid = \"mine\"\n", "[[provider]]\nid = \"\xff\"\n"};
  for (const std::string& text : unreadable) {
    SCOPED_TRACE(text);
    ProviderApp p;
    // Binary mode keeps the bytes as given on platforms that translate line ends. The temporary
    // stream closes at the end of the statement, so the text is on disk before the save looks at
    // it.
    std::ofstream(p.providers_toml(), std::ios::binary) << text;
    p.send(model_providers::NewProvider{});
    type(p, ProviderFormField::Name, "Work");
    EXPECT_TRUE(p.send(model_providers::SaveProvider{}).empty());
    ASSERT_TRUE(p.app.provider_editor) << "the editor stays open";
    ASSERT_TRUE(p.app.provider_editor->error);
    EXPECT_TRUE(p.app.provider_editor->error->starts_with("Write failed: providers.toml cannot be read ("))
        << *p.app.provider_editor->error;
    EXPECT_EQ(p.file_text(), text) << "the user's text is kept";
  }
}

// Unlike a failed file write, a failed key write does not keep the editor open: the provider is
// saved without its key and the failure goes to the log.
TEST(SaveProvider, ASecretStoreFailureIsLoggedAndTheSaveGoesOn) {
  ProviderApp p;
  p.app.secret_store = std::make_shared<BrokenSecretStore>();
  p.send(model_providers::NewProvider{});
  type(p, ProviderFormField::Name, "Work");
  type(p, ProviderFormField::ApiKey, "sk-1");
  testing::internal::CaptureStderr();
  p.send(model_providers::SaveProvider{});
  const std::string log = testing::internal::GetCapturedStderr();
  // The last part, "keyring locked", is the broken store's own message; the text before it is
  // added on the way to the log.
  EXPECT_NE(log.find("failed to save API key: secret store backend error: keyring locked"), std::string::npos)
      << log;
  EXPECT_FALSE(p.app.provider_editor);
  EXPECT_EQ(ids(providers::parse_providers_toml(p.file_text()).providers), std::vector<std::string>{"work"});
  // The row reports no key even though one was typed, as the store could not supply it.
  EXPECT_FALSE(p.app.provider_rows.at(0).has_key);
}

// Two entries share the id "x", as a file edited by hand could have. Deleting must remove both,
// while "y" keeps its entry and its key but loses the balance shown.
TEST(DeleteProvider, RemovesEveryEntryOfTheIdItsSecretAndEveryBalanceShown) {
  ProviderApp p;
  p.app.providers.providers = {ProviderEntry{.id = "x", .name = "One"}, ProviderEntry{.id = "y", .name = "Y"},
                               ProviderEntry{.id = "x", .name = "Two"}};
  ASSERT_TRUE(p.secrets->set("provider:x", "sk-x"));
  ASSERT_TRUE(p.secrets->set("provider:y", "sk-y"));
  // Rows have to be built first because the entries were placed directly in the list. They follow
  // its order, so index 1 is "y", the provider that stays.
  model_providers::rebuild_provider_rows(p.app, p.app);
  // The balance goes on the row that survives. On a deleted row it would vanish anyway and prove
  // nothing about the others.
  p.app.provider_rows[1].balance = providers::ProviderBalance{.remaining = 3};
  p.send(model_providers::NewProvider{});
  EXPECT_TRUE(p.send(model_providers::DeleteProvider{"x"}).empty());
  EXPECT_FALSE(p.app.provider_editor);
  EXPECT_EQ(ids(p.app.providers.providers), std::vector<std::string>{"y"});
  EXPECT_EQ(p.secret("x"), std::nullopt);
  EXPECT_EQ(p.secret("y"), "sk-y");
  EXPECT_EQ(ids(providers::parse_providers_toml(p.file_text()).providers), std::vector<std::string>{"y"});
  // The rows were rebuilt from the shortened list, so "y" has moved from index 1 to 0. Its key is
  // still found, but the balance did not carry over.
  ASSERT_EQ(p.app.provider_rows.size(), 1u);
  EXPECT_EQ(p.app.provider_rows[0].balance, std::nullopt);
  EXPECT_TRUE(p.app.provider_rows[0].has_key);
}

// Pins the exact text of the file: the order of the keys, a blank line between entries, one line
// end at the close, and no line for empty fields such as notes.
TEST(DeleteProvider, SaveThenDeleteRoundTripsThroughTheFile) {
  ProviderApp p;
  for (const char* name : {"First", "Second"}) {
    // A completed save closes the editor, so each pass opens a new one from the template and gives
    // it just a name.
    p.send(model_providers::ProviderKindChosen{ProviderKind::Anthropic});
    type(p, ProviderFormField::Name, name);
    p.send(model_providers::SaveProvider{});
  }
  EXPECT_EQ(
      p.file_text(),
      "[[provider]]\nid = \"first\"\nname = \"First\"\nwebsite = \"https://www.anthropic.com\"\n"
      "kind = \"anthropic\"\nbase_url = \"https://api.anthropic.com/v1\"\n"
      "models = [\"claude-sonnet-4-6\", \"claude-haiku-4-5\"]\ndefault_model = \"claude-sonnet-4-6\"\n\n"
      "[[provider]]\nid = \"second\"\nname = \"Second\"\nwebsite = \"https://www.anthropic.com\"\n"
      "kind = \"anthropic\"\nbase_url = \"https://api.anthropic.com/v1\"\n"
      "models = [\"claude-sonnet-4-6\", \"claude-haiku-4-5\"]\ndefault_model = \"claude-sonnet-4-6\"\n");
  p.send(model_providers::DeleteProvider{"first"});
  EXPECT_EQ(ids(providers::parse_providers_toml(p.file_text()).providers),
            std::vector<std::string>{"second"});
  p.send(model_providers::DeleteProvider{"second"});
  // Deleting the last provider leaves no header or other text behind.
  EXPECT_EQ(p.file_text(), "");
}

}  // namespace
}  // namespace velbrin::provider_test
