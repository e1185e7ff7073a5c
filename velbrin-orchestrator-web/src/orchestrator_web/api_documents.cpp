/*
 * Writes response bodies as compact JSON into one string. The failure and key bodies go through a
 * plain string sink with their write results dropped; a success body goes through a capped sink,
 * where the first failed write ends the work and no text is returned.
 */
#include "orchestrator_web/api_documents.h"

#include "manager_json/json_writer.h"

namespace velbrin::orchestrator_web {
namespace {

// A growing buffer that refuses the piece that would take it past the limit.
class BoundedSink final : public manager_json::JsonSink {
 public:
  explicit BoundedSink(std::string& out) : out_(out) {}
  manager_json::WriteResult append(std::string_view bytes) override {
    // The room left is found by subtraction, which cannot wrap because the text starts empty and
    // grows only through this check. With 2,097,150 bytes held, a piece of 2 still fits and one of
    // 3 is refused.
    if (bytes.size() > kSuccessTextLimit - out_.size())
      return fail(IoError{IoErrorKind::other, "response limit"});
    out_.append(bytes);
    return {};
  }

 private:
  std::string& out_;
};

}  // namespace

std::string failure_body(std::string_view code) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  (void)writer.begin_object();
  (void)writer.key("error");
  (void)writer.string(code);
  (void)writer.key("ok");
  (void)writer.boolean(false);
  (void)writer.end_object();
  return out;
}

std::string key_body(std::string_view key) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  (void)writer.begin_object();
  (void)writer.key("data");
  (void)writer.begin_object();
  (void)writer.key("key");
  (void)writer.string(key);
  (void)writer.end_object();
  (void)writer.key("ok");
  (void)writer.boolean(true);
  (void)writer.end_object();
  return out;
}

std::optional<std::string> success_body(const manager_json::Value& data) {
  std::string out;
  out.reserve(128);
  BoundedSink sink(out);
  manager_json::JsonWriter writer(sink);
  const bool written = writer.begin_object() && writer.key("data") && writer.value(data) &&
                       writer.key("ok") && writer.boolean(true) && writer.end_object();
  // A failure part-way leaves an unfinished document in out, so it is discarded whole.
  if (!written) return std::nullopt;
  return out;
}

}  // namespace velbrin::orchestrator_web
