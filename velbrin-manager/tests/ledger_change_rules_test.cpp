// Every refusal of the ledger's change rules, with its exact sentence; a refused decision must
// leave the state exactly as it was.
#include <gtest/gtest.h>

#include <cctype>

#include "ledger_test_support.h"

namespace velbrin::manager {
namespace {

using namespace ledger_testing;
using Changes = std::vector<Change>;

// One row of the table. setup brings a new ledger to the starting state through decisions that
// must succeed, changes builds the one decision that must be refused, and sentence is the exact
// text expected. Both are plain function pointers, so the lambdas below cannot capture anything
// and the data is built anew when the test runs.
struct RefusalCase {
  const char* name;
  void (*setup)(LedgerDriver&);
  Changes (*changes)();
  const char* sentence;
};

// Leaves the ledger empty, for rows whose refusal needs no earlier task, run or session.
void nothing(LedgerDriver&) {}
void task(LedgerDriver& l) { l.with_task(); }
void legacy_run(LedgerDriver& l) { l.with_legacy_run(); }
void owned_run(LedgerDriver& l) { l.with_owned_run(); }
void launched_owned(LedgerDriver& l) { l.with_launched_owned_run(); }
void command_run(LedgerDriver& l) { l.with_command_run(); }
void command_run_v3(LedgerDriver& l) { l.with_command_run(3); }
// Goes one step past command_run by recording child 42 in a decision of its own. It stops before
// any write, session or start, and the rows on early completion, a missing session and an
// uncertain write depend on that.
void command_spawned(LedgerDriver& l) {
  l.with_command_run();
  l.ok({change::NativeCommand{owned_ref(), native_command::ChildSpawned{42}}});
}
// Moves the delivery of "r" to Sending, the state from which a report is taken. The rows on
// reporting and acceptance build on it.
void legacy_sending(LedgerDriver& l) {
  l.with_legacy_run();
  l.ok({change::RecordDelivery{"r", DeliveryState::Sending}});
}
// Begins the input under controller "ctl" with generation 1. Later events must repeat both values
// to get past the identity check; a row that wants the identity refusal changes one of them.
void legacy_begun_input(LedgerDriver& l) {
  l.with_legacy_run();
  l.ok({change::NativeInput{legacy_ref(), native_input::Begin{{"ctl", 1}, "ready"}}});
}
// A launch that is accepted as it stands: generation 0, the native id kUuidM, and a workspace
// equal to the recorded directory. Rows copy it and spoil what they test, so the refusal can be
// traced to that change.
ManagerSessionLaunch session_launch() {
  return ManagerSessionLaunch{ManagerSessionRef{{"session-1"}, "manager-launch", kUuidM, 0},
                              ManagerAgentKind::ClaudeCode, "/work/manager", unix_dir("/work/manager")};
}
void session_begun(LedgerDriver& l) { l.ok({change::BeginManagerSession{session_launch()}}); }
// The child gets pid 9. Rows that need a match repeat 9, and those that need a mismatch use 10.
void session_child(LedgerDriver& l) {
  session_begun(l);
  l.ok({change::RecordManagerSessionChild{session_launch().session, 9}});
}
// Takes the run through sending, result and confirmed stop, in that order. This is the state in
// which AcceptTask succeeds, as the setup of "accept twice" relies on.
void reported_stopped(LedgerDriver& l) {
  legacy_sending(l);
  l.ok({change::Report{legacy_ref(), "done"}});
  l.ok({change::ConfirmStopped{legacy_ref(), "exited"}});
}
// Stores an inbox question "q" tied to the legacy run. It gets sequence 1, which the
// acknowledgment rows use both as a match and, with 2, as a mismatch.
void with_question(LedgerDriver& l) {
  l.with_legacy_run();
  l.ok({append(draft("q", MessageDirection::Inbox, message_kind::Question{}, "t", legacy_ref()))});
}

// A binding has to stand before the native start in the same decision, so rows put this first in
// their list unless the order itself is under test.
Change bind(RunRef run) { return change::BindLocalDirectory{run, unix_dir("/work/p")}; }

// Several rows break two rules at once and so pin which check answers first. Reordering checks in
// the ledger can fail such a row although the decision is still refused, because the sentence
// changes.
const RefusalCase kCases[] = {
    // Goals and tasks.
    {"goal blank objective", nothing,
     [] {
       // The last character is U+3000, the ideographic space. It counts as blank too, so a trim
       // that knew ASCII spaces alone would let this objective through.
       return Changes{change::CreateGoal{"g", " \t\u3000", "ok"}};
     },
     "empty required field"},
    {"goal duplicate",
     [](LedgerDriver& l) {
       l.ok({change::CreateGoal{"g", "o", "a"}});
     },
     [] {
       return Changes{change::CreateGoal{"g", "o", "a"}};
     },
     "duplicate goal ID"},
    {"task blank scope", nothing,
     [] {
       return Changes{change::CreateTask{"t", std::nullopt, "p", TaskSpec{"o", " ", "a"}}};
     },
     "empty required field"},
    {"task duplicate before unknown goal", task,
     [] {
       // The goal "missing" does not exist either, but the id clash is reported first.
       return Changes{change::CreateTask{"t", std::string("missing"), "p", spec()}};
     },
     "duplicate task ID"},
    {"task goal differs in case",
     [](LedgerDriver& l) {
       l.ok({change::CreateGoal{"goal", "o", "a"}});
     },
     [] {
       // Goal ids are compared byte for byte, so "Goal" does not find "goal".
       return Changes{change::CreateTask{"t", std::string("Goal"), "p", spec()}};
     },
     "unknown goal"},
    {"revise unknown task", nothing,
     [] {
       return Changes{change::ReviseTask{"t", spec()}};
     },
     "unknown task"},
    {"revise blank before unknown", nothing,
     [] {
       // One empty field is enough for the refusal, and it is found without looking up "t", which
       // this empty ledger does not hold.
       return Changes{change::ReviseTask{"t", TaskSpec{"o", "", "a"}}};
     },
     "empty required field"},
    {"dependencies stale revision", task,
     [] {
       // "Stale" covers a number that is ahead as well: the task is at revision 1 and the change
       // names 2.
       return Changes{change::ReviseTaskDependencies{"t", 2, {}}};
     },
     "stale dependency task revision"},
    {"dependencies unknown task", nothing,
     [] {
       return Changes{change::ReviseTaskDependencies{"t", 1, {}}};
     },
     "unknown task"},
    // Run preparation.
    {"prepare unknown task", nothing, [] { return Changes{change::PrepareRun{request("r", "t")}}; },
     "unknown dependency task"},
    {"prepare blank input before version", task,
     [] {
       // The location version is zero here as well; the next row, with a filled input, shows the
       // sentence that version gets on its own.
       RunRequest r = request("r", "t");
       r.location.version = 0;
       r.input = "  ";
       return Changes{change::PrepareRun{r}};
     },
     "empty required field"},
    {"prepare zero location version", task,
     [] {
       RunRequest r = request("r", "t");
       r.location.version = 0;
       return Changes{change::PrepareRun{r}};
     },
     "invalid location version"},
    {"prepare blank ssh host", task,
     [] {
       RunRequest r = request("r", "t");
       // A host name made of one space counts as blank and gets the general empty-field sentence,
       // not one about locations.
       r.location.host = SshHost{" "};
       return Changes{change::PrepareRun{r}};
     },
     "empty required field"},
    {"prepare duplicate run", legacy_run, [] { return Changes{change::PrepareRun{request("r", "t")}}; },
     "duplicate run ID"},
    {"prepare while task owns execution", legacy_run,
     [] { return Changes{change::PrepareRun{request("r2", "t")}}; }, "task still owns an execution"},
    {"prepare stale revision",
     [](LedgerDriver& l) {
       l.with_task();
       // Raises "t" from revision 1 to 2, so the request below, which still names 1, is out of
       // date.
       l.ok({change::ReviseTask{"t", spec("2")}});
     },
     [] { return Changes{change::PrepareRun{request("r", "t", 1)}}; }, "stale task revision"},
    {"prepare pending dependency",
     [](LedgerDriver& l) {
       // Revising the dependencies is itself a revision: "t" goes from 1 to 2, which is why the
       // request below names 2. Producer "a" exists at revision 1 but nobody has accepted it, so
       // the run may not be prepared yet.
       l.ok({create_task("a"), create_task("t"),
             change::ReviseTaskDependencies{"t", 1, {AcceptedTaskRevision{"a", 1}}}});
     },
     [] { return Changes{change::PrepareRun{request("r", "t", 2)}}; },
     "task dependencies are not yet accepted"},
    {"prepare reuses manager session native id",
     [](LedgerDriver& l) {
       // The session has to come first here. The opposite order, with the run holding the identity
       // before the session, is tested among the session rows and has its own sentence.
       session_begun(l);
       l.with_task();
     },
     [] {
       std::string upper = kUuidM;
       // toupper is undefined for a negative char, hence the cast to unsigned char. The upper-case
       // copy of kUuidM must still be recognised as the same native session, so this comparison
       // ignores letter case.
       for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
       return Changes{change::PrepareRun{request("r", "t", 1, "", upper)}};
     },
     "Worker Run cannot reuse the Manager session launch identity"},
    {"owned intent needs claude", task,
     [] {
       // The UUID is a good one, so the Codex agent is what gets refused.
       return Changes{
           change::PrepareOwnedLocalRun{request("r", "t", 1, "", kUuidA, ManagerAgentKind::Codex)}};
     },
     "owned intent requires fresh local Claude lifecycle"},
    {"owned intent needs uuid", task, [] { return Changes{change::PrepareOwnedLocalRun{request("r", "t")}}; },
     "owned intent requires an explicit fresh native UUID"},
    {"owned intent uuid shape", task,
     [] {
       // A well-formed version 4 UUID except for its upper-case digits. Identity clashes are found
       // regardless of case, but a newly reserved id must already be written in lower case.
       return Changes{
           change::PrepareOwnedLocalRun{request("r", "t", 1, "", "0F8FAD5B-D9CB-469F-A165-70867728950E")}};
     },
     "owned intent requires a fresh UUID shape"},
    {"owned intent reserved twice in one decision",
     [](LedgerDriver& l) {
       l.ok({create_task("t"), create_task("u")});
     },
     [] {
       // The first reservation exists nowhere but in this decision, so the second must be judged
       // against the state as changed so far. The runs and tasks differ; kUuidA is what they
       // share.
       return Changes{change::PrepareOwnedLocalRun{request("r", "t", 1, "", kUuidA)},
                      change::PrepareOwnedLocalRun{request("s", "u", 1, "", kUuidA)}};
     },
     "owned intent launch or native identity was already reserved"},
    {"tui protocol version", task,
     [] {
       // A receipt-aware run in the terminal interface takes protocol 1, as the later setups show.
       // Versions 2 and 3 are used with command runs.
       return Changes{change::PrepareReceiptAwareLocalRun{request("r", "t", 1, "", kUuidA), protocol(2)}};
     },
     "TUI requires its original Worker input protocol"},
    {"command run on wsl", task,
     [] {
       // The location is moved to WSL after the request is built, leaving agent, UUID and protocol
       // in the form that other command rows use successfully.
       RunRequest r = request("r", "t", 1, "", kUuidA);
       r.location.host = WslHost{"Debian"};
       return Changes{change::PrepareCommandRun{r, protocol(2)}};
     },
     "command Run requires a local project"},
    {"codex command claims native session", task,
     [] {
       // The same call without the Codex agent is accepted in other setups. A Codex command may
       // not name its native session in advance, so its requests pass no id, as the next row does.
       return Changes{
           change::PrepareCommandRun{request("r", "t", 1, "", kUuidA, ManagerAgentKind::Codex), protocol(2)}};
     },
     "fresh command cannot claim a native session"},
    {"command launch reserved", legacy_run,
     [] {
       // The run id and the task differ from those of the legacy run, so the clash comes from
       // "launch-r" alone. A launch identity stays reserved by a run that has been prepared but
       // never launched.
       return Changes{change::PrepareCommandRun{
           request("r2", "u", 1, "launch-r", std::nullopt, ManagerAgentKind::Codex), protocol(2)}};
     },
     "command launch identity already reserved"},
    {"opencode with prompt packet", task,
     [] {
       return Changes{change::PrepareCommandRun{
           request("r", "t", 1, "", std::nullopt, ManagerAgentKind::OpenCode), protocol(3)}};
     },
     "command requires its command input packet"},
    {"protocol spec differs by trailing space", task,
     [] {
       // The protocol carries its own copy of the task text. That copy must equal the ledger's
       // exactly; one added space in the scope is enough to refuse it, since nothing is trimmed
       // before comparing.
       TaskSpec other = spec();
       other.scope += " ";
       return Changes{change::PrepareCommandRun{request("r", "t", 1, "", kUuidA), protocol(2, other)}};
     },
     "invalid original Worker protocol version, Task or input"},
    {"protocol relative component", task,
     [] {
       WorkerReceiptProtocol p = protocol(2);
       // The path does begin at a drive root, so being absolute is not enough: the ".." in the
       // middle disqualifies it.
       p.receipt_root = "C:\\receipts\\..\\x";
       return Changes{change::PrepareCommandRun{request("r", "t", 1, "", kUuidA), p}};
     },
     "Worker protocol requires original absolute paths"},
    {"protocol upper-case leaf", task,
     [] {
       WorkerReceiptProtocol p = protocol(2);
       // Prefix and length are right and the letters are hexadecimal digits, but in upper case.
       // The leaf name is held to one spelling, as in the receipt registration row further down.
       p.receipt_leaf = "run-" + std::string(64, 'A');
       return Changes{change::PrepareCommandRun{request("r", "t", 1, "", kUuidA), p}};
     },
     "invalid Worker input protocol leaf or packet"},
    // Native commands.
    {"command start unknown Run", task,
     [] {
       // Mind the capital: a command write looks the run up as a start does and answers "unknown
       // Run", while the Written event in the next row answers "unknown run". The exact sentence
       // shows which lookup refused.
       return Changes{change::NativeCommand{owned_ref(), native_command::BeginWrite{}}};
     },
     "unknown Run"},
    {"command event unknown run", task,
     [] {
       return Changes{change::NativeCommand{owned_ref(), native_command::Written{}}};
     },
     "unknown run"},
    {"command for legacy run", legacy_run,
     [] {
       return Changes{change::NativeCommand{legacy_ref(), native_command::Written{}}};
     },
     "command requires its host-created origin"},
    {"command write without launch",
     [](LedgerDriver& l) {
       l.with_task();
       // Stops at a prepared run with no launch.
       l.ok({change::PrepareCommandRun{request("r", "t", 1, "", kUuidA), protocol(2)}});
     },
     [] {
       // The decision binds a directory but holds no BeginNativeLaunch, and a command write does
       // not count as the start that a binding needs. The binding rule therefore answers before
       // the write is judged.
       return Changes{bind(owned_ref()), change::NativeCommand{owned_ref(), native_command::BeginWrite{}}};
     },
     "local directory binding requires its first native start"},
    {"command failed needs no launch but identity must match",
     [](LedgerDriver& l) {
       l.with_task();
       l.ok({change::PrepareCommandRun{request("r", "t", 1, "", kUuidA), protocol(2)}});
     },
     [] {
       // A failure may be recorded for a run that was never launched, so the launch state does not
       // stop this event. The altered launch id does, because the whole reference is compared with
       // the prepared run.
       RunRef other = owned_ref();
       other.launch_id = "other";
       return Changes{change::NativeCommand{other, native_command::Failed{"boom"}}};
     },
     "receipt identity does not match execution"},
    {"command write before child", command_run,
     [] {
       // The wording also serves a write that comes too early. command_run ends before a child is
       // recorded, so nothing has been written at this point.
       return Changes{change::NativeCommand{owned_ref(), native_command::BeginWrite{}}};
     },
     "command input already attempted"},
    {"command child zero pid", command_run,
     [] {
       // No child has been recorded yet. Pid 0 is refused in the same words as a second child
       // would be, so the sentence alone does not tell the two apart.
       return Changes{change::NativeCommand{owned_ref(), native_command::ChildSpawned{0}}};
     },
     "command child already recorded"},
    {"child before launch prompt", command_run_v3,
     [] {
       // A run on packet version 3 must begin its launch prompt before its child may be recorded.
       // On version 2, command_spawned records the child directly.
       return Changes{change::NativeCommand{owned_ref(), native_command::ChildSpawned{5}}};
     },
     "command child already recorded"},
    {"launch prompt on v2 packet", command_run,
     [] {
       // The counterpart of the row above: packet version 2 has no startup prompt step, and asking
       // for one is refused as though it had already been used.
       return Changes{change::NativeCommand{owned_ref(), native_command::BeginLaunchPrompt{}}};
     },
     "interactive startup prompt already attempted"},
    {"written without writing", command_spawned,
     [] {
       return Changes{change::NativeCommand{owned_ref(), native_command::Written{}}};
     },
     "invalid command write completion"},
    {"uncertain blank reason", command_spawned,
     [] {
       // A line break alone is blank. The next row gives a real reason in the same state and is
       // refused for lacking a write, so the text is checked ahead of the state.
       return Changes{change::NativeCommand{owned_ref(), native_command::Uncertain{"\n"}}};
     },
     "empty required field"},
    {"uncertain without write", command_spawned,
     [] {
       return Changes{change::NativeCommand{owned_ref(), native_command::Uncertain{"lost"}}};
     },
     "command has no uncertain write"},
    {"session bound too long", command_spawned,
     [] {
       // These 257 letters would not match the run's original identity either, yet the length is
       // what gets reported, so the value is checked for form before it is compared.
       return Changes{
           change::NativeCommand{owned_ref(), native_command::SessionBound{std::string(257, 's')}}};
     },
     "invalid command session binding"},
    {"session bound differs", command_spawned,
     [] {
       // A good UUID, but the run was prepared with another one. For such a run the binding can
       // confirm the session and never replace it.
       return Changes{change::NativeCommand{owned_ref(), native_command::SessionBound{kUuidB}}};
     },
     "command session differs from original identity"},
    {"started without session", command_spawned,
     [] {
       return Changes{change::NativeCommand{owned_ref(), native_command::Started{}}};
     },
     "invalid command start observation"},
    {"result without session", command_spawned,
     [] {
       // A result needs a bound session first, as a start does in the row above; a finished text
       // alone does not stand in for it.
       return Changes{change::NativeCommand{owned_ref(), native_command::Result{"done", false}}};
     },
     "invalid command result"},
    {"second failure",
     [](LedgerDriver& l) {
       command_spawned(l);
       // This first failure is accepted although nothing was written and no session bound. After
       // it the command takes no further failure, even with a different text.
       l.ok({change::NativeCommand{owned_ref(), native_command::Failed{"one"}}});
     },
     [] {
       return Changes{change::NativeCommand{owned_ref(), native_command::Failed{"two"}}};
     },
     "invalid command failure"},
    {"second exit",
     [](LedgerDriver& l) {
       command_spawned(l);
       // An exit without a code is still a complete observation. The later event cannot fill in
       // code 0 afterwards.
       l.ok({change::NativeCommand{owned_ref(), native_command::Exited{std::nullopt}}});
     },
     [] {
       return Changes{change::NativeCommand{owned_ref(), native_command::Exited{0}}};
     },
     "command exit already observed"},
    // Manager session.
    {"second session", session_begun, [] { return Changes{change::BeginManagerSession{session_launch()}}; },
     "Manager session already has a launch attempt"},
    {"session identity too long", nothing,
     [] {
       ManagerSessionLaunch launch = session_launch();
       // The launch id is given 257 characters while the session and native ids stay good, so the
       // length rule covers this part of the identity too.
       launch.session.launch_id = std::string(257, 'x');
       return Changes{change::BeginManagerSession{launch}};
     },
     "invalid Manager session identity"},
    {"session generation", nothing,
     [] {
       ManagerSessionLaunch launch = session_launch();
       // A new session has to begin at generation 0. Native input is the other way round: there, a
       // control generation of 0 is refused.
       launch.session.control_generation = 1;
       return Changes{change::BeginManagerSession{launch}};
     },
     "Manager session requires its initial generation"},
    {"session drive-relative workspace", nothing,
     [] {
       ManagerSessionLaunch launch = session_launch();
       // "C:work" is relative to the current directory of drive C, so it names no fixed place. The
       // recorded directory is switched to a proper Windows path as well, which leaves the
       // workspace as the one thing wrong.
       launch.workspace = "C:work";
       launch.directory = LocalDirectoryIdentity{"C:\\work", WindowsDirectoryObject{1, {}}};
       return Changes{change::BeginManagerSession{launch}};
     },
     "Manager session requires original local Claude workspace"},
    {"session posix workspace with windows identity", nothing,
     [] {
       ManagerSessionLaunch launch = session_launch();
       // Workspace and directory are each well formed, but one is a POSIX path and the other a
       // Windows identity. They must describe the same kind of system.
       launch.directory = LocalDirectoryIdentity{"C:\\work", WindowsDirectoryObject{1, {}}};
       return Changes{change::BeginManagerSession{launch}};
     },
     "Manager session requires original local Claude workspace"},
    {"session upper-case uuid", nothing,
     [] {
       ManagerSessionLaunch launch = session_launch();
       // Upper-case digits are refused here just as they are for an owned run's UUID.
       launch.session.native_session_id = "16FD2706-8BAF-433B-82EB-8C7FADA847DA";
       return Changes{change::BeginManagerSession{launch}};
     },
     "Manager session requires a fresh explicit UUID"},
    {"session relative directory", nothing,
     [] {
       ManagerSessionLaunch launch = session_launch();
       // The workspace stays absolute. The directory goes through the check for recorded paths,
       // which has its own sentence, shared with the row that binds a relative path to a run.
       launch.directory = unix_dir("work");
       return Changes{change::BeginManagerSession{launch}};
     },
     "invalid recorded local directory path"},
    {"session identity used by run",
     [](LedgerDriver& l) {
       l.with_task();
       std::string upper = kUuidM;
       for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
       // An ordinary PrepareRun accepts the upper-case spelling, which the owned and session paths
       // refuse. The session's lower-case kUuidM must still collide with it, or two owners could
       // claim one native session.
       l.ok({change::PrepareRun{request("r", "t", 1, "", upper)}});
     },
     [] { return Changes{change::BeginManagerSession{session_launch()}}; },
     "Manager session identity already belongs to a Worker Run"},
    {"child without session", nothing,
     [] {
       return Changes{change::RecordManagerSessionChild{session_launch().session, 3}};
     },
     "Manager session has no launch attempt"},
    {"child other generation", session_begun,
     [] {
       ManagerSessionRef other = session_launch().session;
       // The generation belongs to the reference: ids that all match are refused when it reads 1
       // and the session is at 0.
       other.control_generation = 1;
       return Changes{change::RecordManagerSessionChild{other, 3}};
     },
     "Manager session does not match original identity and generation"},
    {"child pid zero", session_begun,
     [] {
       // Zero is no process, so it cannot be the owned child. The row below gets the same sentence
       // for recording pid 10 after 9.
       return Changes{change::RecordManagerSessionChild{session_launch().session, 0}};
     },
     "Manager child receipt must record one owned PID"},
    {"second child", session_child,
     [] {
       return Changes{change::RecordManagerSessionChild{session_launch().session, 10}};
     },
     "Manager child receipt must record one owned PID"},
    {"binding other pid", session_child,
     [] {
       return Changes{change::ObserveManagerSessionBinding{session_launch().session, 10}};
     },
     "Manager observation does not match owned child PID"},
    {"binding after exit",
     [](LedgerDriver& l) {
       session_child(l);
       // With the exit of pid 9 on record, a binding for that very pid comes too late. The pid
       // matches, so the order of events is what is refused.
       l.ok({change::ObserveManagerSessionExit{session_launch().session, 9}});
     },
     [] {
       return Changes{change::ObserveManagerSessionBinding{session_launch().session, 9}};
     },
     "Manager binding observation is duplicate or after exit"},
    {"second exit observation",
     [](LedgerDriver& l) {
       session_child(l);
       l.ok({change::ObserveManagerSessionExit{session_launch().session, 9}});
     },
     [] {
       return Changes{change::ObserveManagerSessionExit{session_launch().session, 9}};
     },
     "Manager child exit already observed"},
    // Directories and receipt locations.
    {"retire unknown", nothing, [] { return Changes{change::RetireUnattemptedRun{owned_ref()}}; },
     "unknown Run"},
    {"retire legacy", legacy_run, [] { return Changes{change::RetireUnattemptedRun{legacy_ref()}}; },
     "legacy or existing-session intent cannot be retired as unattempted"},
    {"retire launched", launched_owned, [] { return Changes{change::RetireUnattemptedRun{owned_ref()}}; },
     "Run has an attempt, observation or directory binding; retirement cannot confirm cessation"},
    {"retire with inbox message",
     [](LedgerDriver& l) {
       l.with_owned_run();
       // The run itself could still be retired, as the setup of "retire twice" does. The message
       // shows that something outside the ledger may have acted for the run, and this alone blocks
       // retirement.
       l.ok({append(draft("m", MessageDirection::Inbox, message_kind::Question{}, "t", owned_ref()))});
     },
     [] { return Changes{change::RetireUnattemptedRun{owned_ref()}}; },
     "Run has cancellation or external message signals; reconcile instead of retiring"},
    {"retire wrong launch", owned_run,
     [] {
       RunRef other = owned_ref();
       other.launch_id = "x";
       return Changes{change::RetireUnattemptedRun{other}};
     },
     "receipt identity does not match execution"},
    {"retire twice",
     [](LedgerDriver& l) {
       l.with_owned_run();
       l.ok({change::RetireUnattemptedRun{owned_ref()}});
     },
     [] {
       // The reference is wrong as well, but a retired run answers with that fact first. In the
       // row above, where the run is not yet retired, the same wrong launch id gets the identity
       // sentence.
       RunRef other = owned_ref();
       other.launch_id = "x";
       return Changes{change::RetireUnattemptedRun{other}};
     },
     "Run intent already retired; replay its original decision"},
    {"bind relative path", nothing,
     [] {
       // No run exists in this ledger, so the path is judged before the run is looked up.
       return Changes{change::BindLocalDirectory{owned_ref(), unix_dir("p")},
                      change::BeginNativeLaunch{owned_ref()}};
     },
     "invalid recorded local directory path"},
    {"bind wsl run",
     [](LedgerDriver& l) {
       l.with_task();
       RunRequest r = request("r", "t");
       r.location.host = WslHost{"Debian"};
       l.ok({change::PrepareRun{r}});
     },
     [] {
       // The order of bind and launch is correct; the WSL location set during preparation is what
       // rules the binding out.
       return Changes{bind(legacy_ref()), change::BeginNativeLaunch{legacy_ref()}};
     },
     "directory binding requires an original local Run"},
    {"bind after sending", legacy_sending,
     [] {
       // A delivery in Sending counts as an execution attempt even though no native launch is
       // recorded, so the directory can no longer be attached afterwards.
       return Changes{bind(legacy_ref()), change::BeginNativeLaunch{legacy_ref()}};
     },
     "directory identity cannot be rebound or backfilled after an execution attempt"},
    {"bind after the start", owned_run,
     [] {
       // Position in the list matters: the same two changes the other way round satisfy this rule.
       return Changes{change::BeginNativeLaunch{owned_ref()}, bind(owned_ref())};
     },
     "local directory binding must precede one first native start"},
    {"bind with two starts", owned_run,
     [] {
       // BeginNativeLaunch and the Begin of native input both count as starts. One binding may be
       // followed by one of them, not by both in the same decision.
       return Changes{bind(owned_ref()), change::BeginNativeLaunch{owned_ref()},
                      change::NativeInput{owned_ref(), native_input::Begin{{"c", 1}, "ready"}}};
     },
     "local directory binding must precede one first native start"},
    {"receipt leaf upper-case", owned_run,
     [] {
       ReceiptLocationIntent i = intent();
       i.leaf_name = "run-" + std::string(64, 'F');
       return Changes{change::RegisterReceiptLocation{owned_ref(), i},
                      change::BeginNativeLaunch{owned_ref()}};
     },
     "invalid receipt leaf name"},
    {"receipt record path dot-dot", owned_run,
     [] {
       ReceiptLocationIntent i = intent();
       // The path is absolute, yet its ".." component means it is not in canonical form. It is
       // refused, not resolved to "/manager.json".
       i.manager_record_path = "/ws/../manager.json";
       return Changes{change::RegisterReceiptLocation{owned_ref(), i},
                      change::BeginNativeLaunch{owned_ref()}};
     },
     "receipt record path must retain its original canonical scope"},
    {"receipt after launch", launched_owned,
     [] {
       return Changes{change::RegisterReceiptLocation{owned_ref(), intent()},
                      change::BeginNativeLaunch{owned_ref()}};
     },
     "receipt location cannot be rebound or backfilled after launch"},
    {"receipt differs from contract",
     [](LedgerDriver& l) {
       l.with_task();
       l.ok({change::PrepareCommandRun{request("r", "t", 1, "", kUuidA), protocol(2)}});
     },
     [] {
       ReceiptLocationIntent i = intent();
       // One trailing slash makes the registered root differ from the root saved with the
       // protocol. The texts are compared as they are, with no path clean-up, and the remaining
       // changes stand in their proper order.
       i.root.canonical_at_claim += "/";
       return Changes{bind(owned_ref()), change::RegisterReceiptLocation{owned_ref(), i},
                      change::BeginNativeLaunch{owned_ref()}};
     },
     "receipt registration differs from the saved Worker input contract"},
    {"receipt registration without launch", owned_run,
     [] {
       // A registration cannot be committed by itself. It has to travel in the same decision as
       // the launch and stand before it.
       return Changes{change::RegisterReceiptLocation{owned_ref(), intent()}};
     },
     "receipt registration must precede its unique original BeginNativeLaunch"},
    {"confirm before launch", owned_run,
     [] {
       return Changes{change::ConfirmReceiptLocation{owned_ref(), receipt_dir()}};
     },
     "receipt creation requires the committed launch attempt"},
    {"confirm without intent", launched_owned,
     [] {
       // launched_owned has its launch but never registered a receipt location, so there is no
       // intent for the directory to confirm.
       return Changes{change::ConfirmReceiptLocation{owned_ref(), receipt_dir()}};
     },
     "missing receipt location intent"},
    {"confirm twice", command_run,
     [] {
       // command_run already includes this confirmation, so repeating the same directory is
       // refused and not taken as a replay.
       return Changes{change::ConfirmReceiptLocation{owned_ref(), receipt_dir()}};
     },
     "receipt directory creation already recorded"},
    {"confirm with other change", command_run,
     [] {
       // The creation is already on record here too, as the row above shows, yet the extra goal is
       // what gets refused. The shape of the decision is checked before the state of the run.
       return Changes{change::ConfirmReceiptLocation{owned_ref(), receipt_dir()},
                      change::CreateGoal{"g", "o", "a"}};
     },
     "receipt creation must be saved separately from its intent and launch"},
    // Launch, delivery and native input.
    {"launch unknown", nothing, [] { return Changes{change::BeginNativeLaunch{owned_ref()}}; },
     "unknown Run"},
    {"owned launch without directory", owned_run,
     [] { return Changes{change::BeginNativeLaunch{owned_ref()}}; },
     "local native start requires its host-bound directory identity"},
    {"launch twice", legacy_run,
     [] {
       // The first launch is valid and takes effect before the second is judged. When the second
       // fails, the whole decision is refused, the first launch included.
       return Changes{change::BeginNativeLaunch{legacy_ref()}, change::BeginNativeLaunch{legacy_ref()}};
     },
     "native launch already attempted or run is no longer launchable"},
    {"launch with wrong revision reference", legacy_run,
     [] {
       RunRef other = legacy_ref();
       // The task revision is part of the run reference, so a reference with the right run and
       // launch ids but revision 2 matches nothing.
       other.task_revision = 2;
       return Changes{change::BeginNativeLaunch{other}};
     },
     "receipt identity does not match execution"},
    {"launch shared identity",
     [](LedgerDriver& l) {
       l.ok({create_task("t"), create_task("u")});
       // Ordinary preparation lets two runs carry the launch identity "shared". The clash comes
       // out later, when one of them tries to launch. Command and owned runs are stricter and
       // refuse a reserved identity while being prepared.
       l.ok({change::PrepareRun{request("r", "t", 1, "shared")},
             change::PrepareRun{request("s", "u", 1, "shared")}});
     },
     [] {
       return Changes{change::BeginNativeLaunch{RunRef{"r", 1, "shared"}}};
     },
     "native launch identity has already been used"},
    {"launch after stale revision",
     [](LedgerDriver& l) {
       l.with_legacy_run();
       l.ok({change::ReviseTask{"t", spec("2")}});
     },
     // The shared start check sees the new revision before the launch rule's own check.
     [] { return Changes{change::BeginNativeLaunch{legacy_ref()}}; }, "stale dependency consumer revision"},
    {"launch protocol run without registration",
     [](LedgerDriver& l) {
       l.with_task();
       l.ok({change::PrepareReceiptAwareLocalRun{request("r", "t", 1, "", kUuidA), protocol(1)}});
     },
     [] {
       // The directory is bound in the right place, but a run prepared with a receipt protocol
       // also needs its registration between the binding and the launch.
       return Changes{bind(owned_ref()), change::BeginNativeLaunch{owned_ref()}};
     },
     "protocol-aware Worker launch requires its original receipt registration"},
    {"delivery sent from pending", legacy_run,
     [] {
       // A delivery goes through Sending before Sent, and a legacy run starts out pending, so the
       // step in between cannot be skipped.
       return Changes{change::RecordDelivery{"r", DeliveryState::Sent}};
     },
     "invalid delivery transition"},
    {"delivery sending twice", legacy_sending,
     [] {
       return Changes{change::RecordDelivery{"r", DeliveryState::Sending}};
     },
     "invalid delivery transition"},
    {"delivery sending after stop",
     [](LedgerDriver& l) {
       l.with_legacy_run();
       l.ok({change::ConfirmStopped{legacy_ref(), "gone"}});
     },
     [] {
       return Changes{change::RecordDelivery{"r", DeliveryState::Sending}};
     },
     "execution already stopped"},
    {"delivery sending stale",
     [](LedgerDriver& l) {
       l.with_legacy_run();
       // Entering Sending is treated as a start, so the task revision is checked again. The run
       // was prepared for revision 1 and "t" is now at 2.
       l.ok({change::ReviseTask{"t", spec("2")}});
     },
     [] {
       return Changes{change::RecordDelivery{"r", DeliveryState::Sending}};
     },
     "stale dependency consumer revision"},
    {"delivery for staged input", legacy_begun_input,
     [] {
       // Once staged input has begun, this general delivery event is closed for the run. Progress
       // must then come through NativeInput events, which also carry the control identity.
       return Changes{change::RecordDelivery{"r", DeliveryState::Sent}};
     },
     "native input requires transport-specific staged delivery events"},
    {"delivery unknown run", nothing,
     [] {
       return Changes{change::RecordDelivery{"r", DeliveryState::Sent}};
     },
     "unknown run"},
    {"input for command run", command_run,
     [] {
       return Changes{change::NativeInput{owned_ref(), native_input::Uncertain{"x"}}};
     },
     "command transport cannot use TUI input events"},
    {"input written before begin", legacy_run,
     [] {
       return Changes{change::NativeInput{legacy_ref(), native_input::Written{{"c", 1}}}};
     },
     "native input not begun"},
    {"input second begin", legacy_begun_input,
     [] {
       // Even an exact repeat of the first Begin, with the same controller, generation and
       // evidence, is no replay. Accepting it could send the same input twice.
       return Changes{change::NativeInput{legacy_ref(), native_input::Begin{{"ctl", 1}, "ready"}}};
     },
     "native input already attempted; reconcile before retry"},
    {"input blank controller", legacy_run,
     [] {
       return Changes{change::NativeInput{legacy_ref(), native_input::Begin{{"  ", 1}, "ready"}}};
     },
     "native input evidence or identity is empty"},
    {"input zero generation", legacy_run,
     [] {
       return Changes{change::NativeInput{legacy_ref(), native_input::Begin{{"c", 0}, "ready"}}};
     },
     "invalid input control generation"},
    {"input other generation", legacy_begun_input,
     [] {
       // The controller is still "ctl", but the input was begun under generation 1. An event from
       // generation 2 is refused before its phase is looked at.
       return Changes{change::NativeInput{legacy_ref(), native_input::Written{{"ctl", 2}}}};
     },
     "input control identity changed; reconcile first"},
    {"input skips a phase", legacy_begun_input,
     [] {
       // The phases run Begin, Written, Consumed, BeginSubmit, Submitted. This event jumps from
       // the first to the last.
       return Changes{change::NativeInput{legacy_ref(), native_input::Submitted{{"ctl", 1}}}};
     },
     "invalid native input transition; reconcile uncertain delivery"},
    {"input twice uncertain",
     [](LedgerDriver& l) {
       legacy_begun_input(l);
       l.ok({change::NativeInput{legacy_ref(), native_input::Uncertain{"lost"}}});
     },
     [] {
       // A second uncertainty is refused even with a new reason, so the first reason stays on
       // record.
       return Changes{change::NativeInput{legacy_ref(), native_input::Uncertain{"again"}}};
     },
     "input is already uncertain"},
    {"owned input before launch", owned_run,
     [] {
       return Changes{change::NativeInput{owned_ref(), native_input::Begin{{"c", 1}, "ready"}}};
     },
     "owned fresh input requires its recorded owned launch"},
    {"protocol input before confirmation",
     [](LedgerDriver& l) {
       l.with_task();
       const RunRequest r = request("r", "t", 1, "", kUuidA);
       l.ok({change::PrepareReceiptAwareLocalRun{r, protocol(1)}});
       // Binding, registration and launch share one decision in this order. The setup leaves out
       // ConfirmReceiptLocation, which must come in a later decision, and input stays blocked
       // until it does.
       l.ok({bind(ref(r)), change::RegisterReceiptLocation{ref(r), intent()},
             change::BeginNativeLaunch{ref(r)}});
     },
     [] {
       return Changes{change::NativeInput{owned_ref(), native_input::Begin{{"c", 1}, "ready"}}};
     },
     "protocol-aware Worker input requires committed receipt directory creation"},
    {"submit after stop",
     [](LedgerDriver& l) {
       legacy_begun_input(l);
       // Carries the input to Consumed, after which BeginSubmit would be the next valid phase. The
       // confirmed stop is therefore the reason for the refusal.
       l.ok({change::NativeInput{legacy_ref(), native_input::Written{{"ctl", 1}}}});
       l.ok({change::NativeInput{legacy_ref(), native_input::Consumed{{"ctl", 1}, "seen"}}});
       l.ok({change::ConfirmStopped{legacy_ref(), "gone"}});
     },
     [] {
       return Changes{change::NativeInput{legacy_ref(), native_input::BeginSubmit{{"ctl", 1}}}};
     },
     "run no longer permits automatic input"},
    {"input begin while other run owns session",
     [](LedgerDriver& l) {
       l.ok({create_task("t"), create_task("u")});
       l.ok({change::PrepareRun{request("r", "t", 1, "shared")},
             change::PrepareRun{request("s", "u", 1, "shared")}});
     },
     [] {
       // Neither run has launched, but "s" is still unfinished and holds the same identity.
       // Beginning input would let two runs type into one native session.
       return Changes{change::NativeInput{RunRef{"r", 1, "shared"}, native_input::Begin{{"c", 1}, "ready"}}};
     },
     "another run still owns this native session"},
    {"claude turn without submission", legacy_begun_input,
     [] {
       // The hook names the right controller and generation, but the input has merely begun. A
       // finished turn can count for this run only after its own input was submitted.
       return Changes{change::ObserveClaudeTurn{legacy_ref(), claude_turn::StopHook{{"ctl", 1}, true}}};
     },
     "Claude observation does not match submitted native input"},
    // Messages.
    {"message id too long", task,
     [] {
       return Changes{
           append(draft(std::string(257, 'm'), MessageDirection::Inbox, message_kind::Question{}))};
     },
     "invalid message ID"},
    {"message body of line breaks", task,
     [] {
       MessageDraft d = draft("m", MessageDirection::Inbox, message_kind::Question{});
       // Carriage returns and line feeds alone make an empty body. The sentence also serves
       // oversized bodies, so it does not say which limit was hit.
       d.body = "\n\r\n";
       return Changes{append(d)};
     },
     "empty or oversized message body"},
    {"message unknown task", nothing,
     [] { return Changes{append(draft("m", MessageDirection::Inbox, message_kind::Question{}))}; },
     "unknown message task"},
    {"message revision zero", task,
     [] {
       MessageDraft d = draft("m", MessageDirection::Inbox, message_kind::Question{});
       // Task revisions start at 1. Zero is refused as unknown, not read as "any revision".
       d.attribution.task_revision = 0;
       return Changes{append(d)};
     },
     "unknown message task revision"},
    {"message unknown run", task,
     [] {
       return Changes{
           append(draft("m", MessageDirection::Inbox, message_kind::Question{}, "t", legacy_ref()))};
     },
     "unknown message run"},
    {"message other launch", legacy_run,
     [] {
       RunRef other = legacy_ref();
       other.launch_id = "x";
       return Changes{append(draft("m", MessageDirection::Inbox, message_kind::Question{}, "t", other))};
     },
     "message does not match original run"},
    {"message id reused", with_question,
     [] {
       MessageDraft d = draft("q", MessageDirection::Inbox, message_kind::Question{}, "t", legacy_ref());
       // Id, direction, kind, task and run repeat the stored question, so the body must take part
       // in the comparison for this to be refused.
       d.body = "Body";
       return Changes{append(d)};
     },
     "message ID reused with different content"},
    {"answer unknown question", task,
     [] { return Changes{append(draft("a", MessageDirection::Outbox, message_kind::Answer{"q"}))}; },
     "unknown question"},
    {"answer same direction", with_question,
     [] {
       // Task and run match the question. The direction does not: an inbox question has to be
       // answered through the outbox.
       return Changes{
           append(draft("a", MessageDirection::Inbox, message_kind::Answer{"q"}, "t", legacy_ref()))};
     },
     "answer does not match question identity and direction"},
    {"follow-up unknown previous", task,
     [] {
       return Changes{append(draft("f", MessageDirection::Outbox, message_kind::FollowUp{std::string("x")}))};
     },
     "unknown preceding message"},
    {"follow-up other run", with_question,
     [] {
       // The follow-up names no run, while "q" belongs to the legacy run. A missing run does not
       // match a present one, even though the task is the same.
       return Changes{append(draft("f", MessageDirection::Outbox, message_kind::FollowUp{std::string("q")}))};
     },
     "follow-up does not match original task/run"},
    {"notification without run", task,
     [] {
       return Changes{append(draft("run-receipt-notification:e", MessageDirection::Inbox,
                                   message_kind::RunReceiptNotification{"e", ReceiptKind::Started}))};
     },
     "receipt notification requires an original run"},
    {"notification outbox", legacy_run,
     [] {
       MessageDraft d =
           draft("run-receipt-notification:e", MessageDirection::Outbox,
                 message_kind::RunReceiptNotification{"e", ReceiptKind::Started}, "t", legacy_ref());
       // The id, made of the prefix and the source event, and the fixed sentence for a started
       // receipt are both used as the later rows use them. That leaves the outbox direction as the
       // reason.
       d.body = "Original Run started receipt recorded.";
       return Changes{append(d)};
     },
     "receipt notification identity, direction, revision or body is not canonical"},
    {"notification source not committed", legacy_run,
     [] {
       // The message is canonical in form, so the check gets as far as its source event, and the
       // ledger holds none called "nope".
       MessageDraft d =
           draft("run-receipt-notification:nope", MessageDirection::Inbox,
                 message_kind::RunReceiptNotification{"nope", ReceiptKind::Started}, "t", legacy_ref());
       d.body = "Original Run started receipt recorded.";
       return Changes{append(d)};
     },
     "receipt notification source is not committed"},
    {"notification source not exact", legacy_run,
     [] {
       // This event does exist, since the refusal is no longer that it is not committed. It is not
       // the Started receipt of this run, though, and a notification may not point at anything
       // else.
       MessageDraft d =
           draft("run-receipt-notification:event-2", MessageDirection::Inbox,
                 message_kind::RunReceiptNotification{"event-2", ReceiptKind::Started}, "t", legacy_ref());
       d.body = "Original Run started receipt recorded.";
       return Changes{append(d)};
     },
     "receipt notification source does not match the exact original receipt"},
    {"cancel without run", task,
     [] { return Changes{append(draft("c", MessageDirection::Outbox, message_kind::CancelRequest{}))}; },
     "cancellation requires an original run"},
    {"cancel inbox", legacy_run,
     [] {
       return Changes{
           append(draft("c", MessageDirection::Inbox, message_kind::CancelRequest{}, "t", legacy_ref()))};
     },
     "cancellation must address the original active run revision"},
    {"cancel twice",
     [](LedgerDriver& l) {
       l.with_legacy_run();
       l.ok({append(draft("c", MessageDirection::Outbox, message_kind::CancelRequest{}, "t", legacy_ref()))});
     },
     [] {
       // The new id "c2" rules out a reused message id. The limit is one cancellation request for
       // a run, whatever the request is called.
       return Changes{
           append(draft("c2", MessageDirection::Outbox, message_kind::CancelRequest{}, "t", legacy_ref()))};
     },
     "original run already has a cancellation request"},
    {"cancel then launch in one decision", legacy_run,
     [] {
       // Either change would be accepted alone for this run. The conflict is between the two
       // within one decision, and it has a sentence of its own, different from the row below,
       // where the cancellation was committed earlier.
       return Changes{
           append(draft("c", MessageDirection::Outbox, message_kind::CancelRequest{}, "t", legacy_ref())),
           change::BeginNativeLaunch{legacy_ref()}};
     },
     "one decision cannot cancel a run and begin its execution or input"},
    {"launch after cancel",
     [](LedgerDriver& l) {
       l.with_legacy_run();
       l.ok({append(draft("c", MessageDirection::Outbox, message_kind::CancelRequest{}, "t", legacy_ref()))});
     },
     [] { return Changes{change::BeginNativeLaunch{legacy_ref()}}; },
     "native launch blocked by the original run cancellation request"},
    {"reply to unknown request", task,
     [] {
       return Changes{append(draft("x", MessageDirection::Inbox,
                                   message_kind::CancellationReply{"c", CancellationOutcome::Acknowledged}))};
     },
     "unknown cancellation request"},
    {"reply to a question", with_question,
     [] {
       // "q" exists and shares task and run with the reply, but it is a question. A reply must
       // point at a message that really is a cancellation request.
       return Changes{append(draft("x", MessageDirection::Inbox,
                                   message_kind::CancellationReply{"q", CancellationOutcome::Acknowledged},
                                   "t", legacy_ref()))};
     },
     "cancellation reply does not match the original request"},
    {"acknowledge unknown", nothing,
     [] {
       return Changes{change::Message{message_event::AcknowledgeReceipt{MessageRef{"m", 1, {"t", 1, {}}}}}};
     },
     "unknown message acknowledgment"},
    {"acknowledge stale sequence", with_question,
     [] {
       // Id, task and run are right; the question holds sequence 1 and the reference says 2.
       return Changes{
           change::Message{message_event::AcknowledgeReceipt{MessageRef{"q", 2, {"t", 1, legacy_ref()}}}}};
     },
     "message acknowledgment identity or sequence mismatch"},
    {"acknowledge inbox receipt", with_question,
     [] {
       // The reference is exact this time. An inbox message counts as received from the moment it
       // is appended, so there is no receipt left to acknowledge.
       return Changes{
           change::Message{message_event::AcknowledgeReceipt{MessageRef{"q", 1, {"t", 1, legacy_ref()}}}}};
     },
     "message already received; replay its original receipt decision"},
    {"processing before receipt",
     [](LedgerDriver& l) {
       l.with_task();
       l.ok({append(draft("o", MessageDirection::Outbox, message_kind::Question{}))});
     },
     [] {
       // An outbox message is acknowledged in two steps, receipt and then processing. The setup
       // stops after the append, so the first step is still missing.
       return Changes{
           change::Message{message_event::AcknowledgeProcessing{MessageRef{"o", 1, {"t", 1, {}}}}}};
     },
     "processing acknowledgment requires a received outbox message"},
    {"processing twice",
     [](LedgerDriver& l) {
       l.with_task();
       l.ok({append(draft("o", MessageDirection::Outbox, message_kind::Question{}))});
       l.ok({change::Message{message_event::AcknowledgeReceipt{MessageRef{"o", 1, {"t", 1, {}}}}}});
       // Completes the path of an outbox message: append, receipt, processing. The refused change
       // repeats the last step exactly.
       l.ok({change::Message{message_event::AcknowledgeProcessing{MessageRef{"o", 1, {"t", 1, {}}}}}});
     },
     [] {
       return Changes{
           change::Message{message_event::AcknowledgeProcessing{MessageRef{"o", 1, {"t", 1, {}}}}}};
     },
     "outbox message already processed; replay its original acknowledgment"},
    {"resolve empty batch", nothing, [] { return Changes{change::Message{message_event::ResolveInbox{{}}}}; },
     "empty inbox processing batch"},
    {"resolve one message twice", with_question,
     [] {
       const MessageRef q{"q", 1, {"t", 1, legacy_ref()}};
       // Both references are valid and pending, so a check of one entry at a time against the
       // stored state would miss this. The batch is compared within itself.
       return Changes{change::Message{message_event::ResolveInbox{{q, q}}}};
     },
     "duplicate inbox processing reference"},
    {"resolve outbox message",
     [](LedgerDriver& l) {
       l.with_task();
       l.ok({append(draft("o", MessageDirection::Outbox, message_kind::Question{}))});
     },
     [] {
       // The reference matches the stored message, but an outbox message is closed by its
       // processing acknowledgment and never waits in the inbox.
       return Changes{change::Message{message_event::ResolveInbox{{MessageRef{"o", 1, {"t", 1, {}}}}}}};
     },
     "inbox message is not pending; replay its original decision"},
    // Report, start, stop and acceptance.
    {"start while pending", legacy_run, [] { return Changes{change::Started{legacy_ref()}}; },
     "invalid start acknowledgement"},
    {"report blank before lookup", nothing,
     [] {
       // There is no run to report on, yet the blank text is what the sentence names.
       return Changes{change::Report{legacy_ref(), " \t"}};
     },
     "empty required field"},
    {"report twice",
     [](LedgerDriver& l) {
       legacy_sending(l);
       l.ok({change::Report{legacy_ref(), "done"}});
     },
     [] {
       return Changes{change::Report{legacy_ref(), "again"}};
     },
     "invalid result receipt"},
    {"stop twice",
     [](LedgerDriver& l) {
       l.with_legacy_run();
       l.ok({change::ConfirmStopped{legacy_ref(), "gone"}});
     },
     [] {
       return Changes{change::ConfirmStopped{legacy_ref(), "gone"}};
     },
     "execution already stopped"},
    {"accept before stop",
     [](LedgerDriver& l) {
       legacy_sending(l);
       // The result is in but the run has not been confirmed as stopped. Acceptance needs both.
       l.ok({change::Report{legacy_ref(), "done"}});
     },
     [] {
       return Changes{change::AcceptTask{"t", "r", 1, "looks good"}};
     },
     "acceptance requires result and confirmed stop"},
    {"accept older revision", reported_stopped,
     [] {
       // The run belongs to revision 1 and the change names 2, so a number ahead of the run is
       // refused too.
       return Changes{change::AcceptTask{"t", "r", 2, "ok"}};
     },
     "acceptance does not match current execution revision"},
    {"accept twice",
     [](LedgerDriver& l) {
       reported_stopped(l);
       l.ok({change::AcceptTask{"t", "r", 1, "ok"}});
     },
     [] {
       // An accepted run is no longer in the state that acceptance asks for, so an exact repeat
       // gets the same sentence as a run that never finished.
       return Changes{change::AcceptTask{"t", "r", 1, "ok"}};
     },
     "acceptance requires result and confirmed stop"},
    {"accept unknown run", task,
     [] {
       return Changes{change::AcceptTask{"t", "r", 1, "ok"}};
     },
     "unknown run"},
    {"prepare accepted task",
     [](LedgerDriver& l) {
       reported_stopped(l);
       l.ok({change::AcceptTask{"t", "r", 1, "ok"}});
     },
     [] { return Changes{change::PrepareRun{request("r2", "t")}}; }, "task already accepted"},
    // Dependency graph.
    {"self dependency", task,
     [] {
       // The change turns revision 1 of "t" into revision 2, so a dependency on revision 2 of "t"
       // points at the very revision being made.
       return Changes{change::ReviseTaskDependencies{"t", 1, {AcceptedTaskRevision{"t", 2}}}};
     },
     "task revision depends on itself"},
    {"duplicate dependency",
     [](LedgerDriver& l) {
       l.ok({create_task("a"), create_task("t")});
     },
     [] {
       return Changes{change::ReviseTaskDependencies{
           "t", 1, {AcceptedTaskRevision{"a", 1}, AcceptedTaskRevision{"a", 1}}}};
     },
     "duplicate task dependency"},
    {"dependency on unknown producer", task,
     [] {
       // Revision 0 is invalid too, as the next row shows for a producer that exists. The producer
       // is looked up first.
       return Changes{change::ReviseTaskDependencies{"t", 1, {AcceptedTaskRevision{"x", 0}}}};
     },
     "unknown dependency producer"},
    {"dependency on revision zero",
     [](LedgerDriver& l) {
       l.ok({create_task("a"), create_task("t")});
     },
     [] {
       return Changes{change::ReviseTaskDependencies{"t", 1, {AcceptedTaskRevision{"a", 0}}}};
     },
     "invalid dependency task revision"},
    {"dependency beyond producer",
     [](LedgerDriver& l) {
       l.ok({create_task("a"), create_task("t")});
     },
     [] {
       // "a" is at revision 1 and nothing in this decision raises it, so revision 2 does not
       // exist. The next row names such a revision lawfully.
       return Changes{change::ReviseTaskDependencies{"t", 1, {AcceptedTaskRevision{"a", 2}}}};
     },
     "unknown dependency task revision"},
    {"two tasks depending on each other",
     [](LedgerDriver& l) {
       l.ok({create_task("a"), create_task("b")});
     },
     [] {
       // Both changes create a revision 2, and the first refers to the second one's before it
       // exists. Dependencies must therefore be judged on the outcome of the whole decision: then
       // revision 2 of "a" needs that of "b" and the other way round, which is a cycle and not an
       // unknown revision.
       return Changes{change::ReviseTaskDependencies{"a", 1, {AcceptedTaskRevision{"b", 2}}},
                      change::ReviseTaskDependencies{"b", 1, {AcceptedTaskRevision{"a", 2}}}};
     },
     "cyclic task revision dependencies"},
};

// Holds no ledger itself; the test body makes a new one, so rows cannot affect one another.
class ChangeRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ChangeRefusal, RefusesWithItsSentenceAndLeavesTheStateAlone) {
  LedgerDriver ledger;
  GetParam().setup(ledger);
  // A setup step that was refused stops the row here. Otherwise the decision would run against the
  // wrong starting state and report a misleading sentence.
  ASSERT_FALSE(HasFailure()) << "the setup was refused";
  EXPECT_EQ(ledger.refused(GetParam().changes()), GetParam().sentence);
}

// The row's description as a test name.
std::string row_name(const RefusalCase& row) {
  // GoogleTest accepts only letters, digits and underscores in these names and requires them to be
  // unique. Two descriptions that differ just in spaces or punctuation would become the same name,
  // so a new row needs words of its own.
  std::string name = row.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}
// Failures and test lists name the row, not its bytes.
void PrintTo(const RefusalCase& row, std::ostream* os) { *os << row_name(row); }

// Makes one test per row and puts the row's name at the end, for example
// Rules/ChangeRefusal.RefusesWithItsSentenceAndLeavesTheStateAlone/goal_duplicate, so a filter can
// run a single rule.
INSTANTIATE_TEST_SUITE_P(Rules, ChangeRefusal, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return row_name(info.param); });

}  // namespace
}  // namespace velbrin::manager
