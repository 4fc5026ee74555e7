// What the period form (TAp2Forma) prepares for the computation it starts:
// the periods, the definition chosen, the analytical ranges and the column
// switches. The computations read these values only, never the form.
#pragma once

#include "tax/definitions/definition_store.h"

#include <QString>

namespace tax {

// The period form's controls as the user left them.
struct PeriodFormInput {
    QString reportModeCode;  // "@@13" indicators, "@@23" user reports
    DefinitionRow definition;
    QString period;          // Edit1
    QString department;      // Edit2
    QString project;         // Edit3
    QString object;          // Edit4
    QString secondPeriod;    // Edit5
    bool subDepartments = false;         // CheckBox4
    bool openingBalance = false;         // CBox2 "Pradinis likutis"
    bool turnovers = false;              // CBox1 "Debeto,kredito apyvartos"
    bool change = false;                 // CBoxPokytis
    bool closingBalance = false;         // CBoxGlikutis
    bool skipClosingOperations = false;  // CheckBox1
    QString grouping;                    // ComboBoxGrupavimas (user reports)
};

// A whole-number code range of a filter edit.
struct CodeRange {
    bool filter = false;  // the edit holds text
    int from = 0;
    int to = 0;
    QString text;         // as typed (trimmed)
    bool contains(int v) const { return !filter || (v >= from && v <= to); }
    bool single() const { return filter && from == to; }
};

struct PeriodParameters {
    QString reportModeCode;
    DefinitionFamily family = DefinitionFamily::Indicators;
    QString periodText;  // as normalised: start "-" end
    QString periodStart, periodEnd;  // yyyy.mm.dd
    bool secondPeriodTyped = false;
    QString secondPeriodText;
    QString secondStart, secondEnd;
    QString title;      // the definition's Pavadinimas
    QString lineTable;  // prefix + code + ".db"
    QString printForm;  // the definition's Dokumentas
    QString excelTemplatePath;    // Excel_Kelias
    QString excelTemplateCorner;  // Excel_Kampas
    CodeRange departments;  // 0 and 999999 when no department is typed
    CodeRange projects;     // ends 0 and 32760 when missing
    CodeRange objects;
    bool subDepartments = false;
    bool skipClosingOperations = false;
    bool openingBalance = false, turnovers = false, closingBalance = false, change = false;
    QString grouping;
};

// "3-7" 3 to 7; "12" 12 to 12; no number 0 to 0; "5-" 5 to 999999; empty:
// 0 to 999999 without a filter.
CodeRange departmentRange(const QString &typed);
// "3-7", "4"; a missing or unreadable end 0 (from) or 32760 (to).
CodeRange projectRange(const QString &typed);

// The computation a definition starts.
enum class Computation { Indicators, UserReport, FixedAssets };
Computation computationOf(const PeriodFormInput &input);
// The class of its window: "TAFinrod", "TfAtVart" or "TfrmItFinRod".
QString computationWindow(Computation c);

// TAp2Forma.Execute: the period (and the second one) normalised, the ranges
// and the switches read. An indicator report without a second period takes
// 1950.01.01 up to the day before the period; a user report its own period.
PeriodParameters PreparePeriodParameters(PeriodFormInput *input);

}  // namespace tax
