/*
 * Edits currencies and their rates as two linked grids, the second limited to the currency
 * selected in the first. A row is posted through its grid, but changing a currency's code or
 * deleting a currency also touches the rates table, and both tables are then written in one
 * transaction. After such a change the currency is selected again, because the rates grid is still
 * limited to the former code. The inverse rate is computed for display and has no stored field.
 */
#include "refdata/currencies.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"

namespace refdata {

namespace {

const QDate kLastLitasDay(2014, 12, 31);

QList<core::GridEditColumn> currencyColumns() {
    using K = core::GridEditColumn::Kind;
    return {
        {QString::fromLatin1(ddf::valiuta::Kodas), QStringLiteral("Kodas"), K::Integer},
        {QString::fromLatin1(ddf::valiuta::Pavadinimas), QStringLiteral("Pavadinimas"), K::Text, 20},
        {QString::fromLatin1(ddf::valiuta::Zenklas), QStringLiteral("Ženklas"), K::Text, 3},
        {QString::fromLatin1(ddf::valiuta::Centai), QStringLiteral("Centai"), K::Text, 3},
    };
}

QList<core::GridEditColumn> rateColumns() {
    using K = core::GridEditColumn::Kind;
    return {
        {QString::fromLatin1(ddf::vkursas::Data), QStringLiteral("Data"), K::Date},
        {QString::fromLatin1(ddf::vkursas::Kursas), QStringLiteral("Valiutos kiekis už 1 Eurą"), K::Number, 0, 5},
        {QString(), QStringLiteral("Kursas"), K::Number, 0, 12, true, inverseRate},
    };
}

// The failure is wrapped in a DbError just to show its text; it is not thrown, and the caller
// learns of it from the result.
bool postGrid(core::GridEditModel &grid) {
    const core::ChangeCache::ApplyResult r = grid.leaveRow(grid.rowInEdit());
    if (!r) core::ShowTranslatedException(db::DbError(r.failure.code, r.failure.message));
    return r.ok;
}

}  // namespace

QVariant inverseRate(const core::RowValues &rate) {
    const double k = rate.value(QString::fromLatin1(ddf::vkursas::Kursas)).toDouble();
    QDate d = rate.value(QString::fromLatin1(ddf::vkursas::Data)).toDate();
    // The date may be present as text that does not convert directly, so it is then parsed in the
    // database's own text form.
    if (!d.isValid()) d = db::textToDate(rate.value(QString::fromLatin1(ddf::vkursas::Data)).toString());
    // A Kursas of 1.25 dated 2015-01-01 gives 0.8; dated 2014-12-31 it gives null, as the last day
    // itself is excluded. A missing or non-numeric Kursas reads as 0 and also gives null, which
    // avoids the division.
    if (k == 0 || !d.isValid() || d <= kLastLitasDay) return QVariant();
    return 1.0 / k;
}

CurrenciesModel::CurrenciesModel(const QString &folder)
    : folder_(folder),
      currencies_(std::make_unique<core::GridEditModel>(
          folder, QString::fromLatin1(ddf::valiuta::table_), QStringList{QString::fromLatin1(ddf::valiuta::Kodas)},
          currencyColumns(), core::GridEditModel::Writing::PostEachRow)),
      rates_(std::make_unique<core::GridEditModel>(
          folder, QString::fromLatin1(ddf::vkursas::table_),
          QStringList{QString::fromLatin1(ddf::vkursas::Kodas), QString::fromLatin1(ddf::vkursas::Data)},
          rateColumns(), core::GridEditModel::Writing::PostEachRow)) {
    currencies_->reload();
    selectCurrency(currencies_->rowCount() > 0 ? 0 : -1);
}

void CurrenciesModel::selectCurrency(int row) {
    selected_ = row;
    const QVariant code = currencies_->value(row, QString::fromLatin1(ddf::valiuta::Kodas));
    // With no currency in the row the rates are limited to code -1, so the grid keeps a master
    // value instead of the former currency's.
    rates_->setMaster({QString::fromLatin1(ddf::vkursas::Kodas)}, {code.isValid() ? code : QVariant(-1)});
    rates_->reload();
}

bool CurrenciesModel::postCurrency() {
    const int row = currencies_->rowInEdit();
    const QString kodas = QString::fromLatin1(ddf::valiuta::Kodas);
    const QVariantList oldKey = currencies_->storedKey(row);
    const QVariant newCode = currencies_->value(row, kodas);
    // A row without a stored key has no former code to move rates from, and an unchanged code
    // needs no move, so both are posted plainly. The codes are compared as text, so a number and
    // its typed form count as equal.
    if (row < 0 || oldKey.isEmpty() || oldKey.first().toString() == newCode.toString())
        return postGrid(*currencies_);
    // A currency whose code changes takes its rates along, in the same transaction.
    core::ChangeCache rates(folder_, QString::fromLatin1(ddf::vkursas::table_),
                            {QString::fromLatin1(ddf::vkursas::Kodas), QString::fromLatin1(ddf::vkursas::Data)});
    // The cache is first bound to the old code and then given the new one: changing 5 to 8 moves
    // all rates of 5 to 8.
    rates.setMaster({QString::fromLatin1(ddf::vkursas::Kodas)}, oldKey);
    rates.rekeyMaster({newCode});
    const core::ChangeCache::ApplyResult r = currencies_->save([&rates] {
        const core::ChangeCache::ApplyResult moved = core::ChangeCache::apply({&rates});
        // Throwing here makes the currency's save fail too, so the new code is not stored while
        // the rates remain under the old one.
        if (!moved) throw db::DbError(moved.failure.code, moved.failure.message);
    });
    if (!r) {
        core::ShowTranslatedException(db::DbError(r.failure.code, r.failure.message));
        return false;
    }
    // The rates grid still asks for the old code, under which no rates are left; selecting the row
    // again points it to the new one.
    if (row == selected_) selectCurrency(row);
    return true;
}

bool CurrenciesModel::postRate() { return postGrid(*rates_); }

bool CurrenciesModel::deleteCurrency(int row) {
    if (row < 0 || row >= currencies_->rowCount()) return false;
    if (!core::AskYesNo(QStringLiteral("Dėmesio! Bus pašalinta valiuta su visais įvestais jos kursais!"))) return false;
    const QVariantList key = currencies_->storedKey(row);
    // A row that was never stored has nothing to delete in the tables; the reload below simply
    // drops it from the grid.
    if (!key.isEmpty()) {
        core::ChangeCache currency(folder_, QString::fromLatin1(ddf::valiuta::table_),
                                   {QString::fromLatin1(ddf::valiuta::Kodas)});
        currency.deleteStored(key);
        const QString folder = folder_;
        const core::ChangeCache::ApplyResult r = core::ChangeCache::apply({&currency}, [folder, key] {
            db::Table t(folder, QString::fromLatin1(ddf::vkursas::table_));
            t.open();
            t.setRange(key, key);
            // Going back to the first row after each removal makes the loop end when the
            // currency's range is empty, without relying on where a removal leaves the cursor.
            for (t.first(); !t.eof(); t.first()) t.remove();
        });
        if (!r) {
            core::ShowTranslatedException(db::DbError(r.failure.code, r.failure.message));
            return false;
        }
    }
    currencies_->reload();
    // The selection stays at the same position or moves to the new last row: deleting row 4 of
    // rows 0 to 4 selects 3, and deleting the only row gives -1.
    selectCurrency(qMin(row, currencies_->rowCount() - 1));
    return true;
}

bool CurrenciesModel::deleteRate(int row) {
    if (rates_->rowCount() == 0 || row < 0 || row >= rates_->rowCount()) return false;
    if (core::AskByCode(7) != core::Answer::Yes) return false;
    rates_->removeRows(row, 1);
    return postGrid(*rates_);
}

// The rate goes first, so it is stored under the current code before a changed currency code moves
// the stored rates. If the rate is refused, the currency is not tried.
bool CurrenciesModel::close() { return postRate() && postCurrency(); }

}  // namespace refdata
