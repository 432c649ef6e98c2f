// The unit-wide state of Cimgman2. It belongs to the GUI thread, like the rest of the
// library's process-wide state.
#include "library/imaging/Cimgman2.h"

namespace {

long reductionFlags = 0;
int appendFlag = 0;

}  // namespace

namespace quarvel {

std::int64_t ScreenColourCount() {
  // Screens are drawn as 32-bit surfaces: one plane of 32 bits, the exponent capped at 31.
  static const std::int64_t count = std::int64_t{1} << 31;
  return count;
}

long ImagingReductionFlags() {
  return reductionFlags;
}
void SetImagingReductionFlags(long flags) {
  reductionFlags = flags;
}
int ImagingAppendFlag() {
  return appendFlag;
}
void SetImagingAppendFlag(int flag) {
  appendFlag = flag;
}

}  // namespace quarvel
