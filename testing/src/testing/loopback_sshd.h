#pragma once

// A private OpenSSH server on a loopback port for tests and benchmarks: its own host key,
// client key, authorized_keys and home folder in a temporary folder, and a client wrapper
// "ssh" (first on PATH once `use_client()` ran) that reaches it as the host alias
// "velbrin-test" and trusts only its host key.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/socket_io.h"
#include "testing/temp_folder.h"

extern char** environ;

namespace velbrin::testing_support {

inline constexpr char kSshdProgram[] = "/usr/sbin/sshd";
inline constexpr char kSshHostAlias[] = "velbrin-test";

inline bool sshd_available() { return ::access(kSshdProgram, X_OK) == 0; }

class LoopbackSshd {
 public:
  LoopbackSshd() {
    namespace fs = std::filesystem;
    dir_ = folder_.path();
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "bin");
    run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", (dir_ / "host_key").string()});
    run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", (dir_ / "client_key").string()});
    fs::copy_file(dir_ / "client_key.pub", dir_ / "authorized_keys");
    // sshd started by root wants its privilege separation folder.
    if (::geteuid() == 0) fs::create_directories("/run/sshd");
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) start(free_loopback_port());
    trust_host_key();
    write_client_config();
  }
  LoopbackSshd(const LoopbackSshd&) = delete;
  LoopbackSshd& operator=(const LoopbackSshd&) = delete;
  ~LoopbackSshd() { stop(); }

  bool running() const { return pid_ > 0; }
  // Stops listening: new connections fail, while the sessions already open go on.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  int port() const { return port_; }
  const std::filesystem::path& folder() const { return dir_; }
  // The remote user's home folder (the server sets HOME to it).
  std::filesystem::path home() const { return dir_ / "home"; }
  std::filesystem::path client_key() const { return dir_ / "client_key"; }
  std::filesystem::path known_hosts() const { return dir_ / "known_hosts"; }
  std::filesystem::path host_public_key() const { return dir_ / "host_key.pub"; }
  std::string user() const {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : "root";
  }

  // Puts the wrapper folder first on PATH, so that "ssh" reaches this server.
  void use_client() const {
    const char* path = std::getenv("PATH");
    std::string value = (dir_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin");
    ::setenv("PATH", value.c_str(), 1);
  }

  // The client trusts the server's own host key (again).
  void trust_host_key() const {
    std::ofstream(dir_ / "known_hosts") << kSshHostAlias << " " << public_key(dir_ / "host_key.pub") << "\n";
  }

  // Replaces the trusted host key with another one: the client must then refuse the host.
  void distrust_host_key() const {
    auto other = dir_ / "other_key";
    run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", other.string()});
    std::ofstream(dir_ / "known_hosts")
        << kSshHostAlias << " " << public_key(other.string() + ".pub") << "\n";
  }

  static int run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::string public_key(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string type, key;
    in >> type >> key;
    return type + " " + key;
  }

  static bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
  }

  bool serves_own_key(int port) const {
    const std::string command =
        "ssh-keyscan -t ed25519 -p " + std::to_string(port) + " 127.0.0.1 2>/dev/null";
    FILE* scan = ::popen(command.c_str(), "r");
    if (scan == nullptr) return false;
    std::string answer;
    char chunk[512];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, scan)) answer.append(chunk, n);
    ::pclose(scan);
    return answer.find(public_key(dir_ / "host_key.pub")) != std::string::npos;
  }

  void start(int port) {
    auto config = dir_ / "sshd_config";
    std::ofstream(config)
        << "Port " << port << "\nListenAddress 127.0.0.1\nHostKey " << (dir_ / "host_key").string()
        << "\nPidFile none\nAuthorizedKeysFile " << (dir_ / "authorized_keys").string()
        << "\nStrictModes no\nUsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
        << "PermitRootLogin prohibit-password\nSetEnv HOME=" << home().string()
        << "\nSubsystem sftp internal-sftp\nLogLevel ERROR\n";
    std::vector<std::string> argv{kSshdProgram, "-D", "-e", "-f", config.string()};
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, kSshdProgram, nullptr, nullptr, args.data(), environ) != 0) return;
    for (int i = 0; i < 200; ++i) {
      // Another test's server may have taken the port first, while this one was still starting:
      // the port counts only once it answers with this server's own host key.
      if (accepts(port) && serves_own_key(port)) {
        pid_ = pid;
        port_ = port;
        return;
      }
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return;  // the port was taken meanwhile
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }

  void write_client_config() {
    auto config = dir_ / "ssh_config";
    std::ofstream(config) << "Host " << kSshHostAlias << "\n  HostName 127.0.0.1\n  Port " << port_
                          << "\n  User " << user() << "\n  IdentityFile " << client_key().string()
                          << "\n  IdentitiesOnly yes\n  HostKeyAlias " << kSshHostAlias
                          << "\n  UserKnownHostsFile " << known_hosts().string()
                          << "\n  GlobalKnownHostsFile /dev/null\n  StrictHostKeyChecking yes\n";
    auto wrapper = dir_ / "bin" / "ssh";
    std::ofstream(wrapper) << "#!/bin/sh\nexec /usr/bin/ssh -F " << config.string() << " \"$@\"\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  }

  TempFolder folder_;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace velbrin::testing_support
