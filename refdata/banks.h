// The banks banks.db: the description of their card and the export "BANK".
#pragma once

#include "core/dictionary/dictionary_card_model.h"
#include "core/dictionary/list_export.h"

namespace refdata {

core::DictionaryDescription banksDescription();
QList<core::ListExportColumn> banksExportColumns();
core::ListRowSource banksExportRows(const QString &folder);
QString ExportBanks(const QString &folder, const QString &sheetName);
// The bank's name; "" when the code is unknown.
QString bankName(const QString &folder, const QString &code);

}  // namespace refdata
