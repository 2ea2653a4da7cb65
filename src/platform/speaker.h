// The PC speaker through timer channel 2.
#pragma once
#include <cstdint>

namespace pc::speaker {

void on(unsigned hz);
void off();
bool sounding();

}  // namespace pc::speaker
