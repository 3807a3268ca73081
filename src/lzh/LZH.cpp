// LZSS codec with binary search trees (one per leading byte) and splaying.
//
// Window positions are 12-bit; every link is a node number below 4353, so the
// links are 16-bit to keep the whole work area in the first-level cache. The
// two child links of a node sit side by side (Child[x][0] left, [1] right), so
// a descent is Child[p][direction] without a branch.
//
// The encoder inserts every string into its tree whatever it then makes of
// the matches, and the 256 trees never meet. So a large input's trees are
// split between two sets that find the matches in two threads, and the greedy
// parse takes the matches in input order and writes the items: the same
// stream as one thread would write.
#include "lzh/LZH.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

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

// The input of an encode, as far as it has been read: the last few chunks of
// it, in slots that are reused once every reader has passed them. Only the
// caller's thread reads; the other threads see how much is in.
class InputWindow {
 public:
  static constexpr std::size_t Slots = 4;

  InputWindow(const LZHReadFunc& read, std::uint8_t* buffer) : read_(read), buffer_(buffer) {
    for (auto& slot : slots_) slot = std::make_unique_for_overwrite<std::uint8_t[]>(LZHChunkSize);
  }

  // Reads until at least want bytes are in or the input has ended; bytes from
  // keepFrom on are still needed and are not overwritten, so it may stop
  // short. The read operation is called as the codec's protocol says: once per
  // chunk it delivers, up to and including the first 0.
  void ReadUpTo(std::size_t want, std::size_t keepFrom) {
    const std::size_t before = in_.load(std::memory_order_relaxed);
    std::size_t in = before;
    const std::size_t room = keepFrom - keepFrom % LZHChunkSize + Slots * LZHChunkSize;
    while (!ended_.load(std::memory_order_relaxed) && in < want && in < room) {
      if (pendingCount_ == 0) {
        pendingCount_ = ReadChunk(read_, buffer_);
        pendingFrom_ = 0;
        if (pendingCount_ == 0) {
          ended_.store(true, std::memory_order_release);
          break;
        }
      }
      // The read operation may deliver less than a chunk; its bytes are packed.
      const std::size_t part = std::min<std::size_t>({pendingCount_, LZHChunkSize - in % LZHChunkSize, room - in});
      std::memcpy(Slot(in) + in % LZHChunkSize, buffer_ + pendingFrom_, part);
      pendingFrom_ += static_cast<std::uint32_t>(part);
      pendingCount_ -= static_cast<std::uint32_t>(part);
      in += part;
      in_.store(in, std::memory_order_release);
    }
    if (in != before || ended_.load(std::memory_order_relaxed)) Wake();
  }

  // Lets the threads that wait for input look again.
  void Wake() {
    changes_.fetch_add(1, std::memory_order_release);
    changes_.notify_all();
  }
  std::uint32_t Changes() const { return changes_.load(std::memory_order_acquire); }
  void WaitForChange(std::uint32_t seen) const { changes_.wait(seen, std::memory_order_acquire); }

  // Bytes read so far, and whether that is all of them.
  std::size_t In() const { return in_.load(std::memory_order_acquire); }
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  // The input's size once it has ended, else more than any position.
  std::size_t SizeBound() const { return Ended() ? In() : SIZE_MAX; }
  // Input positions below this have their string's last byte in.
  std::size_t Ready() const {
    const bool ended = Ended();
    const std::size_t in = In();
    return ended ? in : in - std::min<std::size_t>(in, F - 1);
  }

  std::uint8_t At(std::size_t i) const { return Slot(i)[i % LZHChunkSize]; }
  const std::uint8_t* Slot(std::size_t i) const { return slots_[i / LZHChunkSize % Slots].get(); }
  std::uint8_t* Slot(std::size_t i) { return slots_[i / LZHChunkSize % Slots].get(); }

 private:
  const LZHReadFunc& read_;
  std::uint8_t* const buffer_;
  std::uint32_t pendingFrom_ = 0;  // bytes of the last read not yet in a slot
  std::uint32_t pendingCount_ = 0;
  std::unique_ptr<std::uint8_t[]> slots_[Slots];
  std::atomic<std::size_t> in_{0};
  std::atomic<bool> ended_{false};
  std::atomic<std::uint32_t> changes_{0};
};

// The longest match found for the string at one input position: length in
// the high half, window position in the low half.
using MatchResult = std::uint32_t;

// The matches of the last MatchRingSize positions, written by the tree sets
// and read by the coder.
constexpr std::size_t MatchBlock = 16384;
constexpr std::size_t MatchRingSize = 4 * MatchBlock;
// Each side must be able to run a block ahead of the other; more room lets the
// two threads drift apart without waiting.
static_assert(MatchRingSize >= 2 * MatchBlock);
// Readers never fall further behind the newest byte than the input slots hold.
static_assert(MatchRingSize + 2 * MatchBlock + F < (InputWindow::Slots - 1) * LZHChunkSize);

// A set of search trees: the trees of the leading bytes it owns, with its own
// copy of the window. It takes every window step of the encoder (the oldest
// string leaves, the next byte comes in) and inserts the strings whose trees
// it owns, recording their matches.
//
// The trees never look at each other, and every string is inserted whatever
// the coder makes of the matches, so two sets can each run on a share of the
// trees, side by side, and still find exactly what one set of all the trees
// finds.
class TreeSet {
 public:
  TreeSet(WorkArea& work, const InputWindow& input, const std::array<std::uint8_t, 256>& owner,
          std::uint8_t id, MatchResult* matches)
      : w_(work), input_(input), owner_(owner), id_(id), matches_(matches) {
    std::memset(&w_, 0, sizeof w_);
    InitTree(w_);
    const std::size_t first = std::min<std::size_t>(F, input.In());
    for (std::size_t i = 0; i < first; ++i) w_.Ring[StartPosition + i] = input.At(i);
    if (first == 0) return;
    // The first strings are zeros followed by the first input bytes, so the
    // data can match the zero-filled window.
    if (owner_[0] == id_) {
      for (std::uint32_t i = 1; i <= F; ++i) InsertNode(w_, StartPosition - i, match_);
    }
    if (owner_[w_.Ring[StartPosition]] == id_) {
      InsertNode(w_, StartPosition, match_);
      matches_[0] = match_.Length << 16 | match_.Position;
    }
  }

  // Takes the window steps of the input positions up to end - 1; the input
  // has size bytes, or more. Everything the loop uses is held in locals so
  // that it stays in registers.
  void Run(std::size_t end, std::size_t size) {
    WorkArea& w = w_;
    std::uint8_t* const ring = w.Ring;
    const std::uint8_t* const owner = owner_.data();
    const std::uint8_t id = id_;
    MatchResult* const matches = matches_;
    const InputWindow& input = input_;
    Match match = match_;
    for (std::size_t t = next_; t < end; ++t) {
      // Window position of the oldest string, whose place the byte F - 1
      // positions ahead takes, and of the string at t.
      const std::uint32_t s = static_cast<std::uint32_t>(t - 1) & (N - 1);
      const std::uint32_t r = static_cast<std::uint32_t>(t + StartPosition) & (N - 1);
      DeleteNode(w, s);  // nothing when the string is in another set's tree
      if (const std::size_t ahead = t + F - 1; ahead < size) {
        const std::uint8_t c = input.At(ahead);
        ring[s] = c;
        if (s < F - 1) ring[s + N] = c;
      }
      if (owner[ring[r]] == id) {
        InsertNode(w, r, match);
        matches[t % MatchRingSize] = match.Length << 16 | match.Position;
      }
    }
    match_ = match;
    next_ = std::max(next_, end);
  }

 private:
  WorkArea& w_;
  const InputWindow& input_;
  const std::array<std::uint8_t, 256>& owner_;
  const std::uint8_t id_;
  MatchResult* const matches_;
  std::size_t next_ = 1;  // the step of input position 0 is the start
  Match match_;
};

// Turns the matches into items (a literal or a match for each position the
// greedy parse reaches), groups of eight items and the output.
class ItemCoder {
 public:
  ItemCoder(const InputWindow& input, const MatchResult* matches, Output& out)
      : input_(input), matches_(matches), out_(out) {}

  // Codes the items that start before limit; the input has size bytes, or
  // more.
  void CodeUpTo(std::size_t limit, std::size_t size) {
    while (p_ < limit) {
      const MatchResult m = matches_[p_ % MatchRingSize];
      // Near the end the string runs past the input: the match is cut.
      std::uint32_t length = static_cast<std::uint32_t>(std::min<std::size_t>(m >> 16, size - p_));
      if (length <= Threshold) {
        length = 1;
        group_[0] |= mask_;
        group_[groupLength_++] = input_.At(p_);
      } else {
        const std::uint32_t position = m & 0xFFFF;
        group_[groupLength_++] = static_cast<std::uint8_t>(position);
        group_[groupLength_++] =
            static_cast<std::uint8_t>(((position >> 4) & 0xF0) | (length - (Threshold + 1)));
      }
      mask_ = static_cast<std::uint8_t>(mask_ << 1);
      if (mask_ == 0) {
        PutGroup(out_, group_, groupLength_);
        group_[0] = 0;
        groupLength_ = 1;
        mask_ = 1;
      }
      // Once the input has ended the encoder asks for one more byte per item,
      // and every such request calls the read operation again.
      if (p_ + F > size) ++lateReads_;
      p_ += length;
    }
  }

  std::size_t Next() const { return p_; }

  // Writes the last group; returns how often the read operation is still due.
  std::size_t Finish() {
    if (groupLength_ > 1) PutGroup(out_, group_, groupLength_);
    return lateReads_;
  }

 private:
  const InputWindow& input_;
  const MatchResult* const matches_;
  Output& out_;
  std::size_t p_ = 0;  // where the next item starts
  std::size_t lateReads_ = 0;
  std::uint8_t group_[MaxGroupBytes] = {};
  std::uint32_t groupLength_ = 1;
  std::uint8_t mask_ = 1;
};

// Splits the trees between two sets by how many strings each leading byte
// starts in the first chunk: heaviest first, each to the set with fewer so
// far.
std::array<std::uint8_t, 256> SplitTrees(const InputWindow& input) {
  std::array<std::size_t, 256> count{};
  const std::uint8_t* bytes = input.Slot(0);
  const std::size_t length = std::min<std::size_t>(LZHChunkSize, input.In());
  for (std::size_t j = 0; j < length; j += 8) ++count[bytes[j]];  // a sample is enough
  std::array<std::uint8_t, 256> order;
  for (std::uint32_t b = 0; b < 256; ++b) order[b] = static_cast<std::uint8_t>(b);
  std::stable_sort(order.begin(), order.end(), [&](std::uint8_t a, std::uint8_t b) { return count[a] > count[b]; });
  std::array<std::uint8_t, 256> owner{};
  std::size_t load[2] = {0, 0};
  for (const std::uint8_t b : order) {
    const std::uint8_t lighter = load[1] < load[0] ? 1 : 0;
    owner[b] = lighter;
    load[lighter] += count[b];
  }
  return owner;
}

// Inputs of at least a chunk are encoded by two threads.
constexpr std::size_t ParallelFrom = LZHChunkSize;

// One thread: one set of all the trees, block by block, each block coded as
// soon as its matches are known.
void EncodeInOneThread(InputWindow& input, WorkArea& work, MatchResult* matches, ItemCoder& coder) {
  const std::array<std::uint8_t, 256> owner{};
  TreeSet trees(work, input, owner, 0, matches);
  for (std::size_t done = 0; !(input.Ended() && done >= input.In());) {
    input.ReadUpTo(done + MatchBlock + F, std::min(done, coder.Next()));
    done = std::min(done + MatchBlock, input.Ready());
    trees.Run(done, input.SizeBound());
    coder.CodeUpTo(done, input.SizeBound());
  }
}

// Two threads: this one reads, runs one set and the coder; a helper runs the
// other set. Each set runs at most the match ring ahead of the coder. False,
// with nothing done, when the helper cannot be started.
bool EncodeInTwoThreads(InputWindow& input, WorkArea& work, MatchResult* matches, ItemCoder& coder) {
  const std::array<std::uint8_t, 256> owner = SplitTrees(input);
  auto helperWork = std::make_unique<WorkArea>();
  TreeSet mine(work, input, owner, 0, matches);
  TreeSet theirs(*helperWork, input, owner, 1, matches);

  // Positions done by the helper, and positions the coder has finished with;
  // each on its own cache line.
  struct alignas(64) Counter {
    std::atomic<std::size_t> Value{0};
  };
  Counter helperDone, coded;
  std::atomic<bool> stop{false};
  std::thread helper;
  try {
    helper = std::thread([&] {
      std::size_t done = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        const std::uint32_t seen = input.Changes();
        const bool ended = input.Ended();
        const std::size_t ready = input.Ready();
        if (ended && done >= ready) break;
        if (ready <= done) {
          input.WaitForChange(seen);  // the next bytes
          continue;
        }
        const std::size_t end = std::min(done + MatchBlock, ready);
        // The ring slots up to end must hold nothing the coder still needs.
        if (const std::size_t c = coded.Value.load(std::memory_order_acquire); end > c + MatchRingSize) {
          coded.Value.wait(c);
          continue;
        }
        theirs.Run(end, input.SizeBound());
        done = end;
        helperDone.Value.store(done, std::memory_order_release);
        helperDone.Value.notify_one();
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  // Also when the write operation throws: the helper stops and is joined.
  struct JoinHelper {
    std::thread& Helper;
    std::atomic<bool>& Stop;
    std::atomic<std::size_t>& Coded;
    InputWindow& Input;
    ~JoinHelper() {
      Stop = true;
      Coded.store(SIZE_MAX / 2, std::memory_order_release);  // all coded (half: the helper adds to it)
      Coded.notify_one();
      Input.Wake();  // in case the helper waits for input
      Helper.join();
    }
  } joinHelper{helper, stop, coded.Value, input};

  std::size_t mineDone = 0;
  while (!(input.Ended() && coder.Next() >= input.In())) {
    const std::size_t theirsDone = helperDone.Value.load(std::memory_order_acquire);
    input.ReadUpTo(std::max(mineDone, theirsDone) + MatchBlock + F,
                   std::min({mineDone, theirsDone, coder.Next()}));
    const std::size_t ready = input.Ready();
    if (mineDone < ready && mineDone + MatchBlock <= coder.Next() + MatchRingSize) {
      mineDone = std::min(mineDone + MatchBlock, ready);
      mine.Run(mineDone, input.SizeBound());
    } else if (std::min(mineDone, theirsDone) <= coder.Next()) {
      helperDone.Value.wait(theirsDone);  // the helper's next block
    }
    const std::size_t codable = std::min(mineDone, helperDone.Value.load(std::memory_order_acquire));
    if (codable > coder.Next()) {
      coder.CodeUpTo(codable, input.SizeBound());
      coded.Value.store(coder.Next(), std::memory_order_release);
      coded.Value.notify_one();
    }
  }
  return true;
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
  InputWindow input(read, codec.InBuf);
  input.ReadUpTo(ParallelFrom, 0);
  Output out{write, codec.OutBuf()};
  std::vector<MatchResult> matches(MatchRingSize);
  ItemCoder coder(input, matches.data(), out);
  if (input.In() < ParallelFrom || !EncodeInTwoThreads(input, *codec.Work, matches.data(), coder)) {
    EncodeInOneThread(input, *codec.Work, matches.data(), coder);
  }
  const std::size_t lateReads = coder.Finish();
  for (std::size_t i = 0; i < lateReads; ++i) ReadChunk(read, codec.InBuf);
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
