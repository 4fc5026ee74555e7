/*
 * Describes the employee dictionary as data: one definition for the list window and one for the
 * card, both built on the same table description, from which the generic dictionary windows work.
 * The list definition names the card by its class name and also carries the print and export
 * callbacks, which receive the folder and order when they are called.
 */
#include "refdata/ui/employee_windows.h"

#include "core/ui/text_list_printer.h"
#include "ddf/names.h"
#include "refdata/employees.h"

namespace refdata {

namespace {
QString f(const char *name) { return QString::fromLatin1(name); }
}  // namespace

core::DictionaryListDef employeeListDef() {
    using namespace ddf::asmenys;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TAsmForm");
    s.caption = QStringLiteral("Įmonės darbuotojai");
    s.cardClass = QStringLiteral("TfAsmuo");
    s.table = f(table_);
    s.columns = {{f(Kodas), QStringLiteral("Kodas")},
                 {f(Pava), QStringLiteral("Pavardė, vardas")},
                 {f(Pareig), QStringLiteral("Pareigos")},
                 {f(Pasas), QStringLiteral("Pasas")},
                 {f(AKodas), QStringLiteral("Asmens kodas")}};
    // Matches the columns by position: code and name have an order field, the last three columns
    // have none. A column added or moved above needs the same change here.
    s.orders = {f(Kodas), f(Pava), QString(), QString(), QString()};
    s.description = employeesDescription;
    s.print = [](const QString &folder, const QString &order) {
        core::PrintTextList(employeesPrintLayout(), employeesPrintRows(folder, order));
    };
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    s.exportList = [](const QString &folder, const QString &caption, const QString &order) {
        ExportEmployees(folder, caption, order);
    };
    return s;
}

core::DictionaryCardDef employeeCardDef() {
    using namespace ddf::asmenys;
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    // Must stay equal to cardClass in employeeListDef, which refers to the card by this string.
    s.className = QStringLiteral("TfAsmuo");
    s.caption = QStringLiteral("Įmonės darbuotojas");
    s.newCaption = QStringLiteral("Įmonės darbuotojas");
    s.description = employeesDescription;
    // The card holds nine fields against the list's five columns; PasasIsduotas, Bsask, Asask and
    // Bankas are not among the list columns.
    s.controls = {
        {K::Edit, f(Kodas), QStringLiteral("Kodas")},
        {K::Edit, f(Pava), QStringLiteral("Pavardė, vardas")},
        {K::Edit, f(Pareig), QStringLiteral("Pareigos")},
        {K::Edit, f(Pasas), QStringLiteral("Paso numeris")},
        {K::Edit, f(PasasIsduotas), QStringLiteral("Kur ir kas išdavė")},
        {K::Edit, f(AKodas), QStringLiteral("Asmens kodas")},
        {K::Edit, f(Bsask), QStringLiteral("Avanso sąskaita"), {}, 0, 4},
        {K::Edit, f(Asask), QStringLiteral("Atsisk.sąskaita")},
        {K::Edit, f(Bankas), QStringLiteral("Banko kodas"), {}, 0, 19},
    };
    return s;
}

}  // namespace refdata
