// The client list's workbook "KLIE": one row per client, each followed by
// one row per department of the client.
#pragma once

#include "core/dictionary/list_export.h"

namespace refdata {

QList<core::ListExportColumn> clientExportColumns();
// The clients in code order; the currency column holds the currency's
// symbol ("Klaida" for an unknown code).
core::ListRowSource clientExportRows(const QString &folder);
QString ExportClients(const QString &folder, const QString &sheetName);

}  // namespace refdata
