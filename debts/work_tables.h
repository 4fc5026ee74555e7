// The work tables of the debt reports and the settlement act: names unique
// per window instance in the work folder, their fields and indexes, and the
// reads and writes of the summary's tables.
#pragma once

#include "debts/summary/debt_summary.h"
#include "platform/forward.h"

#include <QMap>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace debts {

// base + the time of day and a number of the process (TimeTag) + ".db",
// free in the folder.
QString freeWorkTableName(const QString &folder, const QString &base);

db::TableDef documentTableDef();  // SkoluDokum
db::TableDef summaryTableDef();   // SkoluSuvest
db::TableDef accountTableDef();   // SkoluBuh
db::TableDef clientListTableDef();  // PardFakturos
db::TableDef actDocumentTableDef();  // SudAktas
db::TableDef actAccountTableDef();   // Sudsask

// Inside the caller's transaction.
void writeDocumentRows(const QString &folder, const QString &table, const std::vector<DebtDocumentRow> &rows);
void writeSummaryRows(const QString &folder, const QString &table, const std::vector<SummaryRow> &rows);
// Replaces the rows in one transaction.
void writeAccountRows(const QString &folder, const QString &table,
                      const QMap<QString, std::pair<double, double>> &turnovers);

std::vector<SummaryRow> readSummaryRows(const QString &folder, const QString &table, int first, int count);
// In the table's order (client, date, number, kind); one client or all.
std::vector<DebtDocumentRow> readDocumentRows(const QString &folder, const QString &table,
                                              std::optional<qint64> client);

}  // namespace debts
