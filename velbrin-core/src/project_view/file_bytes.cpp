/*
 * Opens a file as an input stream, choosing by its extension between the stored bytes and a
 * decompressing stream buffer. ZstdBuffer fills one fixed buffer from the file and hands out text
 * from another, so memory does not grow with the file. It has no seeking, so compressed files are
 * read from the start.
 */
#include "project_view/file_bytes.h"

#include <zstd.h>

#include <streambuf>
#include <vector>

#include "base/file_read.h"

namespace velbrin::project_view {
namespace {

// The stored bytes, opened without waiting on whatever sits at the path; a failed stream when
// nothing is there or it is not a regular file.
std::unique_ptr<std::istream> open_stored_bytes(const std::filesystem::path& path) {
  auto opened = open_regular_file(path);
  // A stream without a buffer starts with badbit set, so callers see it as failed.
  if (!opened || !*opened) return std::make_unique<std::istream>(nullptr);
  return regular_file_stream(std::move(**opened));
}

// Decompresses the file as the stream is read, one output buffer at a time.
class ZstdBuffer final : public std::streambuf {
 public:
  explicit ZstdBuffer(const std::filesystem::path& path)
      : file_(open_stored_bytes(path)),
        stream_(ZSTD_createDStream()),
        input_(ZSTD_DStreamInSize()),
        output_(ZSTD_DStreamOutSize()) {
    done_ = !*file_ || stream_ == nullptr;
    // An empty get area makes the first read call underflow.
    setg(output_.data(), output_.data(), output_.data());
  }
  ~ZstdBuffer() override { ZSTD_freeDStream(stream_); }
  ZstdBuffer(const ZstdBuffer&) = delete;
  ZstdBuffer& operator=(const ZstdBuffer&) = delete;

  bool opened() const { return static_cast<bool>(*file_) && stream_ != nullptr; }

 protected:
  int_type underflow() override {
    while (!done_) {
      // New input is read only once the old is used up. A pass may consume input without yielding
      // output, hence the loop.
      if (in_.pos == in_.size && !refill()) break;
      ZSTD_outBuffer out{output_.data(), output_.size(), 0};
      if (ZSTD_isError(ZSTD_decompressStream(stream_, &out, &in_))) break;
      if (out.pos > 0) {
        setg(output_.data(), output_.data(), output_.data() + out.pos);
        return traits_type::to_int_type(*gptr());
      }
    }
    // Set at the end and on an error alike, so later calls report the end and never feed the
    // decoder again.
    done_ = true;
    return traits_type::eof();
  }

 private:
  bool refill() {
    file_->read(input_.data(), static_cast<std::streamsize>(input_.size()));
    const auto got = static_cast<std::size_t>(file_->gcount());
    in_ = ZSTD_inBuffer{input_.data(), got, 0};
    return got > 0;
  }

  std::unique_ptr<std::istream> file_;
  ZSTD_DStream* stream_;
  std::vector<char> input_;
  std::vector<char> output_;
  ZSTD_inBuffer in_{nullptr, 0, 0};
  bool done_ = false;
};

class ZstdStream final : public std::istream {
 public:
  explicit ZstdStream(const std::filesystem::path& path) : std::istream(nullptr), buffer_(path) {
    // The buffer is a member and is built after the istream base, so it can only be attached here.
    // rdbuf also clears the error state, so failbit must be set after it.
    rdbuf(&buffer_);
    if (!buffer_.opened()) setstate(std::ios::failbit);
  }

 private:
  ZstdBuffer buffer_;
};

}  // namespace

bool is_zstd_file(const std::filesystem::path& path) { return path.extension() == ".zst"; }

std::unique_ptr<std::istream> open_file_bytes(const std::filesystem::path& path) {
  if (is_zstd_file(path)) return std::make_unique<ZstdStream>(path);
  return open_stored_bytes(path);
}

}  // namespace velbrin::project_view
