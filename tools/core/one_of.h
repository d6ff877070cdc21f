#pragma once
// Whether a value is one of a short list (element kinds, object types).
#include <algorithm>
#include <initializer_list>

template <typename T, typename U>
constexpr bool OneOf(T value, std::initializer_list<U> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
