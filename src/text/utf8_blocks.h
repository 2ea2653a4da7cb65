// UTF-8 text decoded sixteen bytes at a time where it is what Russian text mostly is: ASCII and
// the Cyrillic letters of code page 866 in two bytes. Everything else (stand-ins, other
// characters, invalid bytes) is left to the decoder that takes one character at a time, which
// gives the same result for these characters: the blocks are only a faster way to it.
#pragma once
#include <cstdint>

namespace zolten {

// Decodes from [p, end) into [out, full) as long as every character is ASCII or a two-byte
// Cyrillic letter that code page 866 holds (А–я, Ё, ё), and the next one still fits. Stops before
// the first other byte, before a lead byte whose next byte is not in [p, end), and at full.
// Returns where it stopped reading; out is advanced past what it wrote. Writes nothing past
// full. The bytes from `readable` (at most p) to end may be read too, though not decoded: the
// last bytes of the input are then read as a whole block. Where the processor lacks the vector
// instructions it decodes nothing and returns p.
const uint8_t* decodeCommonBlocks(const uint8_t* readable, const uint8_t* p, const uint8_t* end, uint8_t*& out,
                                  uint8_t* full);
// Whether this processor decodes in blocks at all.
bool utf8BlocksInUse();

}  // namespace zolten
