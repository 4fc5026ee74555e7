// The electronic payment-order window without its window: the eight bank
// tabs with their settings (.pdb sections BANKAS0-7), the company banks and
// their labels, and the export of the marked rows in the active tab's
// layout to the file the user names.
#pragma once

#include "bank/orders/order_rows.h"
#include "bank/orders/order_writers.h"

#include <QStringList>

#include <array>

namespace bank {

inline constexpr int kBankTabs = 8;

struct BankTab {
    const char *caption;
    const char *extension;  // the file dialog's default
    bool litasBox;          // the tab has its own "LITAS-ESIS formatas"
};
const BankTab &bankTab(int index);

struct TabSettings {
    QString method;      // MBUDAS
    int bankIndex = -1;  // INDEX
    QString file;        // FAILAS
    bool litas = false;  // LITAS-ESIS
};

struct ElPavSettings {
    std::array<TabSettings, kBankTabs> tabs;
    bool nordea = false;   // BANKAS1 NordeaBank
    bool asask20 = false;  // BANKAS4 Asask20
    QString chargesAccount;   // BANKAS6 KOMISINIU_SASK
    QString chargesCurrency;  // BANKAS6 KOMISINIU_VAL
    int activeTab = 0;        // SYSTEM EL_PAV_INDEX
    bool debtAccountName = false;  // EkstraPavedimai KlientKort (read only)
    // Not stored.
    bool kbl = false;                // SEB "Kovertuoti tekstą į KBL"
    bool taggedInternational = false; // Vereinsbank "Tarptautiniai"
    QString taggedCharges;           // Vereinsbank "Komisinių mokesčių s."
};

ElPavSettings ReadElPavSettings(const QString &pdbPath);
// One locked update of the file; false when it could not be written.
bool WriteElPavSettings(const QString &pdbPath, const ElPavSettings &settings);

// The company-bank combo: the company's five bank names, then the banks of
// the payment methods that name one found in banks.db.
QStringList CompanyBankItems(const QString &dataFolder);
struct BankLabels {
    QString bankCode;  // "B/k"
    QString account;   // "A/S"
    bool set = false;  // false: the labels stay as they were
};
// The labels of a combo item (below 0 clears them; 0-4 the company's banks;
// later items the bank of the method typed on the tab).
BankLabels LabelsForItem(const QString &dataFolder, int index, const QString &methodText);
// Leaving the method edit: the method's bank when it has one.
BankLabels LabelsForMethod(const QString &dataFolder, const QString &methodText);

BankDirectory ReadBankDirectory(const QString &dataFolder);
// The company's name and code (IMONE.DB) with the tab's labels.
OrderCompany ReadOrderCompany(const QString &dataFolder, const BankLabels &labels);

// The message that stops an export, in the window's order; empty when it may run.
QString ExportCheck(bool selected, int rowCount, const BankLabels &labels);
// The file of the tab; nullopt-like (*implemented false) for "Šiaulių bankas"
// without LITAS-ESIS.
QByteArray OrderFileBytes(int tab, const ElPavSettings &settings, const QList<OrderRow> &rows,
                          const OrderCompany &company, const BankDirectory &banks, bool *implemented);

struct ExportOutcome {
    bool written = false;
    QString message;
};
// Writes the file under a new name beside the target and renames it over it.
ExportOutcome ExportOrders(int tab, const ElPavSettings &settings, const QList<OrderRow> &rows,
                           const OrderCompany &company, const BankDirectory &banks, const QString &path);

}  // namespace bank
