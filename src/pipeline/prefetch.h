#pragma once

namespace vemo {

/// Asks the processor to bring `address` into the cache ahead of its use;
/// a hint only, nothing on compilers without the builtin.
inline void Prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace vemo
