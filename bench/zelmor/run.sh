#!/usr/bin/env bash
# Benchmark of zelmor: throughput in pipelines, into a file on tmpfs and to /dev/null, each as a
# ratio to `cat file | cat` in the same rounds, against mawk and python3 doing the same rewrite;
# zelmor's peak memory (on the data file, on /dev/zero and on an item of 1 MiB), and a
# digit-for-digit check of a sample of the converted values.
#
# Usage: bench/zelmor/run.sh [ZELMOR_BINARY] [DATA_FILE] [REPEATS]
#   ZELMOR_BINARY  default: build/release/zelmor of this checkout
#   DATA_FILE      default: ${TMPDIR:-/tmp}/zelmor_bench.dat, generated (about 100 MB) when missing
# Needs bash, python3, mawk and cat (Debian: apt-get install mawk python3).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
zelmor="${1:-$root/build/release/zelmor}"
data="${2:-${TMPDIR:-/tmp}/zelmor_bench.dat}"
repeats="${3:-5}"

for tool in python3 mawk cat; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install $tool)" >&2; exit 2; }
done
if [[ ! -x "$zelmor" ]]; then
  echo "no zelmor at $zelmor; build it first:" >&2
  echo "  cmake -S $root -B $root/build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build $root/build/release --target zelmor" >&2
  exit 2
fi
if [[ ! -s "$data" ]]; then
  echo "generating $data ..."
  python3 "$here/generate.py" "$data"
fi
exec python3 "$here/measure.py" "$zelmor" "$data" "$repeats"
