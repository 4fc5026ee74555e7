// The numbers of the registers' answers (the Euro-2000T program's struct.out
// totals, the DATECS FP-550's VAT answer) through the file-number reader:
// whole cents within the bound of a number read, else no answer read.
#include "sales/registers/datecs_fp550_receipt.h"
#include "sales/registers/euro2000t_receipt.h"
#include "support/bad_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// Each reader with its answer's fields by position; what it read of the
// field under test, none when the answer is not read.
TEST(RegisterAnswers, BadNumbersLeaveTheAnswerUnread) {
    struct Reader {
        const char *name;
        QStringList fields;
        QChar separator;
        int field;
        std::function<std::optional<qint64>(const QString &)> read;
    };
    const QList<Reader> readers = {
        {"Euro-2000T totals, the receipt total", {"7", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, u' ', 1,
         [](const QString &a) -> std::optional<qint64> {
             const auto t = sales::registers::ReadRegisterTotals(a);
             return t ? std::optional<qint64>(t->total) : std::nullopt;
         }},
        {"Euro-2000T totals, the last VAT part", {"7", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, u' ', 10,
         [](const QString &a) -> std::optional<qint64> {
             const auto t = sales::registers::ReadRegisterTotals(a);
             return t ? std::optional<qint64>(t->vat - 3 - 5 - 7) : std::nullopt;
         }},
        {"FP-550 VAT", {"9", "0", "0", "0", "0", "0", ""}, u',', 4,
         [](const QString &a) -> std::optional<qint64> {
             const auto v = sales::registers::Fp550RegisterVat(a);
             return v ? std::optional<qint64>(std::llround(*v * 100)) : std::nullopt;
         }},
    };
    for (const Reader &r : readers) {
        SCOPED_TRACE(r.name);
        // A blank field is none of the totals' but the VAT answer passes it over.
        const bool blankSkipped = r.separator == u',';
        for (const testsupport::BadInputCase &c : testsupport::BadNumberCases(r.field, {blankSkipped, false, true})) {
            SCOPED_TRACE(c.label.toStdString());
            QStringList fields = r.fields;
            c.change(fields);
            // "1,5" splits the VAT answer's fields: it is no case of it.
            if (blankSkipped && c.label == QLatin1String("1,5")) continue;
            const std::optional<qint64> read = r.read(fields.join(r.separator));
            EXPECT_EQ(read.has_value(), !c.refused);
            if (read) EXPECT_LE(std::abs(*read), 999999999999LL);
        }
        // Cents each within a 64-bit number whose sum is not.
        QStringList huge = r.fields;
        for (qsizetype i = 0; i < huge.size(); ++i)
            if (!huge[i].isEmpty()) huge[i] = QStringLiteral("4611686018427387904");
        EXPECT_FALSE(r.read(huge.join(r.separator)));
    }
}

}  // namespace
