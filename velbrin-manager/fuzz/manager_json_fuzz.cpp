// Feeds arbitrary bytes to the strict Manager JSON reader: every record reader must either
// refuse the text or give a record that writes back and reads again to the same record, and
// the text and buffered readers must agree on what they both accept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "manager_json/json_codec.h"
#include "manager_records/creation_receipt.h"
#include "manager_records/home_location.h"
#include "manager_records/ledger_records.h"
#include "manager_records/manager_settings.h"
#include "manager_records/receipt_payload.h"

namespace {

using namespace velbrin;
using namespace velbrin::manager_json;

template <class T>
void check(std::string_view text, const ReadResult<Value>& buffered) {
  auto from_text = read_document<T>(text);
  if (from_text) {
    auto written = to_json_string(*from_text);
    if (!written) {
      // Only a path can refuse to be written, and only when it is not valid Unicode, which the
      // reader never produces.
      std::abort();
    }
    auto again = read_document<T>(*written);
    if (!again || !(*again == *from_text)) std::abort();
  }
  if (buffered) {
    Value copy = *buffered;
    auto from_value = Json<T>::read_content(copy);
    if (from_value && from_text && !(*from_value == *from_text)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto buffered = parse_document(text);
  check<std::vector<manager::Change>>(text, buffered);
  check<manager::DecisionRequest>(text, buffered);
  check<manager::CreationReceipt>(text, buffered);
  check<manager::HomeLocation>(text, buffered);
  check<manager::ManagerSettings>(text, buffered);
  check<manager::ManagerProjectMap>(text, buffered);
  check<manager::NativeCommandEvent>(text, buffered);
  check<manager::ReceiptPayload>(text, buffered);
  check<manager::MessageKind>(text, buffered);
  check<manager::LocalDirectoryIdentity>(text, buffered);
  return 0;
}
