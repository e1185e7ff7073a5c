#include "secrets/keyring_secret_store.h"

#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <libsecret/secret.h>

#include "base/utf8.h"

namespace velbrin::secrets {
namespace {

// The literal behind kSecretService ends in a NUL, so its data() is a C string.
const char* service_name() { return kSecretService.data(); }

// Items are matched by their two attributes only, not by the schema name, so that entries
// written by other tools under the same service and user name are found as well.
const SecretSchema* velbrin_schema() {
  static const SecretSchema schema = {
      "org.velbrin.Secret",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
  };
  return &schema;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// secret_value_unref wipes the secret's memory before freeing it.
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

// Failures that mean the keyring cannot be reached at all (no bus, no Secret Service, a
// locked keyring), as opposed to the keyring refusing or failing one request.
bool storage_unreachable(const GError& error) {
  if (error.domain == G_IO_ERROR) return error.code != G_IO_ERROR_DBUS_ERROR;
  if (error.domain == G_DBUS_ERROR) {
    switch (error.code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_SERVER:
      case G_DBUS_ERROR_DISCONNECTED:
      case G_DBUS_ERROR_NO_REPLY:
      case G_DBUS_ERROR_TIMEOUT:
      case G_DBUS_ERROR_TIMED_OUT:
      case G_DBUS_ERROR_ACCESS_DENIED:
      case G_DBUS_ERROR_AUTH_FAILED:
      case G_DBUS_ERROR_SPAWN_FAILED:
      case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        return true;
      default:
        return false;
    }
  }
  return error.domain == SECRET_ERROR && error.code == SECRET_ERROR_IS_LOCKED;
}

SecretStoreError error_from(const ErrorPtr& error) {
  const char* text = error->message != nullptr ? error->message : "unknown error";
  if (storage_unreachable(*error)) return {fmt::format("Couldn't access platform storage: {}", text)};
  return {fmt::format("Platform failure: {}", text)};
}

SecretStoreError invalid_secret_text() { return {"Password data is not valid UTF-8"}; }

std::size_t character_count(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Attribute values travel as D-Bus strings: UTF-8 without NUL characters.
SecretResult<std::string> checked_user(std::string_view user) {
  if (!is_valid_utf8(user) || user.find('\0') != std::string_view::npos) {
    return fail(SecretStoreError{"user name must be UTF-8 text without NUL characters"});
  }
  if (character_count(user) > kMaxUserNameChars) {
    return fail(SecretStoreError{
        fmt::format("user name is longer than the platform limit of {} characters", kMaxUserNameChars)});
  }
  return std::string(user);
}

}  // namespace

SecretResult<std::optional<std::string>> KeyringSecretStore::get(std::string_view user) {
  auto name = checked_user(user);
  if (!name) return fail(name.error());
  GError* raw_error = nullptr;
  ValuePtr value(secret_password_lookup_binary_sync(velbrin_schema(), nullptr, &raw_error, "service",
                                                    service_name(), "username", name->c_str(), nullptr));
  ErrorPtr error(raw_error);
  if (error) return fail(error_from(error));
  if (!value) return std::optional<std::string>();
  gsize length = 0;
  const gchar* data = secret_value_get(value.get(), &length);
  std::string_view bytes(data, length);
  if (!is_valid_utf8(bytes)) return fail(invalid_secret_text());
  return std::optional<std::string>(std::string(bytes));
}

SecretResult<void> KeyringSecretStore::set(std::string_view user, std::string_view secret) {
  if (secret.empty()) return delete_secret(user);
  auto name = checked_user(user);
  if (!name) return fail(name.error());
  // An entry that could never be read back is refused before anything is written.
  if (!is_valid_utf8(secret)) return fail(invalid_secret_text());
  ValuePtr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
  std::string label = fmt::format("{}.{}", *name, kSecretService);
  GError* raw_error = nullptr;
  secret_password_store_binary_sync(velbrin_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
                                    nullptr, &raw_error, "service", service_name(), "username", name->c_str(),
                                    nullptr);
  ErrorPtr error(raw_error);
  if (error) return fail(error_from(error));
  return {};
}

SecretResult<void> KeyringSecretStore::delete_secret(std::string_view user) {
  auto name = checked_user(user);
  if (!name) return fail(name.error());
  GError* raw_error = nullptr;
  // False without an error means nothing was stored, which is success too.
  secret_password_clear_sync(velbrin_schema(), nullptr, &raw_error, "service", service_name(), "username",
                             name->c_str(), nullptr);
  ErrorPtr error(raw_error);
  if (error) return fail(error_from(error));
  return {};
}

}  // namespace velbrin::secrets
