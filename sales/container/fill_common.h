// What the fills of the sales-invoice container share: number and date
// texts, amounts in words, the euro conversion, look-ups by lists of codes,
// and the state of one fill (its fillers, the client type loaded once, the
// VAT rates, the rates the rows printed).
#pragma once

#include "sales/container/fakt_container.h"
#include "sales/container/invoice_sources.h"

#include "printforms/fillers.h"

#include <array>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace sales::fill {

// Rounded to cents, halves away from zero.
double round2(double v);
// "0.00", never "-0.00".
QString money(double v);
// The value in a display mask of the company ("0.00", "0.###").
QString fmt(double v, const QString &mask);
// The "EUR (LTL)" value: divided by the euro rate when the base currency is
// not the euro, else multiplied by it.
double euro(double v);
QString euroMoney(double v);
// A whole number of a text; 0 when it is not one.
int intOf(const QString &text);

// A currency for amounts in words: its sign and cents name.
struct Words {
    QString sign;
    QString cents;
    QString lt(double amount) const;
    QString en(double amount) const;
};
// The base currency: its sign and "ct".
Words baseWords();
// The currency of the code; the base currency for 0 or a code not found.
Words wordsByCode(const QString &folder, int code);
// The currency whose sign is the text; the base currency when none is.
Words wordsBySign(const QString &folder, const QString &sign);

// Slots 83 and, for a valid "yyyy.mm.dd" date, 1.
void setDateSlots(printforms::Container &c, const QString &date);
// Slots 1, 83, 114 and 115 from a "yyyy.mm.dd" date.
void setDates(printforms::Container &c, const QString &date);
// Slots 117 (number), 36 and 37 (department code and name), 100 (contact),
// 101 (our person) and 67 (comment).
void setHeaderTexts(printforms::Container &c, const QString &number, const QString &departmentCode,
                    const QString &departmentName, const QString &contact, const QString &ourPerson,
                    const QString &comment);
// The document-number length: Pav2 of record 106 of param.db; empty or
// missing 0, not a number 1.
int documentNumberLength(const QString &folder);
// Slot 136 and, with a length above 0, the series (185) and number (186).
void setDocumentNumber(printforms::Container &c, const QString &number, int length);
// The document number (as above), slots 138 to 140 and 225 (the cash
// register and its receipt) and 184 (the payment term) of a header.
void setRegisterSlots(printforms::Container &c, const documents::DocumentHeader &h, int numberLength);

// The engine's key column of a field, so that SQL finds rows through an
// index (plain SQL over a field does not); the field itself when no index
// holds it.
QString keyColumn(const QString &folder, const char *table, const char *field);

// Rows of a table for a set of integer keys, in one query: key -> the
// fields asked for, as text.
QHash<int, QStringList> rowsByCodes(const QString &folder, const char *table, const char *keyField,
                                    const QList<const char *> &fields, const QSet<int> &codes);
// A driver of Vairuotojai.db: the vehicle ("Transportas" + four blanks +
// "Numeris"), the surname and the personal code; the vehicle fields and the
// code print empty while the table does not carry them.
struct Driver {
    bool found = false;
    QString vehicle, surname, personalCode;
};
Driver findDriver(const QString &folder, const QString &codeText);
QHash<int, PrintVatRate> vatRates(const QString &folder, const QSet<int> &codes);

// The codes one field of the lines holds.
template <class Line>
QSet<int> codesOf(const QList<Line> &lines, int Line::*field) {
    QSet<int> codes;
    for (const Line &l : lines)
        codes << l.*field;
    return codes;
}

// A print row's amounts before its VAT is taken.
CurrentLine currentLine(double net, double quantity, double price = 0);

// The names of the projects, objects and departments lines name.
struct LineNames {
    QHash<int, QStringList> projects, objects, departments;
    static QString of(const QHash<int, QStringList> &h, int code);
};
LineNames lineNames(const QString &folder, const QSet<int> &projects, const QSet<int> &objects,
                    const QSet<int> &departments);
// Slots 144 to 147: the project and object codes, each name when known.
void addProjectObject(printforms::TEilute &row, const LineNames &names, int project, int object);
// Slots 95 to 98 (netto and brutto weights), 118 (valid until) and 119 (note).
void addWeightsAndNotes(printforms::TEilute &row, double netto1, double netto2, double brutto1, double brutto2,
                        const QString &validUntil, const QString &note);

// The group of the code among the five a printout has room for: the one
// holding it, else a new one named from the rates; null when five other
// codes hold them.
documents::VatGroup *vatGroupOf(documents::VatTotals &groups, int vatCode, const QHash<int, PrintVatRate> &rates);
// Slots 153 to 182 of the first five groups with a taxable amount, the
// amounts times sign; the first three again as 206 to 217 when asked.
void writeVatGroups(printforms::Container &c, const QList<documents::VatGroup> &groups, bool repeatAsSixToEight = false,
                    double sign = 1);

// One fill of the container.
class Fill {
public:
    Fill(printforms::Container &c, const QString &folder);
    ~Fill();

    printforms::Container &c;
    QString folder;
    printforms::VariableFillers fillers;
    int clientCode = 0;
    QHash<int, PrintVatRate> rates;

    // The client's type, loaded at the first call: a client the catalogue
    // lacks (other than -1) gives message 7 once and type 0.
    int clientType();
    void setClientType(int type);
    // AddLineVat with the fill's client and rates; the rate pair is noted.
    double lineVat(CurrentLine &line, printforms::TEilute &row, int vatCode, double amount);
    // A row started with the goods values.
    printforms::TEilute &startRow(int goodsCode);
    // The goods card's unit netto weight of the row (slot 46); 0 when none.
    static double unitWeight(const printforms::TEilute &row);
    // Slot 33: the rows' one rate, empty when they printed none or several.
    void writeCommonRate();
    // Slots 107 to 111 of the client's department.
    // Slot 107 is the code as given.
    void clientDepartment(int client, const QString &department);

private:
    bool typeLoaded_ = false;
    int clientType_ = 0;
    QSet<QString> printedRates_;
};

}  // namespace sales::fill


namespace sales::fill {

// The fill operations, one per kind.
void FillFromInvoiceWindow(Fill &f, const OpenInvoiceValues &v);
void FillFromStoredInvoice(Fill &f, int invoiceNumber);
void FillFromPrepaymentInvoice(Fill &f, const PrepaymentValues &v);
void FillFromContract(Fill &f, const ContractValues &v);
void FillFromOrder(Fill &f, const ContractValues &v);
void FillFromSalesReturn(Fill &f, const ReturnValues &v);
void FillFromPurchaseReturn(Fill &f, const ReturnValues &v);
void FillFromWaybill(Fill &f, const WaybillValues &v);

}  // namespace sales::fill
