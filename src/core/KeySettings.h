// The installation key pair (AddKey, MultKey) of both cipher instances, read
// from section "ZLVSettings" of the settings file, with the built-in pair as
// the default.
#pragma once

#include <cstdint>
#include <string>

namespace zlv {

class TCryptLib;

struct KeyPair {
  std::int32_t AddKey;
  std::int32_t MultKey;
};

// Keys "AddKey" and "MultKey" of section "ZLVSettings" in iniPath; a key that
// is absent takes the built-in value. A zero, non-numeric or out-of-range
// value throws zlv::Error with a clear message and is never used.
KeyPair ReadKeyPair(const std::string& iniPath);

// Sets both keys of crypt to pair.
void ApplyKeyPair(TCryptLib& crypt, const KeyPair& pair);

}  // namespace zlv
