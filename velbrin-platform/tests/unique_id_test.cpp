/*
 * Checks the text of unique identifiers in three ways: fixed numbers through the formatter, two
 * consecutive live calls taken apart at their dashes, and many threads drawing from one process at
 * once.
 */
#include "os/unique_id.h"

#include <unistd.h>

#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace velbrin::os {
namespace {

// Adjacent dashes give an empty part and an empty text gives one empty part, so a dash inside the
// prefix shifts the later fields by one.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t dash; (dash = text.find('-', start)) != std::string::npos; start = dash + 1) {
    parts.push_back(text.substr(start, dash - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

TEST(UniqueId, FormatsInLowerCaseHexWithoutLeadingZeros) {
  // The process number 6700 is 0x1a2c, which gives the third field.
  EXPECT_EQ(format_unique_id("host", 1767225600000000000ULL, 6700, 0), "host-18867251edfa0000-1a2c-0");
  EXPECT_EQ(format_unique_id("", 0, 0, 10), "-0-0-a");
}

TEST(UniqueId, CarriesThePrefixProcessAndAStepPerCall) {
  const auto first = split(unique_id("web-catalog"));
  const auto second = split(unique_id("web-catalog"));
  ASSERT_EQ(first.size(), 5u);  // "web", "catalog", time, process, sequence
  EXPECT_EQ(first[0] + "-" + first[1], "web-catalog");
  EXPECT_EQ(std::stoul(first[3], nullptr, 16), static_cast<unsigned long>(::getpid()));
  EXPECT_EQ(std::stoull(second[4], nullptr, 16), std::stoull(first[4], nullptr, 16) + 1);
  EXPECT_EQ(std::stoull(first[2], nullptr, 16) % 100, 0u);
  EXPECT_EQ(unique_id("").front(), '-');
}

TEST(UniqueId, ThreadsNeverShareAnIdentifier) {
  constexpr int kThreads = 16;
  constexpr int kPerThread = 2000;
  std::vector<std::vector<std::string>> made(kThreads);
  {
    // Leaving the scope joins the threads, so `made` is complete before it is read. Each thread
    // appends to its own inner vector, which needs no lock.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPerThread; ++i) made[t].push_back(unique_id("x"));
      });
    }
  }
  std::set<std::string> all;
  for (const auto& ids : made) all.insert(ids.begin(), ids.end());
  // A repeated identifier would collapse in the set and leave fewer than 16 * 2000 = 32000
  // entries.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

}  // namespace
}  // namespace velbrin::os
