/*
 * Gives the shared dictionary code the account card's description and feeds the chart to a printed
 * list and an Excel export. Both outputs draw on the same cursor class, wrapped in a function that
 * hands over one row per call until it returns false. Small helpers look for postings before a
 * delete and turn type numbers into names.
 */
#include "refdata/chart_of_accounts.h"

#include "core/clock.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <memory>

namespace refdata {

namespace {

// Walks the chart in code order for the printout and the export.
class ChartWalker {
public:
    explicit ChartWalker(const QString &folder) : table_(folder, QString::fromLatin1(ddf::SASK::table_)) {
        table_.open(db::OpenMode::ReadOnly);
        table_.setIndex(QString());
        table_.first();
    }
    // Copies the current record, then moves on, so the constructor's first() must already have
    // placed the cursor. At the end it returns false and leaves the outputs untouched.
    bool next(QString *code, QString *name, int *type, int *detail) {
        if (table_.eof()) return false;
        *code = table_.field(ddf::SASK::BSASK).asString();
        *name = table_.field(ddf::SASK::SAPAV).asString();
        *type = int(table_.field(ddf::SASK::SATIP).asInteger());
        *detail = int(table_.field(ddf::SASK::Detali).asInteger());
        table_.next();
        return true;
    }

private:
    db::Table table_;
};

}  // namespace

core::DictionaryDescription chartOfAccountsDescription() {
    core::DictionaryDescription d;
    d.table = QString::fromLatin1(ddf::SASK::table_);
    d.keyField = QString::fromLatin1(ddf::SASK::BSASK);
    d.fields = {
        {QString::fromLatin1(ddf::SASK::BSASK), 10, true},
        {QString::fromLatin1(ddf::SASK::SAPAV), 50, false},
        {QString::fromLatin1(ddf::SASK::SATIP), 0, false},
        {QString::fromLatin1(ddf::SASK::Detali), 0, false},
    };
    // "Naujas" empties code and name and selects "Detali"; the type stays.
    d.newValues = {{QString::fromLatin1(ddf::SASK::SAPAV), QString()},
                   {QString::fromLatin1(ddf::SASK::Detali), 0}};
    // A card opened new shows "Turtas" (the first type): a save stores it.
    d.blankNewValues = {{QString::fromLatin1(ddf::SASK::SATIP), 1}};
    // A one-character code such as "4" is refused with a message and the focus is set to the code
    // field; "41" passes.
    d.validate = [](const core::DictionaryCardModel &m, QString *focus) {
        if (m.text(QString::fromLatin1(ddf::SASK::BSASK)).size() < 2) {
            core::ShowErrorByCode(19);
            *focus = QString::fromLatin1(ddf::SASK::BSASK);
            return false;
        }
        return true;
    };
    // Kdata is not among d.fields, so the date enters the row here and not from the card.
    d.stamp = [](core::RowValues &row) { row[QString::fromLatin1(ddf::SASK::Kdata)] = core::today(); };
    d.deleteBlocked = [](const QString &folder, const QVariant &key) {
        return accountHasPostings(folder, key.toString());
    };
    return d;
}

// Types count from 1, the array from 0: 1 gives "Turtas", 6 gives "Skolos", while 0 or 7 gives an
// empty text instead of a read outside the array.
QString accountTypeShortName(int type) {
    static const char *const kNames[] = {"Turtas", "Nuosavybė", "Pajamos", "Sąnaudos", "Užbalansinė", "Skolos"};
    if (type < 1 || type > 6) return QString();
    return QString::fromUtf8(kNames[type - 1]);
}

bool accountHasPostings(const QString &folder, const QString &code) {
    db::Table t(folder, QString::fromLatin1(ddf::buh2::table_));
    t.open(db::OpenMode::ReadOnly);
    // Selects the index that findKey then searches, so it must come first; one posting is enough
    // for a true answer.
    t.setIndexFields(QString::fromLatin1(ddf::buh2::Bsask));
    return t.findKey({code});
}

core::TextListLayout chartPrintLayout() {
    core::TextListLayout l;
    l.title = QStringLiteral("Sąskaitų planas");
    l.titleX = 70;
    l.pageNumberX = 170;
    l.leftMarginMm = 20;
    l.frameWidthMm = 190;
    l.rules = {0, 30, 160};
    // Each text starts 5 to the right of its column's rule: 0 + 5, 30 + 5, 160 + 5. Move a rule
    // and its text together, and keep the order that chartPrintRows fills.
    l.columns = {{5, QStringLiteral("Kodas")}, {35, QStringLiteral("Pavadinimas")}, {165, QStringLiteral("Tipas")}};
    l.bottomMarginLines = 3;
    return l;
}

core::TextListRowSource chartPrintRows(const QString &folder) {
    // Shared ownership keeps the cursor alive after this function returns, and copies of the
    // lambda advance the same one. A source is thus good for one pass; call again for another.
    auto walker = std::make_shared<ChartWalker>(folder);
    return [walker](QStringList *texts) {
        QString code, name;
        int type = 0, detail = 0;
        if (!walker->next(&code, &name, &type, &detail)) return false;
        *texts = {code, name, accountTypeShortName(type)};
        return true;
    };
}

QList<core::ListExportColumn> chartExportColumns() {
    using K = core::ListExportColumn::Kind;
    // The fourth column has no heading; chartExportRows puts "Suminė" there when detail is 1 and
    // leaves it empty otherwise.
    return {{QStringLiteral("Kodas"), 10, K::Code},
            {QStringLiteral("Pavadinimas"), 60, K::Text},
            {QStringLiteral("Klasė"), 15, K::Text},
            {QString(), 15, K::Text}};
}

core::ListRowSource chartExportRows(const QString &folder) {
    auto walker = std::make_shared<ChartWalker>(folder);
    return [walker](QVariantList *row) {
        QString code, name;
        int type = 0, detail = 0;
        if (!walker->next(&code, &name, &type, &detail)) return false;
        *row = {code, name, accountTypeShortName(type), detail == 1 ? QStringLiteral("Suminė") : QString()};
        return true;
    };
}

QString ExportChartOfAccounts(const QString &folder, const QString &sheetName) {
    return core::ExportListToExcel(sheetName, QStringLiteral("SASK"), chartExportColumns(),
                                   chartExportRows(folder));
}

}  // namespace refdata
