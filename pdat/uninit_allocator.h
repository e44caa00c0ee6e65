// An allocator whose value-less construction leaves the bytes as they are,
// for arrays that are filled right after they are sized (a file read into
// them, a view computed over them): sizing them then costs no fill. Large
// arrays ask the system for huge pages where it has them, which saves most
// of the page faults of filling hundreds of megabytes.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

  T* allocate(size_t n) {
#if defined(__linux__)
    if (n > kLargeBytes / sizeof(T)) {
      void* p = nullptr;
      if (n > SIZE_MAX / sizeof(T) || posix_memalign(&p, kHugePage, n * sizeof(T)) != 0) throw std::bad_alloc();
      madvise(p, n * sizeof(T), MADV_HUGEPAGE);  // a hint: refused, it changes nothing
      return static_cast<T*>(p);
    }
#endif
    return std::allocator<T>::allocate(n);
  }

  void deallocate(T* p, size_t n) {
#if defined(__linux__)
    if (n > kLargeBytes / sizeof(T)) {
      std::free(p);
      return;
    }
#endif
    std::allocator<T>::deallocate(p, n);
  }

  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

 private:
  static constexpr size_t kHugePage = size_t{2} << 20;
  static constexpr size_t kLargeBytes = size_t{8} << 20;
};

template <class T, class U>
bool operator==(const UninitAllocator<T>&, const UninitAllocator<U>&) { return true; }
template <class T, class U>
bool operator!=(const UninitAllocator<T>&, const UninitAllocator<U>&) { return false; }
