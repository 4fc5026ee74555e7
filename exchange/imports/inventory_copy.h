// "Atsargų buhalterijos importas" (TfAtsarguBuhImport): one period of another
// company database of this program (the inventory accounting, only read)
// carried into the open one. Its purchase and sales invoices become invoices
// here reduced to an amount line and a VAT line, with their ledger
// operations; its ledger operations of types 8 and 9 become type 6. Each
// document is written whole or not at all, its numbers taken inside it;
// documents copied before are recognised and not copied again. Documents are
// committed in batches (a year is tens of thousands of them): each in a
// savepoint of its own, so one that fails rolls back alone and the finished
// ones of its batch are committed before the run stops.
#pragma once

#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace exchange {

inline constexpr char kInventoryCopySection[] = "AtsarguBuhImport";
inline constexpr int kInventoryCodeNotSet = -9;

struct InventoryCopyOptions {
    QString from, to;  // "yyyy.mm.dd"
    int goodsCode = kInventoryCodeNotSet;  // PrekesKodas: the amount line's goods
    int vatCode = kInventoryCodeNotSet;    // PVMKodas: the VAT line's goods
    // Runs inside each document's savepoint just before it is released.
    std::function<void()> beforeCommit;
    // A batch is committed after this many documents or about a second.
    int batchDocuments = 500;
    // Stepped per document read; a cancel commits the finished documents and stops.
    core::WorkProgress *progress = nullptr;
};

struct InventoryCopyResult {
    // The run stopped before anything was written: catalogue code and gap
    // text (1: the journal is closed), or the text shown.
    int stopCode = 0;
    QString stopText;
    QStringList refused;  // documents not copied, with the reason
    QString error;        // an engine error: the document it stopped in rolled back
    bool cancelled = false;
    int purchases = 0, sales = 0, operations = 0;  // documents committed
    bool stopped() const { return stopCode != 0 || !stopText.isEmpty(); }
};

InventoryCopyResult ImportInventoryAccounting(const QString &dataFolder, const QString &otherFolder,
                                              const InventoryCopyOptions &options);

}  // namespace exchange
