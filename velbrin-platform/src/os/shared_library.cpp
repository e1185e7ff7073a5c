/*
 * Loads a library and fills the caller's function table symbol by symbol, stopping at the first
 * name it lacks.
 */
#include "os/shared_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

namespace velbrin::os {

expected<void, std::string> open_library_functions(const char* soname,
                                                   const std::vector<LibrarySymbol>& symbols) {
  // RTLD_NOW makes unresolved function references fail here rather than at a later call.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return fail(fmt::format("could not load {}: {}", soname, ::dlerror()));
  for (const LibrarySymbol& symbol : symbols) {
    *symbol.function = ::dlsym(handle, symbol.name);
    if (*symbol.function == nullptr) return fail(fmt::format("{} has no {}", soname, symbol.name));
  }
  return {};
}

}  // namespace velbrin::os
