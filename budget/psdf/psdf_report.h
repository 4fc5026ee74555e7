// The PSDF budget execution report of a period: for each expense item of
// the PSDF definition (or each client) the debt at the start split into
// advances paid and amounts owed, the invoices, the payments in total and by
// payment-method column, and the debt at the end. Read from the confirmed
// purchase-book documents, their payments and set-offs, the advance payments
// to suppliers and their returns; the rows are held by the window that asked
// for them (each window its own).
#pragma once

#include "core/forward.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace budget {

struct PsdfParams {
    QString dataFolder;
    QString from;  // the period's first day, yyyy.mm.dd
    QString to;    // its last day
    QString items;    // value list of expense items (EditIstraipsnis)
    QString clients;  // value list of client codes (EditKlientas)
    bool byClients = false;  // RadioGroup1: rows per client, else per expense item
    bool byItems = false;    // RadioGroup2: expenses by expense item, else by debt account
    bool secondCode = false; // CheckBox1: a client's second code as its row code
};

// The amount fields of a row in their order.
enum PsdfAmount {
    DebSkolaPr,
    KreSkolaPr,
    SutartiesSuma,
    FakturuSuma,
    MokejimuSuma,
    MokejimuSuma1,  // .. MokejimuSuma7
    DebSkolaPab = MokejimuSuma1 + 7,
    KreSkolaPab,
    PsdfAmountCount
};
// "DebSkolaPr", ... "KreSkolaPab".
QString PsdfAmountName(int field);

struct PsdfRow {
    QString Kodas;
    QString Pavadinimas;
    int EilNr = 0;
    // A field that never got an amount is empty.
    std::array<std::optional<double>, PsdfAmountCount> amounts;
};

struct PsdfResult {
    // In the report's order, the total row ("_") last.
    std::vector<PsdfRow> rows;
    // The highest payment column of the definition (7 when it has none).
    int highestColumn = 7;
    // The amounts are in thousands ("0.0") after the rounding.
    bool thousands = false;
};

// The report. Throws the engine's error when a table cannot be read.
PsdfResult BuildPsdfReport(const PsdfParams &params, core::WorkProgress *progress = nullptr);

// Every amount of every row as thousands with one decimal (an empty one 0.0);
// once only.
void RoundPsdfToThousands(PsdfResult *result);

}  // namespace budget
