/*
 * Describes the employee table for the shared dictionary card and supplies the list's printout and
 * Excel export. The description carries the field lengths, the blank values of a new employee, the
 * check made on the card and the proposed code. Printout and export each pair a list of columns
 * with a list of fields by position alone, so a column added, moved or removed in one needs the
 * same change in the other.
 */
#include "refdata/employees.h"

#include "core/dictionary/table_rows.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "refdata/model_helpers.h"

#include <memory>

namespace refdata {

namespace {

QString f(const char *name) { return QString::fromLatin1(name); }

}  // namespace

core::DictionaryDescription employeesDescription() {
    using ddf::asmenys::Kodas;
    core::DictionaryDescription d;
    d.table = f(ddf::asmenys::table_);
    d.keyField = f(Kodas);
    d.fields = {
        {f(Kodas), 0, false, true},
        {f(ddf::asmenys::Pava), 50},
        {f(ddf::asmenys::Pareig), 50},
        {f(ddf::asmenys::Pasas), 10},
        {f(ddf::asmenys::PasasIsduotas), 50},
        {f(ddf::asmenys::AKodas), 11},
        {f(ddf::asmenys::Bsask), 10},
        {f(ddf::asmenys::Asask), 35},
        {f(ddf::asmenys::Bankas), 15},
    };
    // The key is left out because its first value comes from proposeCode below.
    for (const core::DictionaryField &field : d.fields)
        if (field.name != d.keyField) d.newValues[field.name] = QVariant();
    // The code is the one required field, and a code of blanks counts as empty. On refusal, focus
    // receives the name of the field to return to.
    d.validate = [](const core::DictionaryCardModel &m, QString *focus) {
        if (m.text(f(ddf::asmenys::Kodas)).trimmed().isEmpty()) {
            core::ShowErrorByCode(6);
            *focus = f(ddf::asmenys::Kodas);
            return false;
        }
        return true;
    };
    d.proposeCode = [](const QString &folder) { return QVariant(nextEmployeeCode(folder)); };
    return d;
}

int nextEmployeeCode(const QString &folder) {
    return int(NextCodeAfterLast(folder, ddf::asmenys::table_, ddf::asmenys::Kodas));
}

core::TextListLayout employeesPrintLayout() {
    core::TextListLayout l;
    l.title = QStringLiteral("Įmonės darbuotojai");
    l.titleX = 70;
    l.pageNumberX = 160;
    l.leftMarginMm = 20;
    l.frameWidthMm = 180;
    l.rules = {20, 90, 130, 150};
    // Each column after the first starts 2 to the right of its rule, for example 92 beside the
    // rule at 90. The order is that of the fields in employeesPrintRows().
    l.columns = {{2, QStringLiteral("Kodas")},
                 {22, QStringLiteral("Pavardė , vardas")},
                 {92, QStringLiteral("  Pareigos"), 102},
                 {132, QStringLiteral("  Pasas")},
                 {152, QStringLiteral("Asmens kodas")}};
    l.bottomMarginLines = 3;
    return l;
}

core::TextListRowSource employeesPrintRows(const QString &folder, const QString &order) {
    return core::tableTextRows(folder, f(ddf::asmenys::table_), order,
                               {f(ddf::asmenys::Kodas), f(ddf::asmenys::Pava), f(ddf::asmenys::Pareig),
                                f(ddf::asmenys::Pasas), f(ddf::asmenys::AKodas)});
}

QList<core::ListExportColumn> employeesExportColumns() {
    using K = core::ListExportColumn::Kind;
    // Six columns in the order of employeesExportRows(). The last one, "Avanso sąskaita", is
    // filled from Bsask, not from Asask.
    return {{QStringLiteral("Kodas"), 10, K::Code},         {QStringLiteral("Vardas, pavardė"), 35, K::Text},
            {QStringLiteral("Pareigos"), 20, K::Text},      {QStringLiteral("Pasas"), 20, K::Text},
            {QStringLiteral("Asmens kodas"), 20, K::Code},  {QStringLiteral("Avanso sąskaita"), 20, K::Code}};
}

core::ListRowSource employeesExportRows(const QString &folder, const QString &order) {
    return core::tableExportRows(folder, f(ddf::asmenys::table_), order,
                                 {f(ddf::asmenys::Kodas), f(ddf::asmenys::Pava), f(ddf::asmenys::Pareig),
                                  f(ddf::asmenys::Pasas), f(ddf::asmenys::AKodas), f(ddf::asmenys::Bsask)});
}

QString ExportEmployees(const QString &folder, const QString &sheetName, const QString &order) {
    return core::ExportListToExcel(sheetName, QStringLiteral("ASM"), employeesExportColumns(),
                                   employeesExportRows(folder, order));
}

}  // namespace refdata
