/*
 * Checks that a fallback request reaches the switch registered under its key and stores the
 * request's generation there. The registry outlives a single test, so the tests use distinct keys
 * and unregister the switches that are still alive.
 */
#include "native_frame/portable_fallback.h"

#include <gtest/gtest.h>

namespace velbrin::native_frame {
namespace {

// Starts on the native renderer explicitly, so a later true in portable can only come from a
// fallback.
std::shared_ptr<NativeFrameSwitch> native_switch() {
  auto frame_switch = std::make_shared<NativeFrameSwitch>();
  frame_switch->portable = false;
  return frame_switch;
}

TEST(PortableFallbackTest, SwitchesTheRegisteredPaneOnly) {
  auto first = native_switch();
  auto second = native_switch();
  register_native_frame(11, first);
  register_native_frame(12, second);
  fall_back_to_portable_renderer(11, 99, 5);
  EXPECT_TRUE(first->portable);
  EXPECT_EQ(first->fallback_generation, 5u);
  EXPECT_FALSE(second->portable);
  EXPECT_EQ(second->fallback_generation, 0u);
  unregister_native_frame(11);
  unregister_native_frame(12);
}

TEST(PortableFallbackTest, UnknownReleasedOrUnregisteredKeysDoNothing) {
  fall_back_to_portable_renderer(404, 0, 1);  // never registered

  auto released = native_switch();
  register_native_frame(21, released);
  std::weak_ptr<NativeFrameSwitch> watch = released;
  released.reset();
  fall_back_to_portable_renderer(21, 0, 2);
  // The registry must not own the switch: dropping the last outside reference destroys it while
  // key 21 is still registered, and the request then finds nothing to change.
  EXPECT_TRUE(watch.expired());

  auto unregistered = native_switch();
  register_native_frame(22, unregistered);
  unregister_native_frame(22);
  fall_back_to_portable_renderer(22, 0, 3);
  EXPECT_FALSE(unregistered->portable);
}

// The latest registration wins, and the switch it displaces no longer hears requests for that key.
TEST(PortableFallbackTest, ReRegisteringAKeyReplacesTheSwitch) {
  auto old_switch = native_switch();
  auto new_switch = native_switch();
  register_native_frame(31, old_switch);
  register_native_frame(31, new_switch);
  fall_back_to_portable_renderer(31, 0, 4);
  EXPECT_FALSE(old_switch->portable);
  EXPECT_TRUE(new_switch->portable);
  unregister_native_frame(31);
}

}  // namespace
}  // namespace velbrin::native_frame
