#pragma once

// The VT parser: a byte-at-a-time state machine with fixed-size state that turns a child's output
// into print / execute / CSI / ESC / OSC callbacks. Any input is accepted: malformed UTF-8 prints
// U+FFFD, extra parameters and intermediates are dropped, over-long OSC strings are discarded,
// CAN and SUB abandon the sequence in progress. DCS, SOS, PM and APC strings are read to their
// terminator and dropped: they take the OSC states as an OSC that has already overflowed, so they
// store nothing and dispatch nothing (and a snapshot taken inside one carries on the same way).
// Nothing is allocated while parsing except the text handed to each OSC dispatch.

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "vt/ascii_run.h"
#include "vt/queued_change.h"
#include "vt/sub_params.h"

namespace velbrin::vt {

enum class ParserState : std::uint8_t {
  Ground = 0,
  Escape = 1,
  EscapeIntermediate = 2,
  CsiEntry = 3,
  CsiParam = 4,
  CsiIntermediate = 5,
  CsiIgnore = 6,
  OscString = 7,
  OscEscape = 8,
};

inline constexpr std::size_t kMaxIntermediates = 2;
inline constexpr std::size_t kMaxOscBytes = 4096;
inline constexpr std::uint32_t kMaxParamValue = 65535;
inline constexpr std::uint32_t kReplacementChar = 0xFFFD;
static_assert(sizeof(SubParamMask) * 8 >= kMaxParams);

// The complete parser state, kept apart from the callbacks so that a snapshot can copy it and a
// restored parser continues a sequence cut in the middle.
struct VtParserState {
  ParserState state = ParserState::Ground;
  std::array<std::uint16_t, kMaxParams> params{};
  std::uint8_t param_count = 0;
  std::uint32_t param_value = 0;  // never above 65535
  bool param_has_digits = false;
  // Not part of a snapshot: a restored parser reads the colons of a cut sequence as semicolons.
  SubParamMask sub_params = 0;
  bool param_is_sub = false;  // the parameter being accumulated came after a colon
  std::array<std::uint8_t, kMaxIntermediates> intermediates{};  // private markers too
  std::uint8_t intermediate_count = 0;
  std::array<std::uint8_t, kMaxOscBytes> osc_buffer{};
  std::uint16_t osc_len = 0;
  bool osc_overflow = false;
  std::uint8_t utf8_pending = 0;  // continuation bytes still expected
  std::uint32_t utf8_value = 0;

  // Equal as states: the parts of the buffers past what they hold never take part, nor do the
  // bytes of an overflowed string (never dispatched), and in the ground state neither does the
  // sequence read last (entering a sequence clears it).
  friend bool operator==(const VtParserState& a, const VtParserState& b) {
    const auto same_prefix = [](const auto& x, const auto& y, std::size_t n) {
      return std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(std::min(n, x.size())), y.begin());
    };
    const bool same_string = a.osc_len == b.osc_len && a.osc_overflow == b.osc_overflow &&
                             same_prefix(a.osc_buffer, b.osc_buffer, a.osc_overflow ? 0 : a.osc_len);
    const bool same_char = a.utf8_pending == b.utf8_pending && a.utf8_value == b.utf8_value;
    if (a.state != b.state || !same_string || !same_char) return false;
    if (a.state == ParserState::Ground) return true;
    return a.param_count == b.param_count && same_prefix(a.params, b.params, a.param_count) &&
           a.param_value == b.param_value && a.param_has_digits == b.param_has_digits &&
           a.sub_params == b.sub_params && a.param_is_sub == b.param_is_sub &&
           a.intermediate_count == b.intermediate_count &&
           same_prefix(a.intermediates, b.intermediates, a.intermediate_count);
  }
};

// Converts bytes to UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::span<const std::uint8_t> bytes);

// The callback set a parser drives.
template <class C>
concept VtCallbacks = requires(C c, std::uint32_t ch, std::uint8_t byte,
                               std::span<const std::uint16_t> params, SubParamMask sub_params,
                               std::span<const std::uint8_t> intermediates, std::string_view text, bool bel) {
  c.print(ch);
  c.execute(byte);
  c.csi_dispatch(byte, params, sub_params, intermediates);
  c.esc_dispatch(byte, intermediates);
  c.osc_dispatch(text, bel);
};

// Callback sets may also take a run of printable characters at once; the parser then hands over
// text in runs (never across another callback), with the same result as printing one by one.
template <class C>
concept VtRunCallbacks = requires(C c, std::span<const std::uint32_t> run) {
  c.print_run(run);
};

// Callback sets may also take printed text with the rendition changes and line breaks among it;
// the parser then queues those with the text instead of dispatching each (a coloured word or a
// line end costs no flush of the text before it), with the same result as printing, dispatching
// and executing them in order.
template <class C>
concept VtStyledRunCallbacks = VtRunCallbacks<C> &&
    requires(C c, std::span<const std::uint32_t> run, std::span<const QueuedChange> changes) {
  c.print_styled_run(run, changes);
};

// Callback sets may also tell whether the control sequence they took last would change nothing
// if it came again at once (a cursor motion that could not move the cursor); the parser then
// passes over identical copies that follow it in the input without dispatching them, which
// leaves the same state as dispatching each.
template <class C>
concept VtSettledCallbacks = requires(const C c) {
  { c.last_sequence_settled() } -> std::convertible_to<bool>;
};

// Callback sets may also hear of a control sequence or string that ends without a dispatch
// (cancelled, ignored, or a control string the parser passes over), after the text before it.
template <class C>
concept VtDroppedSequenceCallbacks = requires(C c) {
  c.sequence_dropped();
};

template <VtCallbacks Callbacks>
class VtParser : public VtParserState {
 public:
  Callbacks callbacks;

  // Separate overloads: a defaulted argument is checked eagerly by some compilers even for
  // callback sets that cannot be default-constructed.
  VtParser() requires std::default_initializable<Callbacks> : callbacks() {}
  explicit VtParser(Callbacks cbs) : callbacks(std::move(cbs)) {}

  VtParserState& parser_state() { return *this; }
  const VtParserState& parser_state() const { return *this; }

  void advance(std::string_view bytes) {
    advance(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  void advance(std::span<const std::uint8_t> bytes) {
    keep_state_in_bounds();
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    while (p < end) {
      if (state == ParserState::Ground && utf8_pending == 0) p = take_ground(p, end);
      if (p == end) break;
      step(*p++);
    }
    flush_prints();
  }

  // The OSC terminator step: dispatches unless the string overflowed, then back to Ground.
  void parser_osc_end(bool bel) {
    if (!osc_overflow) {
      flush_prints();
      const std::string text = lossy_utf8(std::span(osc_buffer.data(), osc_len));
      callbacks.osc_dispatch(text, bel);
    } else {
      sequence_dropped();
    }
    osc_len = 0;
    osc_overflow = false;
    state = ParserState::Ground;
  }

 private:
  static constexpr std::size_t kBatch = 1024;
  static constexpr std::size_t kMaxQueuedChanges = 64;
  static constexpr std::ptrdiff_t kRepeatBlock = 64;
  static constexpr std::size_t kShortAsciiRun = 8;
  static std::uintptr_t address_of(const std::uint8_t* p) { return reinterpret_cast<std::uintptr_t>(p); }
  std::array<std::uint32_t, kBatch> batch_{};
  std::size_t batch_len_ = 0;
  std::array<QueuedChange, kMaxQueuedChanges> changes_{};
  std::size_t changes_len_ = 0;

  // From the ground state with no character pending: takes what the quick paths read (text,
  // line breaks, well-formed UTF-8, plain control sequences) for as long as they read it, and
  // returns where the first byte left to step() is. None of them leaves the ground state, so
  // they follow one another without looking at the state again; the control sequence comes
  // first, as coloured text meets one after every word.
  [[gnu::always_inline]] const std::uint8_t* take_ground(const std::uint8_t* p, const std::uint8_t* end) {
    for (;;) {
      p = take_printable_ascii(p, end);
      if (p == end) return p;
      const std::uint8_t byte = *p;
      if (byte == 0x1B) {
        const std::uint8_t* next = end - p > 2 && p[1] == '[' ? take_plain_csi(p, end) : nullptr;
        if (next == nullptr) return p;
        p = next;
        continue;
      }
      if constexpr (VtStyledRunCallbacks<Callbacks>) {
        if (byte == '\r' || byte == '\n') {
          // A line end as a tty sends it, CR LF, is queued whole.
          if (byte == '\r' && end - p > 1 && p[1] == '\n') queue_line_break(*p++);
          queue_line_break(*p++);
          continue;
        }
      }
      if (byte < 0xC2) return p;
      const std::uint8_t* next = take_utf8_chars(p, end);
      if (next == p) return p;
      p = next;
    }
  }

  // Queues the run of printable ASCII starting at `p`; returns where it ends.
  const std::uint8_t* take_printable_ascii(const std::uint8_t* p, const std::uint8_t* end) {
    while (p < end) {
      const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(end - p), kBatch - batch_len_);
      const std::size_t n = copy_printable_ascii(p, room, batch_.data() + batch_len_);
      batch_len_ += n;
      p += n;
      if (batch_len_ == kBatch) flush_prints();
      if (n < room) break;
    }
    return p;
  }

  // Decodes the run of complete, well-formed multi-byte UTF-8 characters at `p` (lead bytes
  // 0xC2-0xF4 with the continuation ranges continues_sequence() allows, C1 controls not among
  // them) and the short runs of printable ASCII among them, with the same effect as stepping
  // through them from a clean state; returns where it ends: at the first byte that does not start
  // such a character, at a longer run of ASCII (left to the caller's copy), or in the last three
  // bytes of the input, left to step() (so that every character read here has four bytes from its
  // lead on). The ranges are checked on the decoded value (no overlong form, surrogate or value
  // past U+10FFFF), which is what the narrower second bytes after E0, ED, F0 and F4 rule out.
  const std::uint8_t* take_utf8_chars(const std::uint8_t* p, const std::uint8_t* end) {
    std::size_t len = batch_len_;
    if (end - p < 4) return p;
    // Where a run of ASCII from the last character before it would grow too long for this loop;
    // an address, since near the input's end it lies past it.
    std::uintptr_t ascii_limit = address_of(p) + kShortAsciiRun;
    const std::uint8_t* const last = end - 3;
    for (;;) {
      // A character takes at least one byte: a stretch of bytes no longer than the batch's room
      // cannot overfill it, so no character there checks the room.
      const std::uint8_t* const stop =
          p + std::min<std::size_t>(static_cast<std::size_t>(last - p), kBatch - len);
      while (p < stop) {
        const std::uint8_t lead = *p;
        std::uint32_t value = 0;
        if (is_printable_ascii(lead)) {
          // The few letters between marks and symbols (accented words) stay in this loop; a
          // longer run goes back to the copy sixteen at a time.
          if (address_of(p) >= ascii_limit) return finish_utf8_chars(p, len);
          value = lead;
          ++p;
        } else {
          const std::size_t taken = decode_utf8_char(p, value);
          if (taken == 0) return finish_utf8_chars(p, len);
          p += taken;
          ascii_limit = address_of(p) + kShortAsciiRun;
        }
        batch_[len++] = value;
      }
      if (len == kBatch) {
        batch_len_ = len;
        flush_prints();
        len = 0;
      }
      if (p >= last) return finish_utf8_chars(p, len);
    }
  }

  // take_utf8_chars' way out: the batch keeps the `len` characters it holds.
  const std::uint8_t* finish_utf8_chars(const std::uint8_t* p, std::size_t len) {
    batch_len_ = len;
    return p;
  }

  // The length of the well-formed multi-byte character at `p` (lead 0xC2-0xF4) that is shown,
  // whose value goes to `value`; 0 for anything else. A C1 control sent as UTF-8 gives 0 too: the
  // byte steps leave it out, so no character decoded here asks again. The four bytes from `p`
  // (all of them input) are read as one word, so the lead and its continuation bytes take one
  // mask each.
  static std::size_t decode_utf8_char(const std::uint8_t* p, std::uint32_t& value) {
    std::uint32_t word = 0;
    std::memcpy(&word, p, 4);
    // Little-endian order: the lead is the low byte.
    if constexpr (std::endian::native != std::endian::little) word = std::byteswap(word);
    // Three bytes first: most text beyond Latin scripts.
    if ((word & 0xC0C0F0u) == 0x8080E0u) {
      value = (word & 0x0Fu) << 12 | (word >> 2 & 0xFC0u) | (word >> 16 & 0x3Fu);
      return value < 0x800 || value - 0xD800u < 0x800u ? 0 : 3;
    }
    if ((word & 0xC0E0u) == 0x80C0u) {
      value = (word & 0x1Fu) << 6 | (word >> 8 & 0x3Fu);
      return value < 0xA0 ? 0 : 2;
    }
    if ((word & 0xC0C0C0F8u) == 0x808080F0u) {
      value = (word & 0x07u) << 18 | (word << 4 & 0x3F000u) | (word >> 10 & 0xFC0u) | (word >> 24 & 0x3Fu);
      return value - 0x10000u > 0xFFFFFu ? 0 : 4;
    }
    return 0;
  }

  // Reads a whole CSI sequence at `p` (ESC [) made of an optional private marker, digits and
  // semicolons and a final byte, with the same effect on the callbacks as stepping through it and
  // the same state but for the sequence fields, which mean nothing in the ground state it leaves
  // in (see operator==); returns where it ends (past the settled copies that follow it). Any
  // other sequence, or one cut by the end of the input, is left to step(): returns nullptr. The
  // parameters go straight into the next queue slot, which a rendition change (CSI ... m) takes
  // as it stands and any other sequence is dispatched from. Inlined into the ground loop:
  // coloured output meets one every few characters, and a call of its own saves and restores
  // registers for each.
  [[gnu::always_inline]] const std::uint8_t* take_plain_csi(const std::uint8_t* p, const std::uint8_t* end) {
    const std::uint8_t* q = p + 2;
    std::uint8_t marker = 0;
    if (*q >= '<' && *q <= '?') marker = *q++;
    // Never the last slot: a full queue is flushed at once.
    QueuedChange& slot = changes_[changes_len_];
    std::size_t count = 0;
    while (q < end) {
      const std::uint8_t* const digits = q;
      std::uint32_t value = 0;
      for (; q < end && static_cast<unsigned>(*q - '0') < 10; ++q)
        value = std::min<std::uint32_t>(value * 10 + (*q - '0'), kMaxParamValue);
      if (q == end) return nullptr;
      const std::uint8_t byte = *q++;
      const bool has_digits = q - 1 != digits;
      if (byte == ';') {
        if (count < kMaxParams) slot.params[count++] = static_cast<std::uint16_t>(value);
        continue;
      }
      if (byte < 0x40 || byte > 0x7E) return nullptr;
      if ((count > 0 || has_digits) && count < kMaxParams)
        slot.params[count++] = static_cast<std::uint16_t>(value);
      if constexpr (VtStyledRunCallbacks<Callbacks>) {
        if (byte == 'm' && marker == 0) {
          queue_rendition(slot, count);
          return q;
        }
      }
      // The slot is not queued, so flushing the queue leaves its parameters as they are.
      flush_prints();
      const std::array<std::uint8_t, 1> markers{marker};
      callbacks.csi_dispatch(byte, std::span<const std::uint16_t>(slot.params.data(), count), 0,
                             std::span<const std::uint8_t>(markers.data(), marker != 0 ? 1 : 0));
      return skip_settled_repeats(p, q, end);
    }
    return nullptr;
  }

  // After the sequence [first, last) was dispatched: where the identical copies of it that follow
  // end, when the callbacks say another would change nothing; else `last`.
  const std::uint8_t* skip_settled_repeats(const std::uint8_t* first, const std::uint8_t* last,
                                           const std::uint8_t* end) {
    if constexpr (VtSettledCallbacks<Callbacks>) {
      if (!callbacks.last_sequence_settled()) return last;
      const auto length = static_cast<std::size_t>(last - first);
      // A long run of copies is compared a block at a time with the bytes one copy before (found
      // equal already), then taken in whole copies; the copy a difference or the end of the input
      // falls in is left to the comparison copy by copy.
      const std::uint8_t* same = last;
      while (end - same >= kRepeatBlock && std::memcmp(same, same - length, kRepeatBlock) == 0)
        same += kRepeatBlock;
      last += static_cast<std::size_t>(same - last) / length * length;
      while (static_cast<std::size_t>(end - last) >= length && std::memcmp(last, first, length) == 0)
        last += length;
    }
    return last;
  }

  void push_print(std::uint32_t ch) {
    batch_[batch_len_++] = ch;
    if (batch_len_ == kBatch) flush_prints();
  }

  // Queues the rendition change read into `slot` (the next one), `count` parameters, after the
  // text printed so far (the batch is never full here).
  void queue_rendition(QueuedChange& slot, std::size_t count) {
    slot.at = static_cast<std::uint16_t>(batch_len_);
    slot.control = 0;
    slot.count = static_cast<std::uint8_t>(count);
    if (++changes_len_ == kMaxQueuedChanges) flush_prints();
  }

  // Queues CR or LF, met in the ground state with no character pending, after the text printed so
  // far: what step() would execute there.
  void queue_line_break(std::uint8_t byte) {
    QueuedChange& queued = changes_[changes_len_++];
    queued.at = static_cast<std::uint16_t>(batch_len_);
    queued.control = byte;
    if (changes_len_ == kMaxQueuedChanges) flush_prints();
  }

  void flush_prints() {
    if constexpr (VtStyledRunCallbacks<Callbacks>) {
      if (changes_len_ != 0) {
        callbacks.print_styled_run(std::span<const std::uint32_t>(batch_.data(), batch_len_),
                                   std::span<const QueuedChange>(changes_.data(), changes_len_));
        batch_len_ = 0;
        changes_len_ = 0;
        return;
      }
    }
    if (batch_len_ == 0) return;
    if constexpr (VtRunCallbacks<Callbacks>) {
      callbacks.print_run(std::span<const std::uint32_t>(batch_.data(), batch_len_));
    } else {
      for (std::size_t i = 0; i < batch_len_; ++i) callbacks.print(batch_[i]);
    }
    batch_len_ = 0;
  }

  // A state restored from a snapshot comes from outside: never index past the buffers.
  void keep_state_in_bounds() {
    param_count = std::min<std::uint8_t>(param_count, kMaxParams);
    intermediate_count = std::min<std::uint8_t>(intermediate_count, kMaxIntermediates);
    osc_len = std::min<std::uint16_t>(osc_len, kMaxOscBytes);
    param_value = std::min(param_value, kMaxParamValue);
    if (utf8_pending > 3) reset_utf8();
  }

  std::span<const std::uint16_t> param_span() const { return {params.data(), param_count}; }
  std::span<const std::uint8_t> intermediate_span() const {
    return {intermediates.data(), intermediate_count};
  }

  void execute(std::uint8_t byte) {
    flush_prints();
    callbacks.execute(byte);
  }
  void sequence_dropped() {
    if constexpr (VtDroppedSequenceCallbacks<Callbacks>) {
      flush_prints();
      callbacks.sequence_dropped();
    }
  }
  void csi_dispatch(std::uint8_t final_byte) {
    flush_prints();
    callbacks.csi_dispatch(final_byte, param_span(), sub_params, intermediate_span());
  }
  void esc_dispatch(std::uint8_t final_byte) {
    flush_prints();
    callbacks.esc_dispatch(final_byte, intermediate_span());
  }

  // ESC P (DCS), ESC X (SOS), ESC ^ (PM) and ESC _ (APC).
  static bool starts_ignored_string(std::uint8_t byte) {
    return byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
  }

  void collect(std::uint8_t byte) {
    if (intermediate_count < kMaxIntermediates) intermediates[intermediate_count++] = byte;
  }
  void append_param(std::uint16_t value) {
    if (param_count >= kMaxParams) return;
    if (param_is_sub) sub_params = static_cast<SubParamMask>(sub_params | (1u << param_count));
    params[param_count++] = value;
  }
  void finish_param() {
    if (param_count > 0 || param_has_digits) append_param(static_cast<std::uint16_t>(param_value));
    param_value = 0;
    param_has_digits = false;
    param_is_sub = false;
  }
  // ":" or ";" ends the parameter being accumulated; after ":" the next one is a sub-parameter.
  void separate_param(std::uint8_t separator) {
    append_param(param_has_digits ? static_cast<std::uint16_t>(param_value) : 0);
    param_value = 0;
    param_has_digits = false;
    param_is_sub = separator == ':';
  }
  void clear_sequence() {
    param_value = 0;
    param_has_digits = false;
    param_count = 0;
    intermediate_count = 0;
    sub_params = 0;
    param_is_sub = false;
  }
  void reset_utf8() {
    utf8_pending = 0;
    utf8_value = 0;
  }
  // Inside an escape sequence a C0 control is carried out and DEL is ignored, both without
  // ending the sequence; any other byte abandons it.
  void continue_or_leave_sequence(std::uint8_t byte) {
    if (byte < 0x20) {
      execute(byte);
    } else if (byte != 0x7F) {
      state = ParserState::Ground;
    }
  }

  // A non-continuation byte ends a pending sequence with one replacement character.
  void break_utf8() {
    if (utf8_pending != 0) {
      push_print(kReplacementChar);
      reset_utf8();
    }
  }

  // Whether `byte` (0x80-0xBF) may continue the pending sequence. Only the byte right after E0,
  // ED, F0 and F4 has a narrower range, so that overlong forms, surrogates and values above
  // U+10FFFF are never decoded. The pending count and the bits gathered so far tell which byte
  // comes next: a three-byte sequence's first continuation is the only one with two pending and
  // at most four bits.
  bool continues_sequence(std::uint8_t byte) const {
    if (utf8_pending == 2) {
      if (utf8_value == 0) return byte >= 0xA0;
      if (utf8_value == 0xD) return byte <= 0x9F;
    } else if (utf8_pending == 3) {
      if (utf8_value == 0) return byte >= 0x90;
      if (utf8_value == 4) return byte <= 0x8F;
    }
    return utf8_pending != 0;
  }

  // A decoded character; C1 controls sent as UTF-8 are not shown.
  void push_decoded(std::uint32_t value) {
    if (value - 0x80u < 0x20u) return;
    const bool scalar = value < 0x110000 && !(value >= 0xD800 && value <= 0xDFFF);
    push_print(scalar ? value : kReplacementChar);
  }

  // Each ill-formed part (a lead byte that cannot start a sequence, a continuation byte that
  // cannot follow what came before, a sequence cut short) prints one U+FFFD.
  void ground_utf8(std::uint8_t byte) {
    if (byte <= 0xBF) {
      if (!continues_sequence(byte)) [[unlikely]] {
        break_utf8();
        push_print(kReplacementChar);
        return;
      }
      utf8_value = (utf8_value << 6) | (byte & 0x3Fu);
      if (--utf8_pending == 0) {
        const std::uint32_t value = utf8_value;
        utf8_value = 0;
        push_decoded(value);
      }
      return;
    }
    break_utf8();
    if (byte >= 0xC2 && byte <= 0xDF) {
      utf8_value = byte & 0x1Fu;
      utf8_pending = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      utf8_value = byte & 0x0Fu;
      utf8_pending = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      utf8_value = byte & 0x07u;
      utf8_pending = 3;
    } else {
      push_print(kReplacementChar);
    }
  }

  void step(std::uint8_t byte) {
    if (byte == 0x18 || byte == 0x1A) {
      clear_sequence();
      osc_len = 0;
      osc_overflow = false;
      reset_utf8();
      state = ParserState::Ground;
      sequence_dropped();
      return;
    }
    if (byte == 0x1B && state != ParserState::OscString && state != ParserState::OscEscape) {
      clear_sequence();
      state = ParserState::Escape;
      return;
    }
    switch (state) {
      case ParserState::Ground:
        if (byte < 0x20 || byte == 0x7F) {
          break_utf8();
          execute(byte);
        } else if (byte < 0x7F) {
          break_utf8();
          push_print(byte);
        } else {
          ground_utf8(byte);
        }
        return;
      case ParserState::Escape:
        if (byte == '[') {
          clear_sequence();
          state = ParserState::CsiEntry;
        } else if (byte == ']') {
          osc_len = 0;
          osc_overflow = false;
          state = ParserState::OscString;
        } else if (starts_ignored_string(byte)) {
          // A full, overflowed buffer: stores nothing and dispatches nothing.
          osc_len = kMaxOscBytes;
          osc_overflow = true;
          state = ParserState::OscString;
        } else if (byte >= 0x20 && byte <= 0x2F) {
          collect(byte);
          state = ParserState::EscapeIntermediate;
        } else if (byte >= 0x30 && byte <= 0x7E) {
          state = ParserState::Ground;
          esc_dispatch(byte);
        } else {
          continue_or_leave_sequence(byte);
        }
        return;
      case ParserState::EscapeIntermediate:
        if (byte >= 0x20 && byte <= 0x2F) {
          collect(byte);
        } else if (byte >= 0x30 && byte <= 0x7E) {
          state = ParserState::Ground;
          esc_dispatch(byte);
        } else {
          continue_or_leave_sequence(byte);
        }
        return;
      case ParserState::CsiEntry:
        if (byte >= '0' && byte <= '9') {
          param_value = byte - '0';
          param_has_digits = true;
          state = ParserState::CsiParam;
        } else if (byte == ':' || byte == ';') {
          separate_param(byte);
          state = ParserState::CsiParam;
        } else if (byte >= '<' && byte <= '?') {
          collect(byte);
          state = ParserState::CsiParam;
        } else if (byte >= 0x20 && byte <= 0x2F) {
          collect(byte);
          state = ParserState::CsiIntermediate;
        } else if (byte >= 0x40 && byte <= 0x7E) {
          finish_param();
          state = ParserState::Ground;
          csi_dispatch(byte);
        } else if (byte < 0x20) {
          execute(byte);
        } else if (byte != 0x7F) {
          state = ParserState::CsiIgnore;
        }
        return;
      case ParserState::CsiParam:
        if (byte >= '0' && byte <= '9') {
          param_value = std::min<std::uint32_t>(param_value * 10 + (byte - '0'), kMaxParamValue);
          param_has_digits = true;
        } else if (byte == ':' || byte == ';') {
          separate_param(byte);
        } else if (byte >= 0x20 && byte <= 0x2F) {
          finish_param();
          collect(byte);
          state = ParserState::CsiIntermediate;
        } else if (byte >= 0x40 && byte <= 0x7E) {
          finish_param();
          state = ParserState::Ground;
          csi_dispatch(byte);
        } else if (byte < 0x20) {
          execute(byte);
        } else if (byte != 0x7F) {
          state = ParserState::CsiIgnore;
        }
        return;
      case ParserState::CsiIntermediate:
        if (byte >= 0x20 && byte <= 0x2F) {
          collect(byte);
        } else if (byte >= 0x40 && byte <= 0x7E) {
          state = ParserState::Ground;
          csi_dispatch(byte);
        } else if (byte < 0x20) {
          execute(byte);
        } else if (byte != 0x7F) {
          state = ParserState::CsiIgnore;
        }
        return;
      case ParserState::CsiIgnore:
        if (byte >= 0x40 && byte <= 0x7E) {
          state = ParserState::Ground;
          sequence_dropped();
        } else if (byte < 0x20) {
          execute(byte);
        }
        return;
      case ParserState::OscString:
        if (byte == 0x07) {
          parser_osc_end(true);
        } else if (byte == 0x1B) {
          state = ParserState::OscEscape;
        } else if (osc_len < kMaxOscBytes) {
          osc_buffer[osc_len++] = byte;
        } else {
          osc_overflow = true;
        }
        return;
      case ParserState::OscEscape:
        if (byte == '\\') {
          parser_osc_end(false);
        } else {
          // The ESC was not a string terminator: the string is abandoned and the ESC starts
          // the sequence this byte continues.
          osc_len = 0;
          osc_overflow = false;
          clear_sequence();
          state = ParserState::Escape;
          step(byte);
        }
        return;
    }
    // A restored state outside the enumeration starts over.
    state = ParserState::Ground;
  }
};

}  // namespace velbrin::vt
