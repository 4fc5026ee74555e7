/*
 * Supplies the shared dictionary code with the bank card's description and with the columns and
 * rows of the Excel export, which ExportBanks joins into one call. bankName stands apart as a
 * direct lookup of one record. Nothing is kept between calls, so the functions that read data take
 * the folder each time.
 */
#include "refdata/banks.h"

#include "core/dictionary/table_rows.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/table.h"

namespace refdata {

namespace {
QString bf(const char *name) { return QString::fromLatin1(name); }
}  // namespace

core::DictionaryDescription banksDescription() {
    using namespace ddf::banks;
    core::DictionaryDescription d;
    d.table = bf(table_);
    d.keyField = bf(BankCode);
    d.fields = {{bf(BankCode), 20}, {bf(BankInfo), 60}, {bf(BankSwift), 15},
                {bf(Adresas), 60},  {bf(Miestas), 30},  {bf(Salis), 30}};
    // Must follow the filling of d.fields, which it walks: each field, the key included, starts a
    // new card as a null value.
    for (const core::DictionaryField &field : d.fields) d.newValues[field.name] = QVariant();
    d.deleteQuestion = QStringLiteral("Ar tikrai norite pašalinti šį banką?");
    d.pendingQuestion = QStringLiteral("Ar išsaugoti šį banką?");
    d.showKeyExists = [](const QVariant &) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Tokiu kodu bankas jau yra."));
    };
    return d;
}

QList<core::ListExportColumn> banksExportColumns() {
    using K = core::ListExportColumn::Kind;
    return {{QStringLiteral("Kodas"), 10, K::Code},
            {QStringLiteral("Pavadinimas"), 50, K::Text},
            {QStringLiteral("S.W.I.F.T."), 10, K::Code}};
}

core::ListRowSource banksExportRows(const QString &folder) {
    using namespace ddf::banks;
    // The field order must follow banksExportColumns, whose headings carry no field names to match
    // by.
    return core::tableExportRows(folder, bf(table_), QString(), {bf(BankCode), bf(BankInfo), bf(BankSwift)});
}

QString ExportBanks(const QString &folder, const QString &sheetName) {
    return core::ExportListToExcel(sheetName, QStringLiteral("BANK"), banksExportColumns(), banksExportRows(folder));
}

QString bankName(const QString &folder, const QString &code) {
    // A blank code is answered before the table is opened. The trim serves this test alone; the
    // search uses the code as given.
    if (code.trimmed().isEmpty()) return QString();
    db::Table t(folder, bf(ddf::banks::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({code}) ? t.field(ddf::banks::BankInfo).asString() : QString();
}

}  // namespace refdata
