// Throughput of file transfers through the remote helper over a private loopback sshd, with scp
// moving the same file in the same run as the peer figure.

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <random>

#include "helper_builds/embedded_helper.h"
#include "helper_proto/helper_upload.h"
#include "remote/helper_deploy.h"
#include "testing/loopback_sshd.h"

namespace {

namespace fs = std::filesystem;
using velbrin::testing_support::kSshHostAlias;
using velbrin::testing_support::LoopbackSshd;
// A multiple of 8, so the payload can be built from whole 64-bit words: 67,108,864 bytes are
// 8,388,608 words.
constexpr std::size_t kFileSize = 64 * 1024 * 1024;
constexpr int kRounds = 3;

// A megabyte here is 1024 * 1024 bytes, so the size counts as 64 and a round of 0.5 s gives 128.
double megabytes_per_second(std::chrono::steady_clock::duration elapsed) {
  return static_cast<double>(kFileSize) / (1024.0 * 1024.0) / std::chrono::duration<double>(elapsed).count();
}

// Keeps the fastest round, so one slowed by other work on the machine does not lower the figure. A
// step returning false ends the run with 0, even if earlier rounds succeeded.
template <class Step>
double best_rate(Step step) {
  double best = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto started = std::chrono::steady_clock::now();
    if (!step()) return 0;
    best = std::max(best, megabytes_per_second(std::chrono::steady_clock::now() - started));
  }
  return best;
}

void report(const char* name, double ours, double scp) {
  fmt::print("{:<10} helper {:8.1f} MB/s   scp {:8.1f} MB/s   ratio {:5.2f}\n", name, ours, scp,
             scp > 0 ? ours / scp : 0.0);
}

}  // namespace

int main() {
  // A machine without sshd exits with 0, while a server that is there but does not run exits with
  // 1.
  if (!velbrin::testing_support::sshd_available()) {
    fmt::print("remote_helper: no sshd on this machine, nothing measured\n");
    return 0;
  }
  LoopbackSshd sshd;
  if (!sshd.running()) return 1;
  sshd.use_client();
  auto local = sshd.folder() / "payload.bin";
  {
    // The fixed seed gives the same bytes on each run, and random words leave compression nothing
    // to gain.
    std::mt19937_64 random(42);
    std::vector<std::uint64_t> block(kFileSize / 8);
    for (auto& word : block) word = random();
    // The temporary stream closes at the end of this statement, so the file is flushed before a
    // transfer reads it.
    std::ofstream(local, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), kFileSize);
  }
  auto remote_path = (sshd.home() / "payload.bin").string();
  auto back = sshd.folder() / "back.bin";

  velbrin::remote::HelperDeployer deployer(velbrin::remote::DeployConfig{
      velbrin::helper_builds::embedded_helper_builds(), velbrin::remote::helper_version_tag(),
      std::chrono::seconds(20), nullptr});
  if (!deployer.ensure_remote_helper(kSshHostAlias, std::nullopt)) return 1;
  auto connection = velbrin::remote::connect_remote_helper(
      kSshHostAlias, std::nullopt, velbrin::remote::helper_version_tag(), std::chrono::seconds(60));
  if (!connection ||
      !velbrin::helper_proto::helper_hello(*connection, velbrin::helper_proto::kDesktopVersion))
    return 1;

  // Must come before the download, which reads the remote file this leaves behind.
  double upload = best_rate([&] {
    return bool(velbrin::helper_proto::helper_upload_file(*connection, local, remote_path, nullptr));
  });
  double download = best_rate([&] {
    return bool(velbrin::helper_proto::helper_download_file(*connection, remote_path, back, UINT64_MAX));
  });
  (void)velbrin::helper_proto::helper_shutdown(std::move(*connection));

  auto config = (sshd.folder() / "ssh_config").string();
  auto scp_target = std::string(kSshHostAlias) + ":" + remote_path;
  // Each round launches scp again, so its start-up counts in the time, while the helper's rounds
  // share one connection opened before the clock starts.
  double scp_upload = best_rate([&] {
    return LoopbackSshd::run({"scp", "-q", "-F", config, local.string(), scp_target}) == 0;
  });
  double scp_download = best_rate([&] {
    return LoopbackSshd::run({"scp", "-q", "-F", config, scp_target, back.string()}) == 0;
  });

  fmt::print("remote_helper: 64 MiB file over loopback sshd, best of {}\n", kRounds);
  report("upload", upload, scp_upload);
  report("download", download, scp_download);
  return 0;
}
