/*
 * Merges two optional steps into the one that goes on waiting and lists the overlays that lost
 * their place. A chain of rank checks picks the winner, then both inputs are compared with it.
 * Only the result is produced, so the caller has to end the listed claims.
 */
#include "native_surface/deferred_step.h"

namespace velbrin::native_surface {
namespace {

template <class Step>
bool is(const std::optional<DeferredStep>& step) {
  return step && std::holds_alternative<Step>(*step);
}

std::optional<DeferredStep> merged(const std::optional<DeferredStep>& cur,
                                   const std::optional<DeferredStep>& next) {
  if (is<ExitProcessStep>(cur)) return cur;
  if (!cur) return next;
  if (!next) return cur;
  if (is<ExitProcessStep>(next)) return next;
  if (is<ExitApplicationStep>(cur) || is<ExitApplicationStep>(next)) return ExitApplicationStep{};
  if (is<CloseWindowStep>(cur)) return cur;
  if (is<ReattachAfterDetachedStop>(next) || is<CloseWindowStep>(next)) return next;
  // `next` is an overlay.
  if (is<ReattachAfterDetachedStop>(cur)) return cur;
  return next;
}

}  // namespace

MergedStep merge_deferred_step(const std::optional<DeferredStep>& current,
                               const std::optional<DeferredStep>& incoming) {
  MergedStep result{merged(current, incoming), {}};
  const OpenOverlayStep* kept = result.step ? std::get_if<OpenOverlayStep>(&*result.step) : nullptr;
  // With overlay 7 waiting, an incoming overlay 8 is kept and 7 is listed; an incoming window
  // close lists 7 too. Comparing sequences keeps a repeated request for 7 from dropping its own
  // claim.
  for (const std::optional<DeferredStep>* step : {&current, &incoming}) {
    const OpenOverlayStep* overlay = *step ? std::get_if<OpenOverlayStep>(&**step) : nullptr;
    if (!overlay || (kept && kept->sequence == overlay->sequence)) continue;
    result.dropped_overlays.push_back(overlay->sequence);
  }
  return result;
}

}  // namespace velbrin::native_surface
