// The instruction codes as named constants: op_jump_false is the code of
// jump_false. The list itself is opcodes.def.
#pragma once
#include <cstdint>

namespace ornqx {

enum Opcode : int32_t {
#define OP(code, name, operands) op_##name = code,
#include "runtime/opcodes.def"
#undef OP
};

}  // namespace ornqx
