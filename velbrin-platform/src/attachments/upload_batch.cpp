#include "attachments/upload_batch.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "helper_proto/helper_upload.h"
#include "os/private_folder.h"
#include "remote/helper_deploy.h"
#include "remote/probe_timeout.h"

namespace velbrin::attachments {
namespace {

using Texts = expected<std::vector<std::string>, std::string>;

expected<helper_proto::HelperConnection, helper_proto::HelperError> connect(
    const UploadContext& context, const UploadContext::SshTarget& ssh) {
  if (context.connect) return context.connect(ssh.destination, ssh.port);
  return remote::connect_remote_helper(ssh.destination, ssh.port, remote::helper_version_tag(),
                                       remote::remote_probe_timeout());
}

// Pasted data waits here before it moves on: the folder must be the user's alone, whoever else
// shares the temporary folder (a folder of another user, or a link, in its place is refused).
expected<void, std::string> prepare_staging_folder(const std::filesystem::path& folder) {
  if (auto created = os::create_private_folders(folder); !created)
    return fail(fmt::format("create dir {}: {}", folder.string(), created.error().message));
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return fail(fmt::format("staging folder {} is not the user's own", folder.string()));
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), os::kPrivateFolderMode) != 0)
    return fail(fmt::format("staging folder {}: {}", folder.string(), std::strerror(errno)));
  return {};
}

expected<void, std::string> upload(const transfer::SshUpload& plan, const UploadContext& context) {
  if (!context.ssh) return fail(std::string("internal: SSH plan without SSH context"));
  std::filesystem::path source;
  if (const auto* path = std::get_if<std::string>(&plan.source)) {
    source = *path;
  } else {
    const auto& pasted = std::get<transfer::SshUpload::PastedSource>(plan.source);
    source = context.staging_folder / pasted.name;
    if (auto prepared = prepare_staging_folder(context.staging_folder); !prepared) return prepared;
    if (auto written = write_file_creating_parent(source, pasted.bytes); !written) return written;
  }
  auto connection = connect(context, *context.ssh);
  if (!connection) return fail("connect: " + helper_proto::helper_error_text(connection.error()));
  if (auto hello = helper_proto::helper_hello(*connection, helper_proto::kDesktopVersion); !hello) {
    return fail("handshake: " + helper_proto::helper_error_text(hello.error()));
  }
  auto sent =
      helper_proto::helper_upload_file(*connection, source, plan.remote_path, context.uploaded_bytes.get());
  (void)helper_proto::helper_shutdown(std::move(*connection));
  if (!sent) return fail("upload: " + helper_proto::helper_error_text(sent.error()));
  return {};
}

}  // namespace

std::filesystem::path UploadContext::default_staging_folder() {
  // The temporary folder is shared by every user here: the user's runtime folder when there is
  // one, else a folder named for the user.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    return std::filesystem::path(runtime) / "velbrin-upload";
  return std::filesystem::temp_directory_path() / fmt::format("velbrin-upload-{}", ::geteuid());
}

expected<void, std::string> write_file_creating_parent(const std::filesystem::path& path,
                                                       std::span<const unsigned char> bytes) {
  if (auto parent = path.parent_path(); !parent.empty()) {
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) return fail(fmt::format("create dir {}: {}", parent.string(), error.message()));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) return fail(fmt::format("write {}: {}", path.string(), std::strerror(errno)));
  return {};
}

Texts upload_file_to_remote(const std::vector<AttachmentPlan>& plans, const UploadContext& context) {
  std::vector<std::string> texts;
  for (const auto& plan : plans) {
    if (const auto* write = std::get_if<transfer::LocalStagingWrite>(&plan.transfer)) {
      if (auto written = write_file_creating_parent(context.base_folder / write->relative_path, write->bytes);
          !written) {
        return fail(written.error());
      }
    } else if (const auto* ssh = std::get_if<transfer::SshUpload>(&plan.transfer)) {
      if (auto sent = upload(*ssh, context); !sent) return fail(sent.error());
    } else if (const auto* wsl = std::get_if<transfer::WslWrite>(&plan.transfer)) {
      auto staged = context.staging_folder / wsl->name;
      if (auto prepared = prepare_staging_folder(context.staging_folder); !prepared)
        return fail(prepared.error());
      if (auto written = write_file_creating_parent(staged, wsl->bytes); !written)
        return fail(written.error());
      auto converted = local_path_in_wsl(staged.string());
      if (!converted) return fail("cannot translate temp path " + staged.string());
      texts.push_back(*converted);
      continue;
    }
    texts.push_back(plan.insert_text);
  }
  return texts;
}

}  // namespace velbrin::attachments
