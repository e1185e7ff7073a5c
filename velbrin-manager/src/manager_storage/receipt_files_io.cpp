/*
 * Writes receipt records as JSON files, both through one helper that selects the create-new write
 * mode.
 */
#include "manager_storage/receipt_files_io.h"

#include "manager_storage/manager_file_io.h"

namespace velbrin::manager {

namespace {

// The lambda lends `record` by reference and picks the serializer by type, so a record type needs
// its own Json specialization.
template <class T>
StorageResult<> create_once(const std::filesystem::path& target, const T& record) {
  return write_manager_json_file(
      target, [&](manager_json::JsonWriter& writer) { return manager_json::Json<T>::write(writer, record); },
      WriteMode::create_new);
}

}  // namespace

StorageResult<> write_inbox_identity(const std::filesystem::path& target, const InboxIdentity& identity) {
  return create_once(target, identity);
}

StorageResult<> write_native_receipt(const std::filesystem::path& target, const NativeReceipt& receipt) {
  return create_once(target, receipt);
}

}  // namespace velbrin::manager
