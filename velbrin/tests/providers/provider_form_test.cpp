// Opening the provider editor, kind templates and the edits made in it.

#include "model_providers/provider_form.h"

#include <gtest/gtest.h>

#include "model_providers/provider_template.h"
#include "provider_fixture.h"

namespace velbrin::provider_test {
namespace {

using model_providers::ProviderEditor;
using model_providers::ProviderFormField;
using providers::ProviderEntry;
using providers::ProviderKind;

// Tests below lean on these values: the default "b" sits at index 1 of the models, and
// github_login lives among the extra keys, although this kind is not Copilot. Changing either one
// changes what the edit tests expect.
ProviderEntry stored_entry() {
  ProviderEntry entry;
  entry.id = "work";
  entry.name = "Work";
  entry.notes = "team account";
  entry.website = "https://example.test";
  entry.kind = ProviderKind::OpenAiCompatible;
  entry.base_url = "https://api.example.test/v1";
  entry.models = {"a", "b", "c"};
  entry.default_model = "b";
  entry.balance_unit = "USD";
  entry.balance_endpoint = "https://api.example.test/balance";
  entry.extra = {{"github_login", "octo"}, {"tier", "gold"}};
  return entry;
}

// Checks the starting form for each kind in the table. The chosen kind and the resulting kind are
// separate columns because Custom has no form kind of its own: it comes back as Anthropic, but
// without a website, address or models.
TEST(ProviderTemplate, EachKindStartsFromItsAddressesAndModels) {
  struct Case {
    ProviderKind chosen;
    ProviderKind kind;
    bool has_website;
    std::string base_url;
    std::vector<std::string> models;
    // An index into models, not a name. Templates that list models preselect 0, and those with an
    // empty list must have no default, since no index would be valid.
    std::optional<std::size_t> default_model;
  };
  const Case cases[] = {
      {ProviderKind::Anthropic,
       ProviderKind::Anthropic,
       true,
       "https://api.anthropic.com/v1",
       {"claude-sonnet-4-6", "claude-haiku-4-5"},
       0},
      {ProviderKind::OpenAiCompatible,
       ProviderKind::OpenAiCompatible,
       true,
       "https://api.openai.com/v1",
       {"gpt-4o", "gpt-4o-mini"},
       0},
      {ProviderKind::Bedrock, ProviderKind::Bedrock, true, "", {}, std::nullopt},
      {ProviderKind::Vertex, ProviderKind::Vertex, true, "", {}, std::nullopt},
      {ProviderKind::GitHubCopilot,
       ProviderKind::GitHubCopilot,
       true,
       "https://api.githubcopilot.com",
       {},
       std::nullopt},
      {ProviderKind::Custom, ProviderKind::Anthropic, false, "", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const ProviderEditor editor = model_providers::provider_template(c.chosen);
    SCOPED_TRACE(std::string(providers::provider_kind_text(c.chosen)));
    EXPECT_EQ(editor.kind, c.kind);
    // The exact website is not pinned, just whether there is one. The next check then requires
    // https of any that is present.
    EXPECT_EQ(!editor.website.empty(), c.has_website);
    EXPECT_TRUE(editor.website.empty() || editor.website.starts_with("https://")) << editor.website;
    EXPECT_EQ(editor.base_url, c.base_url);
    EXPECT_EQ(editor.models, c.models);
    EXPECT_EQ(editor.default_model_index, c.default_model);
    // What belongs to the user or to a running sign-in must start empty. An editing_id here would
    // make a later save look like an edit of an existing provider.
    EXPECT_TRUE(editor.name.empty() && editor.api_key.empty() && !editor.editing_id && !editor.sign_in);
  }
}

// Opening an entry gathers data from two places: the fields come from the provider list, and the
// key comes from the secret store under "provider:" plus the id.
TEST(ProviderForm, EditOpensTheEntryWithItsStoredKeyAndDefault) {
  ProviderApp p;
  p.app.providers.providers = {stored_entry()};
  ASSERT_TRUE(p.secrets->set("provider:work", "sk-secret"));
  // Opens a blank editor first, so that the unknown id has something it could wrongly replace or
  // close. The comparison also shows that NewProvider starts from a default-constructed editor.
  p.send(model_providers::NewProvider{});
  p.send(model_providers::EditProvider{"nobody"});
  EXPECT_EQ(p.app.provider_editor, ProviderEditor{}) << "an unknown id leaves the open editor alone";

  p.send(model_providers::EditProvider{"work"});
  ASSERT_TRUE(p.app.provider_editor);
  const ProviderEditor& editor = *p.app.provider_editor;
  EXPECT_EQ(editor.editing_id, "work");
  EXPECT_EQ(editor.api_key, "sk-secret");
  // The entry stores its default by name while the editor holds a position: "b" in {"a", "b", "c"}
  // becomes 1.
  EXPECT_EQ(editor.default_model_index, 1u);
  // The login is lifted out of the entry's extra map into a field of its own.
  EXPECT_EQ(editor.github_login, "octo");
  EXPECT_EQ(editor.balance_endpoint, "https://api.example.test/balance");
  EXPECT_EQ(editor.kind, ProviderKind::OpenAiCompatible);
}

// Two kinds of missing data must not stop the editor from opening. The first pass has a working
// store without the key, the second a store whose reads fail, and both give an empty key. The
// default "gone" is not among a, b and c, so no index is set.
TEST(ProviderForm, AMissingOrUnreadableKeyOpensWithAnEmptyOneAndAnUnlistedDefaultWithNone) {
  ProviderEntry entry = stored_entry();
  entry.default_model = "gone";
  for (const bool broken : {false, true}) {
    ProviderApp p;
    // The store has to be swapped before EditProvider is sent, because opening the editor is what
    // reads the key.
    if (broken) p.app.secret_store = std::make_shared<BrokenSecretStore>();
    p.app.providers.providers = {entry};
    p.send(model_providers::EditProvider{"work"});
    ASSERT_TRUE(p.app.provider_editor);
    EXPECT_EQ(p.app.provider_editor->api_key, "");
    EXPECT_EQ(p.app.provider_editor->default_model_index, std::nullopt);
  }
}

// A kind change lays the new template over the open editor but carries over the name, the notes
// and the id being edited. Custom is chosen because its website, address and models are empty, so
// leftovers from the stored entry would show.
TEST(ProviderForm, ChoosingAKindKeepsWhatTheUserTypedAndForgetsTheRest) {
  ProviderApp p;
  p.app.providers.providers = {stored_entry()};
  p.send(model_providers::EditProvider{"work"});
  // Both fields are set by hand to values other than their defaults. Otherwise the checks that
  // they are reset would pass even if the kind change left them alone.
  p.app.provider_editor->sign_in = model_providers::sign_in_state::RequestingCode{};
  p.app.provider_editor->show_advanced = true;
  p.send(model_providers::ProviderKindChosen{ProviderKind::Custom});
  const ProviderEditor& editor = *p.app.provider_editor;
  EXPECT_EQ(editor.kind, ProviderKind::Anthropic);
  // Keeping the id matters for the next save: it must still update "work" rather than add a second
  // provider.
  EXPECT_EQ(editor.editing_id, "work");
  EXPECT_EQ(editor.name, "Work");
  EXPECT_EQ(editor.notes, "team account");
  EXPECT_EQ(editor.website, "");
  EXPECT_EQ(editor.base_url, "");
  EXPECT_TRUE(editor.models.empty());
  EXPECT_EQ(editor.balance_endpoint, "");
  EXPECT_EQ(editor.github_login, std::nullopt);
  EXPECT_EQ(editor.sign_in, std::nullopt);
  EXPECT_FALSE(editor.show_advanced);

  // With no editor open there is nothing to carry over, so the same message opens one holding
  // exactly the template.
  ProviderApp closed;
  closed.send(model_providers::ProviderKindChosen{ProviderKind::OpenAiCompatible});
  EXPECT_EQ(closed.app.provider_editor, model_providers::provider_template(ProviderKind::OpenAiCompatible));
}

// Pairs each field value with the editor member it must write, then compares whole editors, so an
// edit that reaches a wrong or a second member fails too.
TEST(ProviderForm, FieldEditsReplaceTheirOwnText) {
  ProviderApp p;
  p.send(model_providers::ProviderFieldEdited{"ignored", ProviderFormField::Name});
  EXPECT_FALSE(p.app.provider_editor) << "edits do not open the editor";
  p.send(model_providers::NewProvider{});
  const std::pair<ProviderFormField, std::string ProviderEditor::*> fields[] = {
      {ProviderFormField::Name, &ProviderEditor::name},
      {ProviderFormField::Notes, &ProviderEditor::notes},
      {ProviderFormField::Website, &ProviderEditor::website},
      {ProviderFormField::BaseUrl, &ProviderEditor::base_url},
      {ProviderFormField::ApiKey, &ProviderEditor::api_key},
      {ProviderFormField::NewModel, &ProviderEditor::new_model},
      {ProviderFormField::BalanceUnit, &ProviderEditor::balance_unit},
      {ProviderFormField::BalanceUrl, &ProviderEditor::balance_endpoint},
  };
  for (const auto& [field, member] : fields) {
    // The number makes the text differ from field to field, and the outer spaces show that an edit
    // stores the text untrimmed. A field with value 3 gets " text 3 ".
    const std::string text = " text " + std::to_string(static_cast<int>(field)) + " ";
    // Copied anew in each pass, so the texts set by earlier passes are part of what is expected
    // and must survive later edits.
    ProviderEditor expected = *p.app.provider_editor;
    expected.*member = text;
    p.send(model_providers::ProviderFieldEdited{text, field});
    EXPECT_EQ(*p.app.provider_editor, expected) << static_cast<int>(field);
  }
}

// The default is a position, so a list edit has to keep it pointing at the same model or drop it.
// Each case gives the state before, one message and the state after.
TEST(ProviderForm, ModelListEdits) {
  struct Case {
    const char* name;
    std::vector<std::string> models;
    std::optional<std::size_t> default_model;
    runtime::AppMessage message;
    std::string new_model;
    std::vector<std::string> want_models;
    std::optional<std::size_t> want_default;
  };
  const std::vector<std::string> three{"a", "b", "c"};
  // With a, b, c and default 2, removing index 1 leaves a, c, and the default moves to 1, still
  // "c". Removing the default itself leaves none, and removing a later model changes nothing.
  // Index 3 is one past the end, so both removing and choosing it are ignored.
  const Case cases[] = {
      {"add trimmed", three, 0, model_providers::AddProviderModel{}, "  d\t", {"a", "b", "c", "d"}, 0},
      {"add listed",
       {"gpt-4o"},
       std::nullopt,
       model_providers::AddProviderModel{},
       " gpt-4o ",
       {"gpt-4o"},
       std::nullopt},
      {"add blank", three, std::nullopt, model_providers::AddProviderModel{}, "   ", three, std::nullopt},
      {"remove below default", three, 2, model_providers::RemoveProviderModel{1}, "", {"a", "c"}, 1},
      {"remove first with default 2", three, 2, model_providers::RemoveProviderModel{0}, "", {"b", "c"}, 1},
      {"remove default", three, 1, model_providers::RemoveProviderModel{1}, "", {"a", "c"}, std::nullopt},
      {"remove above default", three, 0, model_providers::RemoveProviderModel{2}, "", {"a", "b"}, 0},
      {"remove past end", three, 0, model_providers::RemoveProviderModel{3}, "", three, 0},
      {"choose default", three, std::nullopt, model_providers::SetDefaultProviderModel{2}, "", three, 2},
      {"choose past end", three, 1, model_providers::SetDefaultProviderModel{3}, "", three, 1},
  };
  for (const Case& c : cases) {
    ProviderApp p;
    // The editor is put in place directly, which lets a case start from any list and default
    // without first sending other messages.
    p.app.provider_editor = ProviderEditor{.default_model_index = c.default_model, .models = c.models};
    p.app.provider_editor->new_model = c.new_model;
    p.send(c.message);
    EXPECT_EQ(p.app.provider_editor->models, c.want_models) << c.name;
    EXPECT_EQ(p.app.provider_editor->default_model_index, c.want_default) << c.name;
    // Adding empties the input box even when the text was blank or already listed and the list did
    // not grow. The other messages leave the box as it was.
    EXPECT_EQ(p.app.provider_editor->new_model,
              c.message.holds<model_providers::AddProviderModel>() ? "" : c.new_model)
        << c.name;
  }
}

// Toggling twice shows that the message flips the flag rather than setting it. The loop then
// closes the form with one message per pass, each in a fresh application, since closing drops the
// editor.
TEST(ProviderForm, AdvancedTogglesAndBothCloseMessagesDropTheEditor) {
  for (const runtime::AppMessage& close : {runtime::AppMessage(model_providers::CloseProviderForm{}),
                                           runtime::AppMessage(model_providers::CancelProviderForm{})}) {
    ProviderApp p;
    p.send(model_providers::NewProvider{});
    p.send(model_providers::ToggleProviderAdvanced{});
    EXPECT_TRUE(p.app.provider_editor->show_advanced);
    p.send(model_providers::ToggleProviderAdvanced{});
    EXPECT_FALSE(p.app.provider_editor->show_advanced);
    p.send(close);
    EXPECT_FALSE(p.app.provider_editor);
  }
}

}  // namespace
}  // namespace velbrin::provider_test
