// Built-in key values. Every record file and check string ever written with
// the installation key pair depends on it: these numbers never change.
#pragma once

#include <cstdint>
#include <string_view>

namespace zlv {

// What a freshly constructed TCryptLib carries before anyone sets it.
inline constexpr std::string_view ComponentDefaultPassword = "738215";
inline constexpr std::int32_t ComponentDefaultAddKey = 1949;
inline constexpr std::int32_t ComponentDefaultMultKey = 3037;

// The installation key pair of both windows' instances: the default of the
// settings "AddKey" and "MultKey" in section "ZLVSettings" of "ZLV.ini".
inline constexpr std::int32_t BuiltInAddKey = 4603;
inline constexpr std::int32_t BuiltInMultKey = 8117;

// Passwords the two instances carry until a user logs in; nothing is ever
// enciphered with them (file commands are unavailable until a login).
inline constexpr std::string_view MainWindowInitialPassword = "zlvk";
inline constexpr std::string_view LoginWindowInitialPassword = "q7w3e9r2t";

}  // namespace zlv
