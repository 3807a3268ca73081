// The byte layer side by side with zlib: LZSS against deflate level 6 and
// inflate on the same data, and the cipher with and without compression.
// Times are wall-clock: the encoder of a large input runs in two threads.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchData.h"
#include "crypt/CryptLib.h"
#include "crypt/DefaultKeys.h"
#include "lzh/LZH.h"

namespace zlv::bench {
namespace {

constexpr std::size_t DataSize = 10 * 1000 * 1000;

// Both inputs are built on the first call, before any timed loop, and are shared by every
// benchmark; kind 0 gives record text and any other kind gives the random bytes.
const std::string& Data(int kind) {
  static const std::string text = RecordText(DataSize);
  static const std::string random = RandomBytes(DataSize);
  return kind == 0 ? text : random;
}

const char* KindName(int kind) { return kind == 0 ? "record_text" : "random"; }

// One codec run from input into output. The output keeps its capacity from
// run to run, as inflate's output buffer does below, so that page faults of a
// fresh allocation are not counted as codec time.
void RunLZH(const std::string& input, bool encode, std::vector<std::uint8_t>& output) {
  output.clear();
  std::size_t pos = 0;
  // Hands out the input in pieces of at most LZHChunkSize bytes and returns 0 once the input is
  // used up.
  auto read = [&](std::uint8_t* buffer) {
    const std::size_t n = std::min<std::size_t>(LZHChunkSize, input.size() - pos);
    std::memcpy(buffer, input.data() + pos, n);
    pos += n;
    return static_cast<std::uint32_t>(n);
  };
  // Appends each block and reports all of it as written.
  auto write = [&](const std::uint8_t* buffer, std::uint32_t count) {
    output.insert(output.end(), buffer, buffer + count);
    return count;
  };
  LZHInit();
  if (encode) {
    LZHEncode(read, write);
  } else {
    LZHDecode(read, write);
  }
  LZHDone();
}

void BM_LZHEncode(benchmark::State& state) {
  const std::string& input = Data(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> output;
  // Only the codec call is timed, and output keeps the last run's result for the ratio below.
  for (auto _ : state) RunLZH(input, true, output);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  // The compressed size over the input size, taken from the last run; a value below 1 means the
  // data shrank.
  state.counters["ratio"] = static_cast<double>(output.size()) / static_cast<double>(input.size());
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
}

void BM_LZHDecode(benchmark::State& state) {
  const std::string& plain = Data(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> packed;
  // Packs the input once, outside the timing, so the loop times only the unpacking; the result is
  // copied into a string because RunLZH reads from one.
  RunLZH(plain, true, packed);
  const std::string packedText(packed.begin(), packed.end());
  std::vector<std::uint8_t> output;
  for (auto _ : state) {
    RunLZH(packedText, false, output);
    benchmark::DoNotOptimize(output.data());
  }
  // Throughput is counted in plain bytes, as for the encoder, so the encode and decode figures are
  // comparable.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
}

std::string Deflate(const std::string& input) {
  // compressBound gives the worst-case deflate size, so the buffer fits any input; compress2 sets
  // size to the bytes actually written, and resize trims the buffer to that.
  uLongf size = compressBound(static_cast<uLong>(input.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(input.data()), static_cast<uLong>(input.size()), 6);
  out.resize(size);
  return out;
}

void BM_ZlibDeflate6(benchmark::State& state) {
  const std::string& input = Data(static_cast<int>(state.range(0)));
  std::size_t outSize = 0;
  for (auto _ : state) outSize = Deflate(input).size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["ratio"] = static_cast<double>(outSize) / static_cast<double>(input.size());
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
}

void BM_ZlibInflate(benchmark::State& state) {
  const std::string& plain = Data(static_cast<int>(state.range(0)));
  const std::string packed = Deflate(plain);
  // Allocated once at the plain size, which is exactly the room uncompress needs for the output.
  std::string out(plain.size(), '\0');
  for (auto _ : state) {
    // uncompress reads size as the buffer capacity and overwrites it with the output length, so it
    // must be reset on each iteration.
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
}

// Every benchmark uses the same password and built-in key pair; only Compression differs between
// the two variants.
TCryptLib MakeCrypt(bool compression) {
  TCryptLib crypt;
  crypt.SetPassword("bench-pass");
  crypt.SetAddKey(BuiltInAddKey);
  crypt.SetMultKey(BuiltInMultKey);
  crypt.Compression = compression;
  return crypt;
}

void BM_EncryptStream(benchmark::State& state) {
  const std::string& plain = Data(static_cast<int>(state.range(0)));
  // range(0) picks the data kind, and a nonzero range(1) turns compression on.
  TCryptLib crypt = MakeCrypt(state.range(1) != 0);
  for (auto _ : state) {
    // EncryptStream changes the stream it is given, so each iteration builds a fresh copy of the
    // plain data, and that copying is left out of the timing.
    state.PauseTiming();
    TMemoryStream stream(plain);
    state.ResumeTiming();
    crypt.EncryptStream(stream);
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
  state.SetLabel(std::string(KindName(static_cast<int>(state.range(0)))) +
                 (state.range(1) ? " compressed" : " cipher only"));
}

void BM_DecryptStream(benchmark::State& state) {
  const std::string& plain = Data(static_cast<int>(state.range(0)));
  TCryptLib crypt = MakeCrypt(state.range(1) != 0);
  // Enciphered once, with the same settings the loop deciphers with.
  TMemoryStream enciphered(plain);
  crypt.EncryptStream(enciphered);
  for (auto _ : state) {
    // DecryptStream changes its stream, so each iteration deciphers a fresh copy; the copying is
    // not timed.
    state.PauseTiming();
    TMemoryStream stream;
    stream.LoadFromStream(enciphered);
    state.ResumeTiming();
    crypt.DecryptStream(stream);
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
  // Counted in plain bytes, whatever size the enciphered stream has.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
  state.SetLabel(std::string(KindName(static_cast<int>(state.range(0)))) +
                 (state.range(1) ? " compressed" : " cipher only"));
}

// The Arg is the data kind: 0 for record text, 1 for random bytes.
BENCHMARK(BM_LZHEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflate6)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LZHDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The Args are {data kind, compression}, which covers all four combinations.
BENCHMARK(BM_EncryptStream)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecryptStream)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zlv::bench
