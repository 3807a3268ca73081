// LZSS codec with binary search trees (one per leading byte) and splaying.
//
// Window positions are 12-bit; every link is a node number below 4353, so the
// link arrays are 16-bit to keep the whole work area in the first-level cache.
#include "lzh/LZH.h"

#include <bit>
#include <cstring>
#include <new>

namespace zlv {
namespace {

constexpr std::uint32_t N = 4096;          // window size
constexpr std::uint32_t F = 18;            // longest match, look-ahead length
constexpr std::uint32_t Threshold = 2;     // matches this short are literals
constexpr std::uint32_t NIL = N;           // empty link
constexpr std::uint32_t RootBase = N + 1;  // root slot of byte c is RootBase + c
constexpr std::uint32_t StartPosition = N - F;
constexpr std::uint32_t SplayStepLimit = 30;

using Link = std::uint16_t;

struct WorkArea {
  // Bytes N .. N+F-2 repeat bytes 0 .. F-2 so every 18-byte string can be
  // read without wrapping (kept up to date by the encoder only).
  std::uint8_t Ring[N + F - 1];
  Link Left[N + 1];
  Link Right[N + 1 + 256];  // the right link of a root slot is its tree's root
  Link Parent[N + 1];       // the NIL entry absorbs writes for empty subtrees
};

// The codec's process-wide state.
struct Codec {
  bool Ready = false;
  std::uint8_t* InBuf = nullptr;
  std::uint8_t* OutBuf = nullptr;
  WorkArea* Work = nullptr;
  std::uint32_t InCount = 0;
  std::uint32_t InPos = 0;
  std::uint32_t OutCount = 0;
  std::uint32_t MatchPosition = 0;
  std::uint32_t MatchLength = 0;
  std::uint32_t StepCount = 0;
  const LZHReadFunc* Read = nullptr;
  const LZHWriteFunc* Write = nullptr;
};
Codec codec;

void ResetCounters(const LZHReadFunc& read, const LZHWriteFunc& write) {
  codec.InCount = LZHChunkSize;
  codec.InPos = LZHChunkSize;
  codec.OutCount = 0;
  codec.Read = &read;
  codec.Write = &write;
}

// Takes the next input byte; false at the end of the input. The read
// operation is called only when the input buffer is used up.
inline bool GetByte(std::uint8_t& c) {
  if (codec.InPos >= codec.InCount) {
    std::uint32_t n = (*codec.Read)(codec.InBuf);
    if (n > LZHChunkSize) n = LZHChunkSize;
    codec.InCount = n;
    if (n == 0) return false;
    codec.InPos = 0;
  }
  c = codec.InBuf[codec.InPos++];
  return true;
}

inline void PutByte(std::uint8_t c) {
  codec.OutBuf[codec.OutCount++] = c;
  if (codec.OutCount == LZHChunkSize) {
    (*codec.Write)(codec.OutBuf, LZHChunkSize);
    codec.OutCount = 0;
  }
}

inline void FlushOutput() {
  (*codec.Write)(codec.OutBuf, codec.OutCount);
  codec.OutCount = 0;
}

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Index (1..17) of the first byte where the strings at a and b differ, or 18.
inline std::uint32_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t x = Load64(a + 1) ^ Load64(b + 1);
  if (x != 0) return 1 + (static_cast<std::uint32_t>(std::countr_zero(x)) >> 3);
  x = Load64(a + 9) ^ Load64(b + 9);
  if (x != 0) return 9 + (static_cast<std::uint32_t>(std::countr_zero(x)) >> 3);
  return a[17] != b[17] ? 17 : 18;
}

void InitTree(WorkArea& w) {
  for (std::uint32_t i = 0; i <= N; ++i) w.Parent[i] = NIL;
  for (std::uint32_t i = RootBase; i < RootBase + 256; ++i) w.Right[i] = NIL;
}

// Moves node x to the root of its tree by bottom-up splaying.
void SplayNode(WorkArea& w, std::uint32_t x) {
  Link* const left = w.Left;
  Link* const right = w.Right;
  Link* const parent = w.Parent;
  for (;;) {
    const std::uint32_t p = parent[x];
    if (p > N) return;  // x is the root
    const std::uint32_t g = parent[p];
    if (g > N) {  // p is the root: one rotation
      std::uint32_t moved;
      if (left[p] == x) {
        moved = left[p] = right[x];
        right[x] = static_cast<Link>(p);
      } else {
        moved = right[p] = left[x];
        left[x] = static_cast<Link>(p);
      }
      right[g] = static_cast<Link>(x);
      parent[moved] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
      parent[x] = static_cast<Link>(g);
      return;
    }
    const std::uint32_t gg = parent[g];
    const bool xLeft = left[p] == x;
    const bool pLeft = left[g] == p;
    if (xLeft && pLeft) {
      left[g] = right[p];
      left[p] = right[x];
      right[p] = static_cast<Link>(g);
      right[x] = static_cast<Link>(p);
      parent[left[g]] = static_cast<Link>(g);
      parent[left[p]] = static_cast<Link>(p);
      parent[g] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
    } else if (!xLeft && !pLeft) {
      right[g] = left[p];
      right[p] = left[x];
      left[p] = static_cast<Link>(g);
      left[x] = static_cast<Link>(p);
      parent[right[g]] = static_cast<Link>(g);
      parent[right[p]] = static_cast<Link>(p);
      parent[g] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
    } else if (!xLeft && pLeft) {
      left[g] = right[x];
      right[p] = left[x];
      left[x] = static_cast<Link>(p);
      right[x] = static_cast<Link>(g);
      parent[left[g]] = static_cast<Link>(g);
      parent[right[p]] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
      parent[g] = static_cast<Link>(x);
    } else {
      right[g] = left[x];
      left[p] = right[x];
      right[x] = static_cast<Link>(p);
      left[x] = static_cast<Link>(g);
      parent[right[g]] = static_cast<Link>(g);
      parent[left[p]] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
      parent[g] = static_cast<Link>(x);
    }
    // x takes g's place under gg (a root slot has only its right link).
    if (gg > N || left[gg] != g) {
      right[gg] = static_cast<Link>(x);
    } else {
      left[gg] = static_cast<Link>(x);
    }
    parent[x] = static_cast<Link>(gg);
  }
}

// Inserts the string at r into its tree and records the longest earlier
// match; among equally long candidates the one nearest the root wins, and an
// 18-byte match replaces the older node.
void InsertNode(WorkArea& w, std::uint32_t r) {
  Link* const left = w.Left;
  Link* const right = w.Right;
  Link* const parent = w.Parent;
  const std::uint8_t* const ring = w.Ring;
  const std::uint8_t* const key = ring + r;
  std::uint32_t p = RootBase + key[0];
  std::uint32_t matchLength = 0;
  std::uint32_t matchPosition = codec.MatchPosition;
  std::uint32_t steps = 0;
  bool greaterOrEqual = true;
  left[r] = right[r] = NIL;
  for (;;) {
    ++steps;
    Link& link = greaterOrEqual ? right[p] : left[p];
    if (link == NIL) {
      link = static_cast<Link>(r);
      parent[r] = static_cast<Link>(p);
      break;
    }
    p = link;
    const std::uint32_t i = FirstDifference(key, ring + p);
    if (i > matchLength) {
      matchPosition = p;
      matchLength = i;
      if (i == F) {
        // r takes p's place; p leaves the tree.
        parent[r] = parent[p];
        left[r] = left[p];
        right[r] = right[p];
        parent[left[p]] = static_cast<Link>(r);
        parent[right[p]] = static_cast<Link>(r);
        const std::uint32_t pp = parent[p];
        if (right[pp] == p) {
          right[pp] = static_cast<Link>(r);
        } else {
          left[pp] = static_cast<Link>(r);
        }
        parent[p] = NIL;
        break;
      }
    }
    greaterOrEqual = i == F || key[i] >= ring[p + i];
  }
  codec.MatchLength = matchLength;
  codec.MatchPosition = matchPosition;
  codec.StepCount = steps;
  if (steps >= SplayStepLimit) SplayNode(w, r);
}

// Removes the string at p from its tree.
void DeleteNode(WorkArea& w, std::uint32_t p) {
  Link* const left = w.Left;
  Link* const right = w.Right;
  Link* const parent = w.Parent;
  if (parent[p] == NIL) return;
  std::uint32_t q;
  if (right[p] == NIL) {
    q = left[p];
  } else if (left[p] == NIL) {
    q = right[p];
  } else {
    q = left[p];
    if (right[q] != NIL) {
      do q = right[q]; while (right[q] != NIL);
      right[parent[q]] = left[q];
      parent[left[q]] = parent[q];
      left[q] = left[p];
      parent[left[p]] = static_cast<Link>(q);
    }
    right[q] = right[p];
    parent[right[p]] = static_cast<Link>(q);
  }
  const std::uint32_t pp = parent[p];
  parent[q] = static_cast<Link>(pp);
  if (right[pp] == p) {
    right[pp] = static_cast<Link>(q);
  } else {
    left[pp] = static_cast<Link>(q);
  }
  parent[p] = NIL;
}

}  // namespace

bool LZHInit() {
  if (codec.Ready) return true;
  codec.InBuf = new (std::nothrow) std::uint8_t[LZHChunkSize];
  codec.OutBuf = codec.InBuf ? new (std::nothrow) std::uint8_t[LZHChunkSize] : nullptr;
  codec.Work = codec.OutBuf ? new (std::nothrow) WorkArea : nullptr;
  if (codec.Work == nullptr) {
    LZHDone();
    return false;
  }
  codec.Ready = true;
  return true;
}

void LZHDone() {
  delete[] codec.InBuf;
  delete[] codec.OutBuf;
  delete codec.Work;
  codec.InBuf = nullptr;
  codec.OutBuf = nullptr;
  codec.Work = nullptr;
  codec.Ready = false;
}

void LZHEncode(const LZHReadFunc& read, const LZHWriteFunc& write) {
  if (!codec.Ready) return;
  ResetCounters(read, write);
  WorkArea& w = *codec.Work;
  std::memset(&w, 0, sizeof w);
  codec.MatchPosition = codec.MatchLength = codec.StepCount = 0;
  InitTree(w);

  // Group: a flag byte and up to eight items of at most two bytes.
  std::uint8_t group[17] = {};
  std::uint32_t groupLength = 1;
  std::uint8_t mask = 1;
  std::uint32_t s = 0;
  std::uint32_t r = StartPosition;

  std::uint32_t len = 0;
  std::uint8_t c;
  while (len < F && GetByte(c)) w.Ring[r + len++] = c;
  if (len == 0) {
    FlushOutput();
    return;
  }
  // The first strings are zeros followed by the first input bytes, so the
  // data can match the zero-filled window.
  for (std::uint32_t i = 1; i <= F; ++i) InsertNode(w, r - i);
  InsertNode(w, r);

  do {
    if (codec.MatchLength > len) codec.MatchLength = len;
    if (codec.MatchLength <= Threshold) {
      codec.MatchLength = 1;
      group[0] |= mask;
      group[groupLength++] = w.Ring[r];
    } else {
      group[groupLength++] = static_cast<std::uint8_t>(codec.MatchPosition);
      group[groupLength++] = static_cast<std::uint8_t>(((codec.MatchPosition >> 4) & 0xF0) |
                                                       (codec.MatchLength - (Threshold + 1)));
    }
    mask = static_cast<std::uint8_t>(mask << 1);
    if (mask == 0) {
      for (std::uint32_t i = 0; i < groupLength; ++i) PutByte(group[i]);
      group[0] = 0;
      groupLength = 1;
      mask = 1;
    }
    const std::uint32_t last = codec.MatchLength;
    std::uint32_t i = 0;
    for (; i < last && GetByte(c); ++i) {
      DeleteNode(w, s);
      w.Ring[s] = c;
      if (s < F - 1) w.Ring[s + N] = c;
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      InsertNode(w, r);
    }
    // The input has ended: the look-ahead shrinks.
    for (; i < last; ++i) {
      DeleteNode(w, s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len != 0) InsertNode(w, r);
    }
  } while (len > 0);

  if (groupLength > 1) {
    for (std::uint32_t i = 0; i < groupLength; ++i) PutByte(group[i]);
  }
  FlushOutput();
}

void LZHDecode(const LZHReadFunc& read, const LZHWriteFunc& write) {
  if (!codec.Ready) return;
  ResetCounters(read, write);
  std::uint8_t* const ring = codec.Work->Ring;
  std::memset(ring, 0, N + F - 1);
  std::uint32_t r = StartPosition;
  // The high byte counts the flag bits left: when it runs out, a new flag
  // byte is taken.
  std::uint32_t flags = 0;
  for (;;) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      std::uint8_t f;
      if (!GetByte(f)) break;
      flags = f | 0xFF00u;
    }
    std::uint8_t c1;
    if (!GetByte(c1)) break;
    if (flags & 1) {
      PutByte(c1);
      ring[r] = c1;
      r = (r + 1) & (N - 1);
      continue;
    }
    std::uint8_t c2;
    if (!GetByte(c2)) break;
    const std::uint32_t position = c1 | ((c2 & 0xF0u) << 4);
    const std::uint32_t length = (c2 & 0x0Fu) + Threshold + 1;
    // Byte by byte: a match may copy what it has just produced.
    for (std::uint32_t k = 0; k < length; ++k) {
      const std::uint8_t b = ring[(position + k) & (N - 1)];
      PutByte(b);
      ring[r] = b;
      r = (r + 1) & (N - 1);
    }
  }
  FlushOutput();
}

std::uint32_t CrcOfBlock(const std::uint8_t* buffer, std::uint32_t last) {
  static const auto table = [] {
    struct Table {
      std::uint32_t v[256];
    } t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t.v[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::uint64_t i = 0; i <= last; ++i) crc = (crc >> 8) ^ table.v[(crc ^ buffer[i]) & 0xFF];
  return crc;
}

}  // namespace zlv
