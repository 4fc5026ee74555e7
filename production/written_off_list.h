// The written-off materials list (TGamAt2): the materials that confirmed
// production write-offs consumed over a period, detailed with each lot's
// purchase text or summed by material, write-off, date or product; its two
// printouts and the "GamNuras" sheet. Window free; the rows are the report's own.
#pragma once

#include "printforms/banded_report.h"
#include "core/forward.h"

#include <QString>

#include <vector>

namespace production {

struct WrittenOffQuery {
    QString from, to;  // yyyy.mm.dd
    QString materials, groups, departments, products, persons;  // value lists
    bool detailed = false;
    int sort = 1;  // 1 material, 2 write-off number, 3 date, 4 product
};

// A row of GamVre22.
struct WrittenOffRow {
    int Nr = 0;
    QString Data;
    int PKodas = 0;
    int GamKod = 0;
    int PrKodas = 0;
    QString PrPavad;  // detailed: with " # " and the lot's purchase text
    double PrKaina = 0, PrKiekis = 0, PrSuma = 0;
    int vidNr = 0;
    QString gamPavad;
};

struct WrittenOffResult {
    std::vector<WrittenOffRow> rows;  // in the order of the sort
    bool cancelled = false;
};

// Detailed rows (each written-off lot line) or the summary rows of the sort.
WrittenOffResult BuildWrittenOffList(const QString &dataFolder, const WrittenOffQuery &q,
                                     core::WorkProgress *progress = nullptr);

// The texts of the printouts' heading, as typed.
struct WrittenOffHeading {
    QString period, materials, groups, departments, products, persons;
};

// "Medžiagų nurašymas" (TGamAt3F, detailed: a group per key of the sort) or
// "Nurašytų medžiagų sąrašas" (TGamAt1F, the summary).
printforms::BandedReport BuildWrittenOffPrintout(const WrittenOffQuery &q, const WrittenOffHeading &h,
                                                 const std::vector<WrittenOffRow> &rows);

// The sheet "GamNuras": one row per department, product and material of the
// detailed rows, with their quantity and sum.
void FillWrittenOffSheet(excel::Sheet &sheet, const std::vector<WrittenOffRow> &detailedRows);

}  // namespace production
