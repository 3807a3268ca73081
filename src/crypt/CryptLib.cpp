#include "crypt/CryptLib.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "crypt/DefaultKeys.h"
#include "crypt/Random.h"
#include "lzh/LZH.h"

namespace zlv {

TMemoryStream* SourceStream = nullptr;
TMemoryStream* TargetStream = nullptr;

std::uint32_t ReadSourceChunk(std::uint8_t* buffer) {
  return static_cast<std::uint32_t>(SourceStream->Read(buffer, LZHChunkSize));
}

std::uint32_t WriteTargetChunk(const std::uint8_t* buffer, std::uint32_t count) {
  return static_cast<std::uint32_t>(TargetStream->Write(buffer, count));
}

namespace {

constexpr std::size_t MaxPasswordLength = 12;
constexpr std::uint32_t CheckBlockSize = 16;
const char* const NotHexMessage = "TCryptLib: decrypting error - not hexlook string";

// Key word of up to four password characters, the first in the low byte.
std::uint32_t KeyWord(const std::string& password, std::size_t from) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4 && from + i < password.size(); ++i) {
    word |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(password[from + i])) << (8 * i);
  }
  return word;
}

constexpr std::uint32_t GeneratorMultiplier = 134775813u;
constexpr int Lanes = 8;

// Eight interleaved generator lanes: lane j holds the seed of draw t + j, and
// one step moves every lane 8 draws on (seed_{t+8} = A^8 * seed_t + C_8), so
// the generator's own dependency chain is one multiply-add per 8 draws. With
// SSE2 the lanes sit in two vector registers: the draws then run on the vector
// units, beside the integer work of the running key.
class LaneGenerator {
 public:
  // Lanes for the draws that follow a generator standing at seed.
  explicit LaneGenerator(std::uint32_t seed) {
    std::uint32_t lane[Lanes];
    std::uint32_t stepMultiplier = 1;
    std::uint32_t stepAdd = 0;
    for (int j = 0; j < Lanes; ++j) {
      seed = seed * GeneratorMultiplier + 1u;
      lane[j] = seed;
      stepAdd = stepAdd * GeneratorMultiplier + 1u;
      stepMultiplier *= GeneratorMultiplier;
    }
#if defined(__SSE2__)
    FLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane));
    FHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane + 4));
    FStepMultiplier = _mm_set1_epi32(static_cast<int>(stepMultiplier));
    FStepAdd = _mm_set1_epi32(static_cast<int>(stepAdd));
#else
    std::memcpy(FLane, lane, sizeof lane);
    FStepMultiplier = stepMultiplier;
    FStepAdd = stepAdd;
#endif
  }

  // The next 8 draws of RandomBelow(range) (range at most 32768) into to.
  void Draw16(std::uint32_t range, std::uint16_t* to) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), NextDraws(range));
#else
    for (int j = 0; j < Lanes; ++j) to[j] = static_cast<std::uint16_t>(Draw(j, range));
    Advance();
#endif
  }

  // The next 8 draws of RandomBelow(range) (range at most 256) as the bytes
  // of a word, the first draw in the low byte.
  std::uint64_t DrawBytes(std::uint32_t range) {
#if defined(__SSE2__)
    const __m128i draws = NextDraws(range);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(draws, draws)));
#else
    std::uint64_t word = 0;
    for (int j = 0; j < Lanes; ++j) word |= static_cast<std::uint64_t>(Draw(j, range)) << (8 * j);
    Advance();
    return word;
#endif
  }

 private:
#if defined(__SSE2__)
  // Four lanes at once: (range * seed) >> 32 of each, and the seeds moved on.
  __m128i DrawAndAdvance(__m128i& seeds, __m128i range) const {
    const __m128i odd = _mm_srli_epi64(seeds, 32);
    const __m128i evenProduct = _mm_mul_epu32(seeds, range);
    const __m128i oddProduct = _mm_mul_epu32(odd, range);
    const __m128i highHalves = _mm_set_epi32(-1, 0, -1, 0);
    const __m128i draws = _mm_or_si128(_mm_srli_epi64(evenProduct, 32), _mm_and_si128(oddProduct, highHalves));
    const __m128i evenNext = _mm_mul_epu32(seeds, FStepMultiplier);
    const __m128i oddNext = _mm_mul_epu32(odd, FStepMultiplier);
    const __m128i next = _mm_unpacklo_epi32(_mm_shuffle_epi32(evenNext, _MM_SHUFFLE(0, 0, 2, 0)),
                                            _mm_shuffle_epi32(oddNext, _MM_SHUFFLE(0, 0, 2, 0)));
    seeds = _mm_add_epi32(next, FStepAdd);
    return draws;
  }
  // The 8 draws as 16-bit values (each below 32768, so the signed packing
  // keeps them).
  __m128i NextDraws(std::uint32_t range) {
    const __m128i r = _mm_set1_epi32(static_cast<int>(range));
    const __m128i low = DrawAndAdvance(FLow, r);
    const __m128i high = DrawAndAdvance(FHigh, r);
    return _mm_packs_epi32(low, high);
  }

  __m128i FLow, FHigh, FStepMultiplier, FStepAdd;
#else
  std::uint32_t Draw(int j, std::uint32_t range) const {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(range) * FLane[j]) >> 32);
  }
  void Advance() {
    for (int j = 0; j < Lanes; ++j) FLane[j] = FLane[j] * FStepMultiplier + FStepAdd;
  }

  std::uint32_t FLane[Lanes];
  std::uint32_t FStepMultiplier;
  std::uint32_t FStepAdd;
#endif
};

// The generator seed after count more steps from seed.
std::uint32_t SeedAfter(std::uint32_t seed, std::uint32_t count) {
  std::uint32_t multiplier = GeneratorMultiplier;
  std::uint32_t add = 1;  // one step: seed * multiplier + add
  while (count != 0) {
    if (count & 1) seed = seed * multiplier + add;
    add = add * multiplier + add;
    multiplier *= multiplier;
    count >>= 1;
  }
  return seed;
}

// The exchange partners of a block of n bytes: partner i (0-based) is the
// draw RandomBelow(n - 1), which is the entry counted from 1 less one.
// partner has room for n rounded up to 8.
void DrawPartners(std::uint32_t seed, std::uint32_t n, std::uint16_t* partner) {
  LaneGenerator draws(seed);
  for (std::uint32_t i = 0; i < n; i += Lanes) draws.Draw16(n - 1, partner + i);
}

// The key byte: the four bytes of the running key combined by exclusive or,
// in the low byte (the higher bytes are left over).
inline std::uint32_t KeyByteBits(std::uint32_t runningKey) {
  const std::uint32_t t = runningKey ^ (runningKey >> 16);
  return t ^ (t >> 8);
}

// Keeps the compiler from folding c * mult + key * mult back into
// (c + key) * mult, which would put the multiplication on the chain, or from
// turning a tree of exclusive ors into a longer line.
inline std::uint32_t OffChain(std::uint32_t value) {
#if defined(__GNUC__)
  asm("" : "+r"(value));
#endif
  return value;
}

// Eight buffer bytes as a word, the first in the low byte.
inline std::uint64_t LoadBytes(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline void StoreBytes(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, sizeof v);
}

// Longer blocks would overrun the exchange table; the component's own
// operations never pass one.
void CheckBlockLength(std::uint32_t n) {
  if (n > BlockSize) throw std::length_error("TCryptLib: block longer than BlockSize");
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendHex(std::string& out, std::uint8_t byte) {
  static const char digits[] = "0123456789ABCDEF";
  out.push_back(digits[byte >> 4]);
  out.push_back(digits[byte & 15]);
}

// The 8-digit upper-case hex form of a 32-bit value.
std::string Hex8(std::uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) AppendHex(out, static_cast<std::uint8_t>(value >> shift));
  return out;
}

// Eight hex digits (either case) as their 32-bit value.
bool ParseHex8(std::string_view text, std::uint32_t& value) {
  value = 0;
  for (char c : text) {
    const int v = HexValue(c);
    if (v < 0) return false;
    value = (value << 4) | static_cast<std::uint32_t>(v);
  }
  return true;
}

// Runs one codec pass over the whole of source through the module's source
// adapter, handing the result to write.
void RunCodec(TMemoryStream& source, bool encode, const LZHWriteFunc& write) {
  source.SetPosition(0);
  SourceStream = &source;
  struct Reset {
    ~Reset() {
      LZHDone();
      SourceStream = nullptr;
      TargetStream = nullptr;
    }
  } reset;
  if (!LZHInit()) throw Error("TCryptLib: LZH init error");
  if (encode) {
    LZHEncode(ReadSourceChunk, write);
  } else {
    LZHDecode(ReadSourceChunk, write);
  }
}

// One codec pass that replaces the stream's content with the result
// (position 0).
void RunCodec(TMemoryStream& stream, bool encode) {
  TMemoryStream target;
  TargetStream = &target;
  RunCodec(stream, encode, WriteTargetChunk);
  stream.Assign(std::move(target.Bytes()));
}

}  // namespace

TCryptLib::TCryptLib() {
  SetPassword(std::string(ComponentDefaultPassword));
  SetAddKey(ComponentDefaultAddKey);
  SetMultKey(ComponentDefaultMultKey);
  Compression = true;
}

void TCryptLib::SetPassword(const std::string& value) {
  if (value.size() > MaxPasswordLength) {
    FPassword.clear();
    throw Error("TCryptLib.Password is too long");
  }
  FPassword = value;
}

void TCryptLib::SetAddKey(std::int32_t value) {
  if (value == 0) {
    FAddKey = 1;
    throw Error("TCryptLib.AddKey is too big");
  }
  FAddKey = value;
}

void TCryptLib::SetMultKey(std::int32_t value) {
  if (value == 0) {
    FMultKey = 1;
    throw Error("TCryptLib.MultKey is too big");
  }
  FMultKey = value;
}

void TCryptLib::InitKeys() {
  const std::size_t length = FPassword.size();
  FMixKey = length >= 8 ? KeyWord(FPassword, 8) : 0;
  FRunningKey = length >= 4 ? KeyWord(FPassword, 4) : 0;
  FSeedKey = length >= 1 ? KeyWord(FPassword, 0) : 0;
  SeedFromClock();
  FSalt = RandomBelow(0xFFFFFFFEu);
  FCheckBlock = std::make_unique<std::uint8_t[]>(CheckBlockSize);
  GeneratorSeed = FSeedKey;
  for (int i = 0; i < 4; ++i) FCheckBlock[i] = static_cast<std::uint8_t>(RandomBelow(255));
  GeneratorSeed = FRunningKey;
  for (int i = 4; i < 8; ++i) FCheckBlock[i] = static_cast<std::uint8_t>(RandomBelow(255));
  GeneratorSeed = FMixKey;
  for (int i = 8; i < 16; ++i) FCheckBlock[i] = static_cast<std::uint8_t>(RandomBelow(255));
  GeneratorSeed = FSeedKey;
}

// The running key is the only chain from byte to byte. The update
// (c + key + mix) * mult + add is split as c * mult + (key * mult + mixAdd),
// so only the key byte, one multiplication and one addition are on the chain
// when enciphering (deciphering knows c beforehand: one multiply-add). The
// generator draws (n exchange partners, then n keystream bytes) come from
// independent lanes, and bytes move eight at a time.
//
// The exchanges do not depend on the data: while the chain runs, they are
// applied to the byte positions (order[i] says which enciphered byte ends at
// i), and the enciphered bytes are then gathered in one pass.
void TCryptLib::EncryptBuffer(std::uint8_t* buffer, std::uint32_t n) {
  if (n == 0) return;
  CheckBlockLength(n);
  const std::uint32_t seed = GeneratorSeed;
  const std::uint32_t keystreamSeed = SeedAfter(seed, n);
  GeneratorSeed = SeedAfter(keystreamSeed, n);
  const auto mult = static_cast<std::uint32_t>(FMultKey);
  const std::uint32_t mixAdd = FMixKey * mult + static_cast<std::uint32_t>(FAddKey);
  // The exchange table (as the byte order) and the enciphered block before
  // its exchanges, for this call only.
  std::uint16_t order[BlockSize + Lanes];
  std::uint8_t enciphered[BlockSize + Lanes];
  for (std::uint32_t i = 0; i < n; ++i) order[i] = static_cast<std::uint16_t>(i);
  LaneGenerator partners(seed);
  LaneGenerator keystream(keystreamSeed);
  std::uint32_t runningKey = FRunningKey;
  auto exchange = [&](std::uint32_t i, int count) {
    std::uint16_t partner[Lanes];
    partners.Draw16(n - 1, partner);
    for (int j = 0; j < count; ++j) std::swap(order[i + j], order[partner[j]]);
  };
  // The key byte is the exclusive or of the key's four bytes, taken as a
  // tree of depth two so that the chain is short.
  auto encipher = [&](std::uint64_t x, int count) {
    std::uint64_t out = 0;
    for (int j = 0; j < count; ++j) {
      const std::uint32_t k = runningKey;
      const std::uint32_t lower = OffChain(OffChain(k ^ static_cast<std::uint32_t>(x >> (8 * j))) ^ (k >> 8));
      const std::uint32_t upper = OffChain((k >> 16) ^ (k >> 24));
      const std::uint32_t c = (lower ^ upper) & 0xFF;
      out |= static_cast<std::uint64_t>(c) << (8 * j);
      runningKey = c * mult + OffChain(k * mult + mixAdd);
    }
    return out;
  };
  std::uint32_t i = 0;
  for (; i + Lanes <= n; i += Lanes) {
    StoreBytes(enciphered + i, encipher(LoadBytes(buffer + i) ^ keystream.DrawBytes(255u), Lanes));
    exchange(i, Lanes);
  }
  if (i < n) {
    std::uint8_t tail[Lanes] = {};
    std::memcpy(tail, buffer + i, n - i);
    StoreBytes(enciphered + i, encipher(LoadBytes(tail) ^ keystream.DrawBytes(255u), static_cast<int>(n - i)));
    exchange(i, static_cast<int>(n - i));
  }
  FRunningKey = runningKey;
  for (i = 0; i < n; ++i) buffer[i] = enciphered[order[i]];
}

void TCryptLib::DecryptBuffer(std::uint32_t n) {
  if (n == 0) return;
  CheckBlockLength(n);
  std::uint8_t* const buffer = FWorkBuffer.get();
  const std::uint32_t seed = GeneratorSeed;
  const std::uint32_t keystreamSeed = SeedAfter(seed, n);
  GeneratorSeed = SeedAfter(keystreamSeed, n);
  std::uint16_t partner[BlockSize + Lanes];  // the exchange table, for this call only
  DrawPartners(seed, n, partner);
  for (std::uint32_t i = n; i-- > 0;) std::swap(buffer[i], buffer[partner[i]]);
  const auto mult = static_cast<std::uint32_t>(FMultKey);
  const std::uint32_t mixAdd = FMixKey * mult + static_cast<std::uint32_t>(FAddKey);
  LaneGenerator keystream(keystreamSeed);
  std::uint32_t runningKey = FRunningKey;
  auto decipher = [&](std::uint64_t x, int count) {
    std::uint64_t keyBytes = 0;
    for (int j = 0; j < count; ++j) {
      const auto c = static_cast<std::uint32_t>(x >> (8 * j)) & 0xFF;
      keyBytes |= static_cast<std::uint64_t>(KeyByteBits(runningKey) & 0xFF) << (8 * j);
      runningKey = runningKey * mult + (c * mult + mixAdd);
    }
    return x ^ keyBytes;
  };
  std::uint32_t i = 0;
  for (; i + Lanes <= n; i += Lanes) {
    const std::uint64_t x = LoadBytes(buffer + i);
    StoreBytes(buffer + i, decipher(x, Lanes) ^ keystream.DrawBytes(255u));
  }
  if (i < n) {
    std::uint8_t tail[Lanes] = {};
    std::memcpy(tail, buffer + i, n - i);
    StoreBytes(tail, decipher(LoadBytes(tail), static_cast<int>(n - i)) ^ keystream.DrawBytes(255u));
    std::memcpy(buffer + i, tail, n - i);
  }
  FRunningKey = runningKey;
}

void TCryptLib::TransformBlocks(TMemoryStream& stream, bool encrypt) {
  InitKeys();
  FCheckBlock.reset();
  FWorkBuffer = std::make_unique<std::uint8_t[]>(BlockSize);
  stream.SetPosition(0);
  for (;;) {
    const auto n = static_cast<std::uint32_t>(stream.Read(FWorkBuffer.get(), BlockSize));
    if (encrypt) {
      EncryptBuffer(FWorkBuffer.get(), n);
    } else {
      DecryptBuffer(n);
    }
    stream.Seek(-static_cast<std::ptrdiff_t>(n), TMemoryStream::Origin::Current);
    const std::size_t written = stream.Write(FWorkBuffer.get(), n);
    if (n == 0 || written != n) break;
  }
  FWorkBuffer.reset();
}

void TCryptLib::EncryptStream(TMemoryStream& stream) {
  if (Compression) RunCodec(stream, true);
  TransformBlocks(stream, true);
}

void TCryptLib::DecryptStream(TMemoryStream& stream) {
  TransformBlocks(stream, false);
  stream.SetPosition(0);
  if (Compression) RunCodec(stream, false);
}

void TCryptLib::DecryptStream(TMemoryStream& stream, const LZHWriteFunc& plainSink) {
  TransformBlocks(stream, false);
  stream.SetPosition(0);
  if (Compression) {
    RunCodec(stream, false, plainSink);
    return;
  }
  const std::vector<std::uint8_t>& plain = stream.Bytes();
  for (std::size_t from = 0; from < plain.size(); from += LZHChunkSize) {
    plainSink(plain.data() + from, static_cast<std::uint32_t>(std::min<std::size_t>(LZHChunkSize, plain.size() - from)));
  }
}

std::string TCryptLib::EncryptString(const std::string& s) {
  InitKeys();
  FWorkBuffer = std::make_unique<std::uint8_t[]>(BlockSize);
  FCheckBlock.reset();
  std::string result;
  result.reserve(s.size() * 2);
  const std::size_t length = s.size();
  const std::size_t chunks = length / BlockSize + 1;
  for (std::size_t c = 0; c < chunks; ++c) {
    const auto m = static_cast<std::uint32_t>(c == length / BlockSize ? length % BlockSize : BlockSize);
    std::memcpy(FWorkBuffer.get(), s.data() + c * BlockSize, m);
    EncryptBuffer(FWorkBuffer.get(), m);
    for (std::uint32_t i = 0; i < m; ++i) AppendHex(result, FWorkBuffer[i]);
  }
  FWorkBuffer.reset();
  return result;
}

std::string TCryptLib::DecryptString(const std::string& hex) {
  std::string result;
  InitKeys();
  FWorkBuffer = std::make_unique<std::uint8_t[]>(BlockSize);
  FCheckBlock.reset();
  constexpr std::size_t ChunkChars = 2 * BlockSize;
  const std::size_t length = hex.size();
  const std::size_t chunks = length / ChunkChars + 1;
  result.reserve(length / 2);
  for (std::size_t c = 0; c < chunks; ++c) {
    const std::size_t chars = c == length / ChunkChars ? length % ChunkChars : ChunkChars;
    const char* chunk = hex.data() + c * ChunkChars;
    const auto pairs = static_cast<std::uint32_t>(chars / 2);  // an odd last digit is ignored
    for (std::uint32_t i = 0; i < pairs; ++i) {
      const int high = HexValue(chunk[2 * i]);
      const int low = HexValue(chunk[2 * i + 1]);
      if (high < 0 || low < 0) {
        FWorkBuffer.reset();
        throw Error(NotHexMessage);
      }
      FWorkBuffer[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    DecryptBuffer(pairs);
    result.append(reinterpret_cast<const char*>(FWorkBuffer.get()), pairs);
  }
  FWorkBuffer.reset();
  return result;
}

std::string TCryptLib::MakePasswordCheck() {
  InitKeys();
  EncryptBuffer(FCheckBlock.get(), CheckBlockSize);
  const std::uint32_t crc = CrcOfBlock(FCheckBlock.get(), CheckBlockSize - 1);
  const std::string plain = Hex8(crc ^ FSalt) + Hex8(FSalt);
  FCheckBlock.reset();
  return EncryptString(plain);
}

bool TCryptLib::CheckPassword(const std::string& check, const std::string& p) {
  if (check.size() != 32) return false;
  std::string plain;
  try {
    plain = DecryptString(check);
  } catch (const Error&) {
    return false;
  }
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  if (!ParseHex8(std::string_view(plain).substr(0, 8), x) ||
      !ParseHex8(std::string_view(plain).substr(8, 8), y)) {
    return false;
  }
  const std::string kept = FPassword;
  SetPassword(p);
  InitKeys();
  EncryptBuffer(FCheckBlock.get(), CheckBlockSize);
  const std::uint32_t crc = CrcOfBlock(FCheckBlock.get(), CheckBlockSize - 1);
  FCheckBlock.reset();
  if ((x ^ y) == crc) return true;
  SetPassword(kept);
  return false;
}

}  // namespace zlv
