// The bytecode interpreter.
#pragma once
#include "runtime/opcodes.h"

namespace ornqx {

struct Player;

// Runs the process in vm.id from vm.ip until it, and every process it
// called in this turn, have yielded or ended.
void execute_process(Player& p);

// String instructions (op_string_assign .. op_string_param), working on vm.sp.
void exec_string_instruction(Player& p, int code);

}  // namespace ornqx
