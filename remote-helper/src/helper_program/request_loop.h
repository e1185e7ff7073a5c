#pragma once

// The helper's request loop: one request at a time, each answered before the next frame is
// read; ends at shutdown or when its input ends.

#include <functional>
#include <string>
#include <string_view>

#include "helper_wire/frame_codec.h"

namespace velbrin::helper_program {

using LogLine = std::function<void(std::string_view)>;  // one line without its tag

void run_request_loop(helper_wire::ByteSource& input, helper_wire::ByteSink& output, const LogLine& log);

}  // namespace velbrin::helper_program
