/*
 * Keeps operation templates in two tables, a header and its account lines joined by the template
 * code. The free functions read, number and delete stored templates; TemplateCard loads one into
 * memory, lets it be edited there and writes it back whole. A second copy, taken when a template
 * is loaded, started or saved, is what tells edits. Saving first settles the code, then replaces
 * lines and header in one transaction, and only after the commit brings the card's own state up to
 * date.
 */
#include "ledger/templates.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <limits>

namespace ledger {

namespace {

QString tp(const char *name) { return QString::fromLatin1(name); }

// The highest code of a table ordered by it first; 0 when empty.
int lastCode(const QString &folder, const char *table, const char *field) {
    db::Table t(folder, tp(table));
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(QString());
    // The last record has the highest code because the code leads the table's order.
    t.last();
    if (t.eof() && t.bof()) return 0;
    return int(t.field(tp(field)).asInteger());
}

// A template code as typed; none when it is no number or outside the field.
std::optional<int> codeOf(const QString &text) {
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    // 40000 parses as an int but is refused here, as codes must fit 16 signed bits.
    if (!ok || code < std::numeric_limits<qint16>::min() || code > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return code;
}

}  // namespace

int proposeTemplateCode(const QString &dataFolder) {
    // Both tables count, so lines left without a header still block their code: headers up to 12
    // and lines up to 15 give 16, two empty tables give 1.
    return std::max(lastCode(dataFolder, ddf::buhop::table_, ddf::buhop::OKodas),
                    lastCode(dataFolder, ddf::BUHOP2::table_, ddf::BUHOP2::OKODAS)) +
           1;
}

bool templateCodeTaken(const QString &dataFolder, int code) {
    db::Table h(dataFolder, tp(ddf::buhop::table_));
    h.open(db::OpenMode::ReadOnly);
    if (h.findKey({code})) return true;
    db::Table l(dataFolder, tp(ddf::BUHOP2::table_));
    l.open(db::OpenMode::ReadOnly);
    return l.findKey({code});
}

QList<TemplateRow> readTemplateRows(const QString &dataFolder, int code) {
    using namespace ddf::BUHOP2;
    QList<TemplateRow> rows;
    db::Table l(dataFolder, tp(table_));
    l.open(db::OpenMode::ReadOnly);
    l.setRange({code}, {code});
    for (l.first(); !l.eof(); l.next()) {
        TemplateRow r;
        r.account = l.field(tp(BSASK)).asString();
        const QString form = l.field(tp(FORM)).asString();
        // Side 1 is debit and every other value credit; the unused text stays empty.
        if (l.field(tp(SAPOZ)).asInteger() == 1)
            r.debit = form;
        else
            r.credit = form;
        rows.append(r);
    }
    return rows;
}

std::optional<QString> templateComment(const QString &dataFolder, int code) {
    db::Table h(dataFolder, tp(ddf::buhop::table_));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({code})) return std::nullopt;
    return h.field(tp(ddf::buhop::Koment)).asString();
}

void deleteTemplate(const QString &dataFolder, int code) {
    db::Table h(dataFolder, tp(ddf::buhop::table_));
    db::Table l(dataFolder, tp(ddf::BUHOP2::table_));
    h.open();
    l.open();
    db::Transaction tr;
    // A missing header is no obstacle: the lines of the code are still removed.
    if (h.findKey({code})) h.remove();
    l.setRange({code}, {code});
    // remove() moves on to the next line by itself, so the loop has no step.
    for (l.first(); !l.eof();) l.remove();
    tr.commit();
}

QHash<QString, QString> accountNames(const QString &dataFolder, const QStringList &accounts) {
    QHash<QString, QString> names;
    QStringList wanted;
    for (const QString &a : accounts)
        if (!a.isEmpty() && !wanted.contains(a)) wanted.append(a);
    // With no account left after dropping blanks and repeats there is nothing to list in IN, so no
    // query runs.
    if (wanted.isEmpty()) return names;
    db::Query q(dataFolder);
    QStringList marks;
    // One placeholder per account, bound below from position 1; accounts the table lacks are
    // simply absent from the result.
    for (int i = 0; i < wanted.size(); ++i) marks << QStringLiteral("?");
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                  .arg(tp(ddf::SASK::BSASK), tp(ddf::SASK::SAPAV),
                       db::Folder::sqlName(dataFolder, tp(ddf::SASK::table_)), marks.join(QLatin1Char(','))));
    for (int i = 0; i < wanted.size(); ++i) q.bind(i + 1, wanted.at(i));
    for (q.exec(); !q.eof(); q.next()) names.insert(q.value(0).toString(), q.value(1).toString());
    return names;
}

// ---------------------------------------------------------------- card

TemplateCard::TemplateCard(const QString &dataFolder) : folder_(dataFolder) {}

QString TemplateCard::caption() const {
    return isNew_ ? QStringLiteral("Operacijos šablonas - naujas") : QStringLiteral("Operacijos šablonas");
}

// Call it last, once code, comment and rows are all set: isModified() measures against this copy.
void TemplateCard::keepAsShown() {
    shownCodeText_ = codeText_;
    shownComment_ = comment_;
    shownRows_ = rows_;
}

void TemplateCard::showTemplate(int code) {
    isNew_ = isCopy_ = false;
    shownCode_ = code;
    codeText_ = QString::number(code);
    // Without a header the comment is blank and the lines are still shown.
    comment_ = templateComment(folder_, code).value_or(QString());
    rows_ = readTemplateRows(folder_, code);
    keepAsShown();
}

void TemplateCard::startNew() {
    isNew_ = true;
    isCopy_ = false;
    shownCode_ = proposeTemplateCode(folder_);
    codeText_ = QString::number(shownCode_);
    comment_.clear();
    rows_.clear();
    keepAsShown();
}

void TemplateCard::startCopy(int code) {
    showTemplate(code);
    // Set after showTemplate(), which resets both flags; the copy flag makes isModified() true
    // before anything is typed.
    isNew_ = isCopy_ = true;
}

void TemplateCard::setRows(const QList<TemplateRow> &rows) {
    rows_.clear();
    for (const TemplateRow &r : rows) {
        appendRow();
        for (int c = 0; c < 3; ++c)
            setRowText(int(rows_.size()) - 1, c, c == 0 ? r.account : c == 1 ? r.debit : r.credit);
    }
}

void TemplateCard::setRowText(int row, int column, const QString &text) {
    if (row < 0 || row >= rows_.size()) return;
    const QString cut = text.left(kTextLength);
    TemplateRow &r = rows_[row];
    (column == 0 ? r.account : column == 1 ? r.debit : r.credit) = cut;
}

void TemplateCard::removeRow(int row) {
    if (row >= 0 && row < rows_.size()) rows_.removeAt(row);
}

bool TemplateCard::isModified() const {
    if (isCopy_) return true;
    if (codeText_ != shownCodeText_ || comment_ != shownComment_) return true;
    // A blank row the grid appended is no edit.
    QList<TemplateRow> now, then;
    for (const TemplateRow &r : rows_)
        if (!r.isBlank()) now.append(r);
    for (const TemplateRow &r : shownRows_)
        if (!r.isBlank()) then.append(r);
    return now != then;
}

bool TemplateCard::checkCode() {
    if (!isNew_) return true;
    const std::optional<int> code = codeOf(codeText_);
    // Text that is no valid code passes here and is refused by save() with error 3.
    if (!code || !templateCodeTaken(folder_, *code)) return true;
    core::ShowErrorByCode(16, QString::number(*code));
    codeText_.clear();
    return false;
}

bool TemplateCard::save() {
    using namespace ddf::BUHOP2;
    if (!isModified()) {
        isNew_ = isCopy_ = false;
        return true;
    }
    const std::optional<int> code = codeOf(codeText_);
    if (!code) {
        core::ShowErrorByCode(3, codeText_);
        return false;
    }
    try {
        db::Table h(folder_, tp(ddf::buhop::table_));
        db::Table l(folder_, tp(table_));
        h.open();
        l.open();
        db::Transaction tr;
        // Checked inside the transaction: another station may have taken it.
        if (isNew_ && (h.findKey({*code}) || l.findKey({*code}))) {
            tr.rollback();
            core::ShowErrorByCode(16, QString::number(*code));
            return false;
        }
        // The old lines go and all rows are written afresh, so removed or moved rows need no
        // matching.
        l.setRange({*code}, {*code});
        for (l.first(); !l.eof();) l.remove();
        l.cancelRange();
        int line = 2;
        for (const TemplateRow &r : rows_) {
            if (r.isBlank()) continue;  // a row the grid appended and nobody filled
            const bool debit = !r.debit.isEmpty();
            l.insert();
            l.field(tp(OKODAS)).setAsInteger(*code);
            l.field(tp(Eiln)).setAsInteger(line++);
            l.field(tp(BSASK)).setAsString(r.account);
            l.field(tp(SAPOZ)).setAsInteger(debit ? 1 : 2);
            l.field(tp(FORM)).setAsString(debit ? r.debit : r.credit);
            l.post();
        }
        if (h.findKey({*code}))
            h.edit();
        else
            h.insert();
        h.field(tp(ddf::buhop::OKodas)).setAsInteger(*code);
        h.field(tp(ddf::buhop::Koment)).setAsString(comment_);
        h.post();
        tr.commit();
    } catch (const db::DbError &e) {
        // The transaction object is gone by now without a commit, and the card's buffer is still
        // as edited.
        core::ShowTranslatedException(e);
        return false;
    }
    // The lists of templates re-read what was saved.
    core::noteTableWritten(tp(ddf::buhop::table_));
    core::noteTableWritten(tp(table_));
    isNew_ = isCopy_ = false;
    shownCode_ = *code;
    codeText_ = QString::number(*code);
    // Drops the rows that were not stored, so the buffer matches the table.
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const TemplateRow &r) { return r.isBlank(); }),
                rows_.end());
    keepAsShown();
    return true;
}

bool TemplateCard::move(Move where) {
    db::Table h(folder_, tp(ddf::buhop::table_));
    h.open(db::OpenMode::ReadOnly);
    if (h.isEmpty()) return false;
    switch (where) {
    case Move::First: h.first(); break;
    case Move::Last: h.last(); break;
    case Move::Next:
        // Lands on the first code not below the one asked: with 1, 5 and 9 stored and 5 shown, 6
        // finds 9.
        h.findNearest({shownCode_ + 1});
        if (h.eof()) return false;
        break;
    case Move::Prior:
        // Finds the shown code or, if it is gone, the next higher one, so one step back is the
        // predecessor. Past the end, as with a newly proposed code, the last header is already the
        // one before.
        h.findNearest({shownCode_});
        if (h.eof())
            h.last();
        else
            h.prior();
        if (h.bof()) return false;
        break;
    }
    showTemplate(int(h.field(tp(ddf::buhop::OKodas)).asInteger()));
    return true;
}

}  // namespace ledger
