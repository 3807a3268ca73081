// Deterministic test data for the benchmarks.
#pragma once

#include <cstddef>
#include <string>

namespace zlv::bench {

// Plain record-file text of about `bytes` bytes: Latin and Cyrillic logins
// (Windows-1251), passwords, web addresses, dates and notes, laid out as the
// record file lays them out. The same call always gives the same text.
std::string RecordText(std::size_t bytes);

// The same number of records as RecordText(bytes) holds.
std::size_t RecordCountFor(std::size_t bytes);

// `bytes` pseudo-random bytes (incompressible).
std::string RandomBytes(std::size_t bytes);

}  // namespace zlv::bench
