#include <gtest/gtest.h>

#include <limits>

#include "ledger/ledger_error.h"

namespace velbrin::manager {
namespace {

TEST(LedgerError, Texts) {
  EXPECT_EQ(ledger_error_text(ledger_error::StaleRevision{0, std::numeric_limits<std::uint64_t>::max()}),
            "ledger revision 18446744073709551615 does not match expected 0");
  EXPECT_EQ(ledger_error_text(ledger_error::StaleRevision{7, 9}),
            "ledger revision 9 does not match expected 7");
  EXPECT_EQ(ledger_error_text(ledger_error::Invalid{"task depends on itself"}), "task depends on itself");
}

}  // namespace
}  // namespace velbrin::manager

namespace velbrin::manager {
namespace {

TEST(LedgerError, DebugForm) {
  EXPECT_EQ(fmt_manager_error(manager_error::StaleRevision{3, 4}),
            "StaleRevision { expected: 3, actual: 4 }");
  EXPECT_EQ(fmt_manager_error(manager_error::Invalid{"say \"no\""}), R"(Invalid("say \"no\""))");
  EXPECT_EQ(fmt_manager_error(manager_error::MissingProject{"p1"}), R"(MissingProject("p1"))");
  EXPECT_EQ(fmt_manager_error(manager_error::LocalNativeLaunchBudgetExceeded{1, 2, 3}),
            "LocalNativeLaunchBudgetExceeded { limit: 1, attempted: 2, requested: 3 }");
  EXPECT_EQ(fmt_manager_error(manager_error::Ledger{ledger_error::StaleRevision{1, 2}}),
            "Ledger(StaleRevision { expected: 1, actual: 2 })");
  EXPECT_EQ(fmt_manager_error(manager_error::Ledger{ledger_error::Invalid{"x"}}), R"(Ledger(Invalid("x")))");
  EXPECT_EQ(fmt_manager_error(manager_error::StaleRevision{3, 4}, true),
            "StaleRevision {\n    expected: 3,\n    actual: 4,\n}");
  EXPECT_EQ(fmt_manager_error(manager_error::Ledger{ledger_error::StaleRevision{1, 2}}, true),
            "Ledger(\n    StaleRevision {\n        expected: 1,\n        actual: 2,\n    },\n)");
}

}  // namespace
}  // namespace velbrin::manager
