#include "client_executor/executor_error.h"

#include "base/overloaded.h"

namespace velbrin::client_executor {

namespace {

using Kind = relay::ClientExecutorErrorKind;

struct Describe {
  std::string text;
  Kind kind;
};

Describe describe(const ClientExecutorError& error) {
  return std::visit(
      Overloaded{
          [](const RequestInvalid& e) {
            return Describe{"Client capability or request is invalid",
                            e.room_error == 1 ? Kind::CapabilityDenied : Kind::InvalidRequest};
          },
          [](const CapabilityUnavailable&) {
            return Describe{"Client capability is unavailable", Kind::CapabilityDenied};
          },
          [](const AlreadyAdmitted&) {
            return Describe{"Client request was already admitted", Kind::InvalidRequest};
          },
          [](const CachedCompletion&) {
            return Describe{"Client request has a cached completion", Kind::InvalidRequest};
          },
          [](const TargetKindMismatch&) {
            return Describe{"Client capability target kind does not match request", Kind::CapabilityDenied};
          },
          [](const WorkspaceUnresolved&) {
            return Describe{"Client workspace path could not be resolved", Kind::InvalidRequest};
          },
          [](const OutsideCapabilityRoot&) {
            return Describe{"Client working directory is outside its capability root", Kind::InvalidRequest};
          },
          [](const CommandNotApproved&) {
            return Describe{"Client command is not approved by policy", Kind::CapabilityDenied};
          },
          [](const OperationNotPermitted&) {
            return Describe{"Client capability does not permit this operation", Kind::CapabilityDenied};
          },
          [](const PolicyInvalid&) {
            return Describe{"Client command policy is invalid", Kind::InvalidRequest};
          },
          [](const FileOperationNotApproved&) {
            return Describe{"Client file operation is not approved by policy", Kind::CapabilityDenied};
          },
          [](const RuntimeFailure&) {
            return Describe{"Client executor runtime could not start", Kind::Internal};
          },
      },
      error);
}

}  // namespace

std::string error_text(const ClientExecutorError& error) { return describe(error).text; }

relay::ClientExecutorErrorKind error_kind(const ClientExecutorError& error) { return describe(error).kind; }

std::string failed_event_message(const ClientExecutorError& error) {
  if (const auto* runtime = std::get_if<RuntimeFailure>(&error)) return runtime->message;
  return error_text(error);
}

}  // namespace velbrin::client_executor
