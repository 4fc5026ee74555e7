// The advances an invoice offers to cover (buffer PagAvans), alike for the
// purchase and the sales invoice: the row, its buffer and its values.
#pragma once

#include "core/asks.h"
#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace documents {

// One advance offered to the invoice.
struct AdvanceRow {
    int Nr = 0;
    int MokNr = 0;
    QString Data;
    int Vkodas = 0;
    QString Valiuta;
    double Vkursas = 1;
    int Vkiekis = 1;
    double Suma = 0, VSuma = 0;  // remaining, base and payment currency
    double MokSuma = 0;    // covered advance, base currency at the payment's rate
    double MokSuma2 = 0;   // covered invoice, base currency at the invoice's rate
    double SumMokVal = 0;  // covered, payment currency
    double SumDokVal = 0;  // covered, invoice currency
    QString KursoSask;
    double KursoPasikeit = 0;
    QString Bsask;
    double AvansasDokVal = 0;
    double VkursasDokData = 0;
    QString Istraipsnis;
    int Pkodas = 0, Projekt = 0, Objekt = 0;
};

db::TableDef AdvancesBufferDef();
// A row's field values in definition order (number null for a new row).
QVariantList AdvanceValues(const AdvanceRow &r);
// The row under t's cursor.
AdvanceRow AdvanceFrom(db::Table &t);

// The advances a confirmed invoice covers with, read again inside its write
// (ipl1.db or mok1.db, which spell their fields alike, by MokNr): an advance
// is a credit the invoice takes of, and the first one that has less left
// than the rows take of it refuses the save (documents/spending.h). An
// advance in another currency compares in its own currency. Nothing when
// every advance has enough (or is gone: the write says so).
std::optional<core::Ask> AdvancesSpentMeanwhile(const QString &dataFolder, const char *advancesTable,
                                                const QList<AdvanceRow> &rows);

}  // namespace documents
