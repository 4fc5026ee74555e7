/*
 * Turns the texts and switches of the period form into the set of values a report computation
 * reads. PreparePeriodParameters normalises the period, parses the filter ranges, copies the
 * switches and the definition's fields, and then chooses the second period by the kind of
 * computation. Unreadable range text gives default ends instead of an error. The caller's input
 * changes too, since the periods are normalised in place.
 */
#include "tax/definitions/period_parameters.h"

#include "core/dates.h"
#include "platform/db/date_text.h"

namespace tax {

CodeRange departmentRange(const QString &typed) {
    CodeRange r;
    r.text = typed.trimmed();
    // Set before the empty check, so an empty edit still gives 0 to 999999.
    r.to = 999999;
    if (r.text.isEmpty()) return r;
    r.filter = true;
    const qsizetype dash = r.text.indexOf(u'-');
    bool ok = false;
    if (dash >= 0) {
        r.from = r.text.left(dash).toInt(&ok);
        if (!ok) r.from = 0;
        // At most nine characters are read, which keeps the number within an int. "3-7" gives 3
        // and 7; "-7" gives 0 and 7, because the empty left part is unreadable.
        r.to = r.text.mid(dash + 1, 9).toInt(&ok);
        if (!ok) r.to = 999999;
    } else {
        r.from = r.text.toInt(&ok);
        if (!ok) r.from = 0;
        r.to = r.from;
    }
    return r;
}

CodeRange projectRange(const QString &typed) {
    CodeRange r;
    // The split gets a copy through its pointer, so the text kept below comes from what was typed.
    QString range = typed, from, to;
    core::SplitCodeRange(&range, 255, &from, 255, &to, 255);
    r.text = typed.trimmed();
    r.filter = !r.text.isEmpty();
    bool ok = false;
    r.from = from.trimmed().toInt(&ok);
    if (!ok) r.from = 0;
    r.to = to.trimmed().toInt(&ok);
    if (!ok) r.to = 32760;
    return r;
}

Computation computationOf(const PeriodFormInput &input) {
    // Tested first: a fixed-asset definition gets its own computation whatever the report mode is.
    if (input.definition.fixedAssets()) return Computation::FixedAssets;
    return input.reportModeCode == u"@@13" ? Computation::Indicators : Computation::UserReport;
}

QString computationWindow(Computation c) {
    switch (c) {
    case Computation::Indicators: return QStringLiteral("TAFinrod");
    case Computation::UserReport: return QStringLiteral("TfAtVart");
    case Computation::FixedAssets: return QStringLiteral("TfrmItFinRod");
    }
    return {};
}

PeriodParameters PreparePeriodParameters(PeriodFormInput *input) {
    PeriodParameters p;
    p.reportModeCode = input->reportModeCode;
    p.family = familyOfMode(input->reportModeCode);
    core::NormalizePeriodEdit(&input->period, &p.periodStart, &p.periodEnd);
    p.periodText = input->period;
    p.departments = departmentRange(input->department);
    p.projects = projectRange(input->project);
    p.objects = projectRange(input->object);
    p.subDepartments = input->subDepartments;
    p.skipClosingOperations = input->skipClosingOperations;
    p.openingBalance = input->openingBalance;
    p.turnovers = input->turnovers;
    p.closingBalance = input->closingBalance;
    p.change = input->change;
    p.grouping = input->grouping;
    p.title = input->definition.Pavadinimas;
    p.lineTable = lineTableName(p.family, input->definition.code());
    p.printForm = input->definition.Dokumentas;
    p.excelTemplatePath = input->definition.Excel_Kelias;
    p.excelTemplateCorner = input->definition.Excel_Kampas;

    const Computation c = computationOf(*input);
    // Recorded before the early return, so a fixed-asset report can carry the flag while its
    // second dates stay empty.
    p.secondPeriodTyped = !input->secondPeriod.trimmed().isEmpty();
    if (c == Computation::FixedAssets) return p;
    if (p.secondPeriodTyped) {
        core::NormalizePeriodEdit(&input->secondPeriod, &p.secondStart, &p.secondEnd);
        p.secondPeriodText = input->secondPeriod;
    } else if (c == Computation::Indicators) {
        // Everything booked before the period.
        p.secondStart = core::NormalizeDateText(QStringLiteral("19500101"));
        const QDate start = db::textToDate(p.periodStart);
        // A period starting on 1 January ends this span on 31 December of the year before. An
        // unreadable start leaves the end empty.
        p.secondEnd = start.isValid() ? core::systemDateText(start.addDays(-1)) : QString();
    } else {
        p.secondStart = p.periodStart;
        p.secondEnd = p.periodEnd;
    }
    return p;
}

}  // namespace tax
