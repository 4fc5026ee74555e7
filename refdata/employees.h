// The employees asmenys.db: the description of their card (a new code is
// the last + 1), their printout and the export "ASM".
#pragma once

#include "core/dictionary/dictionary_card_model.h"
#include "core/dictionary/list_export.h"
#include "core/dictionary/list_print_layout.h"

namespace refdata {

core::DictionaryDescription employeesDescription();
// The last code + 1; 1 for an empty table.
int nextEmployeeCode(const QString &folder);

// "Įmonės darbuotojai" in the given order ("Kodas" or "Pava").
core::TextListLayout employeesPrintLayout();
core::TextListRowSource employeesPrintRows(const QString &folder, const QString &order = QString());
QList<core::ListExportColumn> employeesExportColumns();
core::ListRowSource employeesExportRows(const QString &folder, const QString &order = QString());
QString ExportEmployees(const QString &folder, const QString &sheetName, const QString &order = QString());

}  // namespace refdata
