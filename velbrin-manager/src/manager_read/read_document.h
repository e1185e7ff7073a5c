#pragma once

// Writing one read-view document within the read's remaining byte budget, and the two forms of
// a text member.

#include <cstdint>
#include <functional>
#include <string_view>

#include "manager_json/json_error.h"
#include "manager_json/json_value.h"
#include "manager_json/json_writer.h"

namespace velbrin::manager {

// The budget every document of one read shares.
inline constexpr std::uint64_t kReadBudget = 524'288;
inline constexpr std::size_t kLimitedTextBytes = 256;

enum class DocumentError { LimitReached, Failed };

template <class T = manager_json::Value>
using DocumentResult = expected<T, DocumentError>;

// Writes the document as compact JSON into a buffer that may grow to `budget` bytes, charges
// the budget with its length and returns it read back with every object's members sorted by
// key. A full buffer is LimitReached and leaves the budget as it was.
DocumentResult<> write_document(
    std::uint64_t& budget, const std::function<manager_json::WriteResult(manager_json::JsonWriter&)>& body);

// Every object, at every depth, with its members in ascending byte order of their keys.
void sort_object_keys(manager_json::Value& value);

// Single-item views show whole texts, list views the limited form.
enum class TextForm { whole, limited };

// The first bytes of `text`, at most 256, cut on a character boundary.
std::string_view limited_text_prefix(std::string_view text);

// The member `key`: the text as a string (whole form), or {"text", "truncated", "total_bytes"}.
manager_json::WriteResult write_limited_text_member(manager_json::JsonWriter& writer, std::string_view key,
                                                    std::string_view text, TextForm form);

// Small member writers shared by the documents.
manager_json::WriteResult write_string_member(manager_json::JsonWriter& writer, std::string_view key,
                                              std::string_view text);
manager_json::WriteResult write_optional_string_member(manager_json::JsonWriter& writer, std::string_view key,
                                                       const std::optional<std::string>& text);
manager_json::WriteResult write_count_member(manager_json::JsonWriter& writer, std::string_view key,
                                             std::uint64_t count);
manager_json::WriteResult write_bool_member(manager_json::JsonWriter& writer, std::string_view key,
                                            bool value);

}  // namespace velbrin::manager
