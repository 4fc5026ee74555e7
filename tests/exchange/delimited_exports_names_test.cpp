// Every delimited export of the exchange, written from names that hold line
// ends, tabs, separators, quotes, control characters, NUL, U+FFFE, emoji and
// 10,000 characters, reads back by its layout into the records and fields
// that plain names give it, each name one field as the layout writes it:
// line ends and tabs blanks, the separator blanked where the layout cannot
// quote, fixed-width pieces their width in bytes, lines of at most 255
// characters cut there.
#include "exchange/exports/crm_debt_sink.h"
#include "exchange/exports/debt_exports.h"
#include "exchange/exports/expenses_csv_export.h"
#include "exchange/exports/goods_list_export.h"
#include "exchange/exports/michelin_export.h"
#include "exchange/exports/payments_csv_export.h"
#include "exchange/exports/sales_csv_export.h"

#include "support/hostile_texts.h"
#include "support/qstring_text.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using delimited::Layout;
using testsupport::HostileTexts;
using testsupport::ReadDelimited;
using testsupport::WrittenField;

Layout layout(const char *separator, bool closing, QChar quote = QChar()) {
    Layout l;
    l.separator = QString::fromLatin1(separator);
    l.closingSeparator = closing;
    l.quote = quote;
    return l;
}

struct Export {
    const char *name;
    Layout layout;
    int records;  // the records a plain name gives
    int fields;   // the fields of the last record
    int nameField;  // where the last record holds the name whole; -1: cut
    std::function<QByteArray(const QString &name)> write;
};

QList<Export> exports() {
    const Layout semicolon = layout(";", true);
    const Layout shortLines = delimited::ShortLineLayout();
    return {
        {"payments CSV", shortLines, 1, 14, 6,
         [](const QString &name) {
             exchange::PaymentExportRow r;
             r.Mnum = 1;
             r.Ikodas = r.Pnum = r.Tekstas = r.Tfaktnr = name;
             r.Mdata = QStringLiteral("2024.03.01");
             return exchange::PaymentsCsvBytes({r});
         }},
        {"DAISELA debts", semicolon, 1, 9, 2,
         [](const QString &name) {
             exchange::DaiselaDebt d;
             d.FaktNr = 1;
             d.DokumentoNr = d.BuyerCode = d.TPav = d.Zenklas = name;
             d.Debt = 12.5;
             return exchange::DaiselaBytes({d}, name);
         }},
        {"expenses CSV", shortLines, 1, 6, 2,
         [](const QString &name) { return exchange::ExpensesCsvBytes({{name, 1, 2, 3, 10, 20}}); }},
        {"sales invoice CSV", layout(",", false, QLatin1Char('"')), 2, 15, 2,
         [](const QString &name) {
             exchange::SalesExportInvoice inv;
             inv.Fnr = 1;
             inv.Faktnr = inv.TPav = inv.IKodas = name;
             inv.Faktd = QStringLiteral("2024.03.01");
             exchange::SalesExportLine l;
             l.FaktNr = 1;
             l.PrKodas = 100;
             l.goodsFound = true;
             l.PrPav = l.Artikulas = l.Paieska = name;
             return exchange::SalesCsvBytes({inv}, {l}, {name, name, 2, 2});
         }},
        {"Michelin with ';'", layout(";", false), 1, 15, -1,
         [](const QString &name) {
             return exchange::MichelinBytes({{QStringLiteral("2410"), name, name, QStringLiteral("0"), 10}},
                                            QStringLiteral("2024.03.31"), QStringLiteral(";"));
         }},
        {"Empirija quoted", layout(",", false, QLatin1Char('"')), 1, 6, -1,
         [](const QString &name) {
             return exchange::EmpirijaLine(1, {name, name, name, name, name}, name) + "\r\n";
         }},
        {"Empirija tabbed", layout("\t", false), 1, 6, -1,
         [](const QString &name) {
             return exchange::EmpirijaLine(2, {name, name, name, name, name}, name) + "\r\n";
         }},
        {"Empirija own order", semicolon, 1, 8, 0,
         [](const QString &name) {
             return exchange::EmpirijaLine(3, {name, name, name, name, name}, name) + "\r\n";
         }},
        {"Astera", layout(";", false), 1, 6, 1,
         [](const QString &name) { return exchange::AsteraLine(1, {name, name, name, name, name}, name, 1, name) + "\r\n"; }},
        {"Astera tabbed", layout("\t", false), 1, 6, 1,
         [](const QString &name) { return exchange::AsteraLine(2, {name, name, name, name, name}, name, 1, name) + "\r\n"; }},
    };
}

TEST(DelimitedExportNames, EveryNameStaysOneFieldOfItsRecord) {
    for (const Export &e : exports()) {
        SCOPED_TRACE(e.name);
        const QList<QStringList> plain = ReadDelimited(e.write(QStringLiteral("vardas")), e.layout);
        ASSERT_EQ(plain.size(), e.records);
        ASSERT_EQ(plain.last().size(), e.fields);
        for (const auto &[label, name] : HostileTexts()) {
            SCOPED_TRACE(label);
            const QByteArray bytes = e.write(name);
            EXPECT_EQ(testsupport::StrictEncodingError(bytes, e.layout.encoding), QString());
            const QList<QStringList> records = ReadDelimited(bytes, e.layout);
            ASSERT_EQ(records.size(), e.records);
            if (e.layout.lineWidth >= 0) {
                // Lines of at most 255 characters: a name too long for its
                // line is cut with the line, and the fields after it go.
                for (const QByteArray &line : bytes.split('\n')) EXPECT_LE(line.size(), e.layout.lineWidth + 1);
                if (bytes.size() > e.layout.lineWidth) continue;
            }
            for (int i = 0; i < records.size(); ++i) EXPECT_EQ(records.at(i).size(), plain.at(i).size()) << i;
            if (e.nameField >= 0) {
                QString written = name;
                if (QByteArray(e.name).startsWith("Empirija") || QByteArray(e.name).startsWith("Astera"))
                    written = written.trimmed();
                EXPECT_EQ(records.last().value(e.nameField), WrittenField(written, e.layout));
            }
        }
    }
}

// The fixed-width records keep their width in bytes, the names cut to theirs.
TEST(DelimitedExportNames, MichelinRecordsKeepTheirWidth) {
    for (const auto &[label, name] : HostileTexts()) {
        SCOPED_TRACE(label);
        const QByteArray bytes = exchange::MichelinBytes({{QStringLiteral("2410"), name, name, QStringLiteral("0"), 10}},
                                                         QStringLiteral("2024.03.31"), QString());
        EXPECT_EQ(bytes.size(), 128 + 2);
        EXPECT_EQ(testsupport::StrictEncodingError(bytes, delimited::Encoding::Windows1257), QString());
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), 1);
    }
}

// The recording CRM simulator's journal: a line per call, whatever the codes hold.
TEST(DelimitedExportNames, TheCrmJournalKeepsALinePerCall) {
    QTemporaryDir dir;
    exchange::CrmDebtSimulator sim(dir.path());
    const QList<testsupport::HostileText> names = HostileTexts();
    for (const auto &[label, name] : names)
        sim.UpdateAccountCustomField({QStringLiteral("adresas"), QStringLiteral("vartotojas"), QString()},
                                     QStringLiteral("cf_1"), name, QStringLiteral("cf_2"), QStringLiteral("1.00"));
    const QStringList journal = sim.journal();
    ASSERT_EQ(journal.size(), names.size());
    for (const QString &line : journal) EXPECT_EQ(line.count(u';'), 6) << line.left(60).toStdString();
}

}  // namespace
