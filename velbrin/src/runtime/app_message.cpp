/*
 * Copies, moves, compares and destroys a message without knowing its variant, through the table
 * stored beside the payload.
 */
#include "runtime/app_message.h"

namespace velbrin::runtime {

AppMessage::AppMessage(const AppMessage& other)
    : number_(other.number_), payload_(other.ops_->copy(other.payload_)), ops_(other.ops_) {}

AppMessage::AppMessage(AppMessage&& other) noexcept
    : number_(other.number_), payload_(other.payload_), ops_(other.ops_) {
  other.number_ = Ignored::kNumber;
  other.payload_ = message_detail::payload_of(Ignored{});
  other.ops_ = &message_detail::kPayloadOps<Ignored>;
}

AppMessage& AppMessage::operator=(const AppMessage& other) {
  // The copy is completed before anything is swapped, so a copy that throws leaves this message
  // unchanged.
  if (this != &other) *this = AppMessage(other);
  return *this;
}

AppMessage& AppMessage::operator=(AppMessage&& other) noexcept {
  // The old payload passes to `other`, whose destructor releases it.
  std::swap(number_, other.number_);
  std::swap(payload_, other.payload_);
  std::swap(ops_, other.ops_);
  return *this;
}

AppMessage::~AppMessage() { ops_->destroy(payload_); }

bool operator==(const AppMessage& a, const AppMessage& b) {
  // The numbers must match first: `equal` casts both payloads to the left one's type.
  return a.number_ == b.number_ && a.ops_->equal(a.payload_, b.payload_);
}

std::uint16_t message_number(const AppMessage& message) { return message.number(); }

}  // namespace velbrin::runtime
