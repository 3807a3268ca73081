/*
 * Builds deterministic benchmark input from a private 64-bit linear congruential generator.
 * RecordText appends generated records until the text reaches the requested size. RecordCountFor
 * replays the same seeded sequence to count how many records that took. RandomBytes fills a buffer
 * from a differently seeded generator. Each call starts from a fresh generator with a fixed seed,
 * so repeated calls give identical output, and AppendRecord must draw its values in the same order
 * every time for RecordText and RecordCountFor to agree.
 */
#include "BenchData.h"

#include <cstdint>
#include <cstdio>

namespace zlv::bench {
namespace {

// A small fixed generator, independent of the program's own.
struct Rng {
  std::uint64_t state;
  // One 64-bit linear congruential step; only the top 31 bits of the state are returned, since the
  // low bits of such a generator cycle with short periods.
  std::uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  }
  // Gives a value from 0 to n - 1; n must not be zero.
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }
};

// Windows-1251 words: Cyrillic names and note words.
const char* const CyrillicNames[] = {
    "\xE8\xE2\xE0\xED",          "\xEF\xE5\xF2\xF0",           "\xEC\xE0\xF0\xE8\xFF",
    "\xE0\xED\xED\xE0",          "\xF1\xE5\xF0\xE3\xE5\xE9",   "\xEE\xEB\xFC\xE3\xE0",
    "\xE4\xEC\xE8\xF2\xF0\xE8\xE9", "\xED\xE0\xF2\xE0\xEB\xFC\xFF", "\xC8\xE2\xE0\xED\xEE\xE2",
    "\xD1\xEC\xE8\xF0\xED\xEE\xE2\xE0"};
const char* const LatinNames[] = {"alex",  "maria", "john.smith", "admin", "kate_w",
                                  "dev42", "olga",  "ivan.petrov", "root",  "s.ivanova"};
const char* const Domains[] = {"mail.ru", "yandex.ru", "example.com", "bank.example", "github.com",
                               "gosuslugi.ru", "forum.example.org", "shop.example.net"};
const char* const NoteWords[] = {
    "\xF0\xE0\xE1\xEE\xF7\xE8\xE9", "\xEF\xEE\xF7\xF2\xE0",   "\xE1\xE0\xED\xEA",
    "\xEB\xE8\xF7\xED\xFB\xE9",     "\xEA\xE0\xF0\xF2\xE0",   "\xF1\xE5\xF0\xE2\xE5\xF0",
    "VPN",                          "backup",                 "\xE4\xEB\xFF",
    "\xF1\xEC\xE5\xED\xE8\xF2\xFC", "\xEF\xE0\xF0\xEE\xEB\xFC", "test"};
const char PasswordChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789#%&()=@{[]}+;-~.,";

template <std::size_t N>
const char* Pick(Rng& rng, const char* const (&list)[N]) {
  return list[rng.Below(N)];
}

void AppendRecord(std::string& out, Rng& rng, std::size_t number) {
  char buf[64];
  // Writes the record number line, for example "17\r\n"; the 64-byte buffer also holds the two
  // date lines below.
  std::snprintf(buf, sizeof buf, "%zu\r\n", number);
  out += buf;
  out += '\t';
  // Half the logins come from each list, and one in three then gets a number from 0 to 99
  // appended.
  out += rng.Below(2) ? Pick(rng, LatinNames) : Pick(rng, CyrillicNames);
  if (rng.Below(3) == 0) out += std::to_string(rng.Below(100));
  out += "\r\n\t";
  // Passwords are 6 to 12 characters long.
  const std::uint32_t length = 6 + rng.Below(7);
  // The - 1 keeps the array's terminating NUL out of the draw.
  for (std::uint32_t i = 0; i < length; ++i) out += PasswordChars[rng.Below(sizeof PasswordChars - 1)];
  out += "\r\n\thttps://";
  out += Pick(rng, Domains);
  out += "/login\r\n\t";
  // Drawn one by one: the order of function arguments is not fixed.
  std::uint32_t date[6];
  // Each pair is {lowest, count}, so {20, 7} gives 20 to 26 and {1, 12} gives 1 to 12.
  const std::uint32_t ranges[6][2] = {{1, 28}, {1, 12}, {20, 7}, {1, 28}, {1, 12}, {27, 5}};
  for (int i = 0; i < 6; ++i) date[i] = ranges[i][0] + rng.Below(ranges[i][1]);
  std::snprintf(buf, sizeof buf, "%02u.%02u.%02u\r\n\t%02u.%02u.%02u\r\n\t", date[0], date[1], date[2],
                date[3], date[4], date[5]);
  out += buf;
  // Zero to five note words, separated by spaces.
  const std::uint32_t words = rng.Below(6);
  for (std::uint32_t i = 0; i < words; ++i) {
    if (i) out += ' ';
    out += Pick(rng, NoteWords);
  }
  // With no words, a single space is written so that the note line is not empty.
  if (words == 0) out += ' ';
  out += "\r\n";
}

}  // namespace

std::string RecordText(std::size_t bytes) {
  Rng rng{2026};
  std::string out;
  // The loop stops only once the size reaches bytes, so the text overshoots by up to one record;
  // reserve adds 256 bytes for that overshoot.
  out.reserve(bytes + 256);
  for (std::size_t number = 1; out.size() < bytes; ++number) AppendRecord(out, rng, number);
  return out;
}

std::size_t RecordCountFor(std::size_t bytes) {
  // Uses the same seed and the same appends as RecordText, so the count matches its numbering; the
  // text is built only to measure its size.
  Rng rng{2026};
  std::string out;
  std::size_t number = 0;
  while (out.size() < bytes) AppendRecord(out, rng, ++number);
  return number;
}

std::string RandomBytes(std::size_t bytes) {
  Rng rng{7};
  std::string out(bytes, '\0');
  // Each byte keeps bits 40 to 47 of the generator state.
  for (auto& c : out) c = static_cast<char>(rng.Next() >> 7);
  return out;
}

}  // namespace zlv::bench
