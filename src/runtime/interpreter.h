// The bytecode interpreter.
//
// execute_process runs a process's turn on the fast path: the code is
// predecoded into steps (decoded_code.h), frequent sequences fused into
// one step. It takes the checked path instead, instruction by instruction
// with nothing fused, while instructions are traced (ORNQX_TRACE=
// instructions) or a debugger is attached (Player::debug). That choice is
// made once a turn, so the fast path pays nothing for a debugger that is
// not attached.
//
// For a debugger:
//  - the checked path calls DebugHooks::instruction before every
//    instruction (vm.ip, vm.sp and vm.id up to date; it may read and write
//    mem and the stack, and may throw PlayerExit to stop the run). Writes
//    into mem made outside the bytecode go through sched_bulk_write (or
//    forget_decoded_code) so that predecoded steps of changed code are
//    forgotten.
//  - step_instruction runs exactly one instruction of the process vm.id at
//    vm.ip, with the same effects as in a turn (a FRAME suspends it, a
//    RETURN ends it and resumes its caller, faults stop the player).
#pragma once
#include "runtime/opcodes.h"

namespace ornqx {

struct Player;

// Runs the process in vm.id from vm.ip until it, and every process it
// called in this turn, have yielded or ended.
void execute_process(Player& p);

// Runs the one instruction at vm.ip of the process vm.id. Returns false when
// it ended the turn (the process, and the callers it resumed, yielded or
// ended: vm.id is then what the turn leaves there), true when the process
// (or the caller it returned to, now in vm.id) continues at vm.ip.
bool step_instruction(Player& p);

// String instructions (op_string_assign .. op_string_param), working on vm.sp.
void exec_string_instruction(Player& p, int code);

}  // namespace ornqx
