// Purchase invoices for the journal export, shared by the export's tests and
// the tests that run the built program: a small set of invoices with 21 % VAT
// whose expected export is tests/fixtures/purchase_journal_lt.txt, and the
// batch user of the company.
#pragma once

#include "ddf/names.h"
#include "platform/ini/ini_file.h"
#include "support/table_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QVariant>

namespace journaltest {

// Inserts one row into `table` of `folder` with the named fields set.
inline constexpr auto &appendRow = testsupport::InsertRow;

inline void addInvoice(const QString &folder, int faktNr, const char *faktD, const char *odata,
                       int supplier, const QString &supplierInvoice, const char *term,
                       const char *pknyg) {
    using namespace ddf::pirkim1;
    appendRow(folder, table_,
              {{FaktNr, faktNr}, {FaktD, QString::fromLatin1(faktD)}, {Odata, QString::fromLatin1(odata)},
               {TpKodas, supplier}, {TFaktNr, supplierInvoice}, {MTerm, QString::fromLatin1(term)},
               {PKnyg, QString::fromLatin1(pknyg)}});
}

// A blank amount is passed as an invalid QVariant.
inline void addLine(const QString &folder, int faktNr, int eilNr, int goods, const char *expenseItem,
                    const QVariant &prSuma, const QVariant &piSuma, const QVariant &pvmSuma) {
    using namespace ddf::pirkim2;
    appendRow(folder, table_,
              {{FaktNr, faktNr}, {EilNr, eilNr}, {PrKodas, goods},
               {Istraipsnis, QString::fromLatin1(expenseItem)}, {PrSuma, prSuma}, {PiSuma, piSuma},
               {PVMsuma, pvmSuma}});
}

inline void addGoods(const QString &folder, int code, const QString &name) {
    appendRow(folder, ddf::prekes::table_, {{ddf::prekes::PrKodas, code}, {ddf::prekes::PrPav, name}});
}

inline void addTerm(const QString &folder, const char *code, const char *type) {
    appendRow(folder, ddf::Mter::table_,
              {{ddf::Mter::Kodas, QString::fromLatin1(code)}, {ddf::Mter::Tipas, QString::fromLatin1(type)}});
}

// The period of the golden export.
inline const char kFrom[] = "2024.03.01";
inline const char kTo[] = "2024.03.31";

// Invoices on both edges of the period, one outside each edge, one not in the
// purchase book, a return term, a blank additional cost, goods missing from
// the goods table, lines stored out of order and a half cent.
inline void addGoldenInvoices(const QString &folder) {
    addTerm(folder, "N30", "N");
    addTerm(folder, "GR", "G");
    addGoods(folder, 1, QStringLiteral("Popierius A4"));
    addGoods(folder, 2, QStringLiteral("Žalieji dažai"));
    addGoods(folder, 3, QStringLiteral("Kanceliarinės prekės"));
    appendRow(folder, ddf::Pirktiek::table_,
              {{ddf::Pirktiek::Tpkodas, 101}, {ddf::Pirktiek::TPav, QStringLiteral("UAB Ąžuolas")},
               {ddf::Pirktiek::Ikodas, QStringLiteral("300000001")}});

    addInvoice(folder, 1, "2024.03.01", kFrom, 101, QStringLiteral("AB-001"), "N30", "T");
    addLine(folder, 1, 1, 1, "6000", 100.0, QVariant(), 21.0);
    addLine(folder, 1, 2, 2, "6001", 10.10, 1.0, 2.33);
    addInvoice(folder, 2, "2024.03.10", kTo, 102, QStringLiteral("Nr. 77"), "GR", "T");
    addLine(folder, 2, 1, 3, "", 50.0, 0.0, 10.5);
    addInvoice(folder, 3, "2024.03.30", "2024.04.01", 101, QStringLiteral("AB-002"), "N30", "T");
    addLine(folder, 3, 1, 1, "6000", 1.0, 0.0, 0.21);
    addInvoice(folder, 4, "2024.03.15", "2024.03.15", 101, QStringLiteral("AB-003"), "N30", "");
    addLine(folder, 4, 1, 1, "6000", 2.0, 0.0, 0.42);
    addInvoice(folder, 5, "2024.02.29", "2024.02.29", 101, QStringLiteral("AB-000"), "N30", "T");
    addLine(folder, 5, 1, 1, "6000", 3.0, 0.0, 0.63);
    addInvoice(folder, 6, "2024.03.14", "2024.03.15", 103, QStringLiteral("ŠĮ-5"), "", "T");
    addLine(folder, 6, 2, 9, "6000", 0.004, 0.0, 0.001);
    addLine(folder, 6, 1, 1, "6000", 200.0, 0.0, 42.0);
}

// The batch user: Secure.db row and the .pdb key naming it.
inline const char kBatchUser[] = "eksportas";
inline constexpr int kBatchUserId = 7;

inline void addBatchUser(const QString &folder, const QString &pdbPath, int accessLevel = 2) {
    using namespace ddf::Secure;
    appendRow(folder, table_,
              {{UserID, kBatchUserId}, {UserName, QString::fromLatin1(kBatchUser)}, {UserMode, 1},
               {AccessLevel, accessLevel}});
    ini::IniFile pdb(pdbPath);
    pdb.writeString(QStringLiteral("SYSTEM"), QStringLiteral("BATCHUSER"), QString::fromLatin1(kBatchUser));
}

inline QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Golden files lie beside the test programs.
inline QByteArray golden(const char *name) {
    return readBytes(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fixtures/") +
                                                                          QString::fromLatin1(name)));
}

}  // namespace journaltest
