#include "text/utf8_blocks.h"

#include <array>
#include <bit>
#include <cstring>

// SSE2 finds the characters of a block, but leaving out the second bytes of letters takes a
// byte shuffle, which came with SSSE3: the blocks are used where the processor has it. Where it
// has AVX2 too, the long runs go 32 bytes at a time.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define UTF8_BLOCKS 1
#include <emmintrin.h>
#include <immintrin.h>
// The C library's word on the processor's features is a C header, which clang's C++ does not
// take (it declares _Bool).
#if !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#define FEATURES_FROM_LIBC 1
#include <sys/platform/x86.h>
#include <tmmintrin.h>
#endif
#endif

namespace zolten {

#if UTF8_BLOCKS

namespace {

constexpr int BLOCK = 16;

// For each set of bytes kept out of eight (bit i: byte i): the byte shuffle that moves them to
// the front, in their order.
constexpr std::array<uint64_t, 256> buildPackTable() {
  std::array<uint64_t, 256> table{};
  for (unsigned kept = 0; kept < 256; kept++) {
    uint64_t shuffle = 0;
    unsigned at = 0;
    for (unsigned i = 0; i < 8; i++)
      if (kept >> i & 1) shuffle |= uint64_t{i} << (8 * at++);
    table[kept] = shuffle;
  }
  return table;
}
constexpr std::array<uint64_t, 256> PACK = buildPackTable();

// The number of set bits of each byte value (without relying on a popcount instruction).
constexpr std::array<uint8_t, 256> buildBitCounts() {
  std::array<uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; b++) table[b] = static_cast<uint8_t>(std::popcount(b));
  return table;
}
constexpr std::array<uint8_t, 256> BIT_COUNT = buildBitCounts();

unsigned bitCount16(unsigned bits) { return BIT_COUNT[bits & 0xFF] + BIT_COUNT[bits >> 8 & 0xFF]; }

__m128i equalTo(__m128i v, uint8_t byte) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(byte))); }

// where ? a : b, lane by lane.
__m128i select(__m128i where, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(where, a), _mm_andnot_si128(where, b)); }

unsigned maskOf(__m128i lanes) { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); }

// One block read: the character each byte starts, in code page 866, and which bytes are what.
struct Block {
  __m128i chars;     // ASCII as it is; at a lead byte, the letter it starts with the next byte
  unsigned seconds;  // bits of the second bytes of the letters, which give no character
  unsigned usable;   // bits of the bytes before the first byte the blocks cannot take
  bool leadAtEnd;    // the last byte starts a letter whose second byte follows the block
};

// A letter in two bytes as a number from 0 to 127: the lead's low bit, then the second byte's
// low six bits (U+0400 + the number). By its high three bits: what code page 866 adds to it for
// the letter, and whether 866 has the letter at all. 10h–3Fh are А–п, 40h–4Fh р–я; of 00h–0Fh
// only Ё (01h), of 50h–5Fh only ё (51h).
constexpr std::array<uint8_t, BLOCK> LETTER_OFFSET = {0xEF, 0x70, 0x70, 0x70, 0xA0, 0xA0};
constexpr std::array<uint8_t, BLOCK> WHOLE_ROW_IN_866 = {0, 0xFF, 0xFF, 0xFF, 0xFF};

__m128i tableOf(const std::array<uint8_t, BLOCK>& table) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
}

// next: the bytes one further on; firstIsSecond: the block begins with the second byte of a
// letter of the block before.
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) Block readBlock(__m128i v, __m128i next,
                                                                              bool firstIsSecond) {
  const __m128i lead = equalTo(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))), 0xD0);
  const __m128i nextIsSecond = _mm_cmplt_epi8(next, _mm_set1_epi8(static_cast<char>(0xC0)));  // 80h–BFh
  const __m128i number =
      _mm_or_si128(_mm_and_si128(next, _mm_set1_epi8(0x3F)), _mm_and_si128(equalTo(v, 0xD1), _mm_set1_epi8(0x40)));
  const __m128i row = _mm_and_si128(_mm_srli_epi16(number, 4), _mm_set1_epi8(0x0F));
  const __m128i letter = _mm_add_epi8(number, _mm_shuffle_epi8(tableOf(LETTER_OFFSET), row));
  const __m128i in866 = _mm_or_si128(_mm_shuffle_epi8(tableOf(WHOLE_ROW_IN_866), row),
                                     _mm_or_si128(equalTo(number, 0x01), equalTo(number, 0x51)));
  const __m128i leads = _mm_and_si128(_mm_and_si128(lead, nextIsSecond), in866);
  const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
  Block block;
  block.chars = select(high, letter, v);
  const unsigned leadBits = maskOf(leads);
  block.seconds = (leadBits << 1 | (firstIsSecond ? 1u : 0u)) & 0xFFFF;
  block.leadAtEnd = leadBits >> (BLOCK - 1);
  const unsigned others = maskOf(high) & ~(leadBits | block.seconds);
  block.usable = others ? (1u << std::countr_zero(others)) - 1 : (1u << BLOCK) - 1;
  return block;
}

// The bits below the (n+1)-th set bit of bits, which must have more than n.
unsigned belowNthPlusOne(unsigned bits, unsigned n) {
  for (; n > 0; n--) bits &= bits - 1;
  return (1u << std::countr_zero(bits)) - 1;
}

// Writes the characters of the bytes in `kept` (a bit a byte) to out, in their order; returns how
// many. Writes 16 bytes at out whatever the count.
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) unsigned packCharacters(__m128i chars, unsigned kept, uint8_t* out) {
  const unsigned low = kept & 0xFF, high = kept >> 8 & 0xFF;
  const __m128i lowShuffle = _mm_cvtsi64_si128(static_cast<long long>(PACK[low]));
  const __m128i highShuffle = _mm_add_epi8(_mm_cvtsi64_si128(static_cast<long long>(PACK[high])), _mm_set1_epi8(8));
  const unsigned lowCount = BIT_COUNT[low];
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(chars, lowShuffle));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + lowCount), _mm_shuffle_epi8(chars, highShuffle));
  return lowCount + BIT_COUNT[high];
}

// The blocks in the middle of the input, 16 bytes apart whatever they hold, with room for 16
// characters: where the next block starts never waits for what this one held, so that the
// processor reads ahead. A letter may span two blocks. Stops at the first block not wholly
// taken, after the part of it that is; returns where it stopped, at the start of a character.
__attribute__((target("ssse3"))) const uint8_t* decodeWholeBlocks(const uint8_t* p, const uint8_t* end, uint8_t*& out,
                                                                  const uint8_t* full) {
  uint8_t* o = out;
  bool firstIsSecond = false;
  // The block's next bytes are read one further on: a 17th byte must be there.
  while (end - p > BLOCK && full - o >= BLOCK) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (_mm_movemask_epi8(v) == 0) {
      // All ASCII: the bytes are the characters.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
      p += BLOCK;
      o += BLOCK;
      firstIsSecond = false;
      continue;
    }
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const Block block = readBlock(v, next, firstIsSecond);
    if (block.usable != (1u << BLOCK) - 1) {
      o += packCharacters(block.chars, block.usable & ~block.seconds, o);
      p += std::countr_one(block.usable);
      firstIsSecond = false;
      break;
    }
    o += packCharacters(block.chars, ~block.seconds & 0xFFFF, o);
    p += BLOCK;
    firstIsSecond = block.leadAtEnd;
  }
  // The second byte of the last letter written is not read again.
  if (firstIsSecond) p++;
  out = o;
  return p;
}

// Byte i of the shuffle at SHIFT_DOWN + 16 - n takes byte 16 - n + i, and clears the bytes from n
// on: the last n bytes of a block moved to its front.
constexpr std::array<uint8_t, 2 * BLOCK> buildShiftDown() {
  std::array<uint8_t, 2 * BLOCK> table{};
  for (int i = 0; i < 2 * BLOCK; i++) table[i] = static_cast<uint8_t>(i < BLOCK ? i : 0x80);
  return table;
}
constexpr std::array<uint8_t, 2 * BLOCK> SHIFT_DOWN = buildShiftDown();

// The block at p, of which `left` bytes are input: where fewer than 16 are, it is padded with
// NULs that are never taken (a lead byte just before them has no letter). The block is read
// from 16 bytes before the end where they are all readable, else copied.
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) __m128i lastBytes(const uint8_t* readable,
                                                                                const uint8_t* p, size_t left) {
  if (left >= BLOCK) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const uint8_t* const end = p + left;
  if (end - readable >= BLOCK) {
    const __m128i shift = _mm_loadu_si128(reinterpret_cast<const __m128i*>(SHIFT_DOWN.data() + BLOCK - left));
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(end - BLOCK)), shift);
  }
  alignas(16) uint8_t bytes[BLOCK] = {};
  std::memcpy(bytes, p, left);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

// The same as decodeWholeBlocks 32 bytes at a time: two blocks side by side, each shuffled in
// its own half; needs room for 32 characters.
__attribute__((target("avx2"))) const uint8_t* decodeWideBlocks(const uint8_t* p, const uint8_t* end, uint8_t*& out,
                                                                const uint8_t* full) {
  constexpr int WIDE = 2 * BLOCK;
  const __m256i offsets = _mm256_broadcastsi128_si256(tableOf(LETTER_OFFSET));
  const __m256i wholeRows = _mm256_broadcastsi128_si256(tableOf(WHOLE_ROW_IN_866));
  uint8_t* o = out;
  bool firstIsSecond = false;
  while (end - p > WIDE && full - o >= WIDE) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto highBits = static_cast<uint32_t>(_mm256_movemask_epi8(v));
    if (highBits == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
      p += WIDE;
      o += WIDE;
      firstIsSecond = false;
      continue;
    }
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    // As readBlock does it.
    const __m256i lead = _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xFE))),
                                           _mm256_set1_epi8(static_cast<char>(0xD0)));
    const __m256i nextIsSecond = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), next);
    const __m256i number =
        _mm256_or_si256(_mm256_and_si256(next, _mm256_set1_epi8(0x3F)),
                        _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xD1))),
                                         _mm256_set1_epi8(0x40)));
    const __m256i row = _mm256_and_si256(_mm256_srli_epi16(number, 4), _mm256_set1_epi8(0x0F));
    const __m256i letter = _mm256_add_epi8(number, _mm256_shuffle_epi8(offsets, row));
    const __m256i in866 = _mm256_or_si256(_mm256_shuffle_epi8(wholeRows, row),
                                          _mm256_or_si256(_mm256_cmpeq_epi8(number, _mm256_set1_epi8(0x01)),
                                                          _mm256_cmpeq_epi8(number, _mm256_set1_epi8(0x51))));
    const __m256i chars = _mm256_blendv_epi8(v, letter, v);  // the high bit of v chooses
    const auto leadBits = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_and_si256(lead, nextIsSecond), in866)));
    const uint32_t seconds = leadBits << 1 | (firstIsSecond ? 1u : 0u);
    const uint32_t others = highBits & ~(leadBits | seconds);
    uint32_t kept = ~seconds;
    if (others != 0) kept &= (uint32_t{1} << std::countr_zero(others)) - 1;
    const __m256i shuffle = _mm256_set_epi64x(
        static_cast<long long>(PACK[kept >> 24] + 0x0808080808080808ull), static_cast<long long>(PACK[kept >> 16 & 0xFF]),
        static_cast<long long>(PACK[kept >> 8 & 0xFF] + 0x0808080808080808ull), static_cast<long long>(PACK[kept & 0xFF]));
    const __m256i packed = _mm256_shuffle_epi8(chars, shuffle);
    const __m128i low = _mm256_castsi256_si128(packed), high = _mm256_extracti128_si256(packed, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), low);
    o += BIT_COUNT[kept & 0xFF];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_unpackhi_epi64(low, low));
    o += BIT_COUNT[kept >> 8 & 0xFF];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), high);
    o += BIT_COUNT[kept >> 16 & 0xFF];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_unpackhi_epi64(high, high));
    o += BIT_COUNT[kept >> 24];
    if (others != 0) {
      p += std::countr_zero(others);
      firstIsSecond = false;
      break;
    }
    p += WIDE;
    firstIsSecond = leadBits >> (WIDE - 1);
  }
  if (firstIsSecond) p++;
  out = o;
  return p;
}

// The last bytes of the input, and the blocks that would give more characters than there is
// room for: a block at a time, as much of it as may be taken.
__attribute__((target("ssse3"))) const uint8_t* decodeLastBlocks(const uint8_t* readable, const uint8_t* p,
                                                                 const uint8_t* end, uint8_t*& out, const uint8_t* full) {
  uint8_t* o = out;
  while (p < end && o < full) {
    const size_t left = static_cast<size_t>(end - p);
    const size_t room = static_cast<size_t>(full - o);
    const __m128i v = lastBytes(readable, p, left);
    const __m128i next = left > BLOCK ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)) : _mm_srli_si128(v, 1);
    const Block block = readBlock(v, next, false);
    unsigned usable = block.usable;
    if (left < BLOCK) usable &= (1u << left) - 1;
    // A letter that begins in the last byte is left to the next block.
    if (block.leadAtEnd) usable &= (1u << (BLOCK - 1)) - 1;
    unsigned starts = usable & ~block.seconds;
    if (room < BLOCK && bitCount16(starts) > room) {
      usable &= belowNthPlusOne(starts, static_cast<unsigned>(room));
      starts &= usable;
    }
    const unsigned take = static_cast<unsigned>(std::countr_one(usable));
    if (take == 0) break;
    if (room >= BLOCK) {
      o += packCharacters(block.chars, starts, o);
    } else {
      uint8_t chars[BLOCK];
      const unsigned written = packCharacters(block.chars, starts, chars);
      std::memcpy(o, chars, written);
      o += written;
    }
    p += take;
  }
  out = o;
  return p;
}

// The C library has asked the processor already (and the system, whether it saves the AVX2
// registers); asking again costs a trap to the host in a virtual machine, which every start-up
// would pay. Elsewhere the compiler's run-time asks.
#if FEATURES_FROM_LIBC
const bool HAS_SHUFFLE = CPU_FEATURE_ACTIVE(SSSE3);
const bool HAS_WIDE = CPU_FEATURE_ACTIVE(AVX2);
#else
const bool HAS_SHUFFLE = [] {
  __builtin_cpu_init();  // the order of start-up initialisers is not known
  return __builtin_cpu_supports("ssse3") != 0;
}();
const bool HAS_WIDE = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace

bool utf8BlocksInUse() { return HAS_SHUFFLE; }

const uint8_t* decodeCommonBlocks(const uint8_t* readable, const uint8_t* p, const uint8_t* end, uint8_t*& out,
                                  uint8_t* full) {
  if (!HAS_SHUFFLE) return p;
  if (HAS_WIDE) p = decodeWideBlocks(p, end, out, full);
  const uint8_t* const stop = decodeWholeBlocks(p, end, out, full);
  // Stopped short of a byte the blocks cannot take: the caller takes that one.
  if (stop < end && end - stop > BLOCK && full - out >= BLOCK) return stop;
  return decodeLastBlocks(readable, stop, end, out, full);
}

#else

bool utf8BlocksInUse() { return false; }

const uint8_t* decodeCommonBlocks(const uint8_t*, const uint8_t* p, const uint8_t*, uint8_t*&, uint8_t*) { return p; }

#endif

}  // namespace zolten
