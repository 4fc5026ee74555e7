// The client list's workbook "KLIE": one row per client, each followed by
// one row per department of the client.
#pragma once

#include "core/dictionary/list_export.h"

namespace refdata {

QList<core::ListExportColumn> clientExportColumns();
// The clients in the list's order (its index fields; empty: the codes); the
// currency column holds the currency's symbol ("Klaida" for an unknown code).
core::ListRowSource clientExportRows(const QString &folder, const QString &order = QString());
QString ExportClients(const QString &folder, const QString &sheetName, const QString &order = QString());

}  // namespace refdata
