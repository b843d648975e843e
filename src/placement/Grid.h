#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace stmk {

/// An allocator whose vectors leave new elements of a plain type
/// uninitialised, so that growing a grid of millions of tiles costs nothing
/// until its cells are first written (by the parallel loops that fill it).
template <typename T>
class UninitializedAllocator : public std::allocator<T> {
 public:
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };

  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>& /*other*/) noexcept {}

  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

/// A per-tile grid of the engine: resize() leaves new cells unset.
template <typename T>
using Grid = std::vector<T, UninitializedAllocator<T>>;

}  // namespace stmk
