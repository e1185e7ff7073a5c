/*
 * Starts a dbus-daemon child that listens in a temporary folder, learns its address from its
 * standard output, and connects a GDBus service to that address from a thread with its own main
 * context. The service's constructor waits until that thread reports whether setup succeeded, so a
 * bus must be running before a service is built on it. From then on calls are handled on the
 * service thread, which appends them to a list under a mutex, and tests take copies of that list.
 */
#pragma once

// A private D-Bus session bus (its own dbus-daemon, no service activation) and a stand-in service
// on it that answers every call of the interfaces it offers and records each call: interface,
// method, arguments in GVariant text form, and the files behind the descriptors passed along.
// Targets that use it link gio-unix-2.0.

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_folder.h"

extern char** environ;

namespace velbrin::testing_support {

// A daemon that cannot be started leaves `running()` false instead of raising an error, so check
// it before using `address()`.
class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    const auto config = folder_.path() / "session.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << folder_.path().string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                          << "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                          << "<allow own=\"*\"/></policy></busconfig>\n";
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon's standard output becomes the pipe's write end, which is where
    // `--print-address=1` puts the address.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Its complaints about resource limits it may not raise here are noise in the tests' output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string config_arg = "--config-file=" + config.string();
    std::vector<char*> argv{const_cast<char*>("dbus-daemon"), const_cast<char*>(config_arg.c_str()),
                            const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"), nullptr};
    // After a failed spawn the pid's value is unspecified; -1 keeps the destructor from signalling
    // some unrelated process.
    if (::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's own write end is closed by now, so a daemon that dies without printing gives
    // end of file here instead of a read that blocks forever.
    char c = 0;
    while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(out[0]);
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
  // The body runs before the members are destroyed, so the daemon is gone and reaped before
  // `folder_` goes.
  ~PrivateSessionBus() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  // The address is checked too: a daemon that started but exited before printing leaves a positive
  // pid and an empty address.
  bool running() const { return pid_ > 0 && !address_.empty(); }
  const std::string& address() const { return address_; }

 private:
  TempFolder folder_;
  pid_t pid_ = -1;
  std::string address_;
};

struct RecordedBusCall {
  std::string interface;
  std::string method;
  std::string arguments;
  std::vector<std::filesystem::path> files;  // what each passed descriptor was open on
};

// Owns `name` on the bus and serves `object` with the interfaces of `introspection_xml` (a
// <node> with <interface> elements). Calls get the method's declared out-arguments: a method
// declaring one object-path result answers "/request/1", one without results answers nothing.
class RecordingBusService {
 public:
  RecordingBusService(const std::string& address, std::string name, std::string object,
                      std::string introspection_xml)
      : name_(std::move(name)), object_(std::move(object)), xml_(std::move(introspection_xml)) {
    std::promise<bool> ready;
    std::future<bool> started = ready.get_future();
    // Started in the constructor's body, not its initializer list, so the members declared after
    // `thread_` exist before the thread touches them.
    thread_ = std::thread([this, address, ready = std::move(ready)]() mutable { serve(address, ready); });
    ready_ = started.get();
  }
  RecordingBusService(const RecordingBusService&) = delete;
  RecordingBusService& operator=(const RecordingBusService&) = delete;
  ~RecordingBusService() {
    // If setup failed, the loop never ran and its context may already be freed, so joining is all
    // that is left. Otherwise the quit is queued on the service's context: it takes effect even
    // when the loop has not begun running yet, while a direct quit at that moment would be lost.
    if (ready_) {
      g_main_context_invoke(
          context_,
          [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
          },
          loop_);
    }
    thread_.join();
  }

  bool ready() const { return ready_; }
  // Returns a copy, so the caller can walk it while further calls come in.
  std::vector<RecordedBusCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer self) {
    auto* service = static_cast<RecordingBusService*>(self);
    RecordedBusCall call{interface, method, "", {}};
    // TRUE adds type annotations, so expected texts must carry them: a lone uint32 argument of 4
    // prints as `(uint32 4,)`.
    gchar* printed = g_variant_print(parameters, TRUE);
    call.arguments = printed;
    g_free(printed);
    GDBusMessage* message = g_dbus_method_invocation_get_message(invocation);
    if (GUnixFDList* fds = g_dbus_message_get_unix_fd_list(message)) {
      for (int i = 0; i < g_unix_fd_list_get_length(fds); ++i) {
        // This returns a duplicate that the caller owns, hence the close below once its link is
        // read.
        const int fd = g_unix_fd_list_get(fds, i, nullptr);
        std::error_code error;
        // A failed lookup adds an empty path instead of throwing through GLib's C frames, so
        // `files` keeps one entry per descriptor.
        call.files.push_back(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error));
        ::close(fd);
      }
    }
    {
      // Recorded before the reply goes out: a client that has its answer will find its call in
      // `calls()`.
      std::lock_guard lock(service->mutex_);
      service->calls_.push_back(std::move(call));
    }
    const GDBusMethodInfo* info = g_dbus_method_invocation_get_method_info(invocation);
    // Tests only that a first result is declared, not its type, so the XML should declare either
    // no result or a single object path.
    const bool returns_path = info->out_args != nullptr && info->out_args[0] != nullptr;
    g_dbus_method_invocation_return_value(invocation,
                                          returns_path ? g_variant_new("(o)", "/request/1") : nullptr);
  }

  void serve(const std::string& address, std::promise<bool>& ready) {
    context_ = g_main_context_new();
    // GDBus delivers calls in the context that is the thread default at registration, so this must
    // come before the objects are registered.
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    bool owned = false;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml_.c_str(), nullptr);
    if (bus != nullptr && node != nullptr) {
      static const GDBusInterfaceVTable vtable{&on_call, nullptr, nullptr, {}};
      owned = true;
      // Objects are registered before the name is requested, so a client that sees the name finds
      // them served. One failed registration, shown by an id of 0, makes `owned` false for good.
      for (GDBusInterfaceInfo** interface = node->interfaces; *interface != nullptr; ++interface)
        owned = owned && g_dbus_connection_register_object(bus, object_.c_str(), *interface, &vtable, this,
                                                           nullptr, nullptr) > 0;
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", name_.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
          nullptr, nullptr);
      owned = owned && reply != nullptr;
      if (reply != nullptr) g_variant_unref(reply);
    }
    // Reached on success and failure alike, since the constructor blocks until it is set. Calls
    // arriving before the loop runs wait in the context.
    ready.set_value(owned);
    if (owned) g_main_loop_run(loop_);
    if (node != nullptr) g_dbus_node_info_unref(node);
    if (bus != nullptr) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_context_pop_thread_default(context_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
    context_ = nullptr;
  }

  std::string name_, object_, xml_;
  std::thread thread_;
  // Set by the service thread before it fulfils the promise, which is what lets the destructor
  // read both without a lock.
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  bool ready_ = false;
  mutable std::mutex mutex_;
  std::vector<RecordedBusCall> calls_;
};

}  // namespace velbrin::testing_support
