// Writes the data set of the large-data benchmark: a CSV file of ROWS observations of a date and
// 25 numeric variables, the same bytes for the same ROWS and SEED on every machine.
//
//   generate ROWS SEED OUTPUT
//
// The first line holds the names: date, v01 ... v25. Each row holds an ISO date (2001-01-01 and
// one day more each row) and 25 values, each written with 17 significant digits in positional
// notation (1234.5678901234567, -0.012345678901234567). 1 % of the values, drawn independently,
// are missing: empty fields. The odd variables are positive levels that drift back to a level of
// their own (v01 around 100, the log-differenced one); the even ones are noise of either sign
// (v02 around 1000 and positive, the averaged one).
//
// Only additions, multiplications and divisions go into the values, which IEEE 754 rounds the
// same way everywhere, so no library's logarithm or cosine can change a digit: a normal deviate
// is the sum of four uniform ones, scaled (Irwin-Hall), and the random numbers come from
// splitmix64. Build with -ffp-contract=off, so that no compiler fuses a multiply and an add.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kVariables = 25;
constexpr double kMissingShare = 0.01;

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1), 53 random bits.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1p-53; }

  // Mean 0, variance 1, within +-2 sqrt 3.
  double Normal() {
    const double sum = Uniform() + Uniform() + Uniform() + Uniform();
    return (sum - 2.0) * 1.7320508075688772;
  }

 private:
  std::uint64_t state_;
};

// The civil date of a day count from 1970-01-01 (H. Hinnant's algorithm), as YYYY-MM-DD.
char* WriteDate(char* out, long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long day_of_era = days - era * 146097;
  const long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long shifted_month = (5 * day_of_year + 2) / 153;
  const long day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const long month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  const int written = std::snprintf(out, 16, "%04ld-%02ld-%02ld", year, month, day);
  return out + written;
}

// `value` with 17 significant digits in positional notation, trailing zeros kept.
char* WriteValue(char* out, double value) {
  char scientific[40];
  const auto [end, error] =
      std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific, 16);
  if (error != std::errc()) std::abort();
  const char* p = scientific;
  if (*p == '-') *out++ = *p++;
  char digits[17];
  digits[0] = *p++;
  ++p;  // the point
  std::memcpy(digits + 1, p, 16);
  p += 16;
  ++p;  // 'e'
  int exponent = 0;
  std::from_chars(p[0] == '+' ? p + 1 : p, end, exponent);
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -exponent - 1; ++i) *out++ = '0';
    std::memcpy(out, digits, 17);
    return out + 17;
  }
  if (exponent > 15) std::abort();  // the values stay far below 1E16
  std::memcpy(out, digits, exponent + 1);
  out += exponent + 1;
  *out++ = '.';
  std::memcpy(out, digits + exponent + 1, 16 - exponent);
  return out + 16 - exponent;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: generate ROWS SEED OUTPUT\n");
    return 2;
  }
  const long rows = std::strtol(argv[1], nullptr, 10);
  const std::uint64_t seed = std::strtoull(argv[2], nullptr, 10);
  const int fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (rows < 1 || fd < 0) {
    std::fprintf(stderr, "generate: cannot write %s rows to %s\n", argv[1], argv[3]);
    return 1;
  }

  // Each variable has a centre, a size of its steps and, for the levels, a pull back to the
  // centre: v01 around 100, v02 around 1000, the other levels 1 to 1000, the noise
  // of standard deviation 1 to 100.
  std::array<double, kVariables> centre{};
  std::array<double, kVariables> step{};
  std::array<double, kVariables> value{};
  for (int j = 0; j < kVariables; ++j) {
    const bool level = j % 2 == 0;
    const double sizes[] = {1.0, 10.0, 100.0, 1000.0};
    centre[j] = level ? sizes[(j / 2) % 4] : 0.0;
    step[j] = level ? 0.01 : sizes[(j / 2) % 3];
  }
  centre[0] = 100.0;
  centre[1] = 1000.0;
  step[1] = 10.0;
  value = centre;

  Random random(seed);
  std::string line = "date";
  for (int j = 1; j <= kVariables; ++j) line += (j < 10 ? ",v0" : ",v") + std::to_string(j);
  line += '\n';
  std::vector<char> buffer(1 << 20);
  std::memcpy(buffer.data(), line.data(), line.size());
  std::size_t used = line.size();
  const long first_day = 11323;  // 2001-01-01
  for (long row = 0; row < rows; ++row) {
    if (buffer.size() - used < 1024) {
      if (!WriteAll(fd, buffer.data(), used)) return 1;
      used = 0;
    }
    char* out = buffer.data() + used;
    out = WriteDate(out, first_day + row);
    for (int j = 0; j < kVariables; ++j) {
      const double z = random.Normal();
      if (j == 1) {
        value[j] = centre[j] + step[j] * z;  // positive noise around 1000
      } else if (j % 2 == 0) {
        value[j] += 0.002 * (centre[j] - value[j]) + value[j] * step[j] * z;
      } else {
        value[j] = step[j] * z;
      }
      *out++ = ',';
      if (random.Uniform() >= kMissingShare) out = WriteValue(out, value[j]);
    }
    *out++ = '\n';
    used = static_cast<std::size_t>(out - buffer.data());
  }
  if (!WriteAll(fd, buffer.data(), used) || close(fd) != 0) {
    std::fprintf(stderr, "generate: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
