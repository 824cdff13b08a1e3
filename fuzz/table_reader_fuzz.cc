// Arbitrary bytes as a data file of the extended mode for the table reader (the layout, the
// records, the names, the values and the text columns) and for the reading of the table into the
// data set, as the input step reads it. The first two bytes choose the way in: the names in the
// file or typed for the columns, the size of the chunks and the number of threads. Read in chunks
// of that size on that many threads, the table must be the one read in a single chunk on one.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dataio/table_input.h"
#include "dataio/table_reader.h"
#include "model/workspace.h"
#include "support/dialog.h"
#include "support/fake_file_bytes.h"
#include "support/fakes.h"

namespace {

using namespace morvalix;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckSameColumn(const TableColumn& a, const TableColumn& b) {
  Check(a.name == b.name && a.kind == b.kind);
  if (a.kind == ColumnKind::Text) {
    Check(a.text.bytes == b.text.bytes && a.text.offsets == b.text.offsets && a.text.missing == b.text.missing);
    return;
  }
  Check(a.numbers.values.size() == b.numbers.values.size() && a.numbers.missing == b.numbers.missing);
  Check(std::memcmp(a.numbers.values.data(), b.numbers.values.data(), a.numbers.values.size() * sizeof(double)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t way = data[0];
  const std::uint8_t reads = data[1];
  data += 2;
  size -= 2;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  TableReadOptions options;
  options.names_in_file = (way & 1) != 0;
  if (!options.names_in_file && (way & 2) != 0) {
    // Names typed for the columns: a few, to meet records of as many fields and of others.
    const int typed = 1 + ((way >> 2) & 3);
    for (int v = 1; v <= typed; ++v) options.names.push_back("v" + std::to_string(v));
  }
  TableReadOptions whole = options;
  whole.max_threads = 1;
  options.chunk_bytes = 1 + static_cast<std::size_t>(reads & 0x3f) * 41;
  options.max_threads = 1 + (reads >> 6);

  testing::FakeFileBytes chunked_bytes(bytes);
  const TableReadResult chunked = ReadTable(chunked_bytes, options);
  testing::FakeFileBytes whole_bytes(bytes);
  const TableReadResult one = ReadTable(whole_bytes, whole);
  Check(chunked.ok == one.ok);
  if (!one.ok) {
    Check(chunked.error.fault == one.error.fault && chunked.error.line == one.error.line);
    Check(chunked.error.message == one.error.message);
  } else {
    Check(chunked.table.rows == one.table.rows && chunked.table.comments == one.table.comments);
    Check(chunked.table.columns.size() == one.table.columns.size());
    for (std::size_t c = 0; c < one.table.columns.size(); ++c)
      CheckSameColumn(chunked.table.columns[c], one.table.columns[c]);
  }

  // The same bytes into the data set, as the program takes them.
  testing::Dialog dialog;
  dialog.console.keep_screen = false;
  dialog.io.mode = ExtendedMode;
  testing::FakeFileBytes input_bytes(bytes);
  testing::FakeMemoryGauge memory(std::int64_t{64} << 20);
  auto ws = std::make_unique<Workspace>();
  TableInput input{dialog.io, input_bytes, "/data/fuzz.dat", *ws, memory, options.names_in_file, options.names};
  const ReadOutcome outcome = ReadDataTable(input);
  Check(outcome != ReadOutcome::Ended);
  if (outcome != ReadOutcome::Accepted) return 0;
  Check(one.ok && ws->NumberOfVariables == static_cast<int>(one.table.columns.size()));
  Check(ws->NumberOfObservations == one.table.rows);
  for (int v = 1; v <= ws->NumberOfVariables; ++v) Check(!ws->name(v).empty());
  return 0;
}
