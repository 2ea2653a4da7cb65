// Run-time failures. Failures of operations are reported through failFlag; these exceptions
// only end the run, in the exit handler.
#pragma once
#include <cstdint>
#include <stdexcept>

namespace zolten {

// What an operation leaves in failFlag for its caller, which gives up on anything but FAIL_NONE.
constexpr uint8_t FAIL_NONE = 0;     // done, or a prompt's answer accepted with Enter
constexpr uint8_t FAIL_REFUSED = 1;  // refused with its message, or a question left with Esc
constexpr uint8_t FAIL_ABORTED = 15; // out of memory or lines, or a prompt broken off with Ctrl-C

// A run-time failure: the exit handler reports its number (above 3) and offers to save.
struct RunTimeFailure {
  int code;
};
constexpr int FAILURE_RANGE = 201;          // an index or value out of range
constexpr int FAILURE_HEAP_OVERFLOW = 203;  // the heap could not give a block
constexpr int FAILURE_INTERNAL = 255;       // anything else unexpected

}  // namespace zolten
