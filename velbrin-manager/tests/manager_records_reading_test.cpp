// Table-driven reading cases: every record's refusals with their exact texts and positions,
// from JSON text and from a buffered value. The table is tests/fixtures/manager_records/
// reading_cases.txt: a line "<record> <json>", then "  text: <outcome>" and, for records with a
// buffered reader, "  buf : <outcome>".
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "manager_json_test_support.h"
#include "manager_records/creation_receipt.h"
#include "manager_records/home_location.h"
#include "manager_records/ledger_records.h"
#include "manager_records/manager_settings.h"
#include "manager_records/native_message.h"
#include "manager_records/receipt_payload.h"
#include "manager_records/result_records.h"

namespace velbrin::manager {
namespace {

using manager_json::testing_support::outcome;
using manager_json::testing_support::read_buffered;
using manager_json::testing_support::read_text;

// Hides the record type behind a string-to-string signature, so that readers of unrelated types
// fit in one table. The result is the outcome text for accepted and refused input alike.
struct Readers {
  std::function<std::string(const std::string&)> text;
  std::function<std::string(const std::string&)> buffered;
};

template <class T>
Readers readers_of() {
  // T is fixed when the template is instantiated, so the lambdas capture nothing. Both pass
  // through outcome, which lets the fixture state either reader's result in the same notation.
  return Readers{[](const std::string& json) { return outcome(read_text<T>(json)); },
                 [](const std::string& json) { return outcome(read_buffered<T>(json)); }};
}

const std::map<std::string, Readers>& reader_table() {
  // Built once, on first use, and kept until the program ends, so a pointer to an entry stays
  // valid between lines of the fixture. The keys are the names that open the fixture's record
  // lines; they must contain no space, which is why the two vector types have names of their own.
  static const std::map<std::string, Readers> table = {
      {"CreationCatalogSource", readers_of<CreationCatalogSource>()},
      {"CreationReceipt", readers_of<CreationReceipt>()},
      {"CreationSettings", readers_of<CreationSettings>()},
      {"CreationProject", readers_of<CreationProject>()},
      {"ManagerSettings", readers_of<ManagerSettings>()},
      {"ManagerProjectMap", readers_of<ManagerProjectMap>()},
      {"HomeLocation", readers_of<HomeLocation>()},
      {"WorkerReceiptProtocol", readers_of<WorkerReceiptProtocol>()},
      {"ReceiptLocationIntent", readers_of<ReceiptLocationIntent>()},
      {"LocalDirectoryIdentity", readers_of<LocalDirectoryIdentity>()},
      {"LocationSnapshot", readers_of<LocationSnapshot>()},
      {"SessionSnapshot", readers_of<SessionSnapshot>()},
      {"RunRequest", readers_of<RunRequest>()},
      {"TaskSpec", readers_of<TaskSpec>()},
      {"TaskDependencyList", readers_of<std::vector<TaskDependency>>()},
      {"NativeCommandEvent", readers_of<NativeCommandEvent>()},
      {"ReceiptPayload", readers_of<ReceiptPayload>()},
      {"NativeMessagePayload", readers_of<NativeMessagePayload>()},
      {"NativeMessage", readers_of<NativeMessage>()},
      {"PlanOperationResult", readers_of<PlanOperationResult>()},
      {"PlanRecord", readers_of<PlanRecord>()},
      {"MessageAttribution", readers_of<MessageAttribution>()},
      {"MessageRef", readers_of<MessageRef>()},
      {"MessageKind", readers_of<MessageKind>()},
      {"DeliveryState", readers_of<DeliveryState>()},
      {"ManagerSessionRef", readers_of<ManagerSessionRef>()},
      {"ManagerSessionLaunch", readers_of<ManagerSessionLaunch>()},
      {"NativeInputEvent", readers_of<NativeInputEvent>()},
      {"ClaudeTurnEvent", readers_of<ClaudeTurnEvent>()},
      {"ChangeList", readers_of<std::vector<Change>>()},
  };
  return table;
}

TEST(ManagerRecordsReading, EveryCaseOfTheTable) {
  std::ifstream in(std::string(VELBRIN_TEST_FIXTURES) + "/manager_records/reading_cases.txt");
  // Without this stop a missing fixture would simply give a loop with no lines.
  ASSERT_TRUE(in);
  std::string line;
  int cases = 0;
  const Readers* current = nullptr;
  std::string json;
  while (std::getline(in, line)) {
    // Lines are read with a little state: a record line sets current and json, and the outcome
    // lines after it are checked against them. Both prefixes are eight characters long, hence
    // substr(8) in either branch.
    if (line.rfind("  text: ", 0) == 0) {
      // An outcome line ahead of the first record line has no reader to run, so the test stops.
      ASSERT_NE(current, nullptr);
      EXPECT_EQ(current->text(json), line.substr(8)) << json;
      ++cases;
    } else if (line.rfind("  buf : ", 0) == 0) {
      ASSERT_NE(current, nullptr);
      ASSERT_TRUE(current->buffered);
      EXPECT_EQ(current->buffered(json), line.substr(8)) << json;
    } else {
      // Only the first space separates: from `RunRef ["r", 1, "l"]` the name would be `RunRef` and
      // the JSON would keep its inner spaces.
      const auto space = line.find(' ');
      ASSERT_NE(space, std::string::npos) << line;
      const auto found = reader_table().find(line.substr(0, space));
      ASSERT_NE(found, reader_table().end()) << line;
      current = &found->second;
      json = line.substr(space + 1);
    }
  }
  // Guards against a truncated fixture. Only text outcomes are counted, and 150 of them would
  // still fail.
  EXPECT_GT(cases, 150);
}

// The text reader and the buffered reader differ only where the conventions say so.
TEST(ManagerRecordsReading, ChangeMembersAreMatchedExactly) {
  // "Run" is not taken for `run`, so the body ends without the field. Column 31 is the brace that
  // closes that body.
  EXPECT_EQ(outcome(read_text<std::vector<Change>>(R"([{"Started":{"Run":["r",1,"l"]}}])")),
            "missing field `run` at line 1 column 31");
  // The array form has to supply all four elements, including the null for the absent goal. Three
  // were given, and the error points at the closing bracket in column 29.
  EXPECT_EQ(
      outcome(read_text<std::vector<Change>>(R"([{"CreateTask":["t",null,"p"]}])")),
      "invalid length 3, expected struct variant Change::CreateTask with 4 elements at line 1 column 29");
  // A whole number written with a fraction is still refused for an integer field; column 66 is the
  // last character of `1.0`.
  EXPECT_EQ(outcome(read_text<std::vector<Change>>(
                R"([{"RecordManagerSessionChild":{"session":["s","l","n",0],"pid":1.0}}])")),
            "invalid type: floating point `1.0`, expected u32 at line 1 column 66");
}

TEST(ManagerRecordsReading, ReadChangeStartsAfterTheBrace) {
  manager_json::TextReader reader(R"({"Report":{"run":["r",1,"l"],"report":"x"} })");
  // The caller consumes the opening brace. read_change then reads the single member and leaves the
  // outer closing brace, so the caller must finish the object itself.
  reader.eat();
  auto change = read_change(reader);
  ASSERT_TRUE(change) << change.error().text();
  EXPECT_EQ(std::get<change::Report>(*change).report, "x");
  EXPECT_EQ(reader.peek_non_ws(), '}');

  manager_json::Value run = *manager_json::parse_document(R"(["r",1,"l"])");
  manager_json::Value body{manager_json::ValueObject{{"run", run}}};
  EXPECT_TRUE(read_change_content("Started", &body));
  // A null body stands for a change given as a bare name with no content. The text depends on the
  // variant's shape: Started takes a struct, Message wraps one value.
  EXPECT_EQ(outcome(read_change_content("Started", nullptr)),
            "invalid type: unit variant, expected struct variant");
  EXPECT_EQ(outcome(read_change_content("Message", nullptr)),
            "invalid type: unit variant, expected newtype variant");
}

TEST(ManagerRecordsReading, NativeMessagePayloadKeyLists) {
  const auto table = native_payload_key_table();
  ASSERT_EQ(table.size(), 6u);
  // Positions count from zero, so in `id`, `question`, `body` the last is 2.
  EXPECT_EQ(*native_payload_field_from_str(table[1], "body"), 2u);
  EXPECT_EQ(native_payload_field_from_str(table[1], "note").error().message,
            "unknown field `note`, expected one of `id`, `question`, `body`");
  // A list with a single key drops the words "one of" from the refusal.
  EXPECT_EQ(native_payload_field_from_str(table[4], "id").error().message,
            "unknown field `id`, expected `message`");
  EXPECT_EQ(*native_cancellation_reply_field_from_str("outcome"), 2u);
  auto empty_object = *manager_json::parse_document(R"({"Acknowledged":{}})");
  // The tagged reader takes an empty object as a variant without content. The plain reader below
  // refuses the very same document, so the two cannot be swapped.
  EXPECT_EQ(*read_cancellation_outcome_tagged_content(empty_object), CancellationOutcome::Acknowledged);
  auto plain = *manager_json::parse_document(R"({"Acknowledged":{}})");
  EXPECT_FALSE(read_cancellation_outcome_content(plain));
  auto value = *manager_json::parse_document(R"({"UnableToCancel":[1]})");
  EXPECT_EQ(outcome(read_cancellation_outcome_tagged_content(value)),
            "invalid type: sequence, expected unit");
}

TEST(ManagerRecordsReading, NeighbourHelpers) {
  // These lookups answer with a position and not with a value of the enumeration.
  EXPECT_EQ(*agent_kind_variant_from_str("OpenCode"), 2u);
  EXPECT_EQ(*native_command_event_kind_from_str("exited"), 9u);
  EXPECT_EQ(*message_kind_variant_from_str("CancellationReply"), 5u);
}

TEST(ManagerRecordsReading, ManagerIdRule) {
  // After the prefix "manager-" an id needs 1 to 120 characters, which makes 128 at most in total.
  // Lower-case letters, digits, `-` and `_` pass; upper case, space and dot do not, and the prefix
  // itself is case-sensitive.
  EXPECT_TRUE(parse_manager_id("manager-a"));
  EXPECT_TRUE(parse_manager_id("manager-" + std::string(120, 'a')));
  EXPECT_FALSE(parse_manager_id("manager-" + std::string(121, 'a')));
  EXPECT_FALSE(parse_manager_id("manager-"));
  EXPECT_FALSE(parse_manager_id("manager-A"));
  EXPECT_FALSE(parse_manager_id("manager-a b"));
  // The two bytes are the UTF-8 form of é: letters outside ASCII are refused too.
  EXPECT_FALSE(parse_manager_id("manager-\xc3\xa9"));
  EXPECT_TRUE(parse_manager_id("manager-a_b-9z"));
  EXPECT_FALSE(parse_manager_id("manager-a.b"));
  EXPECT_FALSE(parse_manager_id("Manager-ab"));
}

}  // namespace
}  // namespace velbrin::manager
