// TCryptLib: the password-keyed stream transform of record files and check
// strings, with LZSS compression in front of stream enciphering.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "crypt/Error.h"
#include "crypt/MemoryStream.h"
#include "lzh/LZH.h"

namespace zlv {

// Largest length EncryptBuffer/DecryptBuffer take; block length of the
// stream and string operations.
inline constexpr std::uint32_t BlockSize = 32768;

// Streams the codec adapters work on; set by the caller before each run.
extern TMemoryStream* SourceStream;
extern TMemoryStream* TargetStream;
// Codec adapters over SourceStream / TargetStream.
std::uint32_t ReadSourceChunk(std::uint8_t* buffer);
std::uint32_t WriteTargetChunk(const std::uint8_t* buffer, std::uint32_t count);

class TCryptLib {
 public:
  // Sets Password, AddKey and MultKey to the component defaults through their
  // setters, in that order, and Compression to true.
  TCryptLib();

  // Stored properties nothing reads.
  std::string Infile;
  std::string Outfile;
  std::function<void(TCryptLib*)> OnBadPassword;  // never fired
  // The application's use: on the main window's instance, 1 once a user is
  // logged in.
  int Tag = 0;
  bool Compression = true;

  const std::string& Password() const { return FPassword; }
  // More than 12 characters: Password becomes empty, then
  // "TCryptLib.Password is too long" is thrown.
  void SetPassword(const std::string& value);
  std::int32_t AddKey() const { return FAddKey; }
  // 0: AddKey becomes 1, then "TCryptLib.AddKey is too big" is thrown.
  void SetAddKey(std::int32_t value);
  std::int32_t MultKey() const { return FMultKey; }
  // 0: MultKey becomes 1, then "TCryptLib.MultKey is too big" is thrown.
  void SetMultKey(std::int32_t value);

  // Whole stream in place: compress (if Compression) and encipher in
  // 32768-byte blocks; the position ends at the end.
  void EncryptStream(TMemoryStream& stream);
  // Whole stream in place: decipher, then expand (if Compression); position 0.
  void DecryptStream(TMemoryStream& stream);
  // Deciphers the stream in place as above, then hands the plain data to
  // plainSink piece by piece (at most LZHChunkSize bytes each) instead of
  // placing it back in the stream, which keeps the deciphered bytes.
  void DecryptStream(TMemoryStream& stream, const LZHWriteFunc& plainSink);

  // Bytes -> upper-case hex text of the enciphered bytes, and back.
  std::string EncryptString(const std::string& s);
  // Throws "TCryptLib: decrypting error - not hexlook string".
  std::string DecryptString(const std::string& hex);

  // 32 hex digits from which the current Password can be verified.
  std::string MakePasswordCheck();
  // True when check verifies against password p (Password then stays p);
  // false for a wrong password or a malformed check string (Password unchanged).
  bool CheckPassword(const std::string& check, const std::string& p);

  // Building blocks, public for tests and benchmarks.
  void InitKeys();
  void EncryptBuffer(std::uint8_t* buffer, std::uint32_t n);
  // Deciphers the first n bytes of the work buffer in place.
  void DecryptBuffer(std::uint32_t n);

  // Key-schedule state, readable for tests.
  std::uint32_t SeedKey() const { return FSeedKey; }
  std::uint32_t RunningKey() const { return FRunningKey; }
  std::uint32_t MixKey() const { return FMixKey; }
  std::uint32_t Salt() const { return FSalt; }
  // The 16-byte check block of the last InitKeys, while it exists.
  const std::uint8_t* CheckBlock() const { return FCheckBlock.get(); }

 private:
  // A fresh key schedule, then the whole stream enciphered or deciphered in
  // place in BlockSize blocks from its start.
  void TransformBlocks(TMemoryStream& stream, bool encrypt);

  std::uint32_t FSeedKey = 0;
  std::uint32_t FMixKey = 0;
  std::uint32_t FRunningKey = 0;
  std::string FPassword;
  std::unique_ptr<std::uint8_t[]> FWorkBuffer;
  std::unique_ptr<std::uint8_t[]> FCheckBlock;
  std::uint32_t FSalt = 0;
  std::int32_t FMultKey = 1;
  std::int32_t FAddKey = 1;
};

}  // namespace zlv
