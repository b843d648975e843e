/*
 * Picks an engine by kind; any kind but Reference gets the fast one.
 */
#include "placement/Engine.h"

namespace stmk {

const Engine& EngineFor(EngineKind kind) {
  return kind == EngineKind::Reference ? ReferenceEngine() : FastEngine();
}

}  // namespace stmk
