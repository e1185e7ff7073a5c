// Feeds arbitrary bytes to the stored-ledger reader: a ledger is either refused or replays into
// a state that passes its own replay check and whose written form reads back to an equal state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ledger/ledger_json.h"
#include "ledger/workspace_record.h"

namespace {

using namespace velbrin;
using namespace velbrin::manager;

std::string written(const ManagerLedgerState& state) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  if (!writer.begin_object() || !write_ledger_member(writer, state) || !writer.end_object()) std::abort();
  constexpr std::string_view kPrefix = "{\"ledger\":";
  return out.substr(kPrefix.size(), out.size() - kPrefix.size() - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  manager_json::TextReader reader(text);
  auto state = read_ledger_snapshot(reader);
  if (!state || !reader.finish()) return 0;
  if (!verify_ledger_replay(*state)) std::abort();
  const std::string again_text = written(*state);
  manager_json::TextReader again_reader(again_text);
  auto again = read_ledger_snapshot(again_reader);
  if (!again || !ledger_state_equals(*again, *state)) std::abort();
  return 0;
}
