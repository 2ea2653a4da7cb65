// The 8-bit code pages Russian texts and terminals use besides 866: the character each byte of
// code page 1251 or KOI8-R stands for. Built in, so that a statically linked editor needs none of
// the C library's conversion modules for them.
#pragma once
#include <cstdint>

namespace pc::codepages {

// 0 where the code page has no character (98h in 1251).
char32_t of1251(uint8_t byte);
char32_t ofKoi8(uint8_t byte);

}  // namespace pc::codepages
