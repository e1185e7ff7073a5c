#include "relay/compact.h"

#include <cmath>

#include <gtest/gtest.h>

#include "text_helpers.h"

namespace velbrin::relay {
namespace {

std::vector<std::uint8_t> v(std::initializer_list<int> bytes) {
  std::vector<std::uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

std::vector<std::uint8_t> written(const CompactWriter& w) { return {w.bytes().begin(), w.bytes().end()}; }

TEST(Compact, WriterByteForms) {
  CompactWriter w;
  w.put_u64(300);
  w.put_u64(0);
  w.put_i32(-1);
  w.put_i32(1);
  w.put_text("abc");
  w.put_option_tag(false);
  w.put_option_tag(true);
  w.put_u32(5);
  w.put_u64(1ull << 63);
  EXPECT_EQ(written(w), v({0xAC, 0x02, 0x00, 0x01, 0x02, 0x03, 0x61, 0x62, 0x63, 0x00, 0x01,
                           0x05, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}));
  EXPECT_EQ(varint_size(1ull << 63), 10u);
  EXPECT_EQ(varint_size(127), 1u);
  EXPECT_EQ(varint_size(128), 2u);
}

TEST(Compact, VarintLimitsPerWidth) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    int width;
    std::optional<std::uint64_t> value;
    CompactDecodeError error;
  };
  const std::vector<Case> cases = {
      {v({0xFF, 0xFF, 0x03}), 16, 65535, {}},
      {v({0xFF, 0xFF, 0x04}), 16, std::nullopt, CompactDecodeError::VarintTooLong},
      {v({0x80, 0x80, 0x80}), 16, std::nullopt, CompactDecodeError::VarintTooLong},
      {v({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 32, 4294967295ull, {}},
      {v({0xFF, 0xFF, 0xFF, 0xFF, 0x10}), 32, std::nullopt, CompactDecodeError::VarintTooLong},
      {v({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), 64, 1ull << 63, {}},
      {v({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02}), 64, std::nullopt,
       CompactDecodeError::VarintTooLong},
      {v({0x80, 0x00}), 16, 0, {}},
      {v({0x80, 0x00}), 32, 0, {}},
      {v({0x80, 0x00}), 64, 0, {}},
      {v({0x80}), 64, std::nullopt, CompactDecodeError::Truncated},
      {v({}), 32, std::nullopt, CompactDecodeError::Truncated},
  };
  for (const auto& c : cases) {
    CompactReader r(c.bytes);
    std::uint64_t got = c.width == 16 ? r.u16() : c.width == 32 ? r.u32() : r.u64();
    if (c.value) {
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(got, *c.value);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(*r.error(), c.error);
    }
  }
}

TEST(Compact, SignedRoundTripAndFloatBits) {
  CompactWriter w;
  for (std::int64_t n : std::initializer_list<std::int64_t>{0, -1, 1, -2, 2, INT64_MIN, INT64_MAX})
    w.put_i64(n);
  for (std::int32_t n : {INT32_MIN, INT32_MAX, -7}) w.put_i32(n);
  w.put_f32(std::nanf(""));
  w.put_f32(-0.0f);
  CompactReader r(w.bytes());
  for (std::int64_t n : std::initializer_list<std::int64_t>{0, -1, 1, -2, 2, INT64_MIN, INT64_MAX})
    EXPECT_EQ(r.i64(), n);
  for (std::int32_t n : {INT32_MIN, INT32_MAX, -7}) EXPECT_EQ(r.i32(), n);
  EXPECT_TRUE(std::isnan(r.f32()));
  EXPECT_TRUE(std::signbit(r.f32()));
  EXPECT_TRUE(r.ok() && r.at_end());
}

TEST(Compact, ReaderRefusals) {
  {
    auto b = v({0x02});
    CompactReader r(b);
    r.boolean();
    EXPECT_EQ(r.error(), CompactDecodeError::InvalidBool);
  }
  {
    auto b = v({0x02});
    CompactReader r(b);
    r.option_tag();
    EXPECT_EQ(r.error(), CompactDecodeError::InvalidOptionTag);
  }
  {
    auto b = v({0x02, 0xC3, 0x28});
    CompactReader r(b);
    r.text();
    EXPECT_EQ(r.error(), CompactDecodeError::InvalidUtf8);
  }
  {
    auto b = v({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x41});
    CompactReader r(b);
    r.text();
    EXPECT_EQ(r.error(), CompactDecodeError::Truncated);
  }
  {
    auto b = v({0x14});
    CompactReader r(b);
    r.variant(20);
    EXPECT_EQ(r.error(), CompactDecodeError::InvalidValue);
    auto longer = v({0x94, 0x80, 0x00});
    CompactReader r2(longer);
    r2.variant(20);
    EXPECT_EQ(r2.error(), CompactDecodeError::InvalidValue);
  }
  {
    std::vector<std::uint8_t> b(31, 1);
    CompactReader r(b);
    r.fixed<32>();
    EXPECT_EQ(r.error(), CompactDecodeError::Truncated);
  }
}

TEST(Compact, CharForms) {
  {
    auto b = v({0x02, 'a', 'b'});
    CompactReader r(b);
    EXPECT_EQ(r.ch(), U'a');
    EXPECT_TRUE(r.ok());
  }
  for (auto b : {v({0x00}), v({0x05, 'a', 'b', 'c', 'd', 'e'}), v({0x01, 0xFF})}) {
    CompactReader r(b);
    r.ch();
    EXPECT_EQ(r.error(), CompactDecodeError::InvalidChar);
  }
  CompactWriter w;
  for (char32_t c : {U'\0', U'a', U'\u00e9', U'\u4e2d', U'\U0001F600'}) w.put_char(c);
  CompactReader r(w.bytes());
  for (char32_t c : {U'\0', U'a', U'\u00e9', U'\u4e2d', U'\U0001F600'}) EXPECT_EQ(r.ch(), c);
  EXPECT_TRUE(r.ok() && r.at_end());
}

TEST(Compact, FirstFailureSticks) {
  auto b = v({0x02, 0x05});
  CompactReader r(b);
  r.boolean();
  EXPECT_EQ(r.u8(), 0);
  EXPECT_EQ(r.position(), 1u);
  EXPECT_EQ(r.error(), CompactDecodeError::InvalidBool);
}

TEST(Compact, ReserveHintNeverExceedsInput) {
  std::vector<std::uint8_t> b(100, 0);
  CompactReader r(b);
  EXPECT_EQ(r.reserve_hint(1ull << 60, 1, 1), 0u);
  EXPECT_EQ(r.reserve_hint(50, 2, 8), 50u);
  EXPECT_EQ(r.reserve_hint(51, 2, 8), 0u);
  std::vector<std::uint8_t> big(4 << 20, 0);
  CompactReader rb(big);
  EXPECT_EQ(rb.reserve_hint(4 << 20, 1, 4), (1u << 20) / 4);
}

TEST(Compact, ShareIdAsText) {
  CompactWriter w;
  w.put_share_id(ShareId{});
  ASSERT_EQ(w.size(), 23u);
  EXPECT_EQ(w.bytes()[0], 22);
  CompactReader r(w.bytes());
  EXPECT_EQ(r.share_id(), ShareId{});
  EXPECT_TRUE(r.ok());
  std::string bad = testing::repeated(21, 'A', "B");
  CompactWriter w2;
  w2.put_text(bad);
  CompactReader r2(w2.bytes());
  r2.share_id();
  EXPECT_EQ(r2.error(), CompactDecodeError::InvalidValue);
}

}  // namespace
}  // namespace velbrin::relay
