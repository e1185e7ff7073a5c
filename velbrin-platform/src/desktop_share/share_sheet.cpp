#include "desktop_share/share_sheet.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/command_runner.h"
#include "os/unique_fd.h"

namespace velbrin::desktop_share {
namespace {

constexpr int kCallTimeoutMs = 5000;
constexpr std::chrono::seconds kOpenerDeadline{10};
constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalObject[] = "/org/freedesktop/portal/desktop";

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Connection = std::unique_ptr<GDBusConnection, Unref>;
using FdList = std::unique_ptr<GUnixFDList, Unref>;

struct FreeError {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, FreeError>;

// A bus is used only when one is configured; gio would otherwise try to start one.
bool session_bus_configured() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && *runtime != '\0' &&
         ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

Connection connect_session_bus() {
  if (!session_bus_configured()) return nullptr;
  GError* raw = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
  Error error(raw);
  if (address == nullptr) return nullptr;
  // A connection of our own, not gio's process-wide one, so that it ends with the call.
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw);
  g_free(address);
  error.reset(raw);
  return Connection(bus);
}

// True when the service answered with a reply, not an error.
bool call(GDBusConnection* bus, const char* destination, const char* object, const char* interface,
          const char* method, GVariant* arguments, std::optional<int> fd) {
  FdList fds(g_unix_fd_list_new());
  GError* raw = nullptr;
  if (fd && g_unix_fd_list_append(fds.get(), *fd, &raw) < 0) {
    Error error(raw);
    g_variant_unref(g_variant_ref_sink(arguments));
    return false;
  }
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, destination, object, interface, method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
      fd ? fds.get() : nullptr, nullptr, nullptr, &raw);
  Error error(raw);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

GVariant* options_with_attachment() {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  const gint32 first_handle = 0;
  g_variant_builder_add(
      &options, "{sv}", "attachment_fds",
      g_variant_new_fixed_array(G_VARIANT_TYPE_HANDLE, &first_handle, 1, sizeof first_handle));
  return g_variant_builder_end(&options);
}

std::optional<ShareRoute> share_over_bus(std::string_view parent_window, const std::filesystem::path& file,
                                         int fd) {
  Connection bus = connect_session_bus();
  if (!bus) return std::nullopt;
  const std::string parent(parent_window);
  std::optional<ShareRoute> route;
  if (call(bus.get(), kPortal, kPortalObject, "org.freedesktop.portal.Email", "ComposeEmail",
           g_variant_new("(s@a{sv})", parent.c_str(), options_with_attachment()), fd)) {
    route = ShareRoute::portal_email;
  } else if (call(bus.get(), kPortal, kPortalObject, "org.freedesktop.portal.OpenURI", "OpenDirectory",
                  g_variant_new("(sh@a{sv})", parent.c_str(), 0, g_variant_new("a{sv}", nullptr)), fd)) {
    route = ShareRoute::portal_reveal;
  } else if (gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr)) {
    const gchar* uris[] = {uri, nullptr};
    if (call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
             "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), std::nullopt))
      route = ShareRoute::file_manager;
    g_free(uri);
  }
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  return route;
}

IoResult<ShareRoute> open_containing_folder(const std::filesystem::path& file) {
  const std::vector<std::string> args{file.parent_path().string()};
  auto opened = os::run_system_command("xdg-open", args, {.deadline = kOpenerDeadline});
  if (!opened) return fail(share_sheet_error("xdg-open: " + opened.error().message));
  if (!opened->success) {
    const std::string code = opened->exit_code ? std::to_string(*opened->exit_code) : "a signal";
    return fail(share_sheet_error("xdg-open ended with " + code));
  }
  return ShareRoute::folder_opened;
}

}  // namespace

IoError share_sheet_error(std::string_view text) {
  return IoError{IoErrorKind::other, "windows share: " + std::string(text)};
}

IoResult<ShareRoute> show_share_sheet(std::string_view parent_window, const std::filesystem::path& file) {
  // The file is opened first: what is handed on is this file, and a missing one fails here.
  const os::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return fail(share_sheet_error(io_error_from_errno(errno).message));
  if (auto route = share_over_bus(parent_window, file, fd.get())) return *route;
  return open_containing_folder(file);
}

}  // namespace velbrin::desktop_share
