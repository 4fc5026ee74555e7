// The bad input every importer meets: number fields holding what no amount
// can be ("1e300", 20 digits, "nan", ...), binary number fields holding NaN
// or an infinity, lines cut short or shifted by a field, blank lines before
// the data. One table of cases for every
// importer's test, and one check of what a run left: each bad value refused
// with its line named, nothing of its document stored, the ledger balanced,
// no stored number non-finite or above 1e12.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace testsupport {

// How the number field under test reads.
struct NumberFieldKind {
    bool emptyIsZero = false;    // an empty field reads as 0
    bool commaReads = false;     // "1,5" reads as 1.5 (else '.' is expected and it is refused)
    bool negativeReads = true;   // a value below 0 is taken
    int width = 0;               // a fixed-width field: longer values left out; 0 none
};

struct BadInputCase {
    QString label;
    // Applied to the fields of the line under test (a sheet's cells of its row).
    std::function<void(QStringList &fields)> change;
    bool refused = true;
    bool namesField = false;     // the refusal names the field ("Eilutė 3, laukas 6: „nan“")
    int blankLinesBefore = 0;    // blank lines the file starts with
};

// The number values in field `field` (from 1): "1e300", "1e306", "1" and 309
// zeros, 20 digits, "nan", "inf", "-inf", "-0", "", "1,5", a negative one;
// each refused but "-0" (0), and what `kind` reads; those longer than a
// fixed-width field's width left out.
QList<BadInputCase> BadNumberCases(int field, const NumberFieldKind &kind);
// Numbers that each read but whose amount the importer computes from them
// lies beyond 1e12: the quantity in `quantityField` times the price in
// `priceField` (or, with `sumPerQuantity`, the sum in `priceField` divided
// by the quantity, a price); refused with the line and `priceField` named,
// and an amount just within the bound taken.
QList<BadInputCase> ComputedAmountCases(int quantityField, int priceField, bool sumPerQuantity = false);
// The line cut to its first `keep` fields, and shifted right by one empty
// field inserted at `shiftAt` (from 1): both refused with the line named;
// and a good line after two blank lines: taken.
QList<BadInputCase> DamagedLineCases(int keep, int shiftAt);

// A value stored in a number field of a binary table (a Paradox file): NaN
// as pxlib writes it (complemented, as a negative number is) and with its
// sign set (kept as a NaN), both infinities, a value past the bound, zero
// and blank. `shown` is the text a refusal names; a blank field is empty,
// never not a number, and reads as the field's kind reads an empty one.
struct StoredNumberCase {
    const char *label;
    QVariant value;       // an invalid QVariant: the field left blank
    bool refused;         // refused as no number (blank: by the importer's rule for an empty field)
    bool notANumber;      // what the reader tells apart from blank
    const char *shown;
};
QList<StoredNumberCase> StoredNumberCases();

struct BadInputCheck {
    QString dataFolder;
    QStringList tables;   // what the document writes: unchanged by a refused run
    int line = 0;         // the line under test in the file (without blank lines before it)
    QString field;        // its field as the refusal names it ("6", "K")
};

// Runs each case (run: the case and its index, for a document number of
// its own; returns the run's protocol, its refusals one a line) and checks
// what it left.
void ExpectBadInputs(const BadInputCheck &check, const QList<BadInputCase> &cases,
                     const std::function<QStringList(const BadInputCase &c, int index)> &run);

// Every number of the tables finite and at most 1e12 (the tables' names
// where they fail); the ledger's operations balanced.
QStringList StoredNumbersOutOfRange(const QString &dataFolder, const QStringList &tables);
QStringList UnbalancedOperations(const QString &dataFolder);

}  // namespace testsupport
