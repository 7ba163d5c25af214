// What the interpreter does out of line when a process gives up its turn
// or ends (FRAME, FRAME(n), RETURN), and the per-instruction trace.
#pragma once
#include <cstdint>

namespace ornqx {

struct Player;

enum class Yield { leave, resume_caller };

// FRAME and FRAME(n), with vm.ip, vm.sp and vm.id up to date: the running
// process yields; a function-kind process suspends its caller (whose stack
// segment is saved) and the caller yields in turn. Returns whether a caller
// waiting in this turn continues (at vm.ip, as vm.id).
Yield yield_frame(Player& p, bool percent);
// RETURN: the process ends; the value of its call is its id or v.
Yield end_process(Player& p, bool with_value, int32_t v);

// One line on standard error for ORNQX_TRACE=instructions.
void trace_instruction(Player& p, int32_t ip, int32_t sp, int32_t id);

}  // namespace ornqx
