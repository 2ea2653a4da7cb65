// Run-time failures. Failures of operations are reported through failFlag; these exceptions
// only end the run, in the exit handler.
#pragma once
#include <stdexcept>

// A run-time failure: the exit handler reports its number (above 3) and offers to save.
struct RunTimeFailure {
  int code;
};
constexpr int FAILURE_RANGE = 201;          // an index or value out of range
constexpr int FAILURE_HEAP_OVERFLOW = 203;  // the heap could not give a block
constexpr int FAILURE_INTERNAL = 255;       // anything else unexpected
