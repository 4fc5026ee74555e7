/*
 * Describes the bank list and the bank card as data for the shared dictionary windows. The list
 * names its card by class name, and both take their rules from banksDescription, so a change there
 * reaches the two windows together. The column and control entries tie a table field to its
 * visible title.
 */
#include "refdata/ui/bank_windows.h"

#include "ddf/names.h"
#include "refdata/banks.h"

namespace refdata {

namespace {
QString bw(const char *name) { return QString::fromLatin1(name); }
}  // namespace

core::DictionaryListDef bankListDef() {
    using namespace ddf::banks;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TBankai");
    s.caption = QStringLiteral("Bankai");
    // Must stay equal to the className in bankCardDef, since the list refers to its card by this
    // text alone.
    s.cardClass = QStringLiteral("TPoFBankas");
    s.table = bw(table_);
    s.columns = {{bw(BankCode), QStringLiteral("Kodas")},
                 {bw(BankInfo), QStringLiteral("Pavadinimas")},
                 {bw(BankSwift), QStringLiteral("S.W.I.F.T.")}};
    // One entry for each of the three columns, in their order; just the code column names a field.
    s.orders = {bw(BankCode), QString(), QString()};
    s.description = banksDescription;
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    // The third argument is not used: the export needs only the folder and the caption.
    s.exportList = [](const QString &folder, const QString &caption, const QString &) { ExportBanks(folder, caption); };
    return s;
}

core::DictionaryCardDef bankCardDef() {
    using namespace ddf::banks;
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    s.className = QStringLiteral("TPoFBankas");
    s.caption = QStringLiteral("Banko peržiūra");
    s.newCaption = QStringLiteral("Banko peržiūra");
    s.description = banksDescription;
    // Each entry joins a control to a field of the banks table. Address, town and country appear
    // here only and are not columns of the list.
    s.controls = {
        {K::Edit, bw(BankCode), QStringLiteral("Kodas")},       {K::Edit, bw(BankInfo), QStringLiteral("Pavadinimas")},
        {K::Edit, bw(BankSwift), QStringLiteral("S.W.I.F.T.")}, {K::Edit, bw(Adresas), QStringLiteral("Adresas")},
        {K::Edit, bw(Miestas), QStringLiteral("Miestas")},      {K::Edit, bw(Salis), QStringLiteral("Šalis")},
    };
    return s;
}

}  // namespace refdata
