#include "core/rounding.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace core {

double RoundToDecimals(int n, double x) {
    if (!std::isfinite(x)) return x;
    if (n < 0) n = 0;
    // Shortest text that reads back as x, in fixed notation; the digits are
    // cut and carried in place (this runs for every amount of every report).
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (res.ec != std::errc()) return x;
    const char *p = buf;
    const char *const end = res.ptr;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char *const dot = std::find(p, end, '.');
    if (dot == end) return x;  // a whole number: nothing to cut
    const char *const frac = dot + 1;
    if (end - frac <= n) return x;
    const bool up = frac[n] >= '5';
    // text: sign, a spare place for the carry, whole digits, '.', n decimals.
    char text[sizeof buf + 2];
    char *const digits = text + 2;
    const size_t wholeLen = size_t(dot - p);
    std::memcpy(digits, p, wholeLen);
    std::memcpy(digits + wholeLen, frac, size_t(n));
    char *first = digits;
    size_t len = wholeLen + size_t(n);
    if (up) {
        ptrdiff_t i = ptrdiff_t(len) - 1;
        while (i >= 0 && first[i] == '9') first[i--] = '0';
        if (i < 0) {
            *--first = '1';
            ++len;
        } else {
            ++first[i];
        }
    }
    if (n > 0) {
        // Open a place for the point before the decimals.
        char *const decimals = first + (len - size_t(n));
        std::memmove(decimals + 1, decimals, size_t(n));
        *decimals = '.';
        ++len;
    }
    if (negative) {
        *--first = '-';
        ++len;
    }
    double result = 0;
    std::from_chars(first, first + len, result);
    if (result == 0) result = 0.0;  // no negative zero
    return result;
}

double RoundReal(int decimals, double value) {
    if (decimals < 0) decimals = 0;
    if (decimals > 7) return 0;
    const double m = std::pow(10.0, decimals);
    const double whole = std::trunc(value);
    const double f = value - whole;
    const QString text = QString::asprintf("%9.7f", f).left(9);
    const int pos = decimals + 3;  // 1-based
    double k;
    if (text.size() >= pos && text.at(pos - 1) == QLatin1Char('5'))
        k = std::nearbyint(f * m + 0.1);
    else
        k = std::nearbyint(f * m);
    return whole + k / m;
}

}  // namespace core
