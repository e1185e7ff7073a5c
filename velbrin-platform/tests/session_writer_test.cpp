#include "pty_input/session_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace velbrin::session {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;

// A shell script on a pty in raw mode without echo, whose output is collected as it comes.
struct EchoingChild {
  explicit EchoingChild(std::vector<std::string> args) {
    os::PtySpawnRequest request;
    request.program = "/bin/sh";
    request.args = std::move(args);
    request.environment = os::process_environment();
    auto spawned = os::spawn_pty_child(request);
    EXPECT_TRUE(spawned) << spawned.error().message;
    child.emplace(std::move(*spawned));
    reader.emplace(*child->clone_reader());
    // Everything the child writes is taken at once, so its echo never waits for the test.
    collector = std::thread([this] {
      char buffer[65536];
      while (true) {
        auto count = reader->read(buffer);
        if (!count || *count == 0) return;
        std::lock_guard lock(mutex);
        output.append(buffer, *count);
      }
    });
  }
  ~EchoingChild() {
    child->terminate(500ms);
    collector.join();
  }
  std::string seen() {
    std::lock_guard lock(mutex);
    return output;
  }

  std::optional<os::ChildProcessHandle> child;
  std::optional<os::PtyReader> reader;
  std::mutex mutex;
  std::string output;
  std::thread collector;
};

// Writes "ready", then does not read its input until it is let go through the FIFO `gate`, and
// from then on echoes every byte it reads.
struct LateReader : EchoingChild {
  explicit LateReader(const std::filesystem::path& gate)
      : EchoingChild({"-c", "stty raw -echo && echo ready && : < \"$0\" && exec cat", made_fifo(gate)}),
        gate(gate) {}
  ~LateReader() {
    if (held >= 0) ::close(held);
  }

  static std::string made_fifo(const std::filesystem::path& gate) {
    EXPECT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    return gate.string();
  }
  // Held open for reading and writing, so neither side waits for the other to open it.
  void let_go() {
    std::call_once(opened, [&] { held = ::open(gate.c_str(), O_RDWR | O_CLOEXEC); });
  }

  std::filesystem::path gate;
  std::once_flag opened;
  int held = -1;
};

// Writes "ready", then reads its input at most 16 KB at a time with a pause after each and echoes
// what it read.
struct SlowReader : EchoingChild {
  SlowReader()
      : EchoingChild({"-c",
                      "stty raw -echo && echo ready && "
                      "while :; do dd bs=16384 count=1 2>/dev/null; sleep 0.005; done"}) {}
};

TEST(SessionWriter, InputForAChildThatDoesNotReadIsQueuedUpToItsBoundAndArrivesWholeAndInOrder) {
  testing_support::TempFolder folder;
  LateReader child(folder.path() / "gate");
  ASSERT_TRUE(eventually([&] { return child.seen() == "ready\n"; }));  // raw mode: no carriage return
  SessionWriter writer(*child.child->take_writer());
  // Should a write wait for the child, the child is let go after a while, so the test ends and
  // tells so instead of hanging.
  std::atomic<bool> done{false};
  std::thread stuck([&] {
    eventually([&] { return done.load(); }, 20s);
    child.let_go();
  });

  std::string accepted;
  std::optional<IoError> refusal;
  constexpr std::size_t kChunk = 512 * 10;
  // Past what the terminal itself can hold, so the queue holds more than a reply may join.
  constexpr std::size_t kSurelyQueued = kMaxQueuedInputBytes / 2;
  bool reply_taken_past_its_bound = false;
  bool replies_tried = false;
  for (int chunk = 0; chunk < 400 && !refusal; ++chunk) {
    // Numbered lines, so a byte lost or out of place shows where.
    std::string bytes;
    for (std::size_t line = 0; line < kChunk / 10; ++line) bytes += fmt::format("{:05}:{:03}\n", chunk, line);
    if (auto written = writer.write(bytes)) {
      accepted += bytes;
    } else {
      refusal = written.error();
    }
    if (accepted.size() > kSurelyQueued && !replies_tried) {
      replies_tried = true;
      reply_taken_past_its_bound = writer.write_reply("\x1b[0n");
      // A key still fits where a reply no longer does.
      ASSERT_TRUE(writer.write("k"));
      accepted += 'k';
    }
  }
  done = true;
  child.let_go();
  stuck.join();

  ASSERT_TRUE(refusal) << "every write was taken: " << accepted.size() << " bytes";
  EXPECT_EQ(refusal->kind, IoErrorKind::busy);
  EXPECT_EQ(input_refusal_text(*refusal), "the program is not reading its input");
  EXPECT_TRUE(replies_tried);
  EXPECT_FALSE(reply_taken_past_its_bound);
  // Refused only once the bound is reached, and by then not much more than it was taken.
  EXPECT_GT(accepted.size() + kChunk, kMaxQueuedInputBytes);
  EXPECT_LE(accepted.size(), kMaxQueuedInputBytes + 256 * 1024);

  const std::string wanted = "ready\n" + accepted;
  ASSERT_TRUE(eventually([&] { return child.seen().size() >= wanted.size(); }, 20s))
      << child.seen().size() << " of " << wanted.size() << " bytes arrived";
  const std::string seen = child.seen();
  const auto mismatch = std::mismatch(wanted.begin(), wanted.end(), seen.begin(), seen.end());
  EXPECT_EQ(mismatch.first, wanted.end()) << "first difference at byte " << (mismatch.first - wanted.begin());
  EXPECT_EQ(seen.size(), wanted.size());
  // Once the child reads again, so does the writer.
  EXPECT_TRUE(writer.write("after"));
  EXPECT_TRUE(eventually([&] { return child.seen() == wanted + "after"; }));
}

// Numbered lines, so a byte lost or out of place shows where.
std::string numbered_text(std::size_t size, char tag) {
  std::string text;
  for (int line = 0; text.size() < size; ++line) text += fmt::format("{}{:07}\n", tag, line);
  return text;
}

// Whether the child echoed `wanted` and nothing more.
::testing::AssertionResult arrived_as(EchoingChild& child, const std::string& wanted) {
  if (!eventually([&] { return child.seen().size() >= wanted.size(); }, 30s))
    return ::testing::AssertionFailure()
           << child.seen().size() << " of " << wanted.size() << " bytes arrived";
  const std::string seen = child.seen();
  const auto mismatch = std::mismatch(wanted.begin(), wanted.end(), seen.begin(), seen.end());
  if (mismatch.first != wanted.end() || seen.size() != wanted.size())
    return ::testing::AssertionFailure()
           << "first difference at byte " << (mismatch.first - wanted.begin()) << " of " << seen.size();
  return ::testing::AssertionSuccess();
}

TEST(SessionWriter, APasteLongerThanTheBoundReachesAChildThatReadsSlowlyWholeAndInOrder) {
  SlowReader child;
  ASSERT_TRUE(eventually([&] { return child.seen() == "ready\n"; }));
  SessionWriter writer(*child.child->take_writer());
  const std::string paste = numbered_text(kMaxQueuedInputBytes + 256 * 1024, 'p');
  ASSERT_TRUE(writer.write("before "));
  const auto written = writer.write(paste);
  ASSERT_TRUE(written) << written.error().message;
  // Keys typed while the paste is still on its way come after it.
  ASSERT_TRUE(writer.write(" after"));
  EXPECT_TRUE(arrived_as(child, "ready\nbefore " + paste + " after"));
}

TEST(SessionWriter, ASecondLongPasteWhileTheFirstIsOwedIsRefusedAsNotReadAndKeysStillFollow) {
  testing_support::TempFolder folder;
  LateReader child(folder.path() / "gate");
  ASSERT_TRUE(eventually([&] { return child.seen() == "ready\n"; }));
  SessionWriter writer(*child.child->take_writer());
  const std::string first = numbered_text(kMaxQueuedInputBytes + 1, 'a');
  ASSERT_TRUE(writer.write(first));
  const auto second = writer.write(numbered_text(2 * kMaxQueuedInputBytes, 'b'));
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().kind, IoErrorKind::busy);
  EXPECT_EQ(input_refusal_text(second.error()), "the program is not reading its input");
  // The bound for keys and short pastes is still there beside the long paste.
  ASSERT_TRUE(writer.write("k"));
  EXPECT_FALSE(writer.write(std::string(kMaxQueuedInputBytes, 'c')));

  child.let_go();
  EXPECT_TRUE(arrived_as(child, "ready\n" + first + "k"));
  // Once it is through, another long paste is taken (the writer may still be returning from the
  // first when its last byte is seen).
  const std::string third = numbered_text(kMaxQueuedInputBytes + 1, 'd');
  EXPECT_TRUE(eventually([&] { return writer.write(third).has_value(); }));
  EXPECT_TRUE(arrived_as(child, "ready\n" + first + "k" + third));
}

TEST(SessionWriter, InputAfterTheChildHasGoneIsRefusedWithThePtysFailure) {
  testing_support::TempFolder folder;
  LateReader child(folder.path() / "gate");
  ASSERT_TRUE(eventually([&] { return child.seen() == "ready\n"; }));
  SessionWriter writer(*child.child->take_writer());
  // More than the terminal holds, so the writer is stuck in a write when the child goes.
  ASSERT_TRUE(writer.write(std::string(256 * 1024, 'x')));
  child.child->terminate(500ms);

  std::optional<IoError> refusal;
  EXPECT_TRUE(eventually([&] {
    auto written = writer.write("y");
    if (!written) refusal = written.error();
    return !written;
  }));
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->kind, IoErrorKind::busy);
  EXPECT_EQ(input_refusal_text(*refusal).rfind("PTY I/O failed: ", 0), 0u) << input_refusal_text(*refusal);
}

// The threads of this process named `name`.
std::size_t threads_named(std::string_view name) {
  std::size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  return count;
}

TEST(SessionWriter, KeysForAChildThatReadsArriveInOrderWithoutAWriterThread) {
  SlowReader child;
  ASSERT_TRUE(eventually([&] { return child.seen() == "ready\n"; }));
  // The writer threads of the tests before have ended.
  ASSERT_TRUE(eventually([] { return threads_named("velbrin-pty-in") == 0; }));
  SessionWriter writer(*child.child->take_writer());
  std::string typed;
  for (char key = 'a'; key <= 'z'; ++key) {
    ASSERT_TRUE(writer.write(std::string(1, key)));
    ASSERT_TRUE(writer.write_reply("\x1b[0n"));
    typed += key;
    typed += "\x1b[0n";
  }
  EXPECT_TRUE(arrived_as(child, "ready\n" + typed));
  EXPECT_EQ(threads_named("velbrin-pty-in"), 0u);
}

TEST(SessionWriter, ARelaySinkIsHandedEachWriteAtOnceInOrder) {
  std::string sent;
  SessionWriter writer([&](std::string_view bytes) { sent.append(bytes); });
  ASSERT_TRUE(writer.write("typed"));
  ASSERT_TRUE(writer.write_reply("\x1b[0n"));
  EXPECT_EQ(sent, "typed\x1b[0n");
  ASSERT_TRUE(writer.write(" keys"));
  EXPECT_EQ(sent, "typed\x1b[0n keys");
}

TEST(SessionWriter, TheRefusalTextFollowsTheKindOfRefusal) {
  struct Case {
    IoError error;
    std::string shown;
  };
  const Case cases[] = {
      {{IoErrorKind::busy, std::string(kNotReadingText)}, "the program is not reading its input"},
      // A failure whose words happen to read like the busy text is still a failure.
      {{IoErrorKind::other, std::string(kNotReadingText)},
       "PTY I/O failed: the program is not reading its input"},
      {{IoErrorKind::other, "Input/output error"}, "PTY I/O failed: Input/output error"},
  };
  for (const Case& c : cases) EXPECT_EQ(input_refusal_text(c.error), c.shown) << c.error.message;
}

}  // namespace
}  // namespace velbrin::session
