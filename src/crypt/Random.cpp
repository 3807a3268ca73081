/*
 * Seeds the shared generator from the time of day. The clock reading is split into fields, then
 * folded back into one millisecond count in GeneratorSeed.
 */
#include "crypt/Random.h"

#include <chrono>

namespace zlv {

std::uint32_t GeneratorSeed = 0;

TimeOfDay CurrentUtcTimeOfDay() {
  using namespace std::chrono;
  // system_clock counts UTC without leap seconds, so days are whole.
  const auto now = time_point_cast<milliseconds>(system_clock::now());
  // Subtracting the start of the current day leaves 0 .. 86,399,999 milliseconds.
  const auto sinceMidnight = now - floor<days>(now);
  const hh_mm_ss<milliseconds> t{sinceMidnight};
  return TimeOfDay{static_cast<int>(t.hours().count()), static_cast<int>(t.minutes().count()),
                   static_cast<int>(t.seconds().count()),
                   static_cast<int>(t.subseconds().count())};
}

void SeedFromTimeOfDay(const TimeOfDay& time) {
  // For example, 12:00:00.500 gives ((12*60+0)*60+0)*1000+500 = 43,200,500.
  GeneratorSeed = static_cast<std::uint32_t>(
      ((time.Hour * 60 + time.Minute) * 60 + time.Second) * 1000 + time.Millisecond);
}

void SeedFromClock() { SeedFromTimeOfDay(CurrentUtcTimeOfDay()); }

}  // namespace zlv
