// The process-wide linear congruential generator. Its exact sequence is part
// of the record-file format and of every stored check string.
#pragma once

#include <cstdint>

namespace zlv {

// 0 at process start; every arithmetic step is modulo 2^32.
extern std::uint32_t GeneratorSeed;

// One generator step, then floor(range * seed / 2^32): 0 .. range-1 (0 for 0).
inline std::uint32_t RandomBelow(std::uint32_t range) {
  GeneratorSeed = GeneratorSeed * 134775813u + 1u;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(range) * GeneratorSeed) >> 32);
}

struct TimeOfDay {
  int Hour = 0;         // 0..23, UTC
  int Minute = 0;       // 0..59
  int Second = 0;       // 0..59
  int Millisecond = 0;  // 0..999
};

// The current time of day in UTC, read from the system clock.
TimeOfDay CurrentUtcTimeOfDay();

// GeneratorSeed := milliseconds since midnight of the given time of day.
void SeedFromTimeOfDay(const TimeOfDay& time);

// GeneratorSeed := milliseconds since midnight UTC now (0 .. 86,399,999).
void SeedFromClock();

}  // namespace zlv
