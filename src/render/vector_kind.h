// The widest vector code the processor runs, chosen once at run time on
// x86-64: the drawing, marking and scroll loops that have wide forms take
// them only where the processor has the instructions, and fall back to the
// plain loops (the only ones elsewhere, the browser build included). Every
// kind gives the same pixels; tests lower the limit to check each kind on
// one machine.
#pragma once

namespace ornqx {

enum VectorKind : int { vector_plain = 0, vector_avx2 = 1, vector_avx512 = 2 };

namespace vector_detail {
extern int current_kind;  // the detected kind, lowered by limit_vector_kind
}

inline int vector_kind() { return vector_detail::current_kind; }
// At most `kind` from now on (never more than the processor has).
void limit_vector_kind(int kind);

}  // namespace ornqx
