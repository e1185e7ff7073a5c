#pragma once

// A library opened while the program runs, for a feature a session may never use: its pages, and
// those of the libraries it brings, are mapped once the feature is used rather than at start-up.
// The library is named by its ABI name and its table of functions is typed by the headers the
// program is built against:
//
//   #define WIDGET_FUNCTIONS(X) X(widget_open) X(widget_close)
//   struct WidgetLibrary { WIDGET_FUNCTIONS(VELBRIN_LIBRARY_FUNCTION) };
//   os::load_library<WidgetLibrary>("libwidget.so.1", [](WidgetLibrary& library) {
//     return std::vector<os::LibrarySymbol>{WIDGET_FUNCTIONS(VELBRIN_LIBRARY_SYMBOL)};
//   });

#include <string>
#include <vector>

#include "base/expected.h"

#define VELBRIN_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
// Names `library`, the table being filled.
#define VELBRIN_LIBRARY_SYMBOL(name) \
  ::velbrin::os::LibrarySymbol{#name, reinterpret_cast<void**>(&library.name)},

namespace velbrin::os {

struct LibrarySymbol {
  const char* name;
  void** function;
};

// Opened for good (a library's global state lives as long as the process), its symbols kept to
// itself; each of `symbols` pointed at the function of its name. The text says what failed.
expected<void, std::string> open_library_functions(const char* soname,
                                                   const std::vector<LibrarySymbol>& symbols);

template <typename Table, typename Symbols>
expected<Table, std::string> load_library(const char* soname, Symbols symbols_of) {
  Table table;
  if (auto opened = open_library_functions(soname, symbols_of(table)); !opened) return fail(opened.error());
  return table;
}

}  // namespace velbrin::os
