/*
 * Drives the clipboard code through a scripted clipboard, so no system clipboard is touched and
 * each failure can be set by hand. The paste tests go through the whole order: a file list first,
 * then text, then an image that is encoded as PNG and named from a time and a counter. The PNG
 * tests take the encoder's output apart chunk by chunk and inflate it to compare the pixels. Other
 * tests cover the erase key bytes, the attachment mention text and the writes to the clipboard and
 * the primary selection. Tests that expect a log line capture stderr around the one call that
 * writes it.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>

#include "clipboard/attachment_mention.h"
#include "clipboard/clipboard.h"
#include "clipboard/clipboard_paste.h"
#include "clipboard/erase_keys.h"
#include "clipboard/paste_image.h"
#include "testing/count_lines.h"

namespace velbrin::clipboard {
namespace {

// A clipboard whose contents and failures a test sets.
struct ScriptedClipboard : Clipboard {
  int busy_reads = 0;  // file list reads answered Busy before the real answer
  // By default the three reads succeed with nothing in them, so a test sets just the kinds of
  // content it needs.
  expected<std::vector<std::filesystem::path>, FileListError> files = std::vector<std::filesystem::path>{};
  expected<std::optional<std::string>, std::string> held_text = std::optional<std::string>{};
  expected<std::optional<ClipboardImage>, std::string> held_image = std::optional<ClipboardImage>{};
  // While this is set, both kinds of write fail with its text and store nothing.
  std::optional<std::string> refuse_writes;
  std::vector<std::string> written;
  int file_reads = 0;

  expected<void, std::string> set_text(std::string_view text) override {
    if (refuse_writes) return fail(*refuse_writes);
    written.emplace_back(text);
    return {};
  }
  expected<std::optional<std::string>, std::string> text() override { return held_text; }
  expected<std::optional<ClipboardImage>, std::string> image() override { return held_image; }
  expected<std::vector<std::filesystem::path>, FileListError> file_list() override {
    // The read is counted before the comparison, so busy_reads = 10 answers Busy to reads 1 to 10
    // and gives the real answer on read 11.
    ++file_reads;
    if (file_reads <= busy_reads) return fail(FileListError::Busy);
    return files;
  }
  expected<void, std::string> set_primary_text(std::string_view text) override {
    if (refuse_writes) return fail(*refuse_writes);
    primary = text;
    return {};
  }
  expected<std::optional<std::string>, std::string> primary_text() override { return primary; }
  std::optional<std::string> primary;
};

// Two RGBA pixels in one row: opaque red, then blue with alpha 128. The 8 bytes are exactly 2 x 1
// x 4, and the partial alpha shows whether the encoder changes colour values by alpha.
ClipboardImage two_by_one() { return ClipboardImage{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}}; }

// Reads four bytes with the highest first, as PNG stores its numbers: {0, 0, 0, 2} gives 2. The
// bytes from at to at + 3 must exist.
std::uint32_t read_u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// The chunks of a PNG after checking every CRC; the IDAT data joined.
struct PngParts {
  std::vector<std::string> types;
  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> data;
};

// Walks the chunks after the 8 signature bytes. A chunk is a 4-byte length, a 4-byte type, the
// body and a 4-byte CRC, so it takes 12 bytes more than its body.
PngParts read_png(const std::vector<std::uint8_t>& png) {
  PngParts parts;
  const std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  std::size_t at = 8;
  // IEND has no body and fills exactly 12 bytes, so the comparison must allow equality or the last
  // chunk would be missed.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = read_u32(png, at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    const std::vector<std::uint8_t> body(png.begin() + at + 8, png.begin() + at + 8 + length);
    // The CRC covers the type and the body but not the length, so it starts 4 bytes into the chunk
    // and runs over 4 + length bytes.
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, 4 + length));
    EXPECT_EQ(read_u32(png, at + 8 + length), crc) << type;
    parts.types.push_back(type);
    if (type == "IHDR") parts.header = body;
    // Image data may be split over several IDAT chunks that form one zlib stream, so the bodies
    // are joined in file order before anything is inflated.
    if (type == "IDAT") parts.data.insert(parts.data.end(), body.begin(), body.end());
    at += 12 + length;
  }
  // Holds when the last chunk ends exactly at the end of the data, with no bytes left over.
  EXPECT_EQ(at, png.size());
  return parts;
}

TEST(ClipboardImagePng, EncodesRgbaThatDecodesBack) {
  const ClipboardImage image = two_by_one();
  const auto png = encode_clipboard_image_png(image.width, image.height, image.rgba);
  ASSERT_TRUE(png) << png.error();
  const PngParts parts = read_png(*png);
  EXPECT_EQ(parts.types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Width 2 and height 1 as four bytes each, then bit depth 8, colour type 6 (RGB with alpha), and
  // zeros for compression, filter method and no interlacing.
  EXPECT_EQ(parts.header, (std::vector<std::uint8_t>{0, 0, 0, 2, 0, 0, 0, 1, 8, 6, 0, 0, 0}));

  // One row inflates to a filter byte and 2 x 4 pixel bytes, 9 in all.
  std::vector<std::uint8_t> raw(9);
  // uncompress reads the room available from raw_size and overwrites it with the length it
  // produced.
  uLongf raw_size = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &raw_size, parts.data.data(), parts.data.size()), Z_OK);
  ASSERT_EQ(raw_size, 9u);
  // The leading 0 is the row's filter type, none, so the pixel bytes follow unchanged.
  EXPECT_EQ(raw, (std::vector<std::uint8_t>{0, 255, 0, 0, 255, 0, 0, 255, 128}));
}

TEST(ClipboardImagePng, RefusesWhatItCannotEncode) {
  // One byte short of the 8 that a 2x1 image needs. It also serves the overflow case, where 2^62 x
  // 4 x 4 would wrap to 0 in 64 bits.
  const std::vector<std::uint8_t> seven(7);
  EXPECT_EQ(encode_clipboard_image_png(2, 1, seven).error(), "image buffer 7 != 2x1x4");
  // The pixel count overflows.
  EXPECT_EQ(encode_clipboard_image_png(std::uint64_t{1} << 62, 4, seven).error(),
            "image buffer 7 != 4611686018427387904x4x4");
  // An empty buffer matches 0 x 0 x 4, so the size check passes and the refusal comes from the
  // encoding step, which the prefix shows. Only the prefix is compared; the rest of the text is
  // left open.
  const auto empty = encode_clipboard_image_png(0, 0, {});
  ASSERT_FALSE(empty);
  EXPECT_TRUE(empty.error().starts_with("png encode: ")) << empty.error();
  EXPECT_TRUE(encode_clipboard_image_png(0, 5, {}).error().starts_with("png encode: "));
}

TEST(ClipboardImagePng, SidesPastU32AreRefusedBeforeEncoding) {
  // A zero-height image of a very wide row passes the byte check and fails on the width.
  EXPECT_EQ(encode_clipboard_image_png(std::uint64_t{1} << 32, 0, {}).error(),
            "image dimensions 4294967296x0 exceed u32");
}

TEST(PasteImageName, CarriesTimeAndCounter) {
  EXPECT_EQ(paste_image_name(1700000000123, 0), "velbrin-paste-1700000000123-0.png");
  // The largest 32-bit counter is printed in full as an unsigned number.
  EXPECT_EQ(paste_image_name(0, 4294967295u), "velbrin-paste-0-4294967295.png");
}

TEST(EraseKeys, ByInputMode) {
  struct Case {
    std::size_t left, erase;
    bool application_cursor, win32;
    std::string bytes;
  };
  // In this mode a key is sent as a press and a release. The two strings for a key differ just in
  // the fourth field, 1 for down and 0 for up.
  const std::string left_down = "\x1b[37;75;0;1;256;1_";
  const std::string left_up = "\x1b[37;75;0;0;256;1_";
  const std::string back_down = "\x1b[8;14;8;1;0;1_";
  const std::string back_up = "\x1b[8;14;8;0;0;1_";
  // The moves to the left come before the erases. Without win32, a move is ESC O D when
  // application_cursor is set and ESC [ D when it is not, and an erase is the single byte 0x7f.
  // Two zero counts give no bytes at all.
  const Case cases[] = {
      {2, 1, false, true, left_down + left_up + left_down + left_up + back_down + back_up},
      {2, 1, true, false, "\x1bOD\x1bOD\x7f"},
      {1, 3, false, false, "\x1b[D\x7f\x7f\x7f"},
      {0, 0, false, true, ""},
      {0, 0, true, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode_win32_erase_keys(c.left, c.erase, c.application_cursor, c.win32), c.bytes)
        << c.left << " " << c.erase << " " << c.application_cursor << c.win32;
  }
}

TEST(AttachmentMention, JoinsNonEmptyReferences) {
  const std::vector<std::string> mixed{"a.png", "", "b.txt"};
  // The empty name is dropped without leaving a double space, and the result has a space at both
  // ends. With no name left the result is empty, not a lone space.
  EXPECT_EQ(attachment_mention_text(mixed), " @a.png @b.txt ");
  EXPECT_EQ(attachment_mention_text(std::vector<std::string>{}), "");
  EXPECT_EQ(attachment_mention_text(std::vector<std::string>{"", ""}), "");
}

TEST(ClipboardText, WriteFailureIsLoggedAndReported) {
  ScriptedClipboard clipboard;
  EXPECT_TRUE(set_clipboard_text(clipboard, "copied"));
  EXPECT_EQ(clipboard.written, (std::vector<std::string>{"copied"}));
  clipboard.refuse_writes = "no owner";
  // The capture has to start before the failing call, or its log line would go to the real stderr.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(set_clipboard_text(clipboard, "again"));
  // Sessions that earlier tests started may still log their end from their own threads.
  EXPECT_EQ(testing_support::count_lines(testing::internal::GetCapturedStderr(),
                                         "[velbrin] clipboard set_text error: no owner"),
            1u);
}

TEST(ClipboardText, ThePrimarySelectionIsItsOwnAndAFailureIsLogged) {
  ScriptedClipboard clipboard;
  EXPECT_TRUE(set_primary_selection_text(clipboard, "selected"));
  EXPECT_EQ(clipboard.primary, "selected");
  EXPECT_TRUE(clipboard.written.empty()) << "the clipboard keeps its own text";
  clipboard.refuse_writes = "no owner";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(set_primary_selection_text(clipboard, "again"));
  EXPECT_EQ(testing_support::count_lines(testing::internal::GetCapturedStderr(),
                                         "[velbrin] clipboard set_primary_text error: no owner"),
            1u);
  // The refused write leaves the earlier selection in place.
  EXPECT_EQ(clipboard.primary, "selected");
}

TEST(ClipboardFiles, BusyClipboardIsRetriedElevenTimes) {
  ScriptedClipboard clipboard;
  clipboard.files = std::vector<std::filesystem::path>{"/tmp/a", "/tmp/b"};
  // Ten busy answers are the most that still succeed: the eleventh read returns the list.
  clipboard.busy_reads = 10;
  EXPECT_EQ(read_clipboard_files(clipboard), (std::vector<std::filesystem::path>{"/tmp/a", "/tmp/b"}));
  EXPECT_EQ(clipboard.file_reads, 11);

  ScriptedClipboard held;
  held.files = clipboard.files;
  // One more busy answer uses up all eleven reads, and no twelfth is made.
  held.busy_reads = 11;
  EXPECT_EQ(read_clipboard_files(held), std::nullopt);
  EXPECT_EQ(held.file_reads, 11);

  ScriptedClipboard failing;
  // An error other than Busy is final, so one read is enough.
  failing.files = fail(FileListError::Failed);
  EXPECT_EQ(read_clipboard_files(failing), std::nullopt);
  EXPECT_EQ(failing.file_reads, 1);

  // An empty list gives the same nullopt as a failure, so the caller sees "no files" in both
  // cases.
  ScriptedClipboard empty;
  EXPECT_EQ(read_clipboard_files(empty), std::nullopt);
}

// Names the alternative a paste holds by its index. The names must stay in the order of the
// alternatives in ClipboardPaste, or the tests would report the wrong kind.
std::string paste_kind(const ClipboardPaste& paste) {
  constexpr const char* kNames[] = {"files", "text", "image", "failed", "nothing"};
  return kNames[paste.index()];
}

TEST(ClipboardPaste, FilesThenTextThenImage) {
  ScriptedClipboard clipboard;
  clipboard.files = std::vector<std::filesystem::path>{"/tmp/a"};
  clipboard.held_text = std::optional<std::string>{"hello"};
  clipboard.held_image = std::optional{two_by_one()};
  // Passed to all the reads below. The file and text pastes leave it at 0, which is why the first
  // image is named with 0.
  std::uint32_t counter = 0;

  ClipboardPaste paste = read_clipboard_paste(clipboard, counter, 5);
  ASSERT_EQ(paste_kind(paste), "files");
  EXPECT_EQ(std::get<PasteFiles>(paste).files, (std::vector<std::filesystem::path>{"/tmp/a"}));

  clipboard.files = std::vector<std::filesystem::path>{};
  paste = read_clipboard_paste(clipboard, counter, 5);
  ASSERT_EQ(paste_kind(paste), "text");
  EXPECT_EQ(std::get<PasteText>(paste).text, "hello");

  // Empty text falls through to the image; each image takes the next counter value.
  clipboard.held_text = std::optional<std::string>{""};
  paste = read_clipboard_paste(clipboard, counter, 5);
  ASSERT_EQ(paste_kind(paste), "image");
  EXPECT_EQ(std::get<PasteImage>(paste).name, "velbrin-paste-5-0.png");
  // The expected bytes come from encoding the same pixels again, so this relies on the encoder
  // giving equal output for equal input.
  EXPECT_EQ(std::get<PasteImage>(paste).png, *encode_clipboard_image_png(2, 1, two_by_one().rgba));
  paste = read_clipboard_paste(clipboard, counter, 5);
  EXPECT_EQ(std::get<PasteImage>(paste).name, "velbrin-paste-5-1.png");
  EXPECT_EQ(counter, 2u);
}

TEST(ClipboardPaste, TextReadErrorIsLoggedAndShownOnlyWithoutAnImage) {
  ScriptedClipboard clipboard;
  clipboard.held_text = fail(std::string("not text"));
  clipboard.held_image = std::optional{two_by_one()};
  // The largest value, so that taking one number for the image wraps the counter to 0.
  std::uint32_t counter = 4294967295u;

  testing::internal::CaptureStderr();
  // The text read fails, but the image is still tried and wins, so the text error is neither
  // logged nor shown.
  ClipboardPaste paste = read_clipboard_paste(clipboard, counter, 9);
  EXPECT_EQ(testing_support::count_lines(testing::internal::GetCapturedStderr(),
                                         "[velbrin] clipboard get_text error: not text"),
            0u);
  EXPECT_EQ(std::get<PasteImage>(paste).name, "velbrin-paste-9-4294967295.png");
  EXPECT_EQ(counter, 0u);  // wraps

  // Now both reads fail. The notice carries the text error, not "no bitmap".
  clipboard.held_image = fail(std::string("no bitmap"));
  testing::internal::CaptureStderr();
  paste = read_clipboard_paste(clipboard, counter, 9);
  EXPECT_EQ(testing_support::count_lines(testing::internal::GetCapturedStderr(),
                                         "[velbrin] clipboard get_text error: not text"),
            1u);
  ASSERT_EQ(paste_kind(paste), "failed");
  EXPECT_EQ(std::get<PasteFailed>(paste).notice, "paste failed: not text");
}

TEST(ClipboardPaste, BadImageBecomesANotice) {
  ScriptedClipboard clipboard;
  // The text is empty by default, so the read reaches this image, whose 7 bytes are one short of 2
  // x 1 x 4.
  clipboard.held_image = std::optional{ClipboardImage{2, 1, std::vector<std::uint8_t>(7)}};
  std::uint32_t counter = 0;
  const ClipboardPaste paste = read_clipboard_paste(clipboard, counter, 1);
  EXPECT_EQ(std::get<PasteFailed>(paste).notice, "paste image failed: image buffer 7 != 2x1x4");
  // The number is used up even though the image could not be encoded.
  EXPECT_EQ(counter, 1u);
}

}  // namespace
}  // namespace velbrin::clipboard
