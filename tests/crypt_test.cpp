// The generator, the key schedule and TCryptLib: exact to the bit, because
// every record file and check string depends on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "crypt/CryptLib.h"
#include "crypt/DefaultKeys.h"
#include "crypt/Random.h"
#include "lzh/LZH.h"

namespace zlv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The block transform written the plain way, one draw at a time, as the
// reference for the optimised one.
struct ReferenceCipher {
  // Key words are copied from an initialised TCryptLib; Encrypt advances runningKey exactly as the
  // real cipher should.
  std::uint32_t runningKey, mixKey, multKey, addKey;

  // For a block of n bytes, the first n draws pick swap partners in 1..n-1; for n = 1 the draw
  // below 0 gives 0, so the partner is byte 1 itself. Each byte is then XORed with a key byte and
  // a fresh draw below 255, and the ciphertext feeds the running key: 2n draws in all.
  void Encrypt(std::uint8_t* buffer, std::uint32_t n) {
    std::vector<std::uint32_t> table(n + 1);
    for (std::uint32_t i = 1; i <= n; ++i) table[i] = RandomBelow(n - 1) + 1;
    for (std::uint32_t i = 1; i <= n; ++i) {
      const std::uint32_t rk = runningKey;
      // Folds the four bytes of the running key into one: 0x11223344 gives 0x11^0x22^0x33^0x44 =
      // 0x44.
      const std::uint8_t k = static_cast<std::uint8_t>(rk ^ (rk >> 8) ^ (rk >> 16) ^ (rk >> 24));
      const std::uint8_t r = static_cast<std::uint8_t>(RandomBelow(255));
      buffer[i - 1] = static_cast<std::uint8_t>(buffer[i - 1] ^ k ^ r);
      // Uses the enciphered byte, so each key depends on all the output before it; the arithmetic
      // wraps modulo 2^32.
      runningKey = (buffer[i - 1] + runningKey + mixKey) * multKey + addKey;
    }
    // Swaps run in index order on the already-XORed buffer, each one seeing the results of the
    // earlier swaps.
    for (std::uint32_t i = 1; i <= n; ++i) std::swap(buffer[i - 1], buffer[table[i] - 1]);
  }
};

// Deterministic filler: one 32-bit linear congruential step per byte, keeping the top byte of the
// new seed.
Bytes Pattern(std::size_t n, std::uint32_t seed = 1) {
  Bytes b(n);
  for (auto& x : b) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<std::uint8_t>(seed >> 24);
  }
  return b;
}

// Keys a fresh instance with the given password and the built-in key pair; the password setter
// throws for more than 12 characters.
TCryptLib MakeCrypt(const std::string& password, bool compression = true) {
  TCryptLib crypt;
  crypt.SetPassword(password);
  crypt.SetAddKey(BuiltInAddKey);
  crypt.SetMultKey(BuiltInMultKey);
  crypt.Compression = compression;
  return crypt;
}

// The generator state is the global GeneratorSeed. Each draw first steps it to seed*134775813+1,
// then returns the high 32 bits of range times the new seed, so from seed 0 the first draw is
// (255*1)>>32 = 0.
TEST(Random, ReproducesTheGeneratorBitForBit) {
  GeneratorSeed = 0;
  EXPECT_EQ(RandomBelow(255), 0u);
  EXPECT_EQ(RandomBelow(255), 8u);
  EXPECT_EQ(RandomBelow(255), 219u);

  // Ranges 0 and 1 both return 0 but still consume one step of the seed.
  for (std::uint32_t range : {0u, 1u}) {
    GeneratorSeed = 5;
    EXPECT_EQ(RandomBelow(range), 0u);
    EXPECT_EQ(GeneratorSeed, 5u * 134775813u + 1u) << "the seed advances for range " << range;
  }
  GeneratorSeed = 0xFFFFFFFFu;  // wraps modulo 2^32
  EXPECT_EQ(RandomBelow(0xFFFFFFFEu), static_cast<std::uint32_t>(
                                          (0xFFFFFFFEull * (0xFFFFFFFFu * 134775813u + 1u)) >> 32));
}

// The seed is milliseconds since midnight: 1:02:03.004 gives 3600000+120000+3000+4 = 3723004.
TEST(Random, SeedsFromTheTimeOfDay) {
  SeedFromTimeOfDay({0, 0, 0, 0});
  EXPECT_EQ(GeneratorSeed, 0u);
  SeedFromTimeOfDay({23, 59, 59, 999});
  EXPECT_EQ(GeneratorSeed, 86399999u);
  SeedFromTimeOfDay({1, 2, 3, 4});
  EXPECT_EQ(GeneratorSeed, 3723004u);
  SeedFromClock();
  // The real clock must also land within one day's milliseconds.
  EXPECT_LT(GeneratorSeed, 86400000u);
}

TEST(InitKeys, BuildsKeyWordsFromThePassword) {
  struct Case {
    std::string password;
    std::uint32_t seed, running, mix;
  };
  // Password bytes fill three little-endian words in turn, four bytes each, with missing bytes as
  // zero: "abcdef" gives seed 0x64636261 from abcd and running key 0x6665 from ef.
  const std::vector<Case> cases = {
      {"", 0, 0, 0},
      {"a", 0x61, 0, 0},
      {"abcdef", 0x64636261, 0x6665, 0},
      {"abcdefgh", 0x64636261, 0x68676665, 0},
      {"abcdefghi", 0x64636261, 0x68676665, 0x69},
      {"abcdefghijkl", 0x64636261, 0x68676665, 0x6C6B6A69},
      {"\xFF\xC0", 0xC0FF, 0, 0},  // bytes are unsigned
  };
  for (const auto& c : cases) {
    TCryptLib crypt = MakeCrypt(c.password);
    crypt.InitKeys();
    EXPECT_EQ(crypt.SeedKey(), c.seed) << c.password;
    EXPECT_EQ(crypt.RunningKey(), c.running) << c.password;
    EXPECT_EQ(crypt.MixKey(), c.mix) << c.password;
    EXPECT_EQ(GeneratorSeed, c.seed) << "the generator is left at the seed key";
  }
}

TEST(InitKeys, CheckBlockDependsOnThePasswordAlone) {
  TCryptLib crypt = MakeCrypt("secret12");
  crypt.InitKeys();
  const Bytes first(crypt.CheckBlock(), crypt.CheckBlock() + 16);
  // The pause is long enough to change any time-based seed, so equal blocks show that the check
  // block does not use the clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  crypt.InitKeys();
  EXPECT_EQ(Bytes(crypt.CheckBlock(), crypt.CheckBlock() + 16), first);

  // Bytes 1-4 come from the seed key, 5-8 from the running key, 9-16 from the mix key.
  Bytes expected;
  // Rebuilds the block by reseeding the generator from each key word and taking draws below 255.
  for (std::uint32_t start : {crypt.SeedKey(), crypt.RunningKey(), crypt.MixKey()}) {
    GeneratorSeed = start;
    const int count = start == crypt.MixKey() ? 8 : 4;
    for (int i = 0; i < count; ++i) expected.push_back(static_cast<std::uint8_t>(RandomBelow(255)));
  }
  EXPECT_EQ(first, expected);
}

TEST(EncryptBuffer, MatchesThePlainTransformForEveryBlockLength) {
  // Lengths straddle 8, 16 and the 32768-byte block size, plus small odd cases.
  for (std::uint32_t n : {1u, 2u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 100u, 4097u, 32767u, 32768u}) {
    TCryptLib crypt = MakeCrypt("k3y-w0rd!");
    crypt.InitKeys();
    ReferenceCipher reference{crypt.RunningKey(), crypt.MixKey(),
                              static_cast<std::uint32_t>(crypt.MultKey()),
                              static_cast<std::uint32_t>(crypt.AddKey())};
    // Saved so the reference replays exactly the draws the real cipher made.
    const std::uint32_t seed = GeneratorSeed;
    Bytes fast = Pattern(n, n);
    crypt.EncryptBuffer(fast.data(), n);
    const std::uint32_t seedAfterFast = GeneratorSeed;

    GeneratorSeed = seed;
    Bytes slow = Pattern(n, n);
    reference.Encrypt(slow.data(), n);
    EXPECT_EQ(fast, slow) << "n = " << n;
    // Equal final seeds show that both made the same number of draws.
    EXPECT_EQ(seedAfterFast, GeneratorSeed) << "2n draws for n = " << n;
    EXPECT_EQ(crypt.RunningKey(), reference.runningKey) << "n = " << n;
  }
}

TEST(EncryptBuffer, ZeroBytesDrawNothing) {
  TCryptLib crypt = MakeCrypt("x");
  crypt.InitKeys();
  const std::uint32_t seed = GeneratorSeed;
  std::uint8_t byte = 42;
  crypt.EncryptBuffer(&byte, 0);
  // A zero length leaves both the generator and the buffer untouched.
  EXPECT_EQ(GeneratorSeed, seed);
  EXPECT_EQ(byte, 42);
}

TEST(Stream, RoundTripsAcrossBlockBoundariesOnAnotherInstance) {
  for (bool compression : {true, false}) {
    // Sizes on either side of 32768 and 65536, plus large ones, cover partial, exact and multiple
    // blocks.
    for (std::size_t n : {0u, 1u, 32767u, 32768u, 32769u, 65536u, 100001u, 600000u}) {
      const Bytes plain = Pattern(n, static_cast<std::uint32_t>(n));
      TCryptLib writer = MakeCrypt("pass word", compression);
      TMemoryStream stream;
      stream.Assign(plain);
      writer.EncryptStream(stream);
      EXPECT_EQ(stream.Position(), stream.Size());
      // Without compression the output is the same size as the input; with compression, only the
      // empty case has a known size.
      if (!compression || n == 0) {
        EXPECT_EQ(stream.Size(), n);
      }

      // The form that hands the plain data on in pieces gives the same bytes.
      TMemoryStream copy;
      copy.Assign(stream.Bytes());
      Bytes pieces;
      TCryptLib sinkReader = MakeCrypt("pass word", compression);
      // The sink returns how many bytes it took; here it takes every piece, and each piece is at
      // most LZHChunkSize bytes.
      sinkReader.DecryptStream(copy, [&](const std::uint8_t* piece, std::uint32_t count) {
        EXPECT_LE(count, LZHChunkSize);
        pieces.insert(pieces.end(), piece, piece + count);
        return count;
      });
      EXPECT_EQ(pieces, plain) << "n = " << n << " compression " << compression << ", in pieces";

      // A separate instance with the same password and settings reads the stream back, so nothing
      // but those settings carries over.
      TCryptLib reader = MakeCrypt("pass word", compression);
      reader.DecryptStream(stream);
      EXPECT_EQ(stream.Bytes(), plain) << "n = " << n << " compression " << compression;
      // After decrypting in place, the stream is rewound to its start.
      EXPECT_EQ(stream.Position(), 0u);
    }
  }
}

TEST(Stream, EncipheringIsDeterministicAndStartsFromTheBeginning) {
  const Bytes plain = Pattern(5000);
  TCryptLib crypt = MakeCrypt("same", false);
  TMemoryStream a, b;
  a.Assign(plain);
  b.Assign(plain);
  // A moved position makes no difference: EncryptStream starts from byte 0, and a second call on
  // the same instance gives identical bytes.
  b.SetPosition(1234);
  crypt.EncryptStream(a);
  crypt.EncryptStream(b);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  EXPECT_NE(a.Bytes(), plain);
}

TEST(Stream, OneFullBlockEqualsOneEncryptBuffer) {
  const Bytes plain = Pattern(32768);
  TCryptLib crypt = MakeCrypt("block", false);
  TMemoryStream stream;
  stream.Assign(plain);
  crypt.EncryptStream(stream);

  Bytes direct = plain;
  // Without compression, one full block is exactly InitKeys followed by one EncryptBuffer over it.
  crypt.InitKeys();
  crypt.EncryptBuffer(direct.data(), 32768);
  EXPECT_EQ(stream.Bytes(), direct);
}

TEST(Stream, WrongPasswordGivesOtherBytesWithoutFailing) {
  const Bytes plain = Pattern(3000);
  TCryptLib writer = MakeCrypt("right");
  TMemoryStream stream;
  stream.Assign(plain);
  writer.EncryptStream(stream);
  TCryptLib reader = MakeCrypt("wrong");
  // Decrypting under another password does not throw; it only yields different bytes.
  reader.DecryptStream(stream);
  EXPECT_NE(stream.Bytes(), plain);
}

// A record file written today must open in every later version: the bytes of
// a small file are pinned.
TEST(Stream, RecordFileBytesArePinned) {
  // Three lines with CRLF endings and tab indents; compression stays on, so the pinned bytes also
  // fix the compressor's output.
  const std::string text = "1\r\n\tlogin\r\n\tpa55\r\n";
  TCryptLib crypt = MakeCrypt("secret");
  TMemoryStream stream(text);
  crypt.EncryptStream(stream);
  std::string hex;
  for (std::uint8_t b : stream.Bytes()) {
    // Upper-case hex, two digits per byte, high nibble first.
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  EXPECT_EQ(hex, "2E938CCE7C0503610CB9F75643938D9FB10455");
}

TEST(Properties, SettersRefuseWhatTheCipherCannotTake) {
  TCryptLib crypt;
  // A new instance has a six-character default password, compression on and Tag 0.
  EXPECT_EQ(crypt.Password().size(), 6u);
  EXPECT_TRUE(crypt.Compression);
  EXPECT_EQ(crypt.Tag, 0);

  crypt.SetPassword("123456789012");
  EXPECT_EQ(crypt.Password(), "123456789012");
  try {
    // Thirteen characters exceed the twelve bytes the three key words take; the refusal also
    // leaves the password empty.
    crypt.SetPassword("1234567890123");
    FAIL() << "13 characters accepted";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "TCryptLib.Password is too long");
  }
  EXPECT_EQ(crypt.Password(), "");

  struct KeyCase {
    void (TCryptLib::*set)(std::int32_t);
    std::int32_t (TCryptLib::*get)() const;
    const char* message;
  };
  for (const KeyCase& k : {KeyCase{&TCryptLib::SetAddKey, &TCryptLib::AddKey, "TCryptLib.AddKey is too big"},
                           KeyCase{&TCryptLib::SetMultKey, &TCryptLib::MultKey, "TCryptLib.MultKey is too big"}}) {
    // Every nonzero value is accepted, including negatives and both extremes.
    for (std::int32_t accepted : {-1, INT_MAX, INT_MIN, 1}) {
      (crypt.*k.set)(accepted);
      EXPECT_EQ((crypt.*k.get)(), accepted);
    }
    // Zero is refused with a message naming the key; afterwards the getter reads 1, which is also
    // the last value accepted above.
    try {
      (crypt.*k.set)(0);
      FAIL() << "0 accepted";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), k.message);
    }
    EXPECT_EQ((crypt.*k.get)(), 1);
  }
}

TEST(HexText, RoundTripsAnyBytes) {
  TCryptLib crypt = MakeCrypt("hex");
  // Empty text maps to empty hex and back.
  EXPECT_EQ(crypt.EncryptString(""), "");
  EXPECT_EQ(crypt.DecryptString(""), "");
  for (std::size_t n : {1u, 255u, 32767u, 32768u, 32769u, 70000u}) {
    const Bytes bytes = Pattern(n, 99);
    const std::string plain(bytes.begin(), bytes.end());
    const std::string hex = crypt.EncryptString(plain);
    // Two upper-case hex digits per byte, so the length is exactly doubled, even past the block
    // size.
    ASSERT_EQ(hex.size(), 2 * n);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(crypt.DecryptString(hex), plain) << n;
  }
}

TEST(HexText, AcceptsLowerCaseIgnoresAnOddDigitAndRefusesOtherText) {
  TCryptLib crypt = MakeCrypt("hex");
  const std::string hex = crypt.EncryptString("Привет");
  std::string lower = hex;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(crypt.DecryptString(lower), "Привет");
  // A trailing odd digit is dropped rather than refused.
  EXPECT_EQ(crypt.DecryptString(hex + "A"), "Привет");
  // Any non-hex character, including a space at either end, fails with one fixed message.
  for (const std::string& bad : {std::string("0G"), std::string("A "), std::string(" A"), hex + "ZZ"}) {
    try {
      crypt.DecryptString(bad);
      FAIL() << bad;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "TCryptLib: decrypting error - not hexlook string");
    }
  }
}

// Makes a check string for the crypt's password with a chosen salt, the way
// MakePasswordCheck does with a drawn one.
// "Пароль-1" in Windows-1251.
const std::string Cp1251Password = "\xCF\xE0\xF0\xEE\xEB\xFC-1";

// Builds the 32-digit check string. It encrypts the check block, takes the CRC of its first 15
// bytes, writes crc^salt then salt as 16 hex digits, and encrypts that text; with salt 0 the
// second half reads 00000000.
std::string CheckWithSalt(TCryptLib& crypt, std::uint32_t salt) {
  crypt.InitKeys();
  std::uint8_t block[16];
  std::copy_n(crypt.CheckBlock(), 16, block);
  crypt.EncryptBuffer(block, 16);
  const std::uint32_t crc = CrcOfBlock(block, 15);
  char plain[17];
  // 17 bytes: 16 digits plus the terminating NUL.
  std::snprintf(plain, sizeof plain, "%08X%08X", crc ^ salt, salt);
  return crypt.EncryptString(plain);
}

TEST(PasswordCheck, VerifiesOnAnotherInstanceWithAnySalt) {
  TCryptLib maker = MakeCrypt(Cp1251Password);
  const std::string first = maker.MakePasswordCheck();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  const std::string second = maker.MakePasswordCheck();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // Two checks made 3 ms apart draw different salts, so the check string varies even though the
  // password is the same.
  EXPECT_NE(first, second) << "salts from different moments differ";

  std::vector<std::string> checks = {first, second};
  // Salts at both ends and at the sign boundary of 32 bits show that any salt verifies.
  for (std::uint32_t salt : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFDu}) {
    checks.push_back(CheckWithSalt(maker, salt));
  }
  for (const std::string& check : checks) {
    TCryptLib verifier = MakeCrypt(Cp1251Password);
    EXPECT_TRUE(verifier.CheckPassword(check, Cp1251Password)) << check;
    // Verification leaves the instance holding the checked password.
    EXPECT_EQ(verifier.Password(), Cp1251Password);
  }
}

TEST(PasswordCheck, RefusesWrongPasswordsAndMalformedStringsWithoutSideEffects) {
  TCryptLib maker = MakeCrypt("right");
  const std::string check = maker.MakePasswordCheck();

  TCryptLib verifier = MakeCrypt("wrong");
  // A wrong password fails and leaves the instance's own password as it was.
  EXPECT_FALSE(verifier.CheckPassword(check, "wrong"));
  EXPECT_EQ(verifier.Password(), "wrong");

  // 31 or 33 digits, non-hex digits and plain text each return false rather than throwing.
  for (const std::string& bad : {check.substr(0, 31), check + "0", std::string(32, 'Z'),
                                 std::string("Ошибка при считывании параметра")}) {
    EXPECT_FALSE(verifier.CheckPassword(bad, "right")) << bad;
    EXPECT_EQ(verifier.Password(), "wrong");
  }

  // Different key pair: the same password does not verify.
  TCryptLib otherKeys = MakeCrypt("right");
  // Changing only the add key is enough to make verification fail.
  otherKeys.SetAddKey(BuiltInAddKey + 1);
  EXPECT_FALSE(otherKeys.CheckPassword(check, "right"));

  TCryptLib tooLong = MakeCrypt("right");
  // A password over twelve characters throws, and the instance is left with an empty password.
  EXPECT_THROW(tooLong.CheckPassword(check, "1234567890123"), Error);
  EXPECT_EQ(tooLong.Password(), "");
}

// A check string made today verifies forever.
TEST(PasswordCheck, PinnedCheckStringVerifies) {
  TCryptLib verifier = MakeCrypt("Zelvane2026");
  // A fixed check string and password must keep verifying with the built-in keys.
  EXPECT_TRUE(verifier.CheckPassword("F6131F9063DD8FCAAB51379BC2BDFD75", "Zelvane2026"));
}

}  // namespace
}  // namespace zlv
