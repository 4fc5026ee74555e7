/*
 * Describes the columns of payment methods and planned sums, runs the cached grid of planned sums
 * and feeds the payment method export. Edits of planned sums gather in the grid until save(),
 * which deleteRow() and confirmClose() also use, so a refusal is reported the same way from each.
 * The export is a pull source: each call hands over one record until the table ends.
 */
#include "refdata/payment_methods.h"

#include "core/clock.h"
#include "core/dictionary/pending_changes.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "refdata/model_helpers.h"

#include <memory>

namespace refdata {

namespace {

using MK = core::GridEditColumn::Kind;

QString methodName(const char *name) { return QString::fromLatin1(name); }

core::GridEditColumn methodColumn(const char *field, const char *title, MK kind = MK::Text, int maxLength = 0,
                                  int decimals = -1) {
    core::GridEditColumn c;
    c.field = methodName(field);
    // Titles hold letters such as š and so are decoded as UTF-8, unlike the field names.
    c.title = QString::fromUtf8(title);
    c.kind = kind;
    c.maxLength = maxLength;
    c.decimals = decimals;
    return c;
}

}  // namespace

QList<core::GridEditColumn> paymentMethodColumns() {
    namespace M = ddf::mokejim;
    return {methodColumn(M::mkod, "Kodas", MK::Integer),
            methodColumn(M::Koment, "Komentaras", MK::Text, 20),
            methodColumn(M::bsask, "BSask", MK::Text, 10),
            methodColumn(M::asask, "Atsisk.saskaita", MK::Text, 35),
            methodColumn(M::BankoKodas, "Banko kodas", MK::Text, 20),
            methodColumn(M::Vkodas, "Valiuta", MK::Integer),
            methodColumn(M::Isuma, "Išl.suma", MK::Number, 0, 2),
            methodColumn(M::LastNum, "Pask.num.", MK::Integer),
            methodColumn(M::IplNumeris, "IplNumeris", MK::Integer),
            methodColumn(M::Serija, "Serija", MK::Text, 10),
            methodColumn(M::Ilgis, "Ilgis", MK::Integer)};
}

QList<core::GridEditColumn> plannedSumColumns() {
    namespace S = ddf::MokKSum;
    return {methodColumn(S::Mbud, "Mokėjimo būdas", MK::Integer), methodColumn(S::Data, "Data", MK::Date),
            methodColumn(S::Suma, "Suma", MK::Number, 0, 2)};
}

core::RowValues newPlannedSumRow() { return {{methodName(ddf::MokKSum::Data), core::today()}}; }

PlannedSumsModel::PlannedSumsModel(const QString &folder)
    : grid_(std::make_unique<core::GridEditModel>(folder, methodName(ddf::MokKSum::table_),
                                                  QStringList{methodName(ddf::MokKSum::Nr)}, plannedSumColumns(),
                                                  core::GridEditModel::Writing::Cached)) {
    // Only the method is required: the key Nr is numbered by the table and has no column in
    // plannedSumColumns().
    grid_->setRequiredFields({methodName(ddf::MokKSum::Mbud)});
    // Passed as a function, not a value, so the date is taken when the grid asks for it and not
    // when the model is built.
    grid_->setNewRowValues(newPlannedSumRow);
    // Set before the first reload() so that the rows are read by method, and by date within a
    // method.
    grid_->setReadOrder(methodName(ddf::MokKSum::Mbud) + QLatin1Char(';') + methodName(ddf::MokKSum::Data));
    grid_->reload();
}

PlannedSumsModel::~PlannedSumsModel() = default;

bool PlannedSumsModel::save() {
    return SaveSucceeded(grid_->save(), [](const QString &) { core::ShowErrorByCode(32); });
}

bool PlannedSumsModel::deleteRow(int row) {
    if (row < 0 || row >= grid_->rowCount()) return false;
    // The removal is only cached at this point; save() then writes it along with the other edits
    // the grid holds. False can therefore mean a refused save as well as a row out of range.
    grid_->removeRows(row, 1);
    return save();
}

bool PlannedSumsModel::confirmClose() {
    // An unmodified grid closes without a question.
    return !grid_->isModified() || core::resolvePendingChanges(6, [this] { return save(); });
}

QList<core::ListExportColumn> paymentMethodExportColumns() {
    using K = core::ListExportColumn::Kind;
    // The order must match the values paymentMethodExportRows() puts in a row, since only position
    // ties a value to its title.
    return {{QStringLiteral("Kodas"), 8, K::Code},         {QStringLiteral("Komentaras"), 30, K::Text},
            {QStringLiteral("BSask"), 10, K::Code},        {QStringLiteral("Atsisk.saskaita"), 10, K::Code},
            {QStringLiteral("Banko kodas"), 10, K::Code},  {QStringLiteral("Valiuta"), 10, K::Text},
            {QStringLiteral("Išl.suma"), 10, K::Amount}};
}

core::ListRowSource paymentMethodExportRows(const QString &folder,
                                            const std::function<QString(int currency)> &currencySign) {
    namespace M = ddf::mokejim;
    // The returned function outlives this call and may be copied, so the table is shared: it lives
    // as long as the last copy, and all copies advance the same cursor.
    auto t = std::make_shared<db::Table>(folder, methodName(M::table_));
    t->open(db::OpenMode::ReadOnly);
    t->setIndex(QString());
    t->first();
    return [t, currencySign](QVariantList *row) {
        // False ends the export; an empty table gives it on the first call and leaves row
        // untouched.
        if (t->eof()) return false;
        // The code is turned into a sign below; without a currencySign function that cell stays
        // empty, because calling an empty std::function would throw.
        const int currency = int(t->field(methodName(M::Vkodas)).asInteger());
        *row = {t->field(methodName(M::mkod)).asString(), t->field(methodName(M::Koment)).asString(),
                t->field(methodName(M::bsask)).asString(), t->field(methodName(M::asask)).asString(),
                t->field(methodName(M::BankoKodas)).asString(), currencySign ? currencySign(currency) : QString(),
                t->field(methodName(M::Isuma)).asFloat()};
        // Moves on only after the values have been read; without this step the source would repeat
        // one record without end.
        t->next();
        return true;
    };
}

}  // namespace refdata
