#pragma once

// A list of message variants, which is what a message family is to the compiler.

namespace velbrin::runtime {

template <class... T>
struct MessageTypeList {};

// Every family of AppMessage, each a list of its variants.
template <class... Family>
struct MessageFamilyList {};

}  // namespace velbrin::runtime
