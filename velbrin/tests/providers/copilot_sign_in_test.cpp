// The GitHub device-code sign-in of a Copilot provider, against a loopback stand-in for GitHub.

#include "model_providers/copilot_sign_in.h"

#include <gtest/gtest.h>

#include <chrono>

#include "model_providers/provider_store.h"
#include "provider_fixture.h"

namespace velbrin::provider_test {
namespace {

using namespace std::chrono_literals;
using model_providers::ProviderEditor;
namespace state = model_providers::sign_in_state;
using http_test::HttpAnswer;
using providers::ProviderKind;
using Clock = std::chrono::steady_clock;

// The id given to poll results and finished sign-ins. The secret store files its token under
// "provider:github-copilot", while p.secret() takes the bare id.
constexpr const char* kCopilotId = "github-copilot";
constexpr const char* kDevicePath = "/login/device/code";
constexpr const char* kTokenPath = "/login/oauth/access_token";
// The fake records requests to all of these paths in one list, so a test can compare the whole
// order of calls across the login, API and model addresses.
constexpr const char* kCopilotTokenPath = "/api/copilot_internal/v2/token";
constexpr const char* kUserPath = "/api/user";
constexpr const char* kModelsPath = "/copilot/models";

// The extra text is pasted in as raw JSON fields after the comma, so it must not start with one.
// It replaces the default fields altogether: a caller who passes only another field sends no
// interval and no expiry. The default interval of 0 lets the first tick poll at once, without
// waiting.
HttpAnswer device_code(std::string extra = R"("interval":0,"expires_in":900)") {
  return {
      200,
      R"({"device_code":"dev-1","user_code":"ABCD-1234","verification_uri":"https://github.test/login/device",)" +
          extra + "}"};
}
// Here the extra text follows the closing quote of the error, so it must bring its own leading
// comma. For example, "slow_down" with ,"interval":7 becomes {"error":"slow_down","interval":7}.
HttpAnswer poll_error(const std::string& error, std::string more = "") {
  return {400, R"({"error":")" + error + "\"" + more + "}"};
}
const HttpAnswer kGranted{200, R"({"access_token":"gho-granted","token_type":"bearer"})"};
const HttpAnswer kCopilotToken{200, R"({"token":"cop-1","expires_at":4102444800})"};
const HttpAnswer kUser{200, R"({"login":"octo"})"};
// The bare string and the object without an id are there to be passed over: four entries come in,
// and two model names must come out.
const HttpAnswer kModels{200,
                         R"({"data":[{"id":"gpt-4.1"},{"id":"claude-sonnet-4"},"skip",{"name":"no id"}]})"};

// An app whose GitHub addresses point at the fake and whose open editor has just been switched to
// the Copilot kind. The helpers differ in how far they follow a message, which is what lets a test
// stop between two states.
struct SignInApp : ProviderApp {
  explicit SignInApp(FakeGitHub& github) {
    app.github_hosts = github.hosts();
    send(model_providers::ProviderKindChosen{ProviderKind::GitHubCopilot});
  }
  // Valid only while the form is open; tests that close it look at app.provider_editor directly.
  ProviderEditor& editor() { return *app.provider_editor; }
  // Throws when no sign-in is present, so tests that expect none read editor().sign_in instead.
  const model_providers::SignInState& sign_in() { return editor().sign_in.value(); }
  // Throws in any other state than AwaitingUser, so reading a field through it also checks that
  // the code is still being awaited.
  state::AwaitingUser& waiting() { return std::get<state::AwaitingUser>(editor().sign_in.value()); }
  // Sends the message and feeds back what its task yields, one step only.
  std::vector<runtime::AppMessage> step(runtime::AppMessage message) {
    // The task is run here, but the messages it yields go back to the caller unsent. The caller
    // may look at the state in between, hold an answer back, or apply it later.
    return messages_of(send(std::move(message)));
  }
  // Goes one level deeper than step(): the yielded messages are sent, but the tasks those sends
  // return are dropped without being run. That is enough for a pending or slow_down poll; a grant
  // would stay at SigningIn, because its finish would never run.
  void step_all(runtime::AppMessage message) {
    for (runtime::AppMessage& next : step(std::move(message))) send(std::move(next));
  }
  // Starts the sign-in and applies the device code.
  void start() {
    // Uses step() rather than send() for the reply, so that the task following the device code,
    // which opens the verification page, runs as well.
    for (runtime::AppMessage& received : step(model_providers::StartGitHubSignIn{}))
      step(std::move(received));
  }
};

// Follows the whole path: RequestingCode, AwaitingUser through a pending and a slow_down poll,
// SigningIn, then Completed. The token path hands out its three answers in the order listed, one
// for each poll.
TEST(CopilotSignIn, PendingThenSlowDownThenGrantedCompletesAndTheSaveKeepsTheToken) {
  FakeGitHub github(
      {{kDevicePath, {device_code()}},
       {kTokenPath,
        {poll_error("authorization_pending"), poll_error("slow_down", R"(,"interval":7)"), kGranted}},
       {kCopilotTokenPath, {kCopilotToken}},
       {kUserPath, {kUser}},
       {kModelsPath, {kModels}}});
  SignInApp p(github);
  // The task is kept instead of being run at once, because RequestingCode can be seen only before
  // the reply has been applied.
  const runtime::Task start = p.send(model_providers::StartGitHubSignIn{});
  EXPECT_EQ(p.sign_in(), model_providers::SignInState(state::RequestingCode{}));
  for (runtime::AppMessage& received : ProviderApp::messages_of(start)) p.step(std::move(received));
  EXPECT_EQ(p.waiting().user_code, "ABCD-1234");
  EXPECT_EQ(p.desktop.urls, std::vector<std::string>{"https://github.test/login/device"});

  // With an interval of 0 the next poll is already due, so this tick and the following one both
  // reach the server.
  p.step_all(model_providers::DeviceSignInTick{});
  EXPECT_TRUE(std::holds_alternative<state::AwaitingUser>(p.sign_in())) << "pending keeps waiting";

  p.step_all(model_providers::DeviceSignInTick{});
  // The interval sent with slow_down takes the place of the 0 from the device code.
  EXPECT_EQ(p.waiting().interval, 7s);
  // One second of slack covers the time between applying the answer and this check: the deadline
  // is 7 s after the former, and the clock has moved on since.
  EXPECT_GE(p.waiting().next_poll_at, Clock::now() + 6s);
  EXPECT_TRUE(p.send(model_providers::DeviceSignInTick{}).empty())
      << "slowed down: no poll before 7 s have passed";

  // Seven seconds later the tick polls again and the token is granted.
  for (runtime::AppMessage& polled :
       ProviderApp::messages_of(model_providers::tick_copilot_sign_in(p.app, Clock::now() + 8s))) {
    // The time is passed to the tick as an argument, so 8 s ahead stands in for a real wait.
    // Sending the grant only builds the finishing task; it is held here so that SigningIn can be
    // checked before the remaining requests are made.
    const runtime::Task finish = p.send(std::move(polled));
    EXPECT_EQ(p.sign_in(), model_providers::SignInState(state::SigningIn{}));
    for (runtime::AppMessage& finished : ProviderApp::messages_of(finish)) p.send(std::move(finished));
  }
  EXPECT_EQ(p.sign_in(), model_providers::SignInState(state::Completed{}));
  // The token is in the secret store as soon as the sign-in completes, before any save.
  EXPECT_EQ(p.secret("github-copilot"), "gho-granted");
  EXPECT_EQ(p.editor().github_login, "octo");
  EXPECT_EQ(p.editor().models, (std::vector<std::string>{"gpt-4.1", "claude-sonnet-4"}));
  // No default had been chosen, so the first model of the fetched list becomes the default.
  EXPECT_EQ(p.editor().default_model_index, 0u);
  EXPECT_EQ(p.app.copilot_tokens.at("github-copilot").token, "cop-1");
  // One device code request, three polls, then the finish: the Copilot token first, since the
  // models request needs it, then the user, then the models.
  EXPECT_EQ(github.paths(), (std::vector<std::string>{kDevicePath, kTokenPath, kTokenPath, kTokenPath,
                                                      kCopilotTokenPath, kUserPath, kModelsPath}));
  // Request 0 asked for the device code, so request 1 is the first poll. The ampersands on both
  // sides show that the code is a complete form field between two others.
  EXPECT_NE(github.requests().at(1).find("&device_code=dev-1&"), std::string::npos);
  // Request 6 is the model list. It carries the exchanged Copilot token, not the GitHub token that
  // was granted.
  EXPECT_NE(github.requests().at(6).find("Authorization: Bearer cop-1\r\n"), std::string::npos);

  p.send(model_providers::ProviderFieldEdited{"Copilot", model_providers::ProviderFormField::Name});
  // Only what the save writes to stderr is captured; the token must not turn up in it.
  testing::internal::CaptureStderr();
  p.settle(model_providers::SaveProvider{});
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("gho-granted"), std::string::npos) << log;
  EXPECT_EQ(p.secret("github-copilot"), "gho-granted");
  // The providers file receives the login and the default model by name, while the token stays in
  // the secret store alone.
  const providers::ProviderEntry saved = providers::parse_providers_toml(p.file_text()).providers.at(0);
  EXPECT_EQ(saved.extra.at("github_login"), "octo");
  EXPECT_EQ(saved.default_model, "gpt-4.1");
  EXPECT_EQ(p.file_text().find("gho-granted"), std::string::npos);
}

// Each case makes a single poll and ends in Failed, either through the poll's own answer or
// through the token exchange that follows a grant.
TEST(CopilotSignIn, RefusalsExpiryAndFailedFinishesEndTheSignIn) {
  struct Case {
    const char* name;
    std::vector<HttpAnswer> polls;
    std::vector<HttpAnswer> copilot_tokens;
    std::string failure;
    // The requests expected after the device code and the one poll; empty when the poll itself
    // ends the sign-in.
    std::vector<std::string> paths_after_polls;
  };
  // The first four cases fail at the poll, and an unknown error code is shown as it came. The last
  // two are granted by GitHub but fail at the exchange, so one more path is expected and the user
  // and the models are not asked for.
  const Case cases[] = {
      {"denied", {poll_error("access_denied")}, {}, "Access denied", {}},
      {"expired", {poll_error("expired_token")}, {}, "Device code expired", {}},
      {"unknown error", {poll_error("unsupported_grant_type")}, {}, "unsupported_grant_type", {}},
      {"not json", {{502, "<html>"}}, {}, "invalid JSON: <html>", {}},
      {"token refused", {kGranted}, {{403, "{}"}}, "auth error: HTTP 403 Forbidden", {kCopilotTokenPath}},
      {"token unreadable",
       {kGranted},
       {{200, R"({"expires_at":1})"}},
       "parse error: missing token",
       {kCopilotTokenPath}},
  };
  for (const Case& c : cases) {
    // The user and model answers are present in every case, so a request made after a failure
    // would be answered and would show up in the list of paths.
    FakeGitHub github({{kDevicePath, {device_code()}},
                       {kTokenPath, c.polls},
                       {kCopilotTokenPath, c.copilot_tokens},
                       {kUserPath, {kUser}},
                       {kModelsPath, {kModels}}});
    SignInApp p(github);
    p.start();
    // Three levels are sent: the tick yields the poll's result, that result may yield a finish,
    // and the finish is applied last.
    for (runtime::AppMessage& polled : p.step(model_providers::DeviceSignInTick{}))
      for (runtime::AppMessage& finished : p.step(std::move(polled))) p.send(std::move(finished));
    EXPECT_EQ(p.sign_in(), model_providers::SignInState(state::Failed{c.failure})) << c.name;
    std::vector<std::string> expected_paths{kDevicePath, kTokenPath};
    expected_paths.insert(expected_paths.end(), c.paths_after_polls.begin(), c.paths_after_polls.end());
    EXPECT_EQ(github.paths(), expected_paths) << c.name;
    // A granted token is stored only once the exchange has worked, so the last two cases leave
    // nothing behind either.
    EXPECT_EQ(p.secret("github-copilot"), std::nullopt) << c.name;
    EXPECT_TRUE(p.step(model_providers::DeviceSignInTick{}).empty()) << "no more polls after " << c.name;
  }
}

TEST(CopilotSignIn, ABuildWithoutAnOAuthApplicationSaysSoAndSendsNothing) {
  FakeGitHub github({{kDevicePath, {device_code()}}});
  SignInApp p(github);
  // An empty client id is what marks a build without an OAuth application. The start then fails
  // while the message is being handled and returns no request to run.
  p.app.github_hosts.client_id.clear();
  EXPECT_TRUE(ProviderApp::messages_of(p.send(model_providers::StartGitHubSignIn{})).empty());
  EXPECT_EQ(p.sign_in(),
            model_providers::SignInState(state::Failed{"GitHub sign-in is unavailable in this build."}));
  EXPECT_TRUE(github.paths().empty());
}

TEST(CopilotSignIn, ADeviceCodeErrorFailsTheSignIn) {
  FakeGitHub github({{kDevicePath, {{422, "{}"}}}});
  SignInApp p(github);
  // The failed request comes back as a message like a successful one, and applying it moves the
  // sign-in to Failed.
  p.start();
  EXPECT_EQ(p.sign_in(),
            model_providers::SignInState(state::Failed{"network error: HTTP 422 Unprocessable Entity"}));
}

// Drives the clock by hand: the tick and the device code both take a time, so 900 s are covered
// without waiting.
TEST(CopilotSignIn, TicksPollOncePerIntervalAndExpireTheCodeLocally) {
  FakeGitHub github({});
  SignInApp p(github);
  const Clock::time_point arrived = Clock::now();
  // The returned task is dropped, so nothing is requested. This only brings the editor into the
  // state in which the hand-made device code below is applied.
  p.send(model_providers::StartGitHubSignIn{});
  model_providers::apply_device_code(
      p.app, kCopilotId, providers::DeviceCode{"dev-1", "ABCD", "https://github.test/d", 5s, 900s}, arrived,
      nullptr);
  struct Tick {
    std::chrono::seconds after;
    bool polls;
  };
  // With an interval of 5 s the first poll is due at 5 s and not at 4 s. Polling moves the next
  // one to 10 s, so 6 s and 9 s stay quiet. At 899 s the code is still valid and a poll is long
  // overdue.
  const Tick ticks[] = {{0s, false}, {4s, false}, {5s, true},  {6s, false},
                        {9s, false}, {10s, true}, {899s, true}};
  for (const Tick& tick : ticks) {
    // No poll answer is applied in this loop, so it is the tick itself that moves the next poll
    // time forward. Without that, every tick during a slow request would start another poll.
    const runtime::Task task = model_providers::tick_copilot_sign_in(p.app, arrived + tick.after);
    EXPECT_EQ(!task.empty(), tick.polls) << tick.after.count();
  }
  // The end is inclusive: at exactly 900 s the tick makes no poll and fails the sign-in without
  // asking the server.
  EXPECT_TRUE(model_providers::tick_copilot_sign_in(p.app, arrived + 900s).empty());
  EXPECT_EQ(p.sign_in(), model_providers::SignInState(state::Failed{"Device code expired"}));
  EXPECT_TRUE(github.paths().empty()) << "ticks build polls; nothing ran them";
}

TEST(CopilotSignIn, SlowDownOutsideTheWaitChangesNothingAndGrantsApplyWhateverTheState) {
  FakeGitHub github(
      {{kCopilotTokenPath, {kCopilotToken}}, {kUserPath, {kUser}}, {kModelsPath, {{200, R"({"data":[]})"}}}});
  SignInApp p(github);
  p.app.provider_editor->sign_in = state::RequestingCode{};
  // A slow_down has an interval to change only in AwaitingUser; in RequestingCode there is none
  // yet, so the message is ignored.
  p.send(model_providers::DeviceSignInPolled{providers::poll_outcome::SlowDown{30s}, kCopilotId});
  EXPECT_EQ(p.sign_in(), model_providers::SignInState(state::RequestingCode{}));

  // Cancelling clears the sign-in entirely instead of marking it as failed. The grants that follow
  // therefore arrive with no sign-in in progress.
  p.send(model_providers::CancelGitHubSignIn{});
  EXPECT_EQ(p.editor().sign_in, std::nullopt);
  // Both finishes run to their results here, but the results are held back so that their order of
  // arrival can be chosen below.
  std::vector<runtime::AppMessage> first = p.step(
      model_providers::DeviceSignInPolled{providers::poll_outcome::Authorized{"gho-late"}, kCopilotId});
  std::vector<runtime::AppMessage> second = p.step(
      model_providers::DeviceSignInPolled{providers::poll_outcome::Authorized{"gho-later"}, kCopilotId});
  EXPECT_EQ(p.sign_in(), model_providers::SignInState(state::SigningIn{}));
  ASSERT_EQ(first.size() + second.size(), 2u) << "each grant starts its own finish";
  // Each result overwrites the token stored by the one before, so the second one applied decides
  // what remains.
  p.send(std::move(first.front()));
  p.send(std::move(second.front()));
  EXPECT_EQ(p.sign_in(), model_providers::SignInState(state::Completed{}));
  EXPECT_EQ(p.secret("github-copilot"), "gho-later") << "results apply in arrival order";
  EXPECT_EQ(p.editor().default_model_index, std::nullopt) << "an empty model list has no default";
}

TEST(CopilotSignIn, WithTheEditorClosedResultsAreDroppedButAStartStillAsks) {
  FakeGitHub github({{kDevicePath, {device_code()}}});
  SignInApp p(github);
  p.send(model_providers::CloseProviderForm{});
  // The start does not depend on the editor: the request goes out, and only its reply finds
  // nowhere to go.
  const std::vector<runtime::AppMessage> received = p.step(model_providers::StartGitHubSignIn{});
  EXPECT_EQ(github.paths(), std::vector<std::string>{kDevicePath});
  for (const runtime::AppMessage& message :
       {received.at(0), runtime::AppMessage(model_providers::DeviceSignInTick{}),
        runtime::AppMessage(
            model_providers::DeviceSignInPolled{providers::poll_outcome::Authorized{"gho"}, kCopilotId}),
        runtime::AppMessage(model_providers::CopilotModelsLoaded{std::vector<std::string>{"m"}}),
        runtime::AppMessage(model_providers::SignOutGitHub{}),
        runtime::AppMessage(model_providers::CopyDeviceCode{}),
        runtime::AppMessage(model_providers::RefreshCopilotModels{})}) {
    // An empty task means that the dropped message starts no follow-up work, neither a request nor
    // an opened page.
    EXPECT_TRUE(p.send(message).empty());
    EXPECT_FALSE(p.app.provider_editor);
  }
  EXPECT_TRUE(p.desktop.urls.empty());
}

TEST(CopilotSignIn, AnIsolatedSessionReachesNoNetworkButCanStillCancel) {
  FakeGitHub github({{kDevicePath, {device_code()}}});
  SignInApp p(github);
  p.context.isolated = true;
  // Both deadlines lie one second in the past, so outside isolation a tick would have to act on
  // this state. That it stays as it is shows that isolation is checked before the deadlines.
  p.app.provider_editor->sign_in =
      state::AwaitingUser{"dev", "CODE", "https://github.test/d", 5s, Clock::now() - 1s, Clock::now() - 1s};
  // A copy of the whole editor, so that a change to any compared field shows, including an error
  // text and not just the sign-in state.
  const ProviderEditor before = p.editor();
  for (const runtime::AppMessage& message :
       {runtime::AppMessage(model_providers::StartGitHubSignIn{}),
        runtime::AppMessage(model_providers::DeviceSignInTick{}),
        runtime::AppMessage(
            model_providers::DeviceSignInPolled{providers::poll_outcome::Denied{}, kCopilotId}),
        runtime::AppMessage(model_providers::RefreshCopilotModels{}),
        runtime::AppMessage(model_providers::OpenDeviceVerificationPage{})}) {
    EXPECT_TRUE(p.send(message).empty());
    EXPECT_EQ(p.editor(), before);
  }
  // Copying the code needs no network, so it still yields its task in an isolated session.
  EXPECT_FALSE(p.send(model_providers::CopyDeviceCode{}).empty());
  p.send(model_providers::CancelGitHubSignIn{});
  EXPECT_EQ(p.editor().sign_in, std::nullopt);
  EXPECT_TRUE(github.paths().empty());
  EXPECT_TRUE(p.desktop.urls.empty());
}

TEST(CopilotSignIn, CopyAndOpenActOnlyWhileTheCodeIsAwaitedAndOnlyForWebAddresses) {
  // This reply has no interval and no expiry, which must not stop the sign-in. Its complete
  // address is not used either: the plain verification address is the one opened below.
  FakeGitHub github({{kDevicePath, {device_code(R"("verification_uri_complete":"x")")}}});
  SignInApp p(github);
  EXPECT_TRUE(p.send(model_providers::CopyDeviceCode{}).empty());
  p.start();
  runtime::Task copy = p.send(model_providers::CopyDeviceCode{});
  // Copying is handed to the toolkit as a single action, so the test inspects the task instead of
  // running it.
  ASSERT_EQ(copy.items.size(), 1u);
  const auto* action = std::get_if<runtime::ActionItem>(&copy.items[0]);
  ASSERT_TRUE(action);
  EXPECT_EQ(action->action, runtime::ToolkitAction(runtime::SetClipboardText{"ABCD-1234"}));
  p.step(model_providers::OpenDeviceVerificationPage{});
  // The page is opened once by the arrival of the device code and once more by the explicit
  // message.
  EXPECT_EQ(p.desktop.urls, (std::vector<std::string>(2, "https://github.test/login/device")));

  // A local file, a script and an address without a scheme: the address comes from the server, so
  // it is checked before it is given to the desktop.
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "github.test/login/device"}) {
    // Put back for each address, since the previous round left the sign-in in AwaitingUser.
    p.app.provider_editor->sign_in = state::RequestingCode{};
    const std::vector<runtime::AppMessage> opened =
        ProviderApp::messages_of(model_providers::apply_device_code(
            p.app, kCopilotId, providers::DeviceCode{"dev", "WXYZ", address, 5s, 900s}, Clock::now(),
            &p.desktop));
    EXPECT_TRUE(opened.empty()) << address;
    // A refused address does not fail the sign-in. The code is still shown, and the user can go to
    // the page by hand.
    EXPECT_EQ(p.waiting().user_code, "WXYZ");
    EXPECT_TRUE(p.step(model_providers::OpenDeviceVerificationPage{}).empty()) << address;
  }
  EXPECT_EQ(p.desktop.urls.size(), 2u);
}

// The interval and expiry are the largest 64-bit unsigned value. Added to the current time they
// would overflow into the past, which would expire the code or make it poll at once, so the
// deadlines stop at the clock's maximum instead.
TEST(CopilotSignIn, HugeIntervalsPutTheDeadlinesFarAhead) {
  FakeGitHub github(
      {{kDevicePath, {device_code(R"("interval":18446744073709551615,"expires_in":18446744073709551615)")}}});
  SignInApp p(github);
  p.start();
  EXPECT_EQ(p.waiting().expires_at, Clock::time_point::max());
  EXPECT_EQ(p.waiting().next_poll_at, Clock::time_point::max());
  EXPECT_TRUE(p.send(model_providers::DeviceSignInTick{}).empty());
  // A slow_down takes a separate way to the deadline and needs the same limit.
  p.send(model_providers::DeviceSignInPolled{providers::poll_outcome::SlowDown{std::chrono::seconds::max()},
                                             kCopilotId});
  EXPECT_EQ(p.waiting().next_poll_at, Clock::time_point::max());
  // Ordinary sums must remain exact; only those past the end of the clock are limited.
  EXPECT_EQ(model_providers::later_by(Clock::time_point{}, 10s), Clock::time_point{} + 10s);
}

TEST(CopilotSignIn, SignOutForgetsTheEditedProvidersTokenAndASaveDoesNotBringItBack) {
  FakeGitHub github({});
  SignInApp p(github);
  // The edited provider has an id of its own, and a second token is stored under the usual Copilot
  // id. This tells a sign-out that uses the edited provider's id from one that uses the fixed id.
  p.app.providers.providers = {providers::ProviderEntry{.id = "work-copilot",
                                                        .name = "Work",
                                                        .kind = ProviderKind::GitHubCopilot,
                                                        .models = {"gpt-4.1"},
                                                        .extra = {{"github_login", "octo"}}}};
  ASSERT_TRUE(p.secrets->set("provider:work-copilot", "gho-work"));
  ASSERT_TRUE(p.secrets->set("provider:github-copilot", "gho-other"));
  p.app.copilot_tokens["work-copilot"] = providers::CopilotToken{"cop"};
  // Opening the editor reads the stored token, so it must come after the store is filled.
  // Otherwise the save below would have no old token that it could wrongly write back.
  p.send(model_providers::EditProvider{"work-copilot"});
  p.send(model_providers::SignOutGitHub{});
  EXPECT_EQ(p.secret("work-copilot"), std::nullopt);
  EXPECT_EQ(p.secret("github-copilot"), "gho-other");
  // The short-lived Copilot token has to go with the stored one, or requests could continue with
  // it after the sign-out.
  EXPECT_FALSE(p.app.copilot_tokens.contains("work-copilot"));
  EXPECT_EQ(p.editor().github_login, std::nullopt);
  EXPECT_TRUE(p.editor().models.empty());
  p.settle(model_providers::SaveProvider{});
  EXPECT_EQ(p.secret("work-copilot"), std::nullopt) << "the token read at opening is not stored again";
  EXPECT_EQ(p.secret("github-copilot"), "gho-other");
}

// The row's key mark follows the store through each step, so the editor needs not ask the store.
TEST(CopilotSignIn, SigningOutAndInAgainThenSavingKeepsTheNewTokenAndTheRowsKeyMark) {
  FakeGitHub github({});
  SignInApp p(github);
  p.app.providers.providers = {providers::ProviderEntry{
      .id = "github-copilot", .name = "Copilot", .kind = ProviderKind::GitHubCopilot}};
  ASSERT_TRUE(p.secrets->set("provider:github-copilot", "gho-old"));
  // The token was put into the store directly, not through a message, so the rows have to be
  // rebuilt before the mark can show it.
  model_providers::rebuild_provider_rows(p.app, p.app);
  // Looks the row up anew on each call, so it stays correct when the rows are rebuilt in between.
  const auto has_key = [&] { return p.app.provider_rows.at(0).has_key; };
  ASSERT_TRUE(has_key());
  p.send(model_providers::EditProvider{"github-copilot"});
  p.send(model_providers::SignOutGitHub{});
  EXPECT_EQ(p.secret("github-copilot"), std::nullopt);
  EXPECT_FALSE(has_key()) << "signed out";
  // Delivers the finished sign-in directly, without device code or polls: the GitHub token, the
  // login, the Copilot token and the models.
  p.send(model_providers::CopilotTokenReceived{
      model_providers::CopilotSignIn{"gho-new", "octo", {"cop"}, {"gpt-4.1"}}, kCopilotId});
  EXPECT_EQ(p.secret("github-copilot"), "gho-new");
  EXPECT_TRUE(has_key()) << "signed in again";
  p.send(model_providers::SaveProvider{});
  EXPECT_FALSE(p.app.provider_editor);
  EXPECT_EQ(p.secret("github-copilot"), "gho-new")
      << "the token read when the editor opened is not stored back";
  EXPECT_TRUE(has_key()) << "saved";

  // A store that refuses the write leaves the mark as the store still has it.
  p.send(model_providers::EditProvider{"github-copilot"});
  // The store is swapped only after the editor has opened, so the provider still has its key and
  // it is the sign-out that meets the failure.
  p.app.secret_store = std::make_shared<BrokenSecretStore>();
  p.send(model_providers::SignOutGitHub{});
  EXPECT_TRUE(has_key()) << "the sign-out could not forget the token";
}

TEST(CopilotSignIn, AnExistingProviderTurnedIntoCopilotNeverHandsItsKeyToTheSignIn) {
  // The messages that could use the stored key as a GitHub token or overwrite it. The last one is
  // an answer carrying the edited provider's own id, so matching ids alone must not let it
  // through.
  const runtime::AppMessage steps[] = {
      model_providers::StartGitHubSignIn{},
      model_providers::SignOutGitHub{},
      model_providers::RefreshCopilotModels{},
      model_providers::CopilotTokenReceived{
          model_providers::CopilotSignIn{"gho-late", "octo", {"cop"}, {"gpt-4.1"}}, "foo"},
  };
  // Each message gets a fresh app, so an error left by one step cannot satisfy the checks of the
  // next.
  for (const runtime::AppMessage& step : steps) {
    FakeGitHub github({{kDevicePath, {device_code()}}, {kCopilotTokenPath, {kCopilotToken}}});
    SignInApp p(github);
    p.app.providers.providers = {
        providers::ProviderEntry{.id = "foo", .name = "Foo", .kind = ProviderKind::Anthropic}};
    ASSERT_TRUE(p.secrets->set("provider:foo", "sk-foo"));
    p.send(model_providers::EditProvider{"foo"});
    // This changes the kind only in the open editor; the provider in the list is still an
    // Anthropic one with its key stored.
    p.send(model_providers::ProviderKindChosen{ProviderKind::GitHubCopilot});
    // Follows the message and all that comes of it to the end, so that a request started at a
    // later step would be recorded too.
    p.settle(step);
    EXPECT_EQ(p.secret("foo"), "sk-foo") << testing::PrintToString(step);
    EXPECT_EQ(p.editor().error,
              "An existing provider cannot become GitHub Copilot; add a new provider instead.")
        << testing::PrintToString(step);
    EXPECT_FALSE(p.editor().sign_in.has_value()) << testing::PrintToString(step);
    EXPECT_FALSE(p.app.copilot_tokens.contains("foo")) << testing::PrintToString(step);
    EXPECT_TRUE(github.paths().empty()) << "the key never leaves: " << testing::PrintToString(step);
  }
}

TEST(CopilotSignIn, LateAnswersNeverReachAnEditorOfAnotherProvider) {
  FakeGitHub github({{kDevicePath, {device_code()}},
                     {kTokenPath, {kGranted}},
                     {kCopilotTokenPath, {kCopilotToken}},
                     {kUserPath, {kUser}},
                     {kModelsPath, {kModels}}});
  SignInApp p(github);
  // The answers a new Copilot provider's sign-in brings back, gathered before they are applied.
  std::vector<runtime::AppMessage> late = p.step(model_providers::StartGitHubSignIn{});
  ASSERT_EQ(late.size(), 1u);
  // Applying the device code brings the editor to AwaitingUser, without which the tick below would
  // make no poll.
  p.send(late.front());
  // The poll result is both kept for later and sent on, since only sending it produces the finish.
  late.push_back(ProviderApp::only_message(p.send(model_providers::DeviceSignInTick{})));
  late.push_back(ProviderApp::only_message(p.send(late.back())));
  ASSERT_TRUE(late.back().holds<model_providers::CopilotTokenReceived>());
  // The finished sign-in has been collected but not applied, so no token has been stored when the
  // form closes.
  p.send(model_providers::CloseProviderForm{});

  p.app.providers.providers = {
      providers::ProviderEntry{.id = "foo", .name = "Foo", .kind = ProviderKind::Anthropic},
      providers::ProviderEntry{.id = "work-copilot", .name = "Work", .kind = ProviderKind::GitHubCopilot}};
  ASSERT_TRUE(p.secrets->set("provider:foo", "sk-foo"));
  ASSERT_TRUE(p.secrets->set("provider:work-copilot", "gho-work"));
  // One provider of another kind and one that is also Copilot: the second shows that answers are
  // matched by provider id, since the kind alone would let them in.
  for (const char* moved_on_to : {"foo", "work-copilot"}) {
    p.send(model_providers::EditProvider{moved_on_to});
    const ProviderEditor before = p.editor();
    for (const runtime::AppMessage& answer : late) {
      // Every answer is a copy sent again for each provider, from the device code to the finished
      // sign-in, and none may start further work.
      EXPECT_TRUE(p.send(answer).empty()) << moved_on_to << " " << testing::PrintToString(answer);
      EXPECT_EQ(p.editor(), before) << moved_on_to << " " << testing::PrintToString(answer);
    }
    p.send(model_providers::CloseProviderForm{});
  }
  EXPECT_EQ(p.secret("foo"), "sk-foo");
  EXPECT_EQ(p.secret("work-copilot"), "gho-work");
  EXPECT_EQ(p.secret("github-copilot"), std::nullopt);
  EXPECT_TRUE(p.app.copilot_tokens.empty());
}

TEST(CopilotSignIn, RefreshingModelsUsesTheStoredTokenAndKeepsTheDefaultIndex) {
  // The first refresh gets a token and the second gets a 401, in this order.
  FakeGitHub github({{kCopilotTokenPath, {kCopilotToken, {401, "{}"}}},
                     {kModelsPath, {{200, R"({"data":[{"id":"only"}]})"}}}});
  SignInApp p(github);
  EXPECT_TRUE(p.send(model_providers::RefreshCopilotModels{}).empty()) << "no token stored: nothing happens";
  EXPECT_EQ(p.editor().error, std::nullopt);

  ASSERT_TRUE(p.secrets->set("provider:github-copilot", "gho-stored"));
  p.app.provider_editor->models = {"a", "b", "c"};
  p.app.provider_editor->default_model_index = 2;
  // The refresh replaces the names but does not touch the index: it stays 2 although only one name
  // is left.
  p.settle(model_providers::RefreshCopilotModels{});
  EXPECT_EQ(p.editor().models, std::vector<std::string>{"only"});
  EXPECT_EQ(p.editor().default_model_index, 2u);
  // Request 0 is the token exchange, which authenticates with the GitHub token from the secret
  // store.
  EXPECT_NE(github.requests().at(0).find("Authorization: Bearer gho-stored\r\n"), std::string::npos);

  // A failed refresh only sets the error; the models from the last successful one stay in the
  // editor.
  p.settle(model_providers::RefreshCopilotModels{});
  EXPECT_EQ(p.editor().error, "Failed to fetch models: auth error: HTTP 401 Unauthorized");
  EXPECT_EQ(p.editor().models, std::vector<std::string>{"only"});
}

}  // namespace
}  // namespace velbrin::provider_test
