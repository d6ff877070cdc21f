// A vector of trivially copyable values that keeps up to N of them inside itself and moves to the
// heap beyond that. Same interface as std::vector (iterators are pointers); 8 + N * sizeof(T) bytes
// (at least a pointer's worth) instead of std::vector's 24 and a heap block.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// cap_ alone tells where the values are: equal to N they sit in buf_, above N heap_ owns a block
// of cap_ values. Moving or swapping a short vector copies its values to another address, so
// pointers and iterators to them do not follow, unlike with std::vector.
template <class T, std::size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T>, "values are moved with memcpy");
  // N must fit the 32-bit cap_ and leave larger values free to mark a heap block.
  static_assert(N >= 1 && N < 0xFFFFFFFFu);
  // Reallocate calls plain ::operator new, which guarantees no stricter alignment than this.
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  SmallVector() noexcept = default;
  explicit SmallVector(size_type n) { resize(n); }
  SmallVector(size_type n, const T& v) { assign(n, v); }
  // The constraint keeps two integers, such as (3, 7) for T = int, on the count-and-value
  // overload.
  template <std::input_iterator It>
  SmallVector(It first, It last) { assign(first, last); }
  SmallVector(std::initializer_list<T> il) { assign(il.begin(), il.end()); }
  SmallVector(const std::vector<T>& v) { assign(v.begin(), v.end()); }
  SmallVector(const SmallVector& o) { assign(o.begin(), o.end()); }
  SmallVector(SmallVector&& o) noexcept { Take(o); }
  ~SmallVector() { Release(); }

  SmallVector& operator=(const SmallVector& o) {
    if (this != &o) assign(o.begin(), o.end());
    return *this;
  }
  SmallVector& operator=(SmallVector&& o) noexcept {
    if (this != &o) {
      // The old block is freed first, because Take overwrites heap_ and the pointer would be lost.
      Release();
      Take(o);
    }
    return *this;
  }
  SmallVector& operator=(std::initializer_list<T> il) {
    assign(il.begin(), il.end());
    return *this;
  }
  SmallVector& operator=(const std::vector<T>& v) {
    assign(v.begin(), v.end());
    return *this;
  }
  // A copy as a std::vector, for interfaces that take one.
  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

  void assign(size_type n, const T& v) {
    // v may be an element of this vector, which reserve could free or fill_n overwrite.
    const T copy = v;
    // With size_ at 0 a reallocation carries no old values along. If reserve throws, the vector
    // stays empty.
    size_ = 0;
    reserve(n);
    std::fill_n(data(), n, copy);
    size_ = static_cast<std::uint32_t>(n);
  }
  template <std::input_iterator It>
  void assign(It first, It last) {
    // A forward range can be measured without using it up; a single-pass range can't, so its
    // values are appended one at a time.
    if constexpr (std::forward_iterator<It>) {
      const auto n = static_cast<size_type>(std::distance(first, last));
      // A range that needs more room or comes from this very buffer is copied into tmp first. The
      // old values stay intact until the swap, also when the allocation throws.
      if (n > capacity() || Aliases(first, last)) {
        SmallVector tmp;
        tmp.reserve(n);
        std::copy(first, last, tmp.data());
        tmp.size_ = static_cast<std::uint32_t>(n);
        swap(tmp);
        return;
      }
      std::copy(first, last, data());
      size_ = static_cast<std::uint32_t>(n);
    } else {
      clear();
      for (; first != last; ++first) push_back(*first);
    }
  }
  void assign(std::initializer_list<T> il) { assign(il.begin(), il.end()); }

  T& at(size_type i) {
    if (i >= size_) throw std::out_of_range("SmallVector::at");
    return data()[i];
  }
  const T& at(size_type i) const {
    if (i >= size_) throw std::out_of_range("SmallVector::at");
    return data()[i];
  }
  T& operator[](size_type i) { return data()[i]; }
  const T& operator[](size_type i) const { return data()[i]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }
  T* data() noexcept { return OnHeap() ? heap_ : Inline(); }
  const T* data() const noexcept { return OnHeap() ? heap_ : Inline(); }

  iterator begin() noexcept { return data(); }
  const_iterator begin() const noexcept { return data(); }
  const_iterator cbegin() const noexcept { return data(); }
  iterator end() noexcept { return data() + size_; }
  const_iterator end() const noexcept { return data() + size_; }
  const_iterator cend() const noexcept { return data() + size_; }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator crbegin() const noexcept { return rbegin(); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
  const_reverse_iterator crend() const noexcept { return rend(); }

  bool empty() const noexcept { return size_ == 0; }
  size_type size() const noexcept { return size_; }
  static constexpr size_type max_size() noexcept { return std::numeric_limits<std::uint32_t>::max(); }
  size_type capacity() const noexcept { return cap_; }
  void reserve(size_type n) {
    if (n > cap_) Reallocate(n);
  }
  // Returns to the inline buffer when the values fit: with N = 2, one value in a heap block of 8
  // ends with capacity 2. An inline vector is left alone.
  void shrink_to_fit() {
    if (OnHeap() && size_ < cap_) Reallocate(std::max<size_type>(size_, N));
  }

  // Trivially copyable values need no destructor calls; the capacity is kept.
  void clear() noexcept { size_ = 0; }
  iterator insert(const_iterator pos, const T& v) { return insert(pos, size_type{1}, v); }
  iterator insert(const_iterator pos, size_type n, const T& v) {
    const T copy = v;  // v may lie in this vector
    T* at = Open(Index(pos), n);
    std::fill_n(at, n, copy);
    return at;
  }
  template <std::input_iterator It>
  iterator insert(const_iterator pos, It first, It last) {
    // Taken as an index, because growing the buffer invalidates pos.
    const size_type i = Index(pos);
    if constexpr (std::forward_iterator<It>) {
      const auto n = static_cast<size_type>(std::distance(first, last));
      if (Aliases(first, last)) {
        // The copy lies outside this buffer, so the nested call passes the alias check, and pos
        // still holds because nothing has moved yet.
        const SmallVector copy(first, last);
        return insert(pos, copy.begin(), copy.end());
      }
      T* at = Open(i, n);
      std::copy(first, last, at);
      return at;
    } else {
      const size_type old = size_;
      for (; first != last; ++first) push_back(*first);
      // The new values were appended and are now turned into place: inserting x at 1 in a, b, c
      // gives a, b, c, x and then a, x, b, c.
      std::rotate(data() + i, data() + old, end());
      return data() + i;
    }
  }
  iterator insert(const_iterator pos, std::initializer_list<T> il) { return insert(pos, il.begin(), il.end()); }
  template <class... A>
  iterator emplace(const_iterator pos, A&&... a) {
    return insert(pos, T(std::forward<A>(a)...));
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    T* f = data() + (first - data());
    const size_type n = static_cast<size_type>(last - first);
    if (n) {
      // Source and target overlap when the tail is longer than the gap, hence memmove.
      std::memmove(static_cast<void*>(f), f + n, static_cast<std::size_t>(end() - (f + n)) * sizeof(T));
      size_ -= static_cast<std::uint32_t>(n);
    }
    return f;
  }
  void push_back(const T& v) {
    if (size_ == cap_) {
      // v may point into the buffer that Grow releases.
      const T copy = v;
      Grow(size_ + 1);
      data()[size_++] = copy;
    } else {
      data()[size_++] = v;
    }
  }
  template <class... A>
  T& emplace_back(A&&... a) {
    push_back(T(std::forward<A>(a)...));
    return back();
  }
  // The vector must not be empty: size_ is unsigned and would wrap below 0.
  void pop_back() { --size_; }
  void resize(size_type n) { resize(n, T()); }
  void resize(size_type n, const T& v) {
    // Shrinking changes only size_ and keeps the buffer.
    if (n > size_) insert(end(), n - size_, v);
    else size_ = static_cast<std::uint32_t>(n);
  }
  void swap(SmallVector& o) noexcept {
    // Three moves, each copying at most N values or passing a pointer, so nothing is allocated.
    // Swapping a vector with itself also works: the middle move is skipped and tmp gives the
    // values back.
    SmallVector tmp(std::move(o));
    o = std::move(*this);
    *this = std::move(tmp);
  }
  friend void swap(SmallVector& a, SmallVector& b) noexcept { a.swap(b); }

  friend bool operator==(const SmallVector& a, const SmallVector& b) {
    // The four-iterator form also compares the lengths, so a prefix is not equal to the longer
    // list.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const SmallVector& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  bool OnHeap() const noexcept { return cap_ > N; }
  T* Inline() noexcept { return std::launder(reinterpret_cast<T*>(buf_)); }
  const T* Inline() const noexcept { return std::launder(reinterpret_cast<const T*>(buf_)); }
  size_type Index(const_iterator pos) const { return static_cast<size_type>(pos - data()); }
  // Whether [first, last) may lie in this vector's buffer (pointers, contiguous iterators and
  // their reverse iterators are checked; other iterators are taken not to point here).
  template <class It>
  bool Aliases(It first, It last) const {
    if (first == last) return false;
    if constexpr (std::contiguous_iterator<It>) {
      return Inside(std::to_address(first));
    } else if constexpr (requires { requires std::contiguous_iterator<decltype(first.base())>; }) {
      // A reverse range runs downwards, so its lowest element is at last.base().
      return Inside(std::to_address(last.base()));
    } else {
      return false;
    }
  }
  bool Inside(const void* p) const {
    const T* b = data();
    const T* q = static_cast<const T*>(p);
    // std::less orders unrelated pointers consistently, which the built-in < does not promise. The
    // bound is cap_, so unused slots count as inside.
    return !std::less<const T*>()(q, b) && std::less<const T*>()(q, b + cap_);
  }
  // Room for n values at i (the tail moved up); their slots are left to the caller.
  T* Open(size_type i, size_type n) {
    // Needs i <= size_. Grow may replace the buffer, so data() is read afterwards.
    if (size_ + n > cap_) Grow(size_ + n);
    T* d = data();
    std::memmove(static_cast<void*>(d + i + n), d + i, (size_ - i) * sizeof(T));
    size_ += static_cast<std::uint32_t>(n);
    return d + i;
  }
  void Grow(size_type need) {
    if (need > max_size()) throw std::length_error("SmallVector");
    // Doubles, or takes the need if that is larger: from capacity 2 a third value gives 4, while
    // ten values at once give 10. Doubling stops at max_size().
    Reallocate(std::max<size_type>(need, std::min<size_type>(max_size(), size_type{cap_} * 2)));
  }
  // Moves the values to a buffer of n (the inline one when n is N).
  void Reallocate(size_type n) {
    // Checked here too because reserve comes without passing through Grow, and cap_ would cut off
    // a larger n.
    if (n > max_size()) throw std::length_error("SmallVector");
    // Allocated before anything is changed, so a failure leaves the vector as it was.
    T* to = n > N ? static_cast<T*>(::operator new(n * sizeof(T))) : nullptr;
    T* from = data();
    if (!to) {
      if (!OnHeap()) return;
      // buf_ shares its bytes with heap_, so the pointer is saved before the values are copied
      // over it.
      T* old = heap_;
      std::memcpy(static_cast<void*>(Inline()), old, size_ * sizeof(T));
      Free(old);
    } else {
      if (size_) std::memcpy(static_cast<void*>(to), from, size_ * sizeof(T));
      if (OnHeap()) Free(heap_);
      // Set only after the copy, since from may be the inline buffer that this pointer overwrites.
      // cap_ follows last because OnHeap() depends on it.
      heap_ = to;
    }
    cap_ = static_cast<std::uint32_t>(n);
  }
  static void Free(T* p) noexcept { ::operator delete(p); }
  void Release() noexcept {
    if (OnHeap()) Free(heap_);
    cap_ = N;
    size_ = 0;
  }
  // Takes o's values; o is left empty.
  void Take(SmallVector& o) noexcept {
    size_ = o.size_;
    cap_ = o.cap_;
    if (o.OnHeap()) heap_ = o.heap_;
    else std::memcpy(static_cast<void*>(buf_), o.buf_, o.size_ * sizeof(T));
    // Ownership of a heap block has passed to this object; resetting o without freeing keeps the
    // block from being released twice.
    o.size_ = 0;
    o.cap_ = N;
  }

  std::uint32_t size_ = 0;
  std::uint32_t cap_ = N;  // N: the values are inline
  // The pointer and the inline values share storage. With N = 2 and 16-byte points that is 32
  // bytes, 40 with the two counters.
  union {
    T* heap_;
    alignas(T) unsigned char buf_[N * sizeof(T)];
  };
};
