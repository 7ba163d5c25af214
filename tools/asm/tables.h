// The fixed tables ornasm knows: instructions, built-ins, local slots and
// the globals the runtime reserves, all taken from the runtime's own lists.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ornasm {

struct OpInfo {
  int code;
  std::string_view name;
  int operands;  // inline operand words (init_private: the fixed part only)
};
const OpInfo* find_op(std::string_view name);
const OpInfo* find_op(int code);

inline constexpr OpInfo op_table[] = {
#define OP(code, name, n) {code, #name, n},
#include "runtime/opcodes.def"
#undef OP
};

// The code of an instruction by name, checked when compiled.
consteval int opcode(std::string_view name) {
  for (const auto& o : op_table)
    if (o.name == name) return o.code;
  throw "no such instruction";
}

// The instructions the assembler itself emits.
namespace opc {
inline constexpr int push_const = opcode("push_const"), push_const2 = opcode("push_const2"),
                     push_const3 = opcode("push_const3"), push_const4 = opcode("push_const4"), jump = opcode("jump"), jump_false = opcode("jump_false"),
                     call_builtin = opcode("call_builtin"), call_builtin_drop = opcode("call_builtin_drop"),
                     call_process = opcode("call_process"), return_ = opcode("return"),
                     return_value = opcode("return_value"), pop = opcode("pop"), frame_n = opcode("frame_n"),
                     param_count = opcode("param_count"), param_to_address = opcode("param_to_address"),
                     param_to_local = opcode("param_to_local"), string_param = opcode("string_param"),
                     process_type = opcode("process_type"), init_private = opcode("init_private"),
                     skip_private = opcode("skip_private"), store_pop = opcode("store_pop"),
                     store_const_pop = opcode("store_const_pop"), local_address = opcode("local_address"),
                     load_global = opcode("load_global"), load_local = opcode("load_local"),
                     load_local_at = opcode("load_local_at"), load_indexed = opcode("load_indexed"),
                     load_word = opcode("load_word"), load_field = opcode("load_field"),
                     add_const = opcode("add_const"), subtract_const = opcode("subtract_const"),
                     mul_const = opcode("mul_const"), quot_const = opcode("quot_const"),
                     add_scaled = opcode("add_scaled"), add_values = opcode("add_values"),
                     subtract = opcode("subtract"), mul = opcode("mul"), quot = opcode("quot"),
                     rem = opcode("rem"), shl = opcode("shl"), shr = opcode("shr"), bit_and = opcode("bit_and"),
                     bit_or = opcode("bit_or"), bit_xor = opcode("bit_xor"), bit_not = opcode("bit_not"),
                     neg = opcode("neg"), cmp_eq = opcode("cmp_eq"), cmp_ne = opcode("cmp_ne"),
                     cmp_lt = opcode("cmp_lt"), cmp_gt = opcode("cmp_gt"), cmp_le = opcode("cmp_le"),
                     cmp_ge = opcode("cmp_ge"), string_eq = opcode("string_eq"), string_ne = opcode("string_ne"),
                     string_lt = opcode("string_lt"), string_gt = opcode("string_gt"),
                     string_le = opcode("string_le"), string_ge = opcode("string_ge"),
                     string_concat = opcode("string_concat"), string_assign = opcode("string_assign"),
                     string_append = opcode("string_append"), add_assign = opcode("add_assign"),
                     subtract_assign = opcode("subtract_assign"), mul_assign = opcode("mul_assign"),
                     quot_assign = opcode("quot_assign"), rem_assign = opcode("rem_assign"),
                     and_assign = opcode("and_assign"), or_assign = opcode("or_assign"),
                     xor_assign = opcode("xor_assign"), shl_assign = opcode("shl_assign"),
                     shr_assign = opcode("shr_assign"), clone = opcode("clone"), case_eq = opcode("case_eq"),
                     case_range = opcode("case_range"), check_skip = opcode("check_skip");
}  // namespace opc

struct BuiltinInfo {
  int number;
  std::string_view name;
  int arguments;
};
// By full name ("load_map/pcx") or by either half of a slashed name ("load_map", "pcx"
// only for the first half, which is what programs write).
const BuiltinInfo* find_builtin(std::string_view name);
const BuiltinInfo* find_builtin(int number);
bool is_slashed_builtin(std::string_view name);

// A local slot of every process block (id, x, graph ...).
int find_local_slot(std::string_view name);  // -1 if none
std::string_view local_slot_name(int slot);  // empty if unnamed

struct FieldInfo {
  std::string_view name;
  int offset;
};

// A global reserved by the runtime: `count` entries of `stride` words from `address`.
struct ReservedGlobal {
  std::string_view name;
  int address;
  int count;
  int stride;
  std::vector<FieldInfo> fields;
};
const ReservedGlobal* find_reserved_global(std::string_view name);
const std::vector<ReservedGlobal>& reserved_globals();

// Numbers known by name in every program (constants.cpp): key codes and
// the values built-ins and process slots take.
struct NamedConstant {
  std::string_view name;
  int32_t value;
};
std::span<const NamedConstant> named_constants();
// The name that gives a reserved global's address ("mouse.y", "scroll[1].camera",
// "timer[3]", "fps"), or empty.
std::string reserved_global_name(int64_t address);

}  // namespace ornasm
