#pragma once

namespace velbrin {

// One visitor made of several lambdas, for std::visit.
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
// Spelled out for compilers that do not deduce an aggregate's arguments by themselves.
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace velbrin
