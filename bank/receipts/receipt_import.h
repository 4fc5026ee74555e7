// The receipt import (TfIplaukosLK "Įplaukų importas") without its window:
// a bank file (the statement layout with "Naujas formatas", else fixed
// columns) or a workbook read into the window's staging table (PavedimLK),
// and receipts formed from it: in bank mode each payment on the income
// account typed on its row, in sheet mode on the client's open invoices in
// the method's currency.
#pragma once

#include "bank/receipts/receipt_forming.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace bank {

class StatementTable;

enum class ImportMode { Bank, Sheet };

struct ImportRequest {
    QString filePath;
    ImportMode mode = ImportMode::Bank;
    bool newFormat = false;  // "Naujas formatas"
    QString methodText;      // "Mok. būdas"
};

// The rate and units of a currency on a date; nullopt when there is none
// (the window asks the user here, before anything is written).
using RateLookup = std::function<std::optional<std::pair<double, int>>(int currency, const QString &date)>;

struct ImportResult {
    QString message;  // nothing staged: the file, the method or the workbook
    QStringList errorLines;
    int staged = 0;
    int currency = 0;  // the method's
};

ImportResult StageImport(const QString &dataFolder, StatementTable &table, const ImportRequest &request,
                         const RateLookup &rate = {});

// The forming run; confirm: "Formuoti patvirtintas įplaukas". In sheet mode
// a method in another currency forms unconfirmed receipts (*confirmUsed
// tells what was used, for the window's box).
FormingOutcome FormImportReceipts(const QString &dataFolder, StatementTable &table, ImportMode mode,
                                  const QString &methodText, bool confirm, core::WorkProgress *progress = nullptr,
                                  bool *confirmUsed = nullptr);

// A workbook cell's date: a date text, or the day number Excel keeps.
QString SheetDate(const QString &cell);

}  // namespace bank
