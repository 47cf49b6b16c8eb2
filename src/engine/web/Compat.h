#pragma once
// Included first in every file of the browser build (web/Web.cmake): fills in what the
// browser toolchain's older libc++ lacks, so the game's files compile unchanged.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
namespace std {
// Shortest text that reads back as the same value, like the standard's to_chars(float).
inline to_chars_result to_chars(char* first, char* last, double value, int maxDigits = 17) {
    char buf[40];
    int n = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (maxDigits == 9 ? std::strtof(buf, nullptr) == static_cast<float>(value) : std::strtod(buf, nullptr) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, errc()};
}
inline to_chars_result to_chars(char* first, char* last, float value) { return to_chars(first, last, static_cast<double>(value), 9); }
}  // namespace std
#endif
