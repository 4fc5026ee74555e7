// Settlements under contracts (TfGrSkoluAtask): per client, optionally per
// client group, the period's documents tied to contracts (purchase and
// sales invoices, their payments and receipts, settlement-act offsets,
// advances naming a contract), the company's debt to the client and the
// client's debt to the company; the sheet "Atsiskaitymai" ("AtsSut").
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

#include <optional>

namespace contracts {

struct SettlementsParams {
    QString from, to;  // "yyyy.mm.dd"
    QString grouping;  // "", "Kliento kategorija", "Miestas", "Agentas"
    int form = 0;      // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    bool confirmedOnly = true;  // else every invoice
    // Each a code or a range "a-b"; empty: any.
    QString clients, categories, kinds, cities;
};

// The payment method whose payments are VAT set off.
constexpr int kOffsetVatPaymentMethod = 4701;

struct SettlementsRow {
    std::optional<qint64> Kodas;
    QString Pavad;
    std::optional<double> PirkSuma, PardSuma, TarpDengSuma, MokSuma, IplSuma, PirkSkola, PardSkola, PVMSuma;
    int Pozymis = 0;  // 1 client row or heading, 9 group or grand total
};

struct SettlementsReport {
    QList<SettlementsRow> rows;
    bool cutShort = false;
};

SettlementsReport BuildSettlementsReport(const QString &dataFolder, const SettlementsParams &params,
                                         core::WorkProgress *progress = nullptr);

// The grid's column titles after "Kodas" and "Pavadinimas".
QStringList settlementsTitles();

struct SettlementsLabels {
    QString heading, caption, client, kind, city;
};
void fillSettlementsSheet(excel::Sheet &sheet, const SettlementsReport &report, const SettlementsLabels &labels);

}  // namespace contracts
