/*
 * Turns the outcome of WriteFully into success only when its count equals the requested size.
 */
#include "platform/write_all.h"

#include "platform/descriptor_io.h"

namespace morvalix {

bool WriteAll(int fd, std::string_view bytes) noexcept {
  const WriteOutcome outcome = WriteFully(fd, bytes.data(), bytes.size(), nullptr);
  return outcome.written == bytes.size();
}

}  // namespace morvalix
