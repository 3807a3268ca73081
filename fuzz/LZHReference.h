// The codec written the plain way, one byte and one link at a time with
// 32-bit links, as the reference the fuzzers hold the fast codec to.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace zlv::fuzz {

// Encode keeps, for each first byte, a binary search tree of ring positions rooted in slot N + 1 +
// byte, and uses it to find the longest earlier match for the bytes ahead; Decode needs only the
// ring.
class ReferenceLZH {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Items come in groups of eight after a flag byte: bit 1 means a literal byte and bit 0 a
  // two-byte link into the ring. Input that ends inside an item simply stops the output.
  static Bytes Decode(const Bytes& in) {
    std::uint8_t ring[N] = {};
    // Writing starts at N - F = 4078 in a zero-filled ring, as in Encode, so links may point at
    // the zeros before any output.
    std::uint32_t r = N - F;
    Bytes out;
    std::size_t pos = 0;
    std::uint32_t flags = 0;
    for (;;) {
      // Each flag byte is stored with eight 1 bits above it, so bit 8 stays set for seven shifts
      // and clears after the eighth item, which triggers a new read; for example 0xFF05 shifted
      // eight times is 0xFF.
      flags >>= 1;
      if ((flags & 0x100) == 0) {
        if (pos == in.size()) break;
        flags = in[pos++] | 0xFF00u;
      }
      if (pos == in.size()) break;
      const std::uint32_t c1 = in[pos++];
      if (flags & 1) {
        out.push_back(static_cast<std::uint8_t>(c1));
        ring[r] = static_cast<std::uint8_t>(c1);
        r = (r + 1) % N;
        continue;
      }
      if (pos == in.size()) break;
      const std::uint32_t c2 = in[pos++];
      // The 12-bit position comes from c1 and the high nibble of c2, and the length is the low
      // nibble plus 3; for example c1 0x34 and c2 0x52 give position 0x534 and 5 bytes.
      const std::uint32_t position = c1 | ((c2 & 0xF0) << 4);
      // Bytes are copied one at a time, so a link that overlaps the write position repeats bytes
      // it has just written.
      for (std::uint32_t k = 0; k < (c2 & 15) + 3; ++k) {
        const std::uint8_t b = ring[(position + k) % N];
        out.push_back(b);
        ring[r] = b;
        r = (r + 1) % N;
      }
    }
    return out;
  }

  Bytes Encode(const Bytes& in) {
    // Every call resets the ring, the trees and the counters, so one instance can encode input
    // after input.
    std::memset(ring_, 0, sizeof ring_);
    for (auto& x : left_) x = 0;
    for (auto& x : right_) x = 0;
    for (auto& x : parent_) x = NIL;
    // The 256 root slots, N + 1 to N + 256, one per first byte, start empty.
    for (std::uint32_t i = N + 1; i <= N + 256; ++i) right_[i] = NIL;
    matchPosition_ = matchLength_ = 0;
    endRequests_ = 0;
    Bytes out;
    std::size_t pos = 0;
    auto get = [&](std::uint8_t& c) {
      if (pos == in.size()) {
        ++endRequests_;
        return false;
      }
      c = in[pos++];
      return true;
    };
    std::uint8_t group[17] = {};
    std::uint32_t groupLength = 1, mask = 1, s = 0, r = N - F, len = 0;
    std::uint8_t c;
    while (len < F && get(c)) ring_[r + len++] = c;
    if (len == 0) return out;
    // Adds the F zero-filled positions before r, so the start of the input can match the zeros
    // that the decoder's ring also starts with.
    for (std::uint32_t i = 1; i <= F; ++i) Insert(r - i);
    Insert(r);
    do {
      // Near the end a match may run past the bytes still ahead, so it is cut to len.
      if (matchLength_ > len) matchLength_ = len;
      // Matches shorter than 3 bytes are sent as literals, because the length field stores length
      // - 3.
      if (matchLength_ <= 2) {
        matchLength_ = 1;
        group[0] |= static_cast<std::uint8_t>(mask);
        group[groupLength++] = ring_[r];
      } else {
        group[groupLength++] = static_cast<std::uint8_t>(matchPosition_);
        // The inverse of Decode's split: position 0x534 with length 5 gives the bytes 0x34, then
        // 0x52.
        group[groupLength++] = static_cast<std::uint8_t>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - 3));
      }
      // After eight items mask wraps to 0, and the group, a flag byte plus up to 16 bytes, is
      // written out.
      mask = (mask << 1) & 0xFF;
      if (mask == 0) {
        out.insert(out.end(), group, group + groupLength);
        group[0] = 0;
        groupLength = 1;
        mask = 1;
      }
      const std::uint32_t last = matchLength_;
      std::uint32_t i = 0;
      // Slides the window by the coded length: the oldest position s leaves the tree, the new byte
      // goes in, and r enters the tree, which also sets the next match.
      for (; i < last && get(c); ++i) {
        Delete(s);
        ring_[s] = c;
        // Mirrors the first F - 1 ring bytes after N, so comparisons at r + i need no wrap.
        if (s < F - 1) ring_[s + N] = c;
        s = (s + 1) % N;
        r = (r + 1) % N;
        Insert(r);
      }
      // Once the input ends, the window keeps sliding while the lookahead shrinks, and nothing is
      // inserted once it is empty.
      for (; i < last; ++i) {
        Delete(s);
        s = (s + 1) % N;
        r = (r + 1) % N;
        if (--len != 0) Insert(r);
      }
    } while (len > 0);
    // Writes the last, partly filled group.
    if (groupLength > 1) out.insert(out.end(), group, group + groupLength);
    return out;
  }

  // How often the last Encode asked for a byte after the end of its input:
  // the codec calls its read operation for each such request, the first one
  // included.
  std::size_t EndRequests() const { return endRequests_; }

 private:
  // Positions are 12 bits, so N = 4096; lengths are a nibble plus 3, so F = 18; NIL is N, one past
  // every ring position.
  static constexpr std::uint32_t N = 4096, F = 18, NIL = N;

  // Descends from the root slot of r's first byte, comparing bytes 1 to F - 1, and records the
  // longest match seen; cmp starts at 1, so the first step goes right, where a root slot holds its
  // tree.
  void Insert(std::uint32_t r) {
    int cmp = 1;
    std::uint32_t p = N + 1 + ring_[r];
    std::uint32_t steps = 0;
    right_[r] = left_[r] = NIL;
    matchLength_ = 0;
    for (;;) {
      ++steps;
      std::uint32_t& link = cmp >= 0 ? right_[p] : left_[p];
      if (link == NIL) {
        link = r;
        parent_[r] = p;
        break;
      }
      p = link;
      std::uint32_t i = 1;
      for (; i < F; ++i) {
        cmp = ring_[r + i] - ring_[p + i];
        if (cmp != 0) break;
      }
      if (i == F) cmp = 0;
      if (i > matchLength_) {
        matchPosition_ = p;
        matchLength_ = i;
        // On a full F-byte match, r takes p's place and links and p leaves the tree, so the newer
        // position is the one kept.
        if (i == F) {
          parent_[r] = parent_[p];
          left_[r] = left_[p];
          right_[r] = right_[p];
          // A NIL child makes this write land in the spare entry parent_[N].
          parent_[left_[p]] = r;
          parent_[right_[p]] = r;
          (right_[parent_[p]] == p ? right_[parent_[p]] : left_[parent_[p]]) = r;
          parent_[p] = NIL;
          break;
        }
      }
    }
    // A search of 30 or more steps splays r to the top of its tree to shorten later searches.
    if (steps >= 30) Splay(r);
  }

  // A node that is not in the tree is left alone; a node with two children is replaced by the
  // rightmost node of its left subtree.
  void Delete(std::uint32_t p) {
    if (parent_[p] == NIL) return;
    std::uint32_t q;
    if (right_[p] == NIL) {
      q = left_[p];
    } else if (left_[p] == NIL) {
      q = right_[p];
    } else {
      q = left_[p];
      if (right_[q] != NIL) {
        do q = right_[q]; while (right_[q] != NIL);
        right_[parent_[q]] = left_[q];
        parent_[left_[q]] = parent_[q];
        left_[q] = left_[p];
        parent_[left_[p]] = q;
      }
      right_[q] = right_[p];
      parent_[right_[p]] = q;
    }
    parent_[q] = parent_[p];
    (right_[parent_[p]] == p ? right_[parent_[p]] : left_[parent_[p]]) = q;
    parent_[p] = NIL;
  }

  // One rotation moves x above its parent; splaying is zig-zig / zig-zag
  // steps written as pairs of rotations, in the order that gives the same
  // links as the combined steps.
  void Splay(std::uint32_t x) {
    for (;;) {
      const std::uint32_t p = parent_[x];
      // A parent above N is a root slot, so x is already the top node.
      if (p > N) return;
      const std::uint32_t g = parent_[p];
      if (g > N) {
        Rotate(x);
        return;
      }
      const bool xLeft = left_[p] == x;
      const bool pLeft = left_[g] == p;
      // When x and p are on the same side, the parent is rotated first and then x; on opposite
      // sides, x is rotated twice.
      if (xLeft == pLeft) {
        Rotate(p);
        Rotate(x);
      } else {
        Rotate(x);
        Rotate(x);
      }
    }
  }

  // Moves x above its parent p; a root slot parent of p gets x as its root.
  void Rotate(std::uint32_t x) {
    const std::uint32_t p = parent_[x];
    const std::uint32_t g = parent_[p];
    std::uint32_t moved;
    if (left_[p] == x) {
      moved = left_[p] = right_[x];
      right_[x] = p;
    } else {
      moved = right_[p] = left_[x];
      left_[x] = p;
    }
    parent_[moved] = p;
    // A root slot holds its tree in right_, which has N + 257 entries to cover the slots.
    if (g > N || left_[g] != p) {
      right_[g] = x;
    } else {
      left_[g] = x;
    }
    parent_[p] = x;
    parent_[x] = g;
  }

  // The F - 1 extra bytes hold the mirror written in Encode.
  std::uint8_t ring_[N + F - 1];
  // right_ also holds the 256 root slots, and parent_ has a spare entry at index NIL.
  std::uint32_t left_[N + 1], right_[N + 257], parent_[N + 1];
  // The longest match found by the last Insert, which Encode reads.
  std::uint32_t matchPosition_ = 0, matchLength_ = 0;
  std::size_t endRequests_ = 0;
};

}  // namespace zlv::fuzz
