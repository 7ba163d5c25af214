// State of the subsystem that keeps pack files, open files and memory blocks.
#pragma once

namespace ornqx {

struct Files {
};

}  // namespace ornqx
