// Runs a check once for every kind of vector code this processor runs,
// widest first down to the plain loops, so that the fallbacks of other
// processors and of the browser build are checked here too.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "render/vector_kind.h"

namespace ornqx {

template <typename Check>
void for_each_vector_kind(Check&& check) {
  const int widest = vector_kind();
  for (int kind = widest; kind >= vector_plain; --kind) {
    limit_vector_kind(kind);
    SCOPED_TRACE("vector kind " + std::to_string(kind));
    check();
  }
  limit_vector_kind(widest);
}

}  // namespace ornqx
