/*
 * Declares plain value types that record how a Manager was created, with the JSON codecs and
 * functions that read and write them. The types nest: a receipt holds the request summary, which
 * in turn holds the settings and the initial projects, and it may also hold the catalog source.
 * Reads start either from a TextReader or from a buffered Value and report failure through
 * ReadResult. Equality is memberwise throughout, so a member added to one of the structs also
 * takes part in comparing whole receipts.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "manager_records/agent_kind.h"

namespace velbrin::manager {

struct CreationSettings {
  std::string name;
  std::filesystem::path workspace;
  ManagerAgentKind agent = ManagerAgentKind::ClaudeCode;

  friend bool operator==(const CreationSettings&, const CreationSettings&) = default;
};

struct CreationProject {
  std::string project_id;
  // Empty means the project names no agent. There is no default as in CreationSettings, so an
  // absent agent stays distinct from an explicit ClaudeCode.
  std::optional<ManagerAgentKind> agent;

  friend bool operator==(const CreationProject&, const CreationProject&) = default;
};

struct CreationRequestSummary {
  CreationSettings settings;
  // Order counts in equality: the same projects listed in another order make two summaries
  // unequal.
  std::vector<CreationProject> initial_projects;

  friend bool operator==(const CreationRequestSummary&, const CreationRequestSummary&) = default;
};

// The project catalog file a creation read, with the SHA-256 of its bytes (64 lowercase hex).
struct CreationCatalogSource {
  std::filesystem::path path;
  std::string fingerprint;

  friend bool operator==(const CreationCatalogSource&, const CreationCatalogSource&) = default;
};

// The durable record of a Manager's creation.
struct CreationReceipt {
  std::string request_id;
  CreationRequestSummary request;
  // Held apart from request.settings.workspace, so the path as requested and this one can differ;
  // equality compares both.
  std::filesystem::path resolved_workspace;
  std::optional<CreationCatalogSource> catalog;
  std::uint64_t initial_configuration_revision = 0;

  // Paths compare component by component.
  friend bool operator==(const CreationReceipt&, const CreationReceipt&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
// These specializations of Json must be declared before any code uses them, since the out-of-line
// definitions of their members rely on it.
VELBRIN_JSON_CODEC(manager::CreationSettings);
VELBRIN_JSON_CODEC(manager::CreationProject);
VELBRIN_JSON_CODEC(manager::CreationRequestSummary);
VELBRIN_JSON_CODEC(manager::CreationCatalogSource);
VELBRIN_JSON_CODEC(manager::CreationReceipt);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<CreationReceipt> read_creation_receipt(manager_json::TextReader& reader);
manager_json::ReadResult<CreationReceipt> read_creation_receipt_content(manager_json::Value& value);
manager_json::ReadResult<CreationRequestSummary> read_creation_request_summary(
    manager_json::TextReader& reader);
manager_json::ReadResult<CreationRequestSummary> read_creation_request_summary_content(
    manager_json::Value& value);
manager_json::ReadResult<CreationSettings> read_creation_settings(manager_json::TextReader& reader);
manager_json::ReadResult<CreationSettings> read_creation_settings_content(manager_json::Value& value);
manager_json::ReadResult<std::vector<CreationProject>> read_creation_project_list(
    manager_json::TextReader& reader);
manager_json::ReadResult<std::vector<CreationProject>> read_creation_project_list_content(
    manager_json::Value& value);
// Absence is part of this result, while the content form below returns a plain source, so its
// caller must deal with null beforehand.
manager_json::ReadResult<std::optional<CreationCatalogSource>> read_optional_creation_catalog_source(
    manager_json::TextReader& reader);
manager_json::ReadResult<CreationCatalogSource> read_creation_catalog_source_content(
    manager_json::Value& value);

// Appends the receipt object (all five keys, absent values as null).
manager_json::WriteResult json_write_creation_receipt(manager_json::JsonWriter& writer,
                                                      const CreationReceipt& receipt);

}  // namespace velbrin::manager
