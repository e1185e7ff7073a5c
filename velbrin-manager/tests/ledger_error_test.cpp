/*
 * Checks the sentences that ledger_error_text gives for a stale revision and for an invalid
 * change.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ledger/ledger_error.h"

namespace velbrin::manager {
namespace {

TEST(LedgerError, Texts) {
  // The expected revision comes first and the actual one second; 18446744073709551615 is 2^64 - 1.
  EXPECT_EQ(ledger_error_text(ledger_error::StaleRevision{0, std::numeric_limits<std::uint64_t>::max()}),
            "ledger revision 18446744073709551615 does not match expected 0");
  EXPECT_EQ(ledger_error_text(ledger_error::StaleRevision{7, 9}),
            "ledger revision 9 does not match expected 7");
  EXPECT_EQ(ledger_error_text(ledger_error::Invalid{"task depends on itself"}), "task depends on itself");
}

}  // namespace
}  // namespace velbrin::manager
