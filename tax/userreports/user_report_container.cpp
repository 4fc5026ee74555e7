/*
 * Copies a computed user report into numbered print slots and registers captions for those numbers
 * in the variable menus. Once registered, the factory makes a container for the document type; its
 * Kopijuoti fills the header slots from the report's parameters and labels, then adds the detail
 * rows. A slot number is all that links a filled value to its menu caption, so both lists have to
 * change together.
 */
#include "tax/userreports/user_report_container.h"

#include "core/dates.h"
#include "platform/db/date_text.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "tax/userreports/user_report_outputs.h"

namespace tax::userreports {

namespace {

printforms::VariableItem variable(const QString &caption, int slot) { return printforms::VariableItem{caption, caption, slot}; }

// A text that gives no valid date leaves the slot empty, so the conversion to words is reached
// with valid dates only.
QString dateWords(const QString &dateText) {
    const QDate d = db::textToDate(dateText);
    return d.isValid() ? core::DateToLithuanianText(d) : QString();
}

void KopijuotiAtaskaita(printforms::TSarasas &rows, const UserReport &r) {
    for (const UserReportRow &row : r.rows) {
        // Rows marked "N" stay in the report but get no print row; UserReportTemplateValues makes
        // the same test, while the new sheet and the block keep them.
        if (row.SpPoz == u"N") continue;
        printforms::TEilute &e = rows.AddRow();
        e.AddValue(21, row.Pavadinimas);
        e.AddValue(19, row.Kodas);
        e.AddValue(20, row.EiNr);
        // The five amounts take slots 22 to 26: k = 0 gives 22 and k = 4 gives 26, as the row menu
        // expects.
        for (int k = 0; k < 5; ++k) e.AddValue(22 + k, row.Suma[size_t(k)]);
    }
}

}  // namespace

TVartContainer::TVartContainer() : Container(Kind::Detail) {}

void TVartContainer::Kopijuoti(const printforms::PrintSource *source) {
    // The cast gives null for a null source as well as for one of another type, so both fall
    // through to the company variables below.
    if (const auto *r = dynamic_cast<const UserReport *>(source)) {
        const PeriodParameters &p = r->params;
        setSlot(1, p.periodText);
        setSlot(60, r->caption);
        setSlot(15, p.periodStart);
        setSlot(16, p.periodEnd);
        setSlot(17, dateWords(p.periodStart));
        setSlot(18, dateWords(p.periodEnd));
        setSlot(30, r->labels.departmentLabel);
        // The code of the one department the label names.
        setSlot(29, r->labels.departmentLabel.isEmpty() ? QString() : QString::number(p.departments.from));
        setSlot(61, r->labels.projectCode);
        setSlot(62, r->labels.projectName);
        setSlot(63, r->labels.objectCode);
        setSlot(64, r->labels.objectName);
        printforms::SetCompanyVariables(*this);
        KopijuotiAtaskaita(rows(), *r);
        return;
    }
    printforms::SetCompanyVariables(*this);
}

void registerVartContainer() {
    printforms::RegisterContainer(kUserReportDocumentType, [] { return std::make_unique<TVartContainer>(); });
    printforms::VariablesMenus menus;
    menus.header = {variable(QStringLiteral("Ataskaitinis laikotarpis"), 1),
                    variable(QStringLiteral("Pradinė data"), 15),
                    variable(QStringLiteral("Galutinė data"), 16),
                    variable(QStringLiteral("Pilna pradinė data"), 17),
                    variable(QStringLiteral("Pilna galutinė data"), 18),
                    variable(QStringLiteral("Padalinys"), 30),
                    variable(QStringLiteral("Padalinio kodas"), 29),
                    variable(QStringLiteral("Dokumento pavadinimas"), 60),
                    variable(QStringLiteral("Projekto kodas"), 61),
                    variable(QStringLiteral("Projekto pavadinimas"), 62),
                    variable(QStringLiteral("Objekto kodas"), 63),
                    variable(QStringLiteral("Objekto pavadinimas"), 64)};
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    // Menu order is free of slot order: "Numeris" comes first yet reads slot 20, which holds EiNr.
    menus.rows = {variable(QStringLiteral("Numeris"), 20),
                  variable(QStringLiteral("Kodas"), 19),
                  variable(QStringLiteral("Tekstas"), 21),
                  variable(QStringLiteral("Sąskaita1"), 22),
                  variable(QStringLiteral("Sąskaita2"), 23),
                  variable(QStringLiteral("Sąskaita3"), 24),
                  variable(QStringLiteral("Sąskaita4"), 25),
                  variable(QStringLiteral("Sąskaita5"), 26)};
    printforms::RegisterVariablesMenus(kUserReportDocumentType, menus);
}

}  // namespace tax::userreports
