#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "winshim/ShimState.h"

// wsprintfA: %[-][#][0][width][.precision][h|l]type with the types c d i u x X
// s p and %%. No floating point, no '+' or ' ' flags, no '*' widths, as on
// Windows; a conversion it does not know prints its letter and takes no
// argument. At most 1024 characters are written, then the terminating NUL.

namespace {

constexpr int MaximumOutput = 1024;
constexpr DWORD ErrorInvalidParameter = 87;

std::string Hex(const void* address) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*zx", static_cast<int>(2 * sizeof address),
                  static_cast<size_t>(reinterpret_cast<uintptr_t>(address)));
    return text;
}

struct Output {
    char* buffer;
    int length = 0;

    void Put(char c) {
        if (length < MaximumOutput) {
            buffer[length++] = c;
        }
    }
    void Repeat(char c, int count) {
        for (int i = 0; i < count; ++i) {
            Put(c);
        }
    }
};

struct Field {
    bool left = false;
    bool prefix = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    char size = 0;  // 'h', 'l' or 0
};

int Digits(unsigned long long value, unsigned base, bool upper, char* out) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int count = 0;
    do {
        out[count++] = digits[value % base];
        value /= base;
    } while (value != 0);
    return count;  // least significant first
}

void PutNumber(Output& out, const Field& field, unsigned long long magnitude, bool negative,
               unsigned base, bool upper, int minimumDigits) {
    char digits[32];
    int count = Digits(magnitude, base, upper, digits);
    if (field.precision == 0 && magnitude == 0) {
        count = 0;
    }
    char prefix[2];
    int prefixLength = 0;
    if (negative) {
        prefix[prefixLength++] = '-';
    } else if (field.prefix && base == 16 && magnitude != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = upper ? 'X' : 'x';
    }
    const int zeros = count < minimumDigits ? minimumDigits - count : 0;
    int padding = field.width - prefixLength - zeros - count;
    padding = padding > 0 ? padding : 0;
    const bool zeroPad = field.zero && !field.left && field.precision < 0;
    if (!field.left && !zeroPad) {
        out.Repeat(' ', padding);
    }
    for (int i = 0; i < prefixLength; ++i) {
        out.Put(prefix[i]);
    }
    if (zeroPad) {
        out.Repeat('0', padding);
    }
    out.Repeat('0', zeros);
    for (int i = count - 1; i >= 0; --i) {
        out.Put(digits[i]);
    }
    if (field.left) {
        out.Repeat(' ', padding);
    }
}

void PutText(Output& out, const Field& field, const char* text, int length) {
    const int padding = field.width > length ? field.width - length : 0;
    if (!field.left) {
        out.Repeat(field.zero ? '0' : ' ', padding);
    }
    for (int i = 0; i < length; ++i) {
        out.Put(text[i]);
    }
    if (field.left) {
        out.Repeat(' ', padding);
    }
}

// Windows' int and long are 32 bits; the caller's argument is read as the C
// type it passed and narrowed the way the Windows build would see it.
int32_t SignedArgument(va_list& arguments, char size) {
    if (size == 'l') {
        return static_cast<int32_t>(va_arg(arguments, long));
    }
    const int value = va_arg(arguments, int);
    return size == 'h' ? static_cast<short>(value) : value;
}

uint32_t UnsignedArgument(va_list& arguments, char size) {
    if (size == 'l') {
        return static_cast<uint32_t>(va_arg(arguments, unsigned long));
    }
    const unsigned value = va_arg(arguments, unsigned);
    return size == 'h' ? static_cast<unsigned short>(value) : value;
}

const char* ParseField(const char* format, Field& field) {
    for (;; ++format) {
        if (*format == '-') {
            field.left = true;
        } else if (*format == '#') {
            field.prefix = true;
        } else if (*format == '0') {
            field.zero = true;
        } else {
            break;
        }
    }
    for (; *format >= '0' && *format <= '9'; ++format) {
        field.width = field.width < 100000 ? field.width * 10 + (*format - '0') : field.width;
    }
    if (*format == '.') {
        field.precision = 0;
        for (++format; *format >= '0' && *format <= '9'; ++format) {
            field.precision = field.precision < 100000 ? field.precision * 10 + (*format - '0')
                                                       : field.precision;
        }
    }
    if (*format == 'h' || *format == 'l') {
        field.size = *format++;
    }
    return format;
}

void Convert(Output& out, const Field& field, char type, va_list& arguments) {
    const int minimumDigits = field.precision > 0 ? field.precision : 1;
    switch (type) {
        case 'd':
        case 'i': {
            const int64_t value = SignedArgument(arguments, field.size);
            const bool negative = value < 0;
            PutNumber(out, field, static_cast<unsigned long long>(negative ? -value : value),
                      negative, 10, false, minimumDigits);
            break;
        }
        case 'u':
            PutNumber(out, field, UnsignedArgument(arguments, field.size), false, 10, false,
                      minimumDigits);
            break;
        case 'x':
        case 'X':
            PutNumber(out, field, UnsignedArgument(arguments, field.size), false, 16, type == 'X',
                      minimumDigits);
            break;
        case 'p': {
            Field plain = field;
            plain.prefix = false;
            PutNumber(out, plain, reinterpret_cast<uintptr_t>(va_arg(arguments, void*)), false, 16,
                      true, static_cast<int>(2 * sizeof(void*)));
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(arguments, int));
            PutText(out, field, &c, 1);
            break;
        }
        case 's': {
            const char* text = va_arg(arguments, const char*);
            text = text != nullptr ? text : "(null)";
            int length = 0;
            while (text[length] != '\0' && (field.precision < 0 || length < field.precision)) {
                ++length;
            }
            PutText(out, field, text, length);
            break;
        }
        default:
            out.Put(type);
            break;
    }
}

}  // namespace

extern "C" int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    // Formatted here first: only a destination the caller may write for the
    // whole text gets it.
    char formatted[MaximumOutput + 1];
    Output out{formatted};
    va_list arguments;
    va_start(arguments, format);
    while (*format != '\0') {
        if (*format != '%') {
            out.Put(*format++);
            continue;
        }
        ++format;
        if (*format == '%') {
            out.Put(*format++);
            continue;
        }
        Field field;
        format = ParseField(format, field);
        if (*format == '\0') {
            break;
        }
        Convert(out, field, *format++, arguments);
    }
    va_end(arguments);
    formatted[out.length] = '\0';
    const size_t size = static_cast<size_t>(out.length) + 1;
    if (!WinShim::Detail::CallerMayWrite(buffer, size)) {
        WinShim::Detail::Refuse("wsprintfA", "was handed the destination " + Hex(buffer) + " for " + std::to_string(size) +
                                                 " bytes, which is no memory the gauge may write",
                                ErrorInvalidParameter);
        return 0;
    }
    std::memcpy(buffer, formatted, size);
    return out.length;
}
