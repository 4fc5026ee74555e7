// The advance report put out: its rows numbered as every output numbers
// them (the payments from 1, the documents from 1 again, the report's own
// lines after the documents), the workbook "AvansAp" and the printed forms
// of type 84 (TAvApyskContainer, variables TfDok_AvApysk; its source the
// AdvanceReport itself or an AdvancePrintSource).
#pragma once

#include "budget/advance/advance_balance.h"
#include "printforms/container.h"
#include "platform/forward.h"
#include "printforms/forward.h"

#include <QString>

#include <functional>
#include <vector>

namespace budget {

inline constexpr int kAdvanceReportDocumentType = 84;

struct AdvancePrintLine {
    QString date;     // Data
    QString text;     // Tekstas
    QString account;  // Bsask
    double amount = 0;          // Suma
    double currencyAmount = 0;  // Vsuma
    qint64 department = 0, project = 0, object = 0;  // 0: none
};

struct AdvancePrintout {
    QString dataFolder;  // the department, project and object names
    QString number;      // ApyskNr
    QString dateFrom, dateTo;
    QString comment;
    QString account;     // the advance account
    qint64 person = 0;
    QString personName, personalCode, bankCode, bankAccount;
    // The totals as the window shows them.
    QString opening, received, spent, closing;
    // What the documents spent (without the report's lines).
    double documentsSpent = 0;
    std::vector<AdvanceBalanceRow> payments;   // "Mokėjimai"
    std::vector<AdvanceBalanceRow> documents;  // "Pirkimai"
    std::vector<AdvancePrintLine> lines;
    // The documents and the report's lines.
    double reportAmount() const;
};

// A printed row: its running number and cells as the outputs write them.
struct AdvancePrintRow {
    enum Kind { Payment, Document, Line } kind = Payment;
    int number = 0;
    QString date, document, text, account, amount, currencyAmount;
    const AdvancePrintLine *line = nullptr;
};
std::vector<AdvancePrintRow> AdvancePrintRows(const AdvancePrintout &p);

// "yyyy-mm-dd" of a "yyyy.mm.dd" text.
QString advanceIsoDate(const QString &date);

class AdvanceReport;

// The outputs' values of the report as its window holds it (the employee's
// bank code and account read from asmenys.db).
AdvancePrintout AdvancePrintoutOf(const AdvanceReport &report);

class AdvancePrintSource : public printforms::PrintSource {
public:
    AdvancePrintout report;
};

class TAvApyskContainer : public printforms::Container {
public:
    TAvApyskContainer();
    void KopijuotiPrekes(const AdvancePrintout &p);

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

void registerAdvancePrinting();

// The page the fixed printout draws on: dots per millimetre and the font's
// size in dots (10 points; the title 12).
struct AdvancePrintPage {
    double dotsPerMm = 4;
    int fontPixels = 16;
    int titlePixels = 20;
    double heightMm = 297;
};

// The fixed printout ("Spausdinti"): the page header on every sheet, the
// payments with their total, the documents, the report's lines (texts cut
// at 50), the totals and the signature lines; newPage starts the next sheet.
void DrawAdvancePrintout(printforms::Canvas &canvas, const AdvancePrintPage &page, const AdvancePrintout &p,
                         const QString &today, const std::function<void()> &newPage);

// The sheet "AvansoAp" and the workbook "AvansAp" written and opened.
void WriteAdvanceSheet(excel::Sheet &sheet, const AdvancePrintout &p);
QString ExportAdvanceToExcel(const AdvancePrintout &p);

}  // namespace budget
