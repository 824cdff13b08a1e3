// zelmor's converter core over a data file in memory: a names line, then rows of six numbers,
// half of them in exponent notation.

#include <benchmark/benchmark.h>

#include <string>

#include "converter.h"

namespace zelmor::bench {
namespace {

std::string DataFile() {
  std::string text = "PRICE QUANT INDEX RATE SHARE WEIGHT\n";
  unsigned seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  while (text.size() < (1u << 20)) {
    for (int item = 0; item < 6; ++item) {
      const unsigned r = next();
      if (item % 2 == 0) {
        text += std::to_string(r % 100000) + "." + std::to_string(r % 997);
      } else {
        text += std::to_string(r % 9 + 1) + "." + std::to_string(r % 99991) + "E" + (r % 3 == 0 ? "-" : "+") +
                std::to_string(r % 12);
      }
      text += item == 5 ? "\r\n" : " ";
    }
  }
  return text;
}

void BM_ConvertText(benchmark::State& state) {
  const std::string source = DataFile();
  for (auto _ : state) {
    const TextConversion converted = ConvertText(source);
    benchmark::DoNotOptimize(converted);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_ConvertText);

}  // namespace
}  // namespace zelmor::bench
