// The provider editor dialog and its GitHub Copilot panel as element trees.

#include "model_providers/editor_view.h"

#include <gtest/gtest.h>

#include <deque>

#include "../support/button_messages.h"
#include "app/dialog_layers.h"
#include "element/probe.h"
#include "model_providers/copilot_sign_in_view.h"
#include "model_providers/provider_store.h"
#include "provider_fixture.h"
#include "settings_dialog/cards.h"
#include "theme/builtin_themes.h"

namespace velbrin::model_providers {
namespace {

using namespace std::chrono_literals;
using element::Probe;
using providers::ProviderKind;
using Messages = std::vector<runtime::AppMessage>;
using Clock = std::chrono::steady_clock;
namespace state = sign_in_state;

const Clock::time_point kNow = Clock::time_point{} + 1000s;

struct Dialog {
  provider_test::ProviderApp p;
  std::deque<runtime::AppElement> roots;
  Probe<runtime::AppMessage> show() {
    roots.push_back(provider_editor_view(*p.app.provider_editor,
                                         provider_editor_facts(p.app, *p.app.provider_editor, kNow),
                                         theme::default_theme_colors()));
    return Probe<runtime::AppMessage>(roots.back(), {1000, 900});
  }
  ProviderEditor& editor() { return *p.app.provider_editor; }
};

std::vector<std::string> kind_button_labels(const Probe<runtime::AppMessage>& probe) {
  std::vector<std::string> out;
  for (const runtime::AppMessage& message : test_support::button_messages(probe))
    if (const auto* chosen = message.get_if<ProviderKindChosen>())
      out.emplace_back(providers::provider_kind_label(chosen->kind));
  return out;
}

bool shows(const Probe<runtime::AppMessage>& probe, std::string_view text) {
  return !probe.find_text(text).empty();
}

TEST(ProviderEditorView, TheIdLineShowsWhatASaveWouldStoreUnder) {
  struct Case {
    const char* name;
    std::optional<std::string> editing_id;
    ProviderKind kind;
    const char* shown;
  };
  const Case cases[] = {
      {"", std::nullopt, ProviderKind::Anthropic, "(auto)"},
      {" \t ", std::nullopt, ProviderKind::Anthropic, "(auto)"},
      {"  My Provider!  ", std::nullopt, ProviderKind::OpenAiCompatible, "my-provider"},
      {"Taken", std::nullopt, ProviderKind::Anthropic, "taken-2"},
      {"Anything", "kept-id", ProviderKind::Anthropic, "kept-id"},
      {"", std::nullopt, ProviderKind::GitHubCopilot, "github-copilot"},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.p.app.providers.providers = {providers::ProviderEntry{.id = "taken"}};
    d.p.app.provider_editor = ProviderEditor{.name = c.name, .editing_id = c.editing_id, .kind = c.kind};
    const Probe<runtime::AppMessage> probe = d.show();
    EXPECT_TRUE(shows(probe, c.shown)) << c.name;
  }
}

TEST(ProviderEditorView, ASecondCopilotIsNotOfferedAsAButtonButStaysInTheList) {
  Dialog d;
  d.p.app.providers.providers = {
      providers::ProviderEntry{.id = "github-copilot", .kind = ProviderKind::GitHubCopilot}};
  d.p.send(NewProvider{});
  Probe<runtime::AppMessage> probe = d.show();
  EXPECT_EQ(kind_button_labels(probe),
            (std::vector<std::string>{"Anthropic", "OpenAI", "Bedrock", "Vertex", "Custom"}));
  const std::uint32_t list = probe.find_id("provider-api-mode").value();
  EXPECT_EQ(std::get<element::PickListProps>(probe.element(list).node.props).labels.size(), 6u);
  EXPECT_EQ(probe.select(list, 4), Messages{ProviderKindChosen{ProviderKind::GitHubCopilot}});
  EXPECT_FALSE(shows(probe, "Delete"));

  d.p.send(EditProvider{"github-copilot"});
  probe = d.show();
  EXPECT_EQ(kind_button_labels(probe).size(), 6u);
  EXPECT_EQ(probe.press(probe.find_pressable("Delete").value()), Messages{DeleteProvider{"github-copilot"}});
}

TEST(ProviderEditorView, CopilotReplacesEndpointKeyAndModelsWithTheSignInPanel) {
  Dialog d;
  d.p.send(ProviderKindChosen{ProviderKind::OpenAiCompatible});
  d.editor().api_key = "sk-hidden";
  Probe<runtime::AppMessage> probe = d.show();
  const std::uint32_t key = probe.find_id("provider-field-4").value();
  EXPECT_TRUE(std::get<element::TextInputProps>(probe.element(key).node.props).secure);
  EXPECT_EQ(probe.input(key, "sk-new"), (Messages{ProviderFieldEdited{"sk-new", ProviderFormField::ApiKey}}));
  EXPECT_EQ(probe.submit(probe.find_id("provider-field-5").value()), Messages{AddProviderModel{}});
  EXPECT_EQ(probe.press(probe.find_pressable("\u2605 gpt-4o").value()), Messages{SetDefaultProviderModel{0}});
  EXPECT_TRUE(shows(probe, "Endpoint"));
  EXPECT_FALSE(shows(probe, "Not signed in."));

  d.editor().kind = ProviderKind::GitHubCopilot;
  probe = d.show();
  EXPECT_FALSE(probe.find_id("provider-field-4"));
  EXPECT_FALSE(shows(probe, "Endpoint"));
  EXPECT_TRUE(shows(probe, "Not signed in."));
  EXPECT_EQ(probe.press(probe.find_pressable("Sign in with GitHub").value()), Messages{StartGitHubSignIn{}});
}

TEST(ProviderEditorView, SaveIsOfferedOnlyWhileNoSignInRuns) {
  const std::pair<std::optional<SignInState>, bool> cases[] = {
      {std::nullopt, true},
      {state::RequestingCode{}, false},
      {state::AwaitingUser{"d", "CODE", "https://x.test", 5s, kNow + 60s, kNow + 5s}, false},
      {state::SigningIn{}, false},
      {state::Completed{}, true},
      {state::Failed{"x"}, true},
  };
  for (const auto& [sign_in, offered] : cases) {
    Dialog d;
    d.p.app.provider_editor = ProviderEditor{.sign_in = sign_in, .kind = ProviderKind::GitHubCopilot};
    Probe<runtime::AppMessage> probe = d.show();
    const Messages pressed = probe.press(probe.find_text("Save").front());
    EXPECT_EQ(pressed, offered ? Messages{SaveProvider{}} : Messages{});
  }
}

TEST(ProviderEditorView, AdvancedErrorAndCancel) {
  Dialog d;
  d.p.send(NewProvider{});
  Probe<runtime::AppMessage> probe = d.show();
  EXPECT_TRUE(shows(probe, "\u25ba Advanced"));
  EXPECT_FALSE(probe.find_id("provider-field-7"));
  EXPECT_FALSE(shows(probe, "Error: "));
  EXPECT_EQ(probe.press(probe.find_pressable("\u25ba Advanced").value()), Messages{ToggleProviderAdvanced{}});
  EXPECT_EQ(probe.press(probe.find_pressable("Cancel").value()), Messages{CancelProviderForm{}});

  d.editor().show_advanced = true;
  d.editor().error = "";
  probe = d.show();
  EXPECT_TRUE(shows(probe, "\u25bc Advanced"));
  EXPECT_EQ(probe.input(probe.find_id("provider-field-7").value(), "https://b.test"),
            (Messages{ProviderFieldEdited{"https://b.test", ProviderFormField::BalanceUrl}}));
  EXPECT_TRUE(shows(probe, "Error: "));
  EXPECT_EQ(probe.press_at({2, 2}), Messages{CloseProviderForm{}}) << "the backdrop dismisses";
}

TEST(CopilotSignInPanel, BlocksFollowTheSignIn) {
  struct Case {
    const char* name;
    std::optional<SignInState> sign_in;
    bool stored_token;
    std::vector<std::string> texts;
    Messages buttons;
  };
  const Case cases[] = {
      {"idle", std::nullopt, false, {"Not signed in."}, {StartGitHubSignIn{}}},
      {"requesting", state::RequestingCode{}, true, {"Requesting device code…"}, {}},
      {"signing in", state::SigningIn{}, true, {"Signing in…"}, {}},
      {"failed", state::Failed{""}, true, {"\u26a0 "}, {StartGitHubSignIn{}}},
      {"waiting",
       state::AwaitingUser{"d", "ABCD-1234", "https://x.test", 5s, kNow + 3725s, kNow},
       false,
       {"ABCD-1234", "Waiting for authorization… (expires in 62:05)",
        "Enter this code at github.com/login/device :"},
       {CopyDeviceCode{}, OpenDeviceVerificationPage{}, CancelGitHubSignIn{}}},
      {"signed in",
       std::nullopt,
       true,
       {"Signed in as @(unknown)"},
       {SetDefaultProviderModel{0}, RemoveProviderModel{0}, RefreshCopilotModels{}, SignOutGitHub{}}},
      {"just completed",
       state::Completed{},
       false,
       {"Signed in as @(unknown)"},
       {SetDefaultProviderModel{0}, RemoveProviderModel{0}, RefreshCopilotModels{}, SignOutGitHub{}}},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.p.app.providers.providers = {
        providers::ProviderEntry{.id = "github-copilot", .kind = ProviderKind::GitHubCopilot}};
    if (c.stored_token) {
      ASSERT_TRUE(d.p.secrets->set("provider:github-copilot", "gho"));
    }
    rebuild_provider_rows(d.p.app, d.p.app);
    d.p.app.provider_editor = ProviderEditor{.models = {"gpt-4.1"},
                                             .editing_id = "github-copilot",
                                             .sign_in = c.sign_in,
                                             .kind = ProviderKind::GitHubCopilot};
    const ProviderEditorFacts facts = provider_editor_facts(d.p.app, d.editor(), kNow);
    const runtime::AppElement panel =
        copilot_sign_in_panel(d.editor(), facts.signed_in, kNow, theme::default_theme_colors());
    const Probe<runtime::AppMessage> probe(panel, {480, 400});
    for (const std::string& text : c.texts) EXPECT_TRUE(shows(probe, text)) << c.name << ": " << text;
    EXPECT_EQ(test_support::button_messages(probe), c.buttons) << c.name;
  }
}

TEST(CopilotSignInPanel, AProviderTurnedIntoCopilotIsNotSignedInWithItsOwnKey) {
  Dialog d;
  d.p.app.providers.providers = {providers::ProviderEntry{.id = "foo", .kind = ProviderKind::Anthropic}};
  ASSERT_TRUE(d.p.secrets->set("provider:foo", "sk-foo"));
  rebuild_provider_rows(d.p.app, d.p.app);
  d.p.send(EditProvider{"foo"});
  EXPECT_TRUE(provider_editor_facts(d.p.app, d.editor(), kNow).signed_in);
  d.p.send(ProviderKindChosen{ProviderKind::GitHubCopilot});
  const ProviderEditorFacts facts = provider_editor_facts(d.p.app, d.editor(), kNow);
  EXPECT_FALSE(facts.signed_in);
  const runtime::AppElement panel =
      copilot_sign_in_panel(d.editor(), facts.signed_in, kNow, theme::default_theme_colors());
  EXPECT_EQ(test_support::button_messages(Probe<runtime::AppMessage>(panel, {480, 400})),
            Messages{StartGitHubSignIn{}});
}

TEST(CopilotSignInPanel, RedrawsAndSignInTicksNeverAskTheSecretStore) {
  Dialog d;
  d.p.app.providers.providers = {
      providers::ProviderEntry{.id = "github-copilot", .kind = ProviderKind::GitHubCopilot}};
  ASSERT_TRUE(d.p.secrets->set("provider:github-copilot", "gho"));
  rebuild_provider_rows(d.p.app, d.p.app);
  d.p.send(EditProvider{"github-copilot"});
  auto counting = std::make_shared<provider_test::CountingSecretStore>(d.p.secrets);
  d.p.app.secret_store = counting;
  // Far deadlines: the ticks find nothing to do but redraw the waiting panel.
  d.editor().sign_in = state::AwaitingUser{
      "d", "ABCD-1234", "https://x.test", 5s, Clock::time_point::max(), Clock::time_point::max()};
  for (int redraw = 0; redraw < 3; ++redraw) {
    d.p.send(DeviceSignInTick{});
    ASSERT_TRUE(provider_editor_dialog_view(d.p.app, d.p.app));
  }
  d.editor().sign_in.reset();
  EXPECT_TRUE(shows(d.show(), "Signed in as @(unknown)"));
  EXPECT_EQ(counting->calls, 0);
}

TEST(CopilotSignInPanel, ChineseReplacesFixedTextsButNotTheCode) {
  ui_text::set_active_interface_language(settings::InterfaceLanguage::Chinese);
  ProviderEditor editor{
      .sign_in = state::AwaitingUser{"d", "ABCD-1234", "https://x.test", 5s, kNow + 65s, kNow},
      .kind = ProviderKind::GitHubCopilot};
  const runtime::AppElement waiting =
      copilot_sign_in_panel(editor, false, kNow, theme::default_theme_colors());
  editor.sign_in = std::nullopt;
  const runtime::AppElement idle = copilot_sign_in_panel(editor, false, kNow, theme::default_theme_colors());
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
  const Probe<runtime::AppMessage> waiting_probe(waiting, {480, 400});
  EXPECT_TRUE(shows(waiting_probe, "ABCD-1234"));
  EXPECT_TRUE(shows(waiting_probe, "在 github.com/login/device 输入此代码："));
  EXPECT_TRUE(shows(waiting_probe, "正在等待授权…（01:05 后过期）"));
  EXPECT_TRUE(shows(Probe<runtime::AppMessage>(idle, {480, 400}), "使用 GitHub 登录"));
}

TEST(CopilotSignInPanel, CountdownText) {
  const std::pair<Clock::duration, const char*> cases[] = {
      {-5s, "Waiting for authorization… (expires in 00:00)"},
      {0s, "Waiting for authorization… (expires in 00:00)"},
      {59900ms, "Waiting for authorization… (expires in 00:59)"},
      {3725s, "Waiting for authorization… (expires in 62:05)"},
  };
  for (const auto& [left, text] : cases) EXPECT_EQ(sign_in_countdown_text(kNow + left, kNow), text);
}

TEST(ProviderEditorView, LiesAboveTheSettingsDialogInEveryWindowUntilSessionsClose) {
  provider_test::ProviderApp p;
  p.app.settings_editor.emplace();
  p.app.settings_editor->window = runtime::WindowId{1};
  p.send(NewProvider{});
  EXPECT_EQ(
      app::open_dialog_layers(p.app, runtime::WindowId{1}),
      (std::vector<app::DialogLayer>{app::DialogLayer::SettingsEditor, app::DialogLayer::ProviderEditor}));
  EXPECT_EQ(app::open_dialog_layers(p.app, runtime::WindowId{2}),
            std::vector<app::DialogLayer>{app::DialogLayer::ProviderEditor});
  p.app.pending_shutdown = runtime::PendingShutdown{{}, runtime::ExitAfterShutdown{}};
  EXPECT_EQ(app::open_dialog_layers(p.app, runtime::WindowId{1}),
            std::vector<app::DialogLayer>{app::DialogLayer::ClosingSessions});
}

TEST(ProvidersCard, EachRowShowsItsBalanceLineAndRefreshOnlyWithAKey) {
  provider_test::ProviderApp p;
  p.app.settings_editor.emplace();
  p.app.provider_rows = {
      {.entry = {.id = "a", .name = "A"}, .has_key = true, .balance_loading = true},
      {.entry = {.id = "b", .name = "B"},
       .has_key = true,
       .balance = providers::ProviderBalance{.total = 18, .remaining = 13.5, .unit = "credits"}},
      {.entry = {.id = "c", .name = "C"}},
  };
  const settings::SettingsGroup group{settings::CollectionPanel::Providers, "Providers"};
  const runtime::AppElement card = settings_dialog::settings_card_view(p.app, p.app, p.app, p.app, group, {});
  const Probe<runtime::AppMessage> probe(card, {800, 900});
  for (const char* line : {"Balance: loading...", "Balance: 13.5 / 18.0 credits", "Balance: (no key)"})
    EXPECT_TRUE(shows(probe, line)) << line;
  EXPECT_EQ(test_support::button_messages(probe),
            (Messages{EditProvider{"a"}, RequestProviderBalance{"a"}, EditProvider{"b"},
                      RequestProviderBalance{"b"}, EditProvider{"c"}, NewProvider{}}));
}

}  // namespace
}  // namespace velbrin::model_providers
