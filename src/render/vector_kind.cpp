#include "render/vector_kind.h"

#include <algorithm>

namespace ornqx {
namespace {

int detected_kind() {
#if defined(__x86_64__)
  // Called before any constructor may ask: the features are read here first.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) return vector_avx512;
  if (__builtin_cpu_supports("avx2")) return vector_avx2;
#endif
  return vector_plain;
}

const int detected = detected_kind();

}  // namespace

namespace vector_detail {
int current_kind = detected;
}

void limit_vector_kind(int kind) { vector_detail::current_kind = std::clamp(kind, int{vector_plain}, detected); }

}  // namespace ornqx
