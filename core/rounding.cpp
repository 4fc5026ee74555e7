#include "core/rounding.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <string>

namespace core {

double RoundToDecimals(int n, double x) {
    if (!std::isfinite(x)) return x;
    if (n < 0) n = 0;
    // Shortest text that reads back as x, in fixed notation.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (res.ec != std::errc()) return x;
    std::string s(buf, res.ptr);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    std::string whole = s, frac;
    if (const auto dot = s.find('.'); dot != std::string::npos) {
        whole = s.substr(0, dot);
        frac = s.substr(dot + 1);
    }
    if (static_cast<int>(frac.size()) <= n) return x;  // nothing to cut
    const bool up = frac[static_cast<size_t>(n)] >= '5';
    std::string digits = whole + frac.substr(0, static_cast<size_t>(n));
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[static_cast<size_t>(i)];
    }
    std::string text = negative ? "-" : "";
    const size_t wholeLen = digits.size() - static_cast<size_t>(n);
    text += digits.substr(0, wholeLen);
    if (n > 0) text += "." + digits.substr(wholeLen);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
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
