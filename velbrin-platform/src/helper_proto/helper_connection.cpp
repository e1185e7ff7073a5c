#include "helper_proto/helper_connection.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "helper_proto/response_parser.h"
#include "os/child_environment.h"
#include "os/null_ended_texts.h"

namespace velbrin::helper_proto {

namespace hw = helper_wire;

HelperConnection::HelperConnection(pid_t pid, int to_child, int from_child)
    : pid_(pid),
      to_child_(to_child),
      from_child_(from_child),
      writer_(std::make_unique<hw::FdWriter>(to_child)),
      reader_(std::make_unique<hw::FdReader>(from_child)) {}

HelperConnection::HelperConnection(HelperConnection&& other) noexcept
    : timeout(other.timeout),
      pid_(std::exchange(other.pid_, -1)),
      to_child_(std::exchange(other.to_child_, -1)),
      from_child_(std::exchange(other.from_child_, -1)),
      writer_(std::move(other.writer_)),
      reader_(std::move(other.reader_)) {}

HelperConnection& HelperConnection::operator=(HelperConnection&& other) noexcept {
  if (this != &other) {
    close();
    timeout = other.timeout;
    pid_ = std::exchange(other.pid_, -1);
    to_child_ = std::exchange(other.to_child_, -1);
    from_child_ = std::exchange(other.from_child_, -1);
    writer_ = std::move(other.writer_);
    reader_ = std::move(other.reader_);
  }
  return *this;
}

HelperConnection::~HelperConnection() { close(); }

void HelperConnection::close() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(to_child_);
  ::close(from_child_);
  pid_ = -1;
}

expected<std::optional<hw::HelperFrame>, hw::FrameError> HelperConnection::read_frame() {
  return hw::read_frame(*reader_);
}

expected<HelperConnection, HelperError> spawn_helper_process(const std::vector<std::string>& argv) {
  if (argv.empty())
    return fail(HelperError(helper_error::Spawn{IoError{IoErrorKind::invalid_input, "no program"}}));
  int to_child[2], from_child[2];
  if (::pipe2(to_child, O_CLOEXEC) != 0)
    return fail(HelperError(helper_error::Spawn{io_error_from_errno(errno)}));
  if (::pipe2(from_child, O_CLOEXEC) != 0) {
    int error = errno;
    ::close(to_child[0]);
    ::close(to_child[1]);
    return fail(HelperError(helper_error::Spawn{io_error_from_errno(error)}));
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  const os::NullEndedTexts args(argv);
  pid_t pid = 0;
  const os::InheritedEnvironment environment;
  int spawned =
      ::posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environment.entries());
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  ::close(to_child[0]);
  ::close(from_child[1]);
  if (spawned != 0) {
    ::close(to_child[1]);
    ::close(from_child[0]);
    return fail(HelperError(helper_error::Spawn{io_error_from_errno(spawned, argv[0])}));
  }
  return HelperConnection(pid, to_child[1], from_child[0]);
}

expected<hw::HelperFrame, TransportError> read_helper_frame(HelperConnection& connection) {
  auto frame = connection.read_frame();
  if (!frame) return fail(TransportError(transport_error::Frame{frame.error()}));
  if (!*frame) return fail(TransportError(transport_error::Closed{}));
  return std::move(**frame);
}

expected<void, TransportError> write_helper_request(HelperConnection& connection,
                                                    const hw::Request& request) {
  auto text = hw::request_json(request);
  if (!text) return fail(TransportError(transport_error::Json{text.error()}));
  if (auto written = hw::write_json_frame(connection.writer(), *text); !written) {
    return fail(TransportError(transport_error::Frame{written.error()}));
  }
  return {};
}

expected<void, TransportError> write_helper_binary_frame(HelperConnection& connection,
                                                         std::uint32_t stream_id,
                                                         std::span<const char> data) {
  if (auto written = hw::write_binary_frame(connection.writer(), stream_id, data); !written) {
    return fail(TransportError(transport_error::Frame{written.error()}));
  }
  return {};
}

expected<hw::Response, TransportError> read_helper_response(HelperConnection& connection) {
  auto frame = read_helper_frame(connection);
  if (!frame) return fail(frame.error());
  if (const auto* binary = std::get_if<hw::BinaryFrame>(&*frame)) {
    std::uint32_t id = binary->stream_id;
    hw::frame_error::BadMagic bad{{static_cast<std::uint8_t>(id >> 24), static_cast<std::uint8_t>(id >> 16),
                                   static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)}};
    return fail(TransportError(transport_error::Frame{bad}));
  }
  auto response = parse_helper_response(std::get<hw::JsonFrame>(*frame).text);
  if (!response) return fail(TransportError(transport_error::Json{response.error()}));
  return std::move(*response);
}

}  // namespace velbrin::helper_proto
