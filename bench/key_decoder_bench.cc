// The key decoder over a stream of typing: answers with Enter, cursor and editing keys, keys
// with modifiers, function keys and text in UTF-8.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/key_decoder.h"

namespace morvalix::bench {
namespace {

std::string Typing() {
  const std::string answers[] = {
      "prices.dat\r\n",
      "logae\r",
      "PRICEA\x1b[D\x1b[D\x1b[3~\r",    // Left, Left, Delete
      "\x1b[A\x1b[1;5C\x1b[H\x1b[F\r",  // CursorUp, Ctrl+Right, Home, End
      "\x1bOP\x1b[15~\x1b[24~",         // F1, F5, F12
      "s\xc3\xa4ilykkeet \xc3\x85\r",   // text with a-umlaut and A-ring
      "12.5\x7f\x7f"
      "75\r",  // BackSpace twice
  };
  std::string bytes;
  while (bytes.size() < 4096)
    for (const std::string& answer : answers) bytes += answer;
  return bytes;
}

void BM_KeyDecoder(benchmark::State& state) {
  const std::string bytes = Typing();
  std::int64_t keys = 0;
  for (auto _ : state) {
    KeyDecoder decoder;
    for (const char c : bytes) keys += decoder.Feed(static_cast<unsigned char>(c)).count;
    keys += decoder.Timeout().count;
    benchmark::DoNotOptimize(keys);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.SetItemsProcessed(keys);
}
BENCHMARK(BM_KeyDecoder);

}  // namespace
}  // namespace morvalix::bench
