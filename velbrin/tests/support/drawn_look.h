/*
 * Compares a probed node's style with an expected one and returns a GoogleTest result whose
 * message tells an unstyled or different kind of node from a mismatch. The expected argument's
 * type picks the overload.
 */
#pragma once

// Whether a probed node takes its look from a given style: a button's in each of its four
// statuses, a container's as its one record.

#include <gtest/gtest.h>

#include <cstdint>
#include <variant>

#include "element/probe.h"

namespace velbrin::test_support {

template <class Msg>
::testing::AssertionResult drawn_as(const element::Probe<Msg>& probe, std::uint32_t node,
                                    const element::ButtonStyleFn& expected) {
  const auto* button = std::get_if<element::ButtonProps>(&probe.tree().node(node).props);
  if (button == nullptr || !button->style) return ::testing::AssertionFailure() << "no styled button";
  using element::ButtonStatus;
  // Style functions can't be compared directly, so their results are, status by status; the first
  // difference ends the check.
  for (const ButtonStatus status :
       {ButtonStatus::active, ButtonStatus::hovered, ButtonStatus::pressed, ButtonStatus::disabled}) {
    if (!(button->style(status) == expected(status)))
      return ::testing::AssertionFailure() << "differs in status " << static_cast<int>(status);
  }
  return ::testing::AssertionSuccess();
}

template <class Msg>
::testing::AssertionResult drawn_as(const element::Probe<Msg>& probe, std::uint32_t node,
                                    const element::ContainerStyle& expected) {
  const auto* container = std::get_if<element::ContainerProps>(&probe.tree().node(node).props);
  // A node of another kind gives a null pointer, tested first so that the style is not read
  // through it.
  if (container == nullptr || !container->style)
    return ::testing::AssertionFailure() << "no styled container";
  if (!(*container->style == expected)) return ::testing::AssertionFailure() << "another look";
  return ::testing::AssertionSuccess();
}

}  // namespace velbrin::test_support
