/*
 * Reads, checks and rewrites the opening balances of the ledger accounts and holds the editing
 * state behind their grid. The editor loads the stored rows into a work table, and the user
 * changes the grid over that copy. The stored table changes on a save, which replaces all its rows
 * in one transaction, and on a row deletion, which takes effect at once. Totals, search, cursor
 * return and printing go by the rows the grid holds at that moment, unsaved edits included. The
 * names beside the accounts come from one hash shared by the editor and the grid's name column.
 */
#include "ledger/opening_balances.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/dictionary/pending_changes.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "ledger/templates.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>

#include <cmath>
#include <map>
#include <utility>

namespace ledger {

namespace {

QString bn(const char *name) { return QString::fromLatin1(name); }

QString printedAmount(double v) {
    return std::fabs(v) <= 0.009 ? QString() : core::PadNumberLeft(QString::number(v, 'f', 2), 14);
}

}  // namespace

// Sums of doubles carry small binary errors, so the sides are not compared for equality; a real
// difference of one cent, 100.00 against 99.99, is above the limit and fails.
bool BalanceTotals::balanced() const { return std::fabs(debit - credit) <= 0.009; }

BalanceTotals balanceTotals(const QList<BalanceRow> &rows) {
    BalanceTotals t;
    for (const BalanceRow &r : rows) {
        t.debit += r.debit;
        t.credit += r.credit;
    }
    return t;
}

QString openingBalanceDate(const QString &dataFolder, const QString &dateCheckFrom) {
    db::Table t(dataFolder, bn(ddf::dklik::table_));
    t.open(db::OpenMode::ReadOnly);
    t.first();
    // The first row can speak for the whole table because saveBalances stores every row under one
    // date.
    if (!t.eof()) return t.field(bn(ddf::dklik::Pldata)).asString();
    if (!dateCheckFrom.trimmed().isEmpty()) return dateCheckFrom.trimmed();
    return core::systemDateText(core::today());
}

QList<BalanceRow> readBalances(const QString &dataFolder) {
    QList<BalanceRow> rows;
    db::Table t(dataFolder, bn(ddf::dklik::table_));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        BalanceRow r;
        r.account = t.field(bn(ddf::dklik::Bsask)).asString();
        r.department = int(t.field(bn(ddf::dklik::Pkodas)).asInteger());
        r.debit = t.field(bn(ddf::dklik::Dsuma)).asFloat();
        r.credit = t.field(bn(ddf::dklik::Ksuma)).asFloat();
        r.currencyDebit = t.field(bn(ddf::dklik::Dvsuma)).asFloat();
        r.currencyCredit = t.field(bn(ddf::dklik::Kvsuma)).asFloat();
        rows.append(r);
    }
    return rows;
}

bool saveBalances(const QString &dataFolder, const QString &dateText, const QList<BalanceRow> &rows) {
    if (!balanceTotals(rows).balanced()) {
        core::ShowErrorByCode(11);
        return false;
    }
    // Rows of one account and department become one balance, in first-seen order.
    std::map<std::pair<QString, int>, int> seen;
    QList<BalanceRow> merged;
    for (const BalanceRow &r : rows) {
        const QString account = r.account.trimmed();
        // The blank row that reload puts into an empty work table ends here. When no row is left
        // the save still goes on and leaves the stored table empty.
        if (account.isEmpty()) continue;
        const auto key = std::make_pair(account, r.department);
        auto it = seen.find(key);
        if (it == seen.end()) {
            // The map keeps positions in merged, not references, because a later append may move
            // the rows.
            seen.emplace(key, int(merged.size()));
            BalanceRow m = r;
            m.account = account;
            merged.append(m);
        } else {
            BalanceRow &m = merged[it->second];
            // Two rows of account 271, department 1, with debits 100 and 50 are stored as one of
            // 150; without the summing the second would meet the same account, date and department
            // key.
            m.debit += r.debit;
            m.credit += r.credit;
            m.currencyDebit += r.currencyDebit;
            m.currencyCredit += r.currencyCredit;
        }
    }
    try {
        // Converted before the transaction opens, so a date that cannot be read is refused before
        // any stored row is removed.
        const QDate date = core::DateTextToDate(dateText.trimmed());
        db::Transaction tx;
        db::Table t(dataFolder, bn(ddf::dklik::table_));
        t.open();
        // The loop below never steps forward: it relies on each removal bringing the next row
        // under the cursor until the table is empty.
        t.first();
        while (!t.eof()) t.remove();
        for (const BalanceRow &m : merged) {
            db::EditGuard g(t, db::EditGuard::Start::Insert);
            t.field(bn(ddf::dklik::Bsask)).setAsString(m.account);
            t.field(bn(ddf::dklik::Pldata)).setAsDate(date);
            t.field(bn(ddf::dklik::Pkodas)).setAsInteger(m.department);
            t.field(bn(ddf::dklik::Dsuma)).setAsFloat(m.debit);
            t.field(bn(ddf::dklik::Ksuma)).setAsFloat(m.credit);
            t.field(bn(ddf::dklik::Dvsuma)).setAsFloat(m.currencyDebit);
            t.field(bn(ddf::dklik::Kvsuma)).setAsFloat(m.currencyCredit);
            g.post();
        }
        // The emptying and the refill share this one commit, so an engine error between them
        // cannot leave the balances half replaced.
        tx.commit();
    } catch (const core::DateConversionError &) {
        core::ShowErrorByCode(18, dateText);
        return false;
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    return true;
}

// The typed date is turned into a date and back into system text, so that the key is searched in
// one uniform form. An unreadable date gives false, like a missing balance, and no transaction is
// opened.
bool deleteBalance(const QString &dataFolder, const QString &account, const QString &dateText, int department) {
    QDate date;
    try {
        date = core::DateTextToDate(dateText.trimmed());
    } catch (const core::DateConversionError &) {
        return false;
    }
    db::Transaction tx;
    db::Table t(dataFolder, bn(ddf::dklik::table_));
    t.open();
    if (!t.findKey({account.trimmed(), core::systemDateText(date), department})) return false;
    t.remove();
    tx.commit();
    return true;
}

// Accounts are compared as text, so the result is useful only for rows in ascending account order.
// With 201, 2711 and 443, the text 27 lands on row 1 and 9 on the last row, 2; with no rows the
// size less one gives -1.
int findBalanceRow(const QStringList &accounts, const QString &text) {
    for (int i = 0; i < accounts.size(); ++i)
        if (accounts.at(i) >= text) return i;
    return int(accounts.size()) - 1;
}

int totalsCursorRow(const QStringList &accounts, const QString &remembered) {
    for (qsizetype i = accounts.size() - 1; i >= 0; --i)
        if (accounts.at(i) == remembered) return int(i);
    return accounts.isEmpty() ? -1 : 0;
}

core::TextListLayout balanceListLayout(const QString &caption, const QString &dateText) {
    core::TextListLayout l;
    l.title = caption + QStringLiteral(" - ") + dateText;
    l.titleX = 50;
    l.leftMarginMm = 20;
    l.frameWidthMm = 190;
    l.rules = {25, 110, 130, 160};
    l.columns = {{0, QStringLiteral("Sąskaita"), 3},
                 {25, QStringLiteral("Pavadinimas"), 50},
                 {100, QString()},
                 {110, QStringLiteral("Padalinys"), 112},
                 {130, QStringLiteral("Debetas"), 140},
                 {160, QStringLiteral("Kreditas"), 170}};
    l.bottomMarginLines = 3;
    return l;
}

// The six cells answer the six columns of balanceListLayout. The third stays empty here because it
// is the place of the totals label in balanceTotalsRow.
QStringList balancePrintRow(const QString &account, const QString &name, int department, double debit, double credit) {
    return {account, name, QString(), core::PadNumberLeft(QString::number(department), 5), printedAmount(debit),
            printedAmount(credit)};
}

// Unlike the amounts of the account rows, totals are printed even when they are zero, as 0.00.
QStringList balanceTotalsRow(const BalanceTotals &totals) {
    return {QString(),
            QString(),
            QStringLiteral("Iš viso:"),
            QString(),
            core::PadNumberLeft(QString::number(totals.debit, 'f', 2), 14),
            core::PadNumberLeft(QString::number(totals.credit, 'f', 2), 14)};
}

QString balanceAccountName(const QString &dataFolder, const QString &account) {
    const QString a = account.trimmed();
    if (a.isEmpty()) return QString();
    return accountNames(dataFolder, {a}).value(a, QStringLiteral("Klaida"));
}

// The base class is built before dataFolder_, so the filling cannot be part of its construction
// and is done in the body, once the folder is known.
BalanceWorkCopy::BalanceWorkCopy(const QString &dataFolder, const QString &workFolder)
    : WorkCopy(workFolder, QStringLiteral("Paglik"),
               {{QStringLiteral("Saskaita"), db::FieldType::Alpha, 10, false},
                {QStringLiteral("Pkodas"), db::FieldType::Short, 0, false},
                {QStringLiteral("Pavadinimas"), db::FieldType::Alpha, 50, false},
                {QStringLiteral("Debetas"), db::FieldType::Number, 0, false},
                {QStringLiteral("Kreditas"), db::FieldType::Number, 0, false},
                {QStringLiteral("VDebetas"), db::FieldType::Number, 0, false},
                {QStringLiteral("VKreditas"), db::FieldType::Number, 0, false}}),
      dataFolder_(dataFolder) {
    reload();
}

void BalanceWorkCopy::reload() {
    const QList<BalanceRow> rows = readBalances(dataFolder_);
    QStringList accounts;
    for (const BalanceRow &r : rows) accounts.append(r.account);
    const QHash<QString, QString> names = accountNames(dataFolder_, accounts);
    QList<QVariantList> values;
    for (const BalanceRow &r : rows)
        values.append({r.account, r.department, names.value(r.account, QStringLiteral("Klaida")), r.debit, r.credit,
                       r.currencyDebit, r.currencyCredit});
    if (rows.isEmpty()) values.append({QString(), 0, QString(), 0.0, 0.0, 0.0, 0.0});
    refill(values);
}

BalanceEditor::BalanceEditor(const QString &dataFolder, const QString &workFolder, const QString &dateCheckFrom)
    : dataFolder_(dataFolder), copy_(dataFolder, workFolder), names_(std::make_shared<QHash<QString, QString>>()) {
    // Both dates start equal, so a window just opened is not counted as modified; setDateText
    // changes only date_.
    date_ = storedDate_ = openingBalanceDate(dataFolder, dateCheckFrom);
    using K = core::GridEditColumn::Kind;
    // The column function holds its own share of the hash rather than the editor's this pointer,
    // so the hash lives as long as the grid may call it.
    auto names = names_;
    const QList<core::GridEditColumn> columns = {
        {QStringLiteral("Saskaita"), QStringLiteral("Saskaita"), K::Text, 10},
        {QStringLiteral("Pkodas"), QStringLiteral("Padal."), K::Integer},
        {QString(), QStringLiteral("Pavadinimas"), K::Text, 0, -1, true,
         [names](const core::RowValues &row) -> QVariant {
             const QString a = row.value(QStringLiteral("Saskaita")).toString().trimmed();
             return a.isEmpty() ? QString() : names->value(a, QStringLiteral("Klaida"));
         }},
        {QStringLiteral("Debetas"), QStringLiteral("Debetas"), K::Number, 0, 2},
        {QStringLiteral("Kreditas"), QStringLiteral("Kreditas"), K::Number, 0, 2},
        {QStringLiteral("VDebetas"), QStringLiteral("VDebetas"), K::Number, 0, 2},
        {QStringLiteral("VKreditas"), QStringLiteral("VKreditas"), K::Number, 0, 2}};
    grid_ = workCopyGrid(copy_, columns);
    // The names are assigned into the existing hash, since the name column already holds it; a new
    // hash in names_ would leave the column reading the old one.
    QStringList accounts;
    for (int i = 0; i < grid_->rowCount(); ++i) accounts.append(grid_->value(i, QStringLiteral("Saskaita")).toString());
    *names_ = accountNames(dataFolder_, accounts);
}

// The grid works over copy_ and has to go before it.
BalanceEditor::~BalanceEditor() { grid_.reset(); }

void BalanceEditor::setDateText(const QString &typed) {
    const QString t = typed.trimmed();
    date_ = t.isEmpty() ? t : core::NormalizeDateText(t);
}

// One entry for each grid row, blank ones too, so an index here is also the grid's row number;
// deleteRow depends on that.
QList<BalanceRow> BalanceEditor::rows() const {
    QList<BalanceRow> out;
    for (int i = 0; i < grid_->rowCount(); ++i) {
        BalanceRow r;
        r.account = grid_->value(i, QStringLiteral("Saskaita")).toString().trimmed();
        r.department = grid_->value(i, QStringLiteral("Pkodas")).toInt();
        r.debit = grid_->value(i, QStringLiteral("Debetas")).toDouble();
        r.credit = grid_->value(i, QStringLiteral("Kreditas")).toDouble();
        r.currencyDebit = grid_->value(i, QStringLiteral("VDebetas")).toDouble();
        r.currencyCredit = grid_->value(i, QStringLiteral("VKreditas")).toDouble();
        out.append(r);
    }
    return out;
}

QString BalanceEditor::totalsText() const {
    const BalanceTotals t = totals();
    return core::PadNumberLeft(QString::number(t.debit, 'f', 2), 15) +
           core::PadNumberLeft(QString::number(t.credit, 'f', 2), 15);
}

bool BalanceEditor::isModified() const { return grid_->isModified() || date_ != storedDate_; }

void BalanceEditor::columnExit(int row, int column) {
    if (row < 0 || row >= grid_->rowCount()) return;
    const QString a = grid_->value(row, QStringLiteral("Saskaita")).toString().trimmed();
    rememberedAccount_ = a;
    // An account not found is not put in the hash: the column goes on showing Klaida, and the next
    // exit looks it up again, which picks up an account added to the chart meanwhile.
    if (column != AccountColumn || a.isEmpty() || names_->contains(a)) return;
    const QHash<QString, QString> found = accountNames(dataFolder_, {a});
    if (found.contains(a)) names_->insert(a, found.value(a));
}

bool BalanceEditor::save() {
    // The stored balances are written first. If that is refused, the grid and storedDate_ stay as
    // they were and the editor still counts as modified.
    if (!saveBalances(dataFolder_, date_, rows())) return false;
    grid_->save();
    storedDate_ = date_;
    return true;
}

bool BalanceEditor::deleteRow(int row) {
    return deleteWorkCopyRow(*grid_, row, [&] {
        const BalanceRow r = rows().at(row);
        // The result is not looked at: a row typed but never saved has no stored balance, and
        // still leaves the grid.
        if (!r.account.isEmpty()) deleteBalance(dataFolder_, r.account, date_, r.department);
    });
}

bool BalanceEditor::confirmClose() {
    return !isModified() || core::resolvePendingChanges(6, [this] { return save(); });
}

QStringList BalanceEditor::accounts() const {
    QStringList out;
    for (int i = 0; i < grid_->rowCount(); ++i) out.append(grid_->value(i, QStringLiteral("Saskaita")).toString().trimmed());
    return out;
}

int BalanceEditor::search(const QString &text) const { return findBalanceRow(accounts(), text.trimmed()); }

int BalanceEditor::totalsRow() const { return totalsCursorRow(accounts(), rememberedAccount_); }

QList<QStringList> BalanceEditor::printLines() const {
    QList<QStringList> lines;
    for (const BalanceRow &r : rows()) {
        if (r.account.isEmpty()) continue;
        lines.append(balancePrintRow(r.account, names_->value(r.account, QStringLiteral("Klaida")), r.department, r.debit,
                                     r.credit));
    }
    lines.append(balanceTotalsRow(totals()));
    return lines;
}

}  // namespace ledger
