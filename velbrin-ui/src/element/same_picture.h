#pragma once

// Whether a rebuilt tree paints exactly what the previous one painted, decided without painting:
// the same nodes in the same places, the same shown properties and the same looks from every
// style function. A host skips its repaint (and the window's composition) when nothing changed.

#include "element/flat_tree.h"
#include "element/layout.h"
#include "element/reconcile.h"

namespace velbrin::element {

// `diff` is the reconciliation of `before` into `after`. Host state the painter also reads (the
// hovered and pressed nodes, focus, scale) is the caller's to compare.
bool paints_same(const FlatTree& before, const Layout& before_layout, const FlatTree& after,
                 const Layout& after_layout, const ReconcileDiff& diff);

}  // namespace velbrin::element
