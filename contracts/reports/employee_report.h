// The employee contracts report (TfSutartDarbuotAtask): the sales
// contracts one employee initiated or curates, each contract's sales income
// of the period, the employee's percentage, the bonus and the client's debt
// (today or at the period's end); the sheet "DarbAtask".
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

namespace contracts {

struct EmployeeReportParams {
    QString from, to;  // "yyyy.mm.dd"
    QString employee;     // one code; not a number: 0
    QString departments;  // a code or a range "a-b" narrowing the income
    bool debtAtPeriodEnd = false;  // else today
};

struct EmployeeReportRow {
    enum class Kind { Heading, Contract, Total };
    Kind kind = Kind::Contract;
    QString EilNr;  // "n." on contract rows
    int Klientas = 0;
    QString Pavadinimas, SutNumeris;
    double PajamuSuma = 0, Procentas = 0, PriedoSuma = 0, Skola = 0;
};

struct EmployeeReport {
    QList<EmployeeReportRow> rows;  // the initiated, then the curated
    double total = 0;
    bool cutShort = false;
};

EmployeeReport BuildEmployeeReport(const QString &dataFolder, const EmployeeReportParams &params,
                                   core::WorkProgress *progress = nullptr);

struct EmployeeReportLabels {
    QString companyTitle, department, employee, period;
};
void fillEmployeeReportSheet(excel::Sheet &sheet, const EmployeeReport &report, const EmployeeReportLabels &labels);

}  // namespace contracts
