// An allocator whose value-less construction leaves the bytes as they are,
// for arrays that are filled right after they are sized (a file read into
// them, a view computed over them): sizing them then costs no fill.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class UninitAllocator : public std::allocator<T> {
  static_assert(std::is_trivially_default_constructible<T>::value, "only for plain records");

 public:
  template <class U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <class U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
