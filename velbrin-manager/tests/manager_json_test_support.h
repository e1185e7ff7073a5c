#pragma once

#include <string>
#include <string_view>

#include "manager_json/json_codec.h"

namespace velbrin::manager_json::testing_support {

// The text of a reading result: "ok" or the error as users see it.
template <class T>
std::string outcome(const ReadResult<T>& result) {
  return result ? std::string("ok") : result.error().text();
}

template <class T>
ReadResult<T> read_text(std::string_view json) {
  return read_document<T>(json);
}

// Parses the document into a buffered value first, then reads the record from it.
template <class T>
ReadResult<T> read_buffered(std::string_view json) {
  auto value = parse_document(json);
  if (!value) return fail(value.error());
  return Json<T>::read_content(*value);
}

template <class T>
std::string write_compact(const T& value) {
  auto text = to_json_string(value);
  return text ? *text : "<write failed: " + text.error().message + ">";
}

}  // namespace velbrin::manager_json::testing_support
