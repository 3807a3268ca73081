// The LZSS codec: the stream format to the byte, the read/write protocol and
// robustness against damaged input.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "LZHReference.h"
#include "crypt/CryptLib.h"
#include "lzh/LZH.h"

namespace zlv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Feeds the codec from a byte vector in chunks of at most chunkLimit bytes
// and records every call it makes.
struct CodecRun {
  Bytes input;
  std::uint32_t chunkLimit = LZHChunkSize;
  std::size_t readPos = 0;
  std::vector<std::uint32_t> readResults;
  std::vector<std::uint32_t> writeCounts;
  Bytes output;

  LZHReadFunc Reader() {
    return [this](std::uint8_t* buffer) {
      const std::size_t n = std::min<std::size_t>(chunkLimit, input.size() - readPos);
      std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(readPos), n, buffer);
      readPos += n;
      readResults.push_back(static_cast<std::uint32_t>(n));
      return static_cast<std::uint32_t>(n);
    };
  }
  LZHWriteFunc Writer() {
    return [this](const std::uint8_t* buffer, std::uint32_t count) {
      writeCounts.push_back(count);
      output.insert(output.end(), buffer, buffer + count);
      return count;
    };
  }
};

class LZHTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LZHInit()); }
  void TearDown() override { LZHDone(); }

  static Bytes Encode(const Bytes& input, CodecRun* record = nullptr, std::uint32_t chunkLimit = LZHChunkSize) {
    return Run(LZHEncode, input, record, chunkLimit);
  }
  static Bytes Decode(const Bytes& input, CodecRun* record = nullptr) { return Run(LZHDecode, input, record); }

 private:
  static Bytes Run(void (*codec)(const LZHReadFunc&, const LZHWriteFunc&), const Bytes& input, CodecRun* record,
                   std::uint32_t chunkLimit = LZHChunkSize) {
    CodecRun run;
    run.input = input;
    run.chunkLimit = chunkLimit;
    codec(run.Reader(), run.Writer());
    if (record) *record = run;
    return run.output;
  }
};

Bytes Text(const std::string& s) { return {s.begin(), s.end()}; }
Bytes Repeat(std::uint8_t b, std::size_t n) { return Bytes(n, b); }

struct FormatCase {
  const char* name;
  Bytes input;
  Bytes expected;
};

TEST_F(LZHTest, EncodesTheDocumentedExamplesToTheByte) {
  std::vector<FormatCase> cases = {
      {"empty", {}, {}},
      {"abc", Text("abc"), {0x07, 0x61, 0x62, 0x63}},
      {"abcdefgh", Text("abcdefgh"), {0xFF, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68}},
      {"abcdefghi",
       Text("abcdefghi"),
       {0xFF, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x01, 0x69}},
      {"ten a", Repeat('a', 10), {0x01, 0x61, 0xEE, 0xF6}},
      {"ab x5", Text("ababababab"), {0x03, 0x61, 0x62, 0xEE, 0xF5}},
      {"four zeros", Repeat(0, 4), {0x00, 0xDC, 0xF1}},
      {"three zeros", Repeat(0, 3), {0x00, 0xDC, 0xF0}},
      {"two zeros", Repeat(0, 2), {0x03, 0x00, 0x00}},
      {"forty zeros", Repeat(0, 40), {0x00, 0xDC, 0xFF, 0xFF, 0xFF, 0x11, 0x01}},
      {"nineteen a", Repeat('a', 19), {0x01, 0x61, 0xEE, 0xFF}},
      {"twenty a", Repeat('a', 20), {0x05, 0x61, 0xEE, 0xFF, 0x61}},
      {"thirty a", Repeat('a', 30), {0x01, 0x61, 0xEE, 0xFF, 0xFA, 0xF8}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.input), c.expected) << c.name;
    EXPECT_EQ(Decode(c.expected), c.input) << c.name;
  }
}

// 31 blocks "abc" + k: the string of block 30 took 30 search steps, was
// splayed to the root, and so the last match points to it (98), not to 4078.
TEST_F(LZHTest, SplayingDecidesTheLastMatchPosition) {
  Bytes input;
  for (int k = 1; k <= 31; ++k) {
    input.insert(input.end(), {'a', 'b', 'c', static_cast<std::uint8_t>(k)});
  }
  const Bytes out = Encode(input);
  // Walk the stream and collect the match positions.
  std::vector<std::uint32_t> positions;
  std::size_t i = 0;
  while (i < out.size()) {
    const std::uint8_t flags = out[i++];
    for (int bit = 0; bit < 8 && i < out.size(); ++bit) {
      if (flags & (1 << bit)) {
        ++i;
      } else {
        const std::uint32_t position = out[i] | ((out[i + 1] & 0xF0u) << 4);
        EXPECT_EQ(out[i + 1] & 0x0F, 0) << "every match has length 3";
        positions.push_back(position);
        i += 2;
      }
    }
  }
  ASSERT_EQ(positions.size(), 30u);
  for (std::size_t m = 0; m < 29; ++m) EXPECT_EQ(positions[m], 4078u) << m;
  EXPECT_EQ(positions[29], 98u);
  EXPECT_EQ(Decode(out), input);
}

TEST_F(LZHTest, CallsReadAndWriteAsTheProtocolSays) {
  CodecRun empty;
  Encode({}, &empty);
  EXPECT_EQ(empty.readResults, (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(empty.writeCounts, (std::vector<std::uint32_t>{0}));

  CodecRun abc;
  Encode(Text("abc"), &abc);
  EXPECT_EQ(abc.readResults, (std::vector<std::uint32_t>{3, 0, 0, 0, 0}));
  EXPECT_EQ(abc.writeCounts, (std::vector<std::uint32_t>{4}));
}

TEST_F(LZHTest, DecoderStopsQuietlyOnTruncatedInput) {
  EXPECT_EQ(Decode({0x01, 0x61, 0xEE, 0xF6}), Repeat('a', 10));
  EXPECT_EQ(Decode({0x01}), Bytes{});
  EXPECT_EQ(Decode({0x00, 0xDC}), Bytes{});
  EXPECT_EQ(Decode({0x00, 0xFF, 0xFF}), Repeat(0, 18));  // wraps from 4095 to 0
}

TEST_F(LZHTest, LargeInputMovesInWholeChunks) {
  // Random-looking bytes barely compress, so the output exceeds one chunk too.
  Bytes input(LZHChunkSize + 1000);
  std::uint32_t x = 12345;
  for (auto& b : input) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  CodecRun run;
  const Bytes out = Encode(input, &run);
  ASSERT_GE(run.readResults.size(), 3u);
  EXPECT_EQ(run.readResults[0], LZHChunkSize);
  EXPECT_EQ(run.readResults[1], 1000u);
  for (std::size_t i = 2; i < run.readResults.size(); ++i) EXPECT_EQ(run.readResults[i], 0u);
  ASSERT_EQ(run.writeCounts.size(), 2u);
  EXPECT_EQ(run.writeCounts[0], LZHChunkSize);
  EXPECT_EQ(run.writeCounts[0] + run.writeCounts[1], out.size());

  CodecRun decoded;
  EXPECT_EQ(Decode(out, &decoded), input);
  EXPECT_EQ(decoded.writeCounts,
            (std::vector<std::uint32_t>{LZHChunkSize, 1000u}));
}

TEST_F(LZHTest, AnOutputOfExactlyOneChunkIsWrittenThenAnEmptyWrite) {
  Bytes stream;
  // Flag 0x00 and eight matches of 18 zero bytes each = 144 bytes per group.
  const std::size_t groups = LZHChunkSize / 144;  // 1820 groups = 262080 bytes
  for (std::size_t g = 0; g < groups; ++g) {
    stream.push_back(0x00);
    for (int m = 0; m < 8; ++m) stream.insert(stream.end(), {0xDC, 0xFF});
  }
  // 64 more bytes: three matches of 18 and one of 10.
  stream.insert(stream.end(), {0x00, 0xDC, 0xFF, 0xDC, 0xFF, 0xDC, 0xFF, 0xDC, 0xF7});
  CodecRun run;
  const Bytes out = Decode(stream, &run);
  EXPECT_EQ(out.size(), LZHChunkSize);
  EXPECT_EQ(run.writeCounts, (std::vector<std::uint32_t>{LZHChunkSize, 0}));
}

TEST_F(LZHTest, RoundTripsVariedData) {
  std::vector<Bytes> inputs;
  inputs.push_back(Text("Zelvane\r\n\tlogin\r\n\tpassword\r\n"));
  Bytes sorted;
  for (int i = 0; i < 20000; ++i) sorted.push_back(static_cast<std::uint8_t>(i / 80));
  inputs.push_back(sorted);
  Bytes mixed;
  std::uint32_t x = 7;
  for (int i = 0; i < 300000; ++i) {
    x = x * 134775813u + 1u;
    mixed.push_back((x >> 29) ? static_cast<std::uint8_t>('a' + (x >> 28) % 5) : static_cast<std::uint8_t>(x >> 8));
  }
  inputs.push_back(mixed);
  inputs.push_back(Repeat(0xFF, 100000));
  for (const auto& input : inputs) EXPECT_EQ(Decode(Encode(input)), input);
}

// Inputs of a chunk or more are coded by two threads, each with a share of
// the search trees; the stream must still be the one the plain one-tree-at-a-
// time coder writes, with the same read calls, however the reads are cut.
TEST_F(LZHTest, LargeInputsGiveThePlainCodersStream) {
  std::uint32_t x = 99;
  auto next = [&x] {
    x = x * 1103515245u + 12345u;
    return x >> 16;
  };
  Bytes records;  // tab-separated lines that repeat in parts, as a record file does
  while (records.size() < 1300000) {  // five chunks: the input slots are reused
    const std::string line = std::to_string(next() % 5000) + "\tuser" + std::to_string(next() % 300) + "\tpw" +
                             std::to_string(next()) + "\thttps://site" + std::to_string(next() % 40) +
                             ".example\t01.0" + std::to_string(1 + next() % 9) + ".2026\r\n";
    records.insert(records.end(), line.begin(), line.end());
  }
  Bytes noise(300000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(next());
  Bytes staircase;  // long sorted runs: long searches, so splaying
  for (int i = 0; i < 400000; ++i) staircase.push_back(static_cast<std::uint8_t>(i / 1500));
  Bytes fewBytes;  // nearly all strings in two trees
  for (int i = 0; i < 300000; ++i) fewBytes.push_back(next() % 7 == 0 ? 'b' : 'a');

  const struct {
    const char* name;
    const Bytes& input;
    std::uint32_t chunkLimit;
  } cases[] = {
      {"records", records, LZHChunkSize},
      {"records read in odd pieces", records, 1000},
      {"noise", noise, LZHChunkSize},
      {"staircase", staircase, 77777},
      {"one byte", Repeat('a', LZHChunkSize), LZHChunkSize},
      {"two bytes", fewBytes, LZHChunkSize},
  };
  fuzz::ReferenceLZH reference;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CodecRun run;
    const Bytes packed = Encode(c.input, &run, c.chunkLimit);
    EXPECT_EQ(packed, reference.Encode(c.input));
    const std::size_t chunks = (c.input.size() + c.chunkLimit - 1) / c.chunkLimit;
    EXPECT_EQ(run.readResults.size(), chunks + reference.EndRequests());
    EXPECT_EQ(Decode(packed), c.input);
  }
}

// A read or write operation that fails (a full disk, no memory) ends the
// encode with its exception, the second thread stopped; the codec works on.
TEST_F(LZHTest, AFailingReadOrWriteEndsTheEncodeCleanly) {
  Bytes input(3 * LZHChunkSize);
  std::uint32_t x = 5;
  for (auto& b : input) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>('a' + (x >> 28));
  }
  for (const bool failRead : {true, false}) {
    SCOPED_TRACE(failRead ? "read fails" : "write fails");
    CodecRun run;
    run.input = input;
    const LZHReadFunc reader = run.Reader();
    const LZHReadFunc failingReader = [&](std::uint8_t* buffer) -> std::uint32_t {
      if (run.readResults.size() == 2) throw std::runtime_error("read failed");
      return reader(buffer);
    };
    const LZHWriteFunc failingWriter = [](const std::uint8_t*, std::uint32_t) -> std::uint32_t {
      throw std::runtime_error("write failed");
    };
    EXPECT_THROW(LZHEncode(failRead ? failingReader : run.Reader(), failRead ? run.Writer() : failingWriter),
                 std::runtime_error);
    EXPECT_EQ(Decode(Encode(input)), input);
  }
}

TEST_F(LZHTest, NothingHappensWhenNotReady) {
  LZHDone();
  CodecRun run;
  run.input = Text("abc");
  LZHEncode(run.Reader(), run.Writer());
  LZHDecode(run.Reader(), run.Writer());
  EXPECT_TRUE(run.readResults.empty());
  EXPECT_TRUE(run.writeCounts.empty());
  LZHDone();  // safe twice
  EXPECT_TRUE(LZHInit());
  EXPECT_TRUE(LZHInit());  // already ready
}

TEST(CrcOfBlock, MatchesTheWorkedExample) {
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(CrcOfBlock(abc, 2), 0xCA6598D0u);
}

}  // namespace
}  // namespace zlv
