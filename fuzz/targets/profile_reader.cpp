// The profile reader on any bytes: never crashes, and whatever it accepts
// writes back to bytes that read as the same profile.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const stmk::ProfileReadResult result = stmk::ReadProfileBytes(bytes);
  if (result.Status != stmk::ProfileReadStatus::Ok) {
    return 0;
  }
  const std::vector<std::uint8_t> written = stmk::WriteProfileBytes(result.Content);
  const stmk::ProfileReadResult again = stmk::ReadProfileBytes(written);
  if (again.Status != stmk::ProfileReadStatus::Ok || !again.Content.SameContent(result.Content)) {
    std::abort();
  }
  return 0;
}
