// Every file of another program or a partner that the program reads (a bank
// statement, an order, a price list, a payroll or register table, a
// workbook, an import) is measured first: one larger than the bound is
// refused with a message naming the file and the bound, before anything of
// it is read, so that no reader takes gigabytes into memory.
#pragma once

#include <QString>

namespace input {

// Larger than any real statement, order, price list or payroll file.
inline constexpr qint64 kMaxOutsideFileBytes = 256LL * 1024 * 1024;

// True when the path is a file larger than the bound (a missing or
// unreadable one is the reader's own message).
bool ExceedsBound(const QString &path, qint64 maxBytes = kMaxOutsideFileBytes);
// "Failas per didelis (daugiau nei 256 MB)": the refusal where the caller
// names the file itself.
QString TooLargeText(qint64 maxBytes = kMaxOutsideFileBytes);
// Empty when the file is within the bound; else the refusal naming the file:
// "Failas per didelis (daugiau nei 256 MB): <path>".
QString SizeRefusal(const QString &path, qint64 maxBytes = kMaxOutsideFileBytes);

}  // namespace input
