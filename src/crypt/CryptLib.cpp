#include "crypt/CryptLib.h"

#include <cstring>
#include <vector>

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

// count draws RandomBelow(range) into out, exactly as count successive calls
// would make them. Eight interleaved generator lanes (seed_{t+8} =
// A^8 * seed_t + C_8) keep the generator's own dependency chain short.
template <typename T>
void DrawSequence(std::uint32_t range, std::uint32_t count, T* out) {
  constexpr std::uint32_t A = 134775813u;
  constexpr int Lanes = 8;
  std::uint32_t seed = GeneratorSeed;
  std::uint32_t i = 0;
  if (count >= Lanes) {
    std::uint32_t lane[Lanes];
    std::uint32_t aStep = 1, cStep = 0;  // seed -> aStep * seed + cStep after Lanes steps
    for (int j = 0; j < Lanes; ++j) {
      seed = seed * A + 1u;
      lane[j] = seed;
      cStep = cStep * A + 1u;
      aStep *= A;
    }
    for (;;) {
      for (int j = 0; j < Lanes; ++j) {
        out[i + j] = static_cast<T>((static_cast<std::uint64_t>(range) * lane[j]) >> 32);
      }
      i += Lanes;
      if (count - i < Lanes) break;
      for (int j = 0; j < Lanes; ++j) lane[j] = lane[j] * aStep + cStep;
    }
    seed = lane[Lanes - 1];
  }
  for (; i < count; ++i) {
    seed = seed * A + 1u;
    out[i] = static_cast<T>((static_cast<std::uint64_t>(range) * seed) >> 32);
  }
  GeneratorSeed = seed;
}

// The key byte: the four bytes of the running key combined by exclusive or.
inline std::uint8_t KeyByte(std::uint32_t runningKey) {
  std::uint32_t t = runningKey ^ (runningKey >> 16);
  t ^= t >> 8;
  return static_cast<std::uint8_t>(t);
}

// The exchange partners of a block (0-based) followed by its keystream.
struct BlockDraws {
  std::vector<std::uint16_t> SwapTable;
  std::vector<std::uint8_t> Keystream;

  explicit BlockDraws(std::uint32_t n) : SwapTable(n), Keystream(n) {
    // The partner of position i is RandomBelow(n - 1) + 1 counted from 1,
    // which is the draw itself counted from 0.
    DrawSequence(n - 1, n, SwapTable.data());
    DrawSequence(255u, n, Keystream.data());
  }
};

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

// Runs one codec pass over stream through the module's stream adapters and
// replaces the stream's content with the result (position 0).
void RunCodec(TMemoryStream& stream, bool encode) {
  stream.SetPosition(0);
  TMemoryStream target;
  SourceStream = &stream;
  TargetStream = &target;
  struct Reset {
    ~Reset() {
      LZHDone();
      SourceStream = nullptr;
      TargetStream = nullptr;
    }
  } reset;
  if (!LZHInit()) throw Error("TCryptLib: LZH init error");
  if (encode) {
    LZHEncode(ReadSourceChunk, WriteTargetChunk);
  } else {
    LZHDecode(ReadSourceChunk, WriteTargetChunk);
  }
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

void TCryptLib::EncryptBuffer(std::uint8_t* buffer, std::uint32_t n) {
  if (n == 0) return;
  const BlockDraws draws(n);
  // Only the running key is a chain from byte to byte; the keystream and
  // the exchange partners were drawn beforehand.
  const std::uint32_t mix = FMixKey;
  const auto mult = static_cast<std::uint32_t>(FMultKey);
  const auto add = static_cast<std::uint32_t>(FAddKey);
  std::uint32_t runningKey = FRunningKey;
  const std::uint8_t* keystream = draws.Keystream.data();
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto c = static_cast<std::uint8_t>(buffer[i] ^ keystream[i] ^ KeyByte(runningKey));
    buffer[i] = c;
    runningKey = (c + runningKey + mix) * mult + add;
  }
  FRunningKey = runningKey;
  const std::uint16_t* partner = draws.SwapTable.data();
  for (std::uint32_t i = 0; i < n; ++i) {
    std::swap(buffer[i], buffer[partner[i]]);
  }
}

void TCryptLib::DecryptBuffer(std::uint32_t n) {
  if (n == 0) return;
  std::uint8_t* const buffer = FWorkBuffer.get();
  const BlockDraws draws(n);
  const std::uint16_t* partner = draws.SwapTable.data();
  for (std::uint32_t i = n; i-- > 0;) std::swap(buffer[i], buffer[partner[i]]);
  const std::uint32_t mix = FMixKey;
  const auto mult = static_cast<std::uint32_t>(FMultKey);
  const auto add = static_cast<std::uint32_t>(FAddKey);
  std::uint32_t runningKey = FRunningKey;
  const std::uint8_t* keystream = draws.Keystream.data();
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t c = buffer[i];
    buffer[i] = static_cast<std::uint8_t>(c ^ keystream[i] ^ KeyByte(runningKey));
    runningKey = (c + runningKey + mix) * mult + add;
  }
  FRunningKey = runningKey;
}

void TCryptLib::EncryptStream(TMemoryStream& stream) {
  if (Compression) RunCodec(stream, true);
  InitKeys();
  FCheckBlock.reset();
  FWorkBuffer = std::make_unique<std::uint8_t[]>(BlockSize);
  stream.SetPosition(0);
  for (;;) {
    const auto n = static_cast<std::uint32_t>(stream.Read(FWorkBuffer.get(), BlockSize));
    EncryptBuffer(FWorkBuffer.get(), n);
    stream.Seek(-static_cast<std::ptrdiff_t>(n), TMemoryStream::Origin::Current);
    const std::size_t written = stream.Write(FWorkBuffer.get(), n);
    if (n == 0 || written != n) break;
  }
  FWorkBuffer.reset();
}

void TCryptLib::DecryptStream(TMemoryStream& stream) {
  InitKeys();
  FCheckBlock.reset();
  FWorkBuffer = std::make_unique<std::uint8_t[]>(BlockSize);
  stream.SetPosition(0);
  for (;;) {
    const auto n = static_cast<std::uint32_t>(stream.Read(FWorkBuffer.get(), BlockSize));
    DecryptBuffer(n);
    stream.Seek(-static_cast<std::ptrdiff_t>(n), TMemoryStream::Origin::Current);
    const std::size_t written = stream.Write(FWorkBuffer.get(), n);
    if (n == 0 || written != n) break;
  }
  FWorkBuffer.reset();
  stream.SetPosition(0);
  if (Compression) RunCodec(stream, false);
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
