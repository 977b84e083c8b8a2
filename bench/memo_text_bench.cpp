// The file-to-text pipeline of a memo load (read piece by piece, cut at the first zero byte,
// line breaks written as CR LF), beside memcpy of the same bytes into fresh memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "os/MemoFile.h"
#include "rtl/MemoText.h"

namespace {

// Each benchmark handles the same 10 MiB of input per iteration, so their byte rates can be
// compared directly. The text, and the file that Pipeline reads, are made before the timed loop,
// while allocating and freeing each result falls inside it.
constexpr size_t kSize = 10 << 20;

// Text lines of 20 to 99 characters; breaks are LF, CR LF or CR as the argument says.
std::string MakeText(const char* lineBreak) {
  // The fixed seed gives every call and every run the same letters and line lengths.
  std::mt19937 random(7);
  std::string text;
  text.reserve(kSize + 128);
  while (text.size() < kSize) {
    const size_t length = 20 + random() % 80;
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + random() % 26));
    text += lineBreak;
  }
  // The last line may overshoot by up to 100 bytes (99 characters and CR LF), which the 128 spare
  // bytes hold without reallocation; the cut can split that line or its break.
  text.resize(kSize);
  return text;
}

const std::string& FileWith(const char* lineBreak, const char* name) {
  static std::string paths[3];
  // "\n" takes slot 0, "\r\n" slot 1; for "\r" the second char is the terminating zero, giving
  // slot 2. The name plays no part, so a slot keeps the name of its first call.
  std::string& path = paths[lineBreak[0] == '\n' ? 0 : lineBreak[1] == '\n' ? 1 : 2];
  // The library may call a benchmark several times while settling the iteration count; only the
  // first call writes the file.
  if (path.empty()) {
    path = std::string("/tmp/quenlith-bench-") + name + ".txt";
    const std::string text = MakeText(lineBreak);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    std::fwrite(text.data(), 1, text.size(), file.get());
  }
  return path;
}

void Pipeline(benchmark::State& state, const char* lineBreak, const char* name) {
  const std::string& path = FileWith(lineBreak, name);
  for (auto _ : state) {
    const os::MemoFileText file = os::ReadMemoFile(std::u16string(path.begin(), path.end()), size_t(1) << 31);
    benchmark::DoNotOptimize(file.text.data());
  }
  // Counts input bytes, although LF text grows when its breaks become CR LF.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void TextOnly(benchmark::State& state, const char* lineBreak) {
  const std::string bytes = MakeText(lineBreak);
  for (auto _ : state) {
    const std::string text = rtl::ToMemoText(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void MemcpyFresh(benchmark::State& state) {
  const std::string bytes = MakeText("\r\n");
  for (auto _ : state) {
    // new char[] without parentheses leaves the memory unset, so memcpy is the first to write to
    // it.
    std::unique_ptr<char[]> copy(new char[kSize]);
    std::memcpy(copy.get(), bytes.data(), kSize);
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

}  // namespace

BENCHMARK(MemcpyFresh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextOnly, crlf, "\r\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextOnly, lf, "\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextOnly, cr, "\r")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pipeline, crlf_file, "\r\n", "crlf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pipeline, lf_file, "\n", "lf")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
