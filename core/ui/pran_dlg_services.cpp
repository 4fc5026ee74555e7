// TPranDlg's posting and look-up operations: each forwards to the program's
// window-free service and fills the dialog's current-record fields and
// LookupFound, showing message 7 for a code that is not found (-1 clears
// silently).
#include "core/ui/dialogs.h"

#include "core/ledger/ledger_posting.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"

namespace core {

// The history number is copied after the service has written the header; before that the field
// still holds the number of an earlier call.
void TPranDlg::WriteOperationHeader(int Dtip, int Dnum, const QString &Odata, const QString &Rdata,
                                    const QString &Koment, const QString &Dokumentas) {
    ledgerPosting().WriteOperationHeader(Dtip, Dnum, Odata, Rdata, Koment, Dokumentas);
    LastHistoryNumber = ledgerPosting().LastHistoryNumber;
}

void TPranDlg::PostOperationLine(int Dtip, int Dnum, const QString &Bsask, const QString &Tekstas,
                                 const QString &Pkodas, int Sapoz, const QString &Rdata, double Suma,
                                 const QString &Projekt, const QString &Objekt) {
    ledgerPosting().PostOperationLine(Dtip, Dnum, Bsask, Tekstas, Pkodas, Sapoz, Rdata, Suma,
                                      Projekt, Objekt);
}

void TPranDlg::FlagOperationHeader(int Dtip, int Dnum) {
    ledgerPosting().FlagOperationHeader(Dtip, Dnum);
}

void TPranDlg::MoveOperationLinesToHistory(int Dtip, int Dnum) {
    ledgerPosting().MoveOperationLinesToHistory(Dtip, Dnum);
}

// Both services keep lookup tables of their own, so both are told to close them.
void TPranDlg::CloseLookupTables() {
    ledgerPosting().CloseLookupTables();
    referenceLookups().CloseLookupTables();
}

// Returns the one field and leaves CurrentClient and LookupFound as they were.
QString TPranDlg::GetClientField(int code, const QString &fieldName) {
    return referenceLookups().clientField(code, fieldName);
}

// The current price list is an input to the search as well as part of the record it fills, so set
// it before the call. With code -1 a miss empties the record but leaves LookupFound at its earlier
// value; any other missing code shows the message and sets it to false.
void TPranDlg::FindClient(int code) {
    if (auto c = referenceLookups().findClient(code, CurrentClient.PriceList)) {
        CurrentClient = *c;
        LookupFound = true;
        return;
    }
    // Saved first because the next line replaces the whole record; the price list must survive a
    // miss for the next search to use it.
    const int priceList = CurrentClient.PriceList;
    CurrentClient = CurrentClientRecord();
    CurrentClient.PriceList = priceList;
    if (code != -1) {
        ShowErrorByCode(7, QString::number(code));
        LookupFound = false;
    }
}

void TPranDlg::FindEmployee(int code) {
    if (auto e = referenceLookups().findEmployee(code)) {
        CurrentEmployee = *e;
        LookupFound = true;
        return;
    }
    // Blanks each element but keeps their number, so indexing into the record stays valid after a
    // miss. As with clients, -1 does not touch LookupFound.
    CurrentEmployee.fill(QString());
    if (code != -1) {
        ShowErrorByCode(7, QString::number(code));
        LookupFound = false;
    }
}

// A missing number just gives an empty name: no message, and LookupFound is not changed, so test
// the name instead.
void TPranDlg::FindPriceList(int number) {
    CurrentPriceListName = referenceLookups().findPriceListName(number).value_or(QString());
}

void TPranDlg::FindPaymentMethod(int code) {
    if (auto m = referenceLookups().findPaymentMethod(code)) {
        CurrentPaymentMethod = *m;
        LookupFound = true;
        return;
    }
    // Only these four fields are reset, Ilgis to 7 and not to zero; anything else in the record
    // stays from the last method found. Here -1 is no exception and shows the message like any
    // other missing code.
    CurrentPaymentMethod.Vkodas = 0;
    CurrentPaymentMethod.Isuma = 0;
    CurrentPaymentMethod.LastNum = 0;
    CurrentPaymentMethod.Ilgis = 7;
    ShowErrorByCode(7, QString::number(code));
    LookupFound = false;
}

void TPranDlg::FindPaymentTerm(const QString &code) {
    if (auto p = referenceLookups().findPaymentTerm(code)) {
        CurrentPaymentTerm = *p;
        LookupFound = true;
        return;
    }
    // The prefix tells the user that the missing code is a payment term, as message 7 is shared by
    // the other look-ups.
    ShowErrorByCode(7, QStringLiteral("Mok.term.") + code);
    LookupFound = false;
    // Clears the account field alone; the rest of the term stays from the last hit, so check
    // LookupFound before reading it.
    CurrentPaymentTerm.Bsask.clear();
}

// On a miss CurrentDepartment keeps the department found last. LookupFound is the only sign that
// it does not belong to the code asked for.
void TPranDlg::FindDepartment(int code) {
    if (auto d = referenceLookups().findDepartment(code)) {
        CurrentDepartment = *d;
        LookupFound = true;
        return;
    }
    ShowErrorByCode(7, QString::number(code));
    LookupFound = false;
}

// No message on a miss: the emptied record carries "Nerasta" in PrPav instead, so a caller that
// shows the name shows the failure too.
void TPranDlg::FindGoodsItem(int code) {
    if (auto g = referenceLookups().findGoodsItem(code)) {
        CurrentGoods = *g;
        LookupFound = true;
        return;
    }
    LookupFound = false;
    CurrentGoods = CurrentGoodsRecord();
    CurrentGoods.PrPav = QStringLiteral("Nerasta");
}

// The answer is left in LookupFound alone, which the next look-up overwrites, so read it before
// checking an object or another code.
void TPranDlg::CheckProject(int code) { LookupFound = referenceLookups().projectExists(code); }

void TPranDlg::CheckObject(int code) { LookupFound = referenceLookups().objectExists(code); }

// Keeps the text number the service returns, which need not be assumed equal to the textNumber
// passed in.
void TPranDlg::StoreGoodsText(int goodsCode, int textNumber, int kind, const QString &text) {
    CurrentGoodsTextNumber = referenceLookups().storeGoodsText(goodsCode, textNumber, kind, text);
}

void TPranDlg::GetGoodsText(int goodsCode, int textNumber) {
    CurrentGoodsText = referenceLookups().goodsText(goodsCode, textNumber);
}

void TPranDlg::DeleteGoodsText(int goodsCode, int textNumber) {
    referenceLookups().deleteGoodsText(goodsCode, textNumber);
}

// LowValueLinesInInvoice is taken from the dialog and not from the caller. linkNumber is a
// non-const reference, so a variable must be passed.
void TPranDlg::RelinkLowValuePurchase(int invoiceNumber, int supplierCode,
                                      const QString &supplierInvoiceNumber,
                                      const QString &invoiceDate, double sum, int &linkNumber) {
    referenceLookups().relinkLowValuePurchase(invoiceNumber, supplierCode, supplierInvoiceNumber,
                                              invoiceDate, sum, LowValueLinesInInvoice, linkNumber);
}

void TPranDlg::AddLowValuePurchaseLine(int invoiceNumber, int supplierCode, int goodsCode,
                                       int departmentCode, const QString &supplierInvoiceNumber,
                                       const QString &invoiceDate, const QString &name,
                                       const QString &unit, double price, double quantity,
                                       double sum, int &linkNumber) {
    referenceLookups().addLowValuePurchaseLine(invoiceNumber, supplierCode, goodsCode,
                                               departmentCode, supplierInvoiceNumber, invoiceDate,
                                               name, unit, price, quantity, sum, linkNumber);
}

// Price and supplier code are text here, unlike in the low-value methods above, and are handed on
// unconverted.
void TPranDlg::UpdateFixedAssetPurchase(int invoiceNumber, int assetCode, int quantity,
                                        const QString &price, const QString &date,
                                        const QString &supplierInvoiceNumber, const QString &mode,
                                        const QString &supplierCode, const QString &assetAccount,
                                        const QString &tableName) {
    referenceLookups().updateFixedAssetPurchase(invoiceNumber, assetCode, quantity, price, date,
                                                supplierInvoiceNumber, mode, supplierCode,
                                                assetAccount, tableName);
}

}  // namespace core
