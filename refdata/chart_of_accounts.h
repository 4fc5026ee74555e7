// The chart of accounts SASK.DB: the description its card and list are
// built from (code rules, deletion check), its printout and its export.
#pragma once

#include "core/dictionary/dictionary_card_model.h"
#include "core/dictionary/list_export.h"
#include "core/dictionary/list_print_layout.h"

#include <QString>

namespace refdata {

// Code 2 to 10 characters without blanks, name up to 50, type 1..7, detail 0/1;
// a save stamps Kdata with today; an account on a posting line cannot be deleted.
core::DictionaryDescription chartOfAccountsDescription();

// The short type name of the printout and the export; "" for type 7 and others.
QString accountTypeShortName(int type);
// True when a posting line (BUH2.DB) names the account.
bool accountHasPostings(const QString &folder, const QString &code);

// "Sąskaitų planas": code at 5, name at 35, type at 165, margin 3 lines.
core::TextListLayout chartPrintLayout();
// The accounts in code order, as printed and as exported.
core::TextListRowSource chartPrintRows(const QString &folder);
QList<core::ListExportColumn> chartExportColumns();
core::ListRowSource chartExportRows(const QString &folder);
// The export "SASK" with the window caption as the sheet name; the file written.
QString ExportChartOfAccounts(const QString &folder, const QString &sheetName);

}  // namespace refdata
