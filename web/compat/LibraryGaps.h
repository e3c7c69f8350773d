// What emscripten 3.1.6's C++ library lacks of C++20 and the sources use,
// given to every file of the page (-include): std::bit_cast from the
// compiler's builtin; std::from_chars of a double from strtod (the page
// runs in the C locale; from_chars takes no leading space or '+', nor
// hexadecimal without its format flag); std::to_chars of a double, the
// shortest text that reads back in the standard's form (the JSON the bench
// and the page both print), and with a format and precision (the CSV).
#pragma once

#ifdef __cplusplus
#include <bit>
#include <type_traits>

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const bool hexadecimal = last - first > 1 && first[first[0] == '-' ? 1 : 0] == '0' &&
                             last - first > (first[0] == '-' ? 2 : 1) &&
                             (first[(first[0] == '-' ? 2 : 1)] | 0x20) == 'x';
    if (first == last || isspace(static_cast<unsigned char>(*first)) || *first == '+' || hexadecimal) {
        return {first, errc::invalid_argument};
    }
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        return {first, errc::invalid_argument};
    }
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) {
        return {stop, errc::result_out_of_range};
    }
    value = read;
    return {stop, errc{}};
}

inline to_chars_result CopiedChars(char* first, char* last, const char* text, int length) {
    if (length > last - first) {
        return {last, errc::value_too_large};
    }
    memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc{}};
}

// The fewest digits that read back, then, as the standard's shortest form,
// fixed or scientific notation, whichever is shorter (fixed on a tie).
inline to_chars_result to_chars(char* first, char* last, double value) {
    char text[400];
    int length = 0;
    int precision = 1;
    for (; precision <= 17; ++precision) {
        length = snprintf(text, sizeof text, "%.*e", precision - 1, value);
        if (strtod(text, nullptr) == value || value != value) {
            break;
        }
    }
    const char* exponent = strchr(text, 'e');
    if (exponent != nullptr) {
        const int power = atoi(exponent + 1);
        const int decimals = precision - 1 - power > 0 ? precision - 1 - power : 0;
        char fixed[400];
        const int fixedLength = snprintf(fixed, sizeof fixed, "%.*f", decimals, value);
        if (fixedLength > 0 && fixedLength < static_cast<int>(sizeof fixed) && fixedLength <= length) {
            return CopiedChars(first, last, fixed, fixedLength);
        }
    }
    return CopiedChars(first, last, text, length);
}

// printf's %.Nf and %.Ng, as the standard specifies these forms.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    char text[400];
    const int length =
        snprintf(text, sizeof text, format == chars_format::fixed ? "%.*f" : "%.*g", precision, value);
    return CopiedChars(first, last, text, length);
}
}  // namespace std
#endif

// The page's Cairo has no PNG support; the renderer's PNG reader links
// against web/app/NoPngFiles.c, which answers with Cairo's error.
#ifdef __cplusplus
extern "C" {
#endif
typedef struct _cairo_surface cairo_surface_t;
cairo_surface_t* cairo_image_surface_create_from_png(const char* filename);
#ifdef __cplusplus
}
#endif
