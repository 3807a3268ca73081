// LZSS codec with binary search trees (one per leading byte) and splaying.
//
// Window positions are 12-bit; every link is a node number below 4353, so the
// links are 16-bit to keep the whole work area in the first-level cache. The
// two child links of a node sit side by side (Child[x][0] left, [1] right), so
// a descent is Child[p][direction] without a branch.
#include "lzh/LZH.h"

#include <algorithm>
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
// A group is a flag byte and up to eight items of at most two bytes, and
// expands to at most eight matches of F bytes.
constexpr std::uint32_t MaxGroupBytes = 17;
constexpr std::uint32_t MaxGroupOutput = 8 * F;

using Link = std::uint16_t;

struct WorkArea {
  // Bytes N .. N+F-2 repeat bytes 0 .. F-2 so every 18-byte string can be
  // read without wrapping (kept up to date by the encoder only). The search
  // also reads bytes 1 to 8 of NIL's "string", unused.
  std::uint8_t Ring[N + F - 1];
  Link Child[N + 1 + 256][2];  // the right link of a root slot is its tree's root
  Link Parent[N + 1];          // the NIL entry absorbs writes for empty subtrees
};

// The decoder copies matches from the bytes it has already produced: the
// output buffer is preceded by the last N bytes of the previous chunks (zeros
// at the start, like the encoder's window), and followed by room for one
// group written without a bounds check per byte.
constexpr std::size_t HistorySize = N;
constexpr std::size_t OutputBlockSize = HistorySize + LZHChunkSize + MaxGroupOutput;

// The codec's process-wide state.
struct Codec {
  bool Ready = false;
  std::uint8_t* InBuf = nullptr;
  std::uint8_t* OutBlock = nullptr;  // history, then the output buffer
  WorkArea* Work = nullptr;

  std::uint8_t* OutBuf() const { return OutBlock + HistorySize; }
};
Codec codec;

// Called once per chunk; kept out of line so the byte loops stay small.
[[gnu::noinline]] std::uint32_t ReadChunk(const LZHReadFunc& read, std::uint8_t* buffer) {
  return std::min(read(buffer), LZHChunkSize);
}

// The input buffer with its count and position, held in locals of the
// running encode or decode.
struct Input {
  const LZHReadFunc& Read;
  std::uint8_t* const Buf;
  std::uint32_t Count = LZHChunkSize;
  std::uint32_t Pos = LZHChunkSize;

  // Takes the next input byte; false at the end of the input. The read
  // operation is called only when the input buffer is used up.
  bool Get(std::uint8_t& c) {
    if (Pos >= Count) [[unlikely]] {
      Count = ReadChunk(Read, Buf);
      if (Count == 0) return false;
      Pos = 0;
    }
    c = Buf[Pos++];
    return true;
  }
  std::uint32_t Available() const { return Count - Pos; }
};

// The output buffer with its count; a full buffer goes to the write
// operation at once.
struct Output {
  const LZHWriteFunc& Write;
  std::uint8_t* const Buf;
  std::uint32_t Count = 0;

  void Put(std::uint8_t c) {
    Buf[Count++] = c;
    if (Count == LZHChunkSize) [[unlikely]] WriteFull();
  }
  [[gnu::noinline]] void WriteFull() {
    Write(Buf, LZHChunkSize);
    Count = 0;
  }
  void Flush() {
    Write(Buf, Count);
    Count = 0;
  }
};

// Eight bytes as a number whose most significant byte is the first, so that
// numeric order is the order of the byte strings.
inline std::uint64_t LoadOrdered64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Both child links of x: the left one in the low half.
inline std::uint32_t ChildPair(const Link (*child)[2], std::uint32_t x) {
  return child[x][0] | static_cast<std::uint32_t>(child[x][1]) << 16;
}

// cond ? a : b, computed without a branch: the search direction is
// unpredictable. On x86-64 a conditional move (compilers tend to branch).
template <typename T>
inline T Select(bool cond, T a, T b) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm("test %2, %2\n\tcmovne %1, %0" : "+r"(b) : "r"(a), "r"(cond) : "cc");
  return b;
#else
  const T mask = static_cast<T>(0) - static_cast<T>(cond);
  return static_cast<T>(b ^ ((a ^ b) & mask));
#endif
}

// best becomes length | position if length is above best's length, which is
// kept in the same bits (position in the low 16 bits, zero bits between).
inline std::uint64_t KeepLonger(std::uint64_t best, std::uint64_t length, std::uint32_t position) {
  const std::uint64_t candidate = length | position;
#if defined(__x86_64__) && defined(__GNUC__)
  asm("cmp %0, %1\n\tcmova %2, %0" : "+r"(best) : "r"(length), "r"(candidate) : "cc");
  return best;
#else
  return length > best ? candidate : best;
#endif
}

void InitTree(WorkArea& w) {
  for (std::uint32_t i = 0; i <= N; ++i) w.Parent[i] = NIL;
  for (std::uint32_t i = RootBase; i < RootBase + 256; ++i) w.Child[i][1] = NIL;
}

// Moves node x to the root of its tree by bottom-up splaying.
void SplayNode(WorkArea& w, std::uint32_t x) {
  Link(*const child)[2] = w.Child;
  Link* const parent = w.Parent;
  auto left = [child](std::uint32_t n) -> Link& { return child[n][0]; };
  auto right = [child](std::uint32_t n) -> Link& { return child[n][1]; };
  for (;;) {
    const std::uint32_t p = parent[x];
    if (p > N) return;  // x is the root
    const std::uint32_t g = parent[p];
    if (g > N) {  // p is the root: one rotation
      std::uint32_t moved;
      if (left(p) == x) {
        moved = left(p) = right(x);
        right(x) = static_cast<Link>(p);
      } else {
        moved = right(p) = left(x);
        left(x) = static_cast<Link>(p);
      }
      right(g) = static_cast<Link>(x);
      parent[moved] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
      parent[x] = static_cast<Link>(g);
      return;
    }
    const std::uint32_t gg = parent[g];
    const bool xLeft = left(p) == x;
    const bool pLeft = left(g) == p;
    if (xLeft && pLeft) {
      left(g) = right(p);
      left(p) = right(x);
      right(p) = static_cast<Link>(g);
      right(x) = static_cast<Link>(p);
      parent[left(g)] = static_cast<Link>(g);
      parent[left(p)] = static_cast<Link>(p);
      parent[g] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
    } else if (!xLeft && !pLeft) {
      right(g) = left(p);
      right(p) = left(x);
      left(p) = static_cast<Link>(g);
      left(x) = static_cast<Link>(p);
      parent[right(g)] = static_cast<Link>(g);
      parent[right(p)] = static_cast<Link>(p);
      parent[g] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
    } else if (!xLeft && pLeft) {
      left(g) = right(x);
      right(p) = left(x);
      left(x) = static_cast<Link>(p);
      right(x) = static_cast<Link>(g);
      parent[left(g)] = static_cast<Link>(g);
      parent[right(p)] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
      parent[g] = static_cast<Link>(x);
    } else {
      right(g) = left(x);
      left(p) = right(x);
      right(x) = static_cast<Link>(p);
      left(x) = static_cast<Link>(g);
      parent[right(g)] = static_cast<Link>(g);
      parent[left(p)] = static_cast<Link>(p);
      parent[p] = static_cast<Link>(x);
      parent[g] = static_cast<Link>(x);
    }
    // x takes g's place under gg (a root slot has only its right link).
    if (gg > N || left(gg) != g) {
      right(gg) = static_cast<Link>(x);
    } else {
      left(gg) = static_cast<Link>(x);
    }
    parent[x] = static_cast<Link>(gg);
  }
}

struct Match {
  std::uint32_t Position = 0;
  std::uint32_t Length = 0;
};

// Inserts the string at r into its tree and records the longest earlier
// match; among equally long candidates the one nearest the root wins, and an
// 18-byte match replaces the older node.
//
// The descent is software-pipelined: while the string at node q is compared
// with the key, the links and first bytes of both of q's children are already
// being loaded, and the direction only selects between them, without a branch.
// The chain from one step to the next is then one link load and a select.
// Inlined into the byte loop, as is DeleteNode: a call per byte costs the
// saving and restoring of all the registers the walk uses.
[[gnu::always_inline]] inline void InsertNode(WorkArea& w, std::uint32_t r, Match& match) {
  Link(*const child)[2] = w.Child;
  Link* const parent = w.Parent;
  const std::uint8_t* const ring = w.Ring;
  const std::uint8_t* const key = ring + r;
  const std::uint64_t keyHead = LoadOrdered64(key + 1);
  const std::uint64_t keyMiddle = LoadOrdered64(key + 9);
  const std::uint32_t keyLast = key[17];
  const std::uint32_t root = RootBase + key[0];
  // The best match so far: its length, then its position.
  std::uint64_t best = match.Position;
  std::uint32_t steps = 1;
  child[r][0] = child[r][1] = NIL;

  std::uint32_t q = child[root][1];
  if (q == NIL) {
    child[root][1] = static_cast<Link>(r);
    parent[r] = static_cast<Link>(root);
  } else {
    std::uint32_t children = ChildPair(child, q);
    std::uint64_t head = LoadOrdered64(ring + q + 1);
    for (;;) {
      // The links and first bytes of both children are fetched before the
      // direction is known; the direction then only selects.
      const std::uint32_t smaller = children & 0xFFFF;
      const std::uint32_t greater = children >> 16;
      const std::uint32_t smallerChildren = ChildPair(child, smaller);
      const std::uint32_t greaterChildren = ChildPair(child, greater);
      const std::uint64_t smallerHead = LoadOrdered64(ring + smaller + 1);
      const std::uint64_t greaterHead = LoadOrdered64(ring + greater + 1);

      // i: index (1..18) of the first byte where key and node differ, 18 if
      // none does; greaterOrEqual: the key's byte there is not smaller.
      std::uint32_t i;
      bool greaterOrEqual;
      if (head != keyHead) [[likely]] {
        i = 1 + (static_cast<std::uint32_t>(std::countl_zero(head ^ keyHead)) >> 3);
        greaterOrEqual = keyHead > head;
      } else {
        const std::uint64_t middle = LoadOrdered64(ring + q + 9);
        if (middle != keyMiddle) {
          i = 9 + (static_cast<std::uint32_t>(std::countl_zero(middle ^ keyMiddle)) >> 3);
          greaterOrEqual = keyMiddle > middle;
        } else {
          const std::uint32_t last = ring[q + 17];
          i = last != keyLast ? 17 : 18;
          greaterOrEqual = keyLast >= last;
        }
      }

      // Strictly longer matches only: of equal lengths the earlier step wins.
      const std::uint64_t length = static_cast<std::uint64_t>(i) << 48;
      best = KeepLonger(best, length, q);
      if (i == F) {
        // r takes q's place; q leaves the tree.
        const std::uint32_t qp = parent[q];
        parent[r] = static_cast<Link>(qp);
        child[r][0] = static_cast<Link>(smaller);
        child[r][1] = static_cast<Link>(greater);
        parent[smaller] = static_cast<Link>(r);
        parent[greater] = static_cast<Link>(r);
        child[qp][child[qp][1] == q] = static_cast<Link>(r);
        parent[q] = NIL;
        break;
      }
      ++steps;
      const std::uint32_t next = Select(greaterOrEqual, greater, smaller);
      if (next == NIL) {
        child[q][greaterOrEqual] = static_cast<Link>(r);
        parent[r] = static_cast<Link>(q);
        break;
      }
      q = next;
      children = Select(greaterOrEqual, greaterChildren, smallerChildren);
      head = Select(greaterOrEqual, greaterHead, smallerHead);
    }
  }
  match.Length = static_cast<std::uint32_t>(best >> 48);
  match.Position = static_cast<std::uint32_t>(best & 0xFFFF);
  if (steps >= SplayStepLimit) [[unlikely]] SplayNode(w, r);
}

// Removes the string at p from its tree.
[[gnu::always_inline]] inline void DeleteNode(WorkArea& w, std::uint32_t p) {
  Link(*const child)[2] = w.Child;
  Link* const parent = w.Parent;
  if (parent[p] == NIL) return;
  const std::uint32_t pLeft = child[p][0];
  const std::uint32_t pRight = child[p][1];
  std::uint32_t q;
  if (pRight == NIL) {
    q = pLeft;
  } else if (pLeft == NIL) {
    q = pRight;
  } else {
    q = pLeft;
    if (child[q][1] != NIL) {
      do q = child[q][1]; while (child[q][1] != NIL);
      const std::uint32_t qp = parent[q];
      const std::uint32_t qLeft = child[q][0];
      child[qp][1] = static_cast<Link>(qLeft);
      parent[qLeft] = static_cast<Link>(qp);
      child[q][0] = static_cast<Link>(pLeft);
      parent[pLeft] = static_cast<Link>(q);
    }
    child[q][1] = static_cast<Link>(pRight);
    parent[pRight] = static_cast<Link>(q);
  }
  const std::uint32_t pp = parent[p];
  parent[q] = static_cast<Link>(pp);
  child[pp][child[pp][1] == p] = static_cast<Link>(q);  // the link that held p
  parent[p] = NIL;
}

// Appends a finished group to the output.
inline void PutGroup(Output& out, const std::uint8_t* group, std::uint32_t length) {
  if (out.Count + MaxGroupBytes <= LZHChunkSize) {
    std::memcpy(out.Buf + out.Count, group, MaxGroupBytes);
    out.Count += length;
    if (out.Count == LZHChunkSize) out.WriteFull();
  } else {
    for (std::uint32_t i = 0; i < length; ++i) out.Put(group[i]);
  }
}

}  // namespace

bool LZHInit() {
  if (codec.Ready) return true;
  codec.InBuf = new (std::nothrow) std::uint8_t[LZHChunkSize];
  codec.OutBlock = codec.InBuf ? new (std::nothrow) std::uint8_t[OutputBlockSize] : nullptr;
  codec.Work = codec.OutBlock ? new (std::nothrow) WorkArea : nullptr;
  if (codec.Work == nullptr) {
    LZHDone();
    return false;
  }
  codec.Ready = true;
  return true;
}

void LZHDone() {
  delete[] codec.InBuf;
  delete[] codec.OutBlock;
  delete codec.Work;
  codec.InBuf = nullptr;
  codec.OutBlock = nullptr;
  codec.Work = nullptr;
  codec.Ready = false;
}

void LZHEncode(const LZHReadFunc& read, const LZHWriteFunc& write) {
  if (!codec.Ready) return;
  Input in{read, codec.InBuf};
  Output out{write, codec.OutBuf()};
  WorkArea& w = *codec.Work;
  std::uint8_t* const ring = w.Ring;
  std::memset(&w, 0, sizeof w);
  Match match;
  InitTree(w);

  std::uint8_t group[MaxGroupBytes] = {};
  std::uint32_t groupLength = 1;
  std::uint8_t mask = 1;
  std::uint32_t s = 0;
  std::uint32_t r = StartPosition;

  std::uint32_t len = 0;
  std::uint8_t c;
  while (len < F && in.Get(c)) ring[r + len++] = c;
  if (len == 0) {
    out.Flush();
    return;
  }
  // The first strings are zeros followed by the first input bytes, so the
  // data can match the zero-filled window.
  for (std::uint32_t i = 1; i <= F; ++i) InsertNode(w, r - i, match);
  InsertNode(w, r, match);

  do {
    std::uint32_t length = std::min(match.Length, len);
    if (length <= Threshold) {
      length = 1;
      group[0] |= mask;
      group[groupLength++] = ring[r];
    } else {
      group[groupLength++] = static_cast<std::uint8_t>(match.Position);
      group[groupLength++] =
          static_cast<std::uint8_t>(((match.Position >> 4) & 0xF0) | (length - (Threshold + 1)));
    }
    mask = static_cast<std::uint8_t>(mask << 1);
    if (mask == 0) {
      PutGroup(out, group, groupLength);
      group[0] = 0;
      groupLength = 1;
      mask = 1;
    }
    std::uint32_t i = 0;
    for (; i < length && in.Get(c); ++i) {
      DeleteNode(w, s);
      ring[s] = c;
      if (s < F - 1) ring[s + N] = c;
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      InsertNode(w, r, match);
    }
    // The input has ended: the look-ahead shrinks.
    for (; i < length; ++i) {
      DeleteNode(w, s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len != 0) InsertNode(w, r, match);
    }
  } while (len > 0);

  if (groupLength > 1) PutGroup(out, group, groupLength);
  out.Flush();
}

void LZHDecode(const LZHReadFunc& read, const LZHWriteFunc& write) {
  if (!codec.Ready) return;
  Input in{read, codec.InBuf};
  std::uint8_t* const buf = codec.OutBuf();
  Output out{write, buf};
  // Before the first byte the window is all zeros.
  std::memset(codec.OutBlock, 0, HistorySize);
  // Window position of the next byte, which decides how far back a match
  // position lies: a match at P copies from (r - P) mod N bytes back, or
  // from N bytes back when that is 0.
  std::uint32_t r = StartPosition;

  auto distance = [&r](std::uint32_t c1, std::uint32_t c2) {
    const std::uint32_t position = c1 | ((c2 & 0xF0u) << 4);
    return ((r - position - 1) & (N - 1)) + 1;
  };
  // The bytes of a chunk that went to the write operation stay readable
  // before the buffer as the history of the next one.
  auto writeFull = [&] {
    out.WriteFull();
    std::memcpy(buf - HistorySize, buf + LZHChunkSize - HistorySize, HistorySize);
  };

  for (;;) {
    if (in.Available() >= MaxGroupBytes && out.Count + MaxGroupOutput <= LZHChunkSize) {
      // A whole group is at hand and fits: no checks per byte.
      const std::uint8_t* src = in.Buf + in.Pos;
      std::uint8_t* dst = buf + out.Count;
      const std::uint32_t flags = *src++;
      for (std::uint32_t bit = 1; bit < 0x100; bit <<= 1) {
        if (flags & bit) {
          *dst++ = *src++;
          ++r;
          continue;
        }
        const std::uint32_t c1 = src[0];
        const std::uint32_t c2 = src[1];
        src += 2;
        const std::uint32_t d = distance(c1, c2);
        const std::uint32_t length = (c2 & 0x0Fu) + Threshold + 1;
        const std::uint8_t* from = dst - d;
        if (d >= F) {
          // Apart far enough to copy the longest match as a block; bytes
          // past the match's length are overwritten by what follows.
          std::uint8_t block[F];
          std::memcpy(block, from, F);
          std::memcpy(dst, block, F);
        } else {
          // A match may copy what it has just produced.
          for (std::uint32_t k = 0; k < length; ++k) dst[k] = from[k];
        }
        dst += length;
        r += length;
      }
      in.Pos = static_cast<std::uint32_t>(src - in.Buf);
      out.Count = static_cast<std::uint32_t>(dst - buf);
      if (out.Count == LZHChunkSize) writeFull();
      continue;
    }

    // Near the end of the input or of the output buffer: byte by byte.
    std::uint8_t flags;
    if (!in.Get(flags)) break;
    std::uint32_t bit = 1;
    for (; bit < 0x100; bit <<= 1) {
      std::uint8_t c1;
      if (!in.Get(c1)) break;
      if (flags & bit) {
        buf[out.Count++] = c1;
        ++r;
        if (out.Count == LZHChunkSize) writeFull();
        continue;
      }
      std::uint8_t c2;
      if (!in.Get(c2)) break;  // c1 is dropped
      const std::uint32_t d = distance(c1, c2);
      const std::uint32_t length = (c2 & 0x0Fu) + Threshold + 1;
      for (std::uint32_t k = 0; k < length; ++k) {
        std::uint8_t* const to = buf + out.Count;
        *to = *(to - d);
        ++out.Count;
        ++r;
        if (out.Count == LZHChunkSize) writeFull();
      }
    }
    if (bit < 0x100) break;  // the input ended inside the group
  }
  out.Flush();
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
