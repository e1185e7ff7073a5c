// The self-update client's pure rules: version order, publication dates, the channel address and
// the manifest's two forms.

#include <gtest/gtest.h>

#include "self_update/release_date.h"
#include "self_update/release_manifest.h"
#include "self_update/semver.h"
#include "self_update/update_client.h"

namespace velbrin::self_update {
namespace {

int order(std::string_view a, std::string_view b) {
  const auto left = parse_semver(a);
  const auto right = parse_semver(b);
  EXPECT_TRUE(left && right) << a << " / " << b;
  const auto result = compare_semver(*left, *right);
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

TEST(SemVer, OrdersReleasesAndPreReleases) {
  struct Case {
    std::string_view a, b;
    int expected;
  };
  for (const Case c : {
           Case{"0.1.10", "0.1.10", 0},
           {"0.1.9", "0.1.10", -1},
           {"0.1.11", "0.1.10", 1},
           {"0.2.0", "0.1.99", 1},
           {"1.0.0", "0.99.99", 1},
           {"0.1.11-beta.1", "0.1.10", 1},
           {"0.1.10-beta.1", "0.1.10", -1},
           {"1.0.0-alpha", "1.0.0-alpha.1", -1},
           {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
           {"1.0.0-beta.2", "1.0.0-beta.11", -1},
           {"1.0.0-beta.11", "1.0.0-rc.1", -1},
           {"1.0.0+build.1", "1.0.0", 1},
           {"1.0.0+build.1", "1.0.0+build.2", -1},
       }) {
    EXPECT_EQ(order(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(order(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(SemVer, RefusesWhatIsNotAVersion) {
  for (std::string_view text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b",
                                "1.2.3-01", "1.2.3+", "1.2.3-a_b", "v1.2.3", "99999999999999999999.0.0"})
    EXPECT_FALSE(parse_semver(text)) << text;
  const auto parsed = parse_semver("1.22.333-rc.1+sha.5");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->major, 1u);
  EXPECT_EQ(parsed->minor, 22u);
  EXPECT_EQ(parsed->patch, 333u);
  EXPECT_EQ(parsed->pre_release, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(parsed->build, (std::vector<std::string>{"sha", "5"}));
}

TEST(ReleaseDate, ShowsTheDateWithItsOffset) {
  struct Case {
    std::string_view manifest, shown;
  };
  for (const Case c : {
           Case{"2025-06-01T12:00:00Z", "2025-06-01 12:00:00.0 +00:00:00"},
           {"2025-06-01T12:00:00.5+02:00", "2025-06-01 12:00:00.5 +02:00:00"},
           {"2025-06-01t09:05:03.250z", "2025-06-01 9:05:03.25 +00:00:00"},
           {"2024-02-29 23:59:59.123456789-05:30", "2024-02-29 23:59:59.123456789 -05:30:00"},
           {"2025-01-02T00:00:00.0000000001+00:00", "2025-01-02 0:00:00.0 +00:00:00"},
       }) {
    const auto date = parse_release_date(c.manifest);
    ASSERT_TRUE(date) << c.manifest << ": " << date.error();
    EXPECT_EQ(format_release_date(*date), c.shown) << c.manifest;
  }
}

TEST(ReleaseDate, RefusesUnreadableDates) {
  for (std::string_view text : {"", "2025-06-01", "2025-06-01T12:00:00", "2025-13-01T00:00:00Z",
                                "2025-02-29T00:00:00Z", "2025-06-01T24:00:00Z", "2025-06-01T12:00:00.Z",
                                "2025-06-01T12:00:00+2:00", "2025-06-01T12:00:00Z trailing", "June 1, 2025"})
    EXPECT_FALSE(parse_release_date(text)) << text;
}

TEST(ReleaseChannel, SubstitutesTheChannelName) {
  struct Case {
    std::string_view endpoint, channel, address;
  };
  for (const Case c : {
           Case{"https://u.example/channels/{{channel}}/latest.json", "beta",
                "https://u.example/channels/beta/latest.json"},
           {"https://u.example/channels/{{channel}}/latest.json", "stable",
            "https://u.example/channels/stable/latest.json"},
           {"https://u.example/latest.json", "beta", "https://u.example/latest.json"},
           {"https://u.example/{{channel}}/{{channel}}.json", "beta", "https://u.example/beta/beta.json"},
           {"{{channel}}{{channel}}}", "x", "xx}"},
           {"{{chan{{channel}}nel}}", "x", "{{chanxnel}}"},
       })
    EXPECT_EQ(substitute_channel(c.endpoint, c.channel), c.address) << c.endpoint;
}

TEST(ReleaseChannel, AvailableOnlyWithBothSettings) {
  EXPECT_TRUE(online_updates_available(" https://u.example/x ", "a2V5"));
  EXPECT_FALSE(online_updates_available("https://u.example/x", " \t\n"));
  EXPECT_FALSE(online_updates_available("  ", "a2V5"));
  EXPECT_FALSE(online_updates_available("", ""));
}

TEST(ReleaseManifest, ReadsBothForms) {
  const auto platforms =
      read_release_manifest(R"({"version":"0.2.0","notes":"n","pub_date":"2025-06-01T12:00:00Z",
      "platforms":{"windows-x86_64":{"url":"w","signature":"ws","format":"nsis"},
                   "linux-x86_64":{"url":"u","signature":"s","format":"appimage","size":12,"sha256":"ab"}}})",
                            kPlatformKey);
  ASSERT_TRUE(platforms) << platforms.error();
  EXPECT_EQ(platforms->version, "0.2.0");
  EXPECT_EQ(platforms->notes, "n");
  EXPECT_EQ(platforms->url, "u");
  EXPECT_EQ(platforms->signature, "s");
  EXPECT_EQ(platforms->size, 12u);
  EXPECT_EQ(platforms->sha256, "ab");
  ASSERT_TRUE(platforms->date);
  EXPECT_EQ(platforms->date->year, 2025);

  const auto single = read_release_manifest(
      R"({"name":"0.3.0","url":"u","signature":"s","format":"appimage"})", kPlatformKey);
  ASSERT_TRUE(single) << single.error();
  EXPECT_EQ(single->version, "0.3.0");
  EXPECT_EQ(single->notes, std::nullopt);
  EXPECT_EQ(single->date, std::nullopt);
  EXPECT_EQ(single->size, std::nullopt);
}

TEST(ReleaseManifest, RefusesIncompleteManifests) {
  struct Case {
    std::string_view json, error;
  };
  for (const Case c : {
           Case{"[]", "the manifest is not a JSON object"},
           {"{", "the manifest is not a JSON object"},
           {R"({"url":"u","signature":"s","format":"appimage"})", "the manifest has no text \"version\""},
           {R"({"version":"1.0.0","platforms":{"windows-x86_64":{}}})",
            "the manifest has no entry for the platform linux-x86_64"},
           {R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"u","format":"appimage"}}})",
            "the manifest has no text \"signature\" for the platform linux-x86_64"},
           {R"({"version":"1.0.0","url":"u","signature":"s","format":"nsis"})",
            "the installer format \"nsis\" cannot be installed on this system"},
           {R"({"version":"1.0.0","pub_date":"yesterday","url":"u","signature":"s","format":"appimage"})",
            "invalid pub_date \"yesterday\": expected a date"},
           {R"({"version":"1.0.0","url":"u","signature":"s","format":"appimage","size":-1})",
            "the download's \"size\" is not a whole number"},
       }) {
    const auto update = read_release_manifest(c.json, kPlatformKey);
    ASSERT_FALSE(update) << c.json;
    EXPECT_EQ(update.error(), c.error) << c.json;
  }
}

}  // namespace
}  // namespace velbrin::self_update
