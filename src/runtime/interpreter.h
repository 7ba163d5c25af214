// The bytecode interpreter.
#pragma once

namespace ornqx {

struct Player;

// Runs the process in vm.id from vm.ip until it, and every process it
// called in this turn, have yielded or ended.
void execute_process(Player& p);

// String instructions (codes 95..108), working on vm.sp.
void exec_string_instruction(Player& p, int code);

}  // namespace ornqx
