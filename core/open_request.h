// What the opener of a window hands it: the class asked for and the values
// the system passes between windows, under the system's names (document to
// open, new/copy flags, list kind and order, mode text, pick target, ...).
// A window reads them from the request its factory receives, never from
// program-wide state set just before the open.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace core {

struct OpenRequest {
    OpenRequest() = default;
    explicit OpenRequest(const QString &cls) : className(cls) {}

    QString className;

    // The window opens in this mode (menu items that open one class several ways).
    QString OpenModeText;
    // The definition list a list window shows.
    QString DefinitionListCode;
    // Start a new record, copying the current one with CopyRequested.
    int NewRecordRequested = 0;
    int CopyRequested = 0;
    // Lists: "", "@@@1A" or "@@@6A" for the invoice lists, the index the list
    // starts on ("FaktNr"), the kind of window to open.
    QString ListKindText;
    QString ListIndexText;
    int RequestedWindowKind = -1;
    int PaymentOrderPrintFlag = 0;
    // A new sales invoice: 1 cash receipt, 0 invoice; -1 not given.
    int CashReceiptFlag = -1;
    // TPardfPar serves sales (else purchases).
    bool SalesParametersSwitch = false;
    QString FixedAssetWindowName;
    // From the document lists and the modules panel: the document to show (0
    // or -1 a new one), the index fields of the list it came from.
    int DocumentToOpen = 0;
    QString ListIndexFields;
    // 0 sales, 1 purchase contract, 2 sales, 3 purchase order.
    int ContractKind = 0;
    // The sales invoice window's hand-over byte.
    int SalesInvoiceHandOver = 0;
    // With OpenModeText "@@6A": the sales prepayment invoice a new sales
    // invoice is made from.
    int SalesPrepaymentNumber = 0;
    // Invoice batch printing: 0 print, 1 e-mail.
    int InvoicePrintMode = 0;
    // Flag of the second XML sales export.
    int NorfaExportFlag = 0;
    // The window a backup or restore window was asked for ("DuomKop", "DuomAtst").
    QString ActiveFormName;
    // Where a pick window writes the chosen code, and the kind of list.
    QPointer<QObject> PickTarget;
    int PickKind = 0;
    // Dictionary cards: the key of the row to show (null: none), and
    // correction mode (a pick list asked to correct a row: close after a save).
    QVariant RecordKey;
    int CorrectionMode = 0;
    // The goods card: opened by the goods picker (close after a save), the
    // pick context ("11" or "7" start the new-code proposal) and the group
    // the picker chose for a new item.
    int OpenedFromPicker = 0;
    QString PickContext;
    int NewGoodsGroup = 0;
    // The revaluation window: the side (1 suppliers, 2 buyers) and the
    // caption of the list that opened it; the document is DocumentToOpen.
    int RevaluationSide = 0;
    QString RevaluationCaption;
    // The lot chooser's choice (cost 0: none) and the sale-price chooser's,
    // for the current line of the document window that opened them.
    double ChosenLotCost = 0;
    QString ChosenLotText;
    int ChosenLotTextNumber = 0;
    double ChosenLotQuantity = 0;
    bool SalePriceChosen = false;
    double ChosenSalePrice = 0;
};

}  // namespace core
