/*
 * Checks the unpadded base64url text of share ids, tokens, secrets and room keys: its length, the
 * spellings that are refused, random generation and the clearing of secret text. An id of 16 bytes
 * takes 22 characters and a secret of 32 bytes takes 43, and the expected values here follow from
 * that arithmetic.
 */
#include "relay/identifiers.h"

#include <gtest/gtest.h>

#include "text_helpers.h"

namespace velbrin::relay {
namespace {

TEST(Identifiers, ZeroValuesEncodeToAllA) {
  EXPECT_EQ(ShareId{}.to_text(), std::string(22, 'A'));
  EXPECT_EQ(ShareToken{}.to_text().view(), std::string(43, 'A'));
  auto id = parse_share_id(std::string(22, 'A'));
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, ShareId{});
}

TEST(Identifiers, ReadingRuleFailures) {
  struct Case {
    std::string text;
    bool secret;
    IdentifierError error;
  };
  const std::string ok22 = testing::repeated(21, 'A', "A");
  // Length is judged before characters: 22 A's with "==" are 24 characters and give WrongLength,
  // while 21 with "=" have the right length and give NotBase64Url. A final B belongs to the
  // alphabet, but it sets a spare bit and is refused with that same error.
  const std::vector<Case> cases = {
      {"", false, IdentifierError::WrongLength},
      {std::string(21, 'A'), false, IdentifierError::WrongLength},
      {std::string(23, 'A'), false, IdentifierError::WrongLength},
      {testing::repeated(21, 'A', "="), false, IdentifierError::NotBase64Url},
      {testing::repeated(22, 'A', "=="), false, IdentifierError::WrongLength},
      {testing::repeated(21, 'A', "B"), false, IdentifierError::NotBase64Url},
      {testing::repeated(20, 'A', "+A"), false, IdentifierError::NotBase64Url},
      {testing::repeated(20, 'A', "/A"), false, IdentifierError::NotBase64Url},
      {testing::repeated(21, 'A', " "), false, IdentifierError::NotBase64Url},
      {std::string(43, 'A'), false, IdentifierError::WrongLength},
      {std::string(22, 'A'), true, IdentifierError::WrongLength},
      {testing::repeated(42, 'A', "B"), true, IdentifierError::NotBase64Url},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.secret) {
      auto r = parse_share_secret(c.text);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
    } else {
      auto r = parse_share_id(c.text);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
    }
  }
  EXPECT_TRUE(parse_share_id(ok22));
  // E is 4, binary 000100, so the two spare bits at the end of 43 characters are zero.
  EXPECT_TRUE(parse_share_secret(testing::repeated(42, 'A', "E")));
}

TEST(Identifiers, OnlyCanonicalLastCharactersRead) {
  // 22 characters carry 132 bits for 128, so the last one must have its low four bits zero: 0, 16,
  // 32 or 48, which are A, Q, g and w. 43 characters carry 258 bits for 256, so there the last
  // value must be a multiple of 4.
  const std::string id_ends = "AQgw";
  const std::string secret_ends = "AEIMQUYcgkosw048";
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (char c : alphabet) {
    EXPECT_EQ(parse_share_id(testing::repeated(21, 'x', std::string_view(&c, 1))).has_value(),
              id_ends.find(c) != std::string::npos)
        << c;
    EXPECT_EQ(parse_share_secret(testing::repeated(42, 'x', std::string_view(&c, 1))).has_value(),
              secret_ends.find(c) != std::string::npos)
        << c;
  }
}

TEST(Identifiers, RandomValuesRoundTripAndDiffer) {
  auto a = generate_share_id();
  auto b = generate_share_id();
  ASSERT_TRUE(a && b);
  // Two random ids of 128 bits are equal by chance about once in 2^128 runs.
  EXPECT_NE(*a, *b);
  EXPECT_EQ(*parse_share_id(a->to_text()), *a);
  auto token = generate_share_token();
  ASSERT_TRUE(token);
  auto text = token->to_text();
  EXPECT_EQ(text.size(), 43u);
  EXPECT_EQ(*parse_share_token(text.view()), *token);
  auto key = generate_room_key();
  ASSERT_TRUE(key);
  EXPECT_NE(key->bytes(), token->bytes());
}

TEST(Identifiers, ErrorTexts) {
  EXPECT_EQ(identifier_error_text(IdentifierError::WrongLength), "identifier has an invalid length");
  EXPECT_EQ(identifier_error_text(IdentifierError::NotBase64Url), "identifier is not valid base64url");
  EXPECT_EQ(identifier_error_text(IdentifierError::NotCanonical), "identifier is not canonical base64url");
}

TEST(Identifiers, SecretTextClearZerosItsBuffer) {
  SecretText text(std::string(43, 'Q'));
  // Taken before clear(), while the view still covers the text.
  const char* data = text.view().data();
  text.clear();
  // The buffer stays allocated after clear(); every byte of it is zero.
  for (std::size_t i = 0; i < 43; ++i) EXPECT_EQ(data[i], 0);
}

TEST(Identifiers, Base64UrlLengths) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t n = 0; n < 10; ++n) {
    // Three bytes give four characters; one byte left over gives two more and two bytes give
    // three. For n = 7 that is 8 + 2 = 10.
    const std::size_t expected = n / 3 * 4 + (n % 3 == 1 ? 2 : n % 3 == 2 ? 3 : 0);
    EXPECT_EQ(encode_base64url(bytes).size(), expected);
    bytes.push_back(0xFF);
  }
  // The bits of 0xFB 0xFF split into 62, 63 and 60. The first two are the values that base64url
  // writes differently from plain base64.
  EXPECT_EQ(encode_base64url(std::vector<std::uint8_t>{0xFB, 0xFF}), "-_8");
}

}  // namespace
}  // namespace velbrin::relay
