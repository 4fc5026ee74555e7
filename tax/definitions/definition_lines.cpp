/*
 * Keeps the numbered lines of a definition in a table chosen by family and code, and backs the
 * editor of a single line. DefinitionLines reads the rows and finds, replaces or removes one by
 * its Numeris, each write in its own transaction. LineEditorModel works on top of it: show or
 * startNew fills the edited values and sets shown_ and newLine_, and these two decide whether save
 * replaces a row or inserts one.
 */
#include "tax/definitions/definition_lines.h"

#include "core/session_state.h"
#include "core/table_changes.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <algorithm>

namespace tax {

namespace {

// Touches only the columns of the given family; the members of the other family keep their
// defaults.
DefinitionLine readLine(db::Table &t, DefinitionFamily family) {
    DefinitionLine l;
    l.Numeris = int(t.field(QStringLiteral("Numeris")).asInteger());
    l.Tekstas = t.field(QStringLiteral("Tekstas")).asString();
    l.Kodas = t.field(QStringLiteral("Kodas")).asString();
    l.Saskaita = t.field(QStringLiteral("Saskaita")).asString();
    l.Tipas = t.field(QStringLiteral("Tipas")).asString();
    l.Apval = t.field(QStringLiteral("Apval")).asString();
    l.SpPoz = t.field(QStringLiteral("SpPoz")).asString();
    if (family == DefinitionFamily::Indicators) {
        l.Kodai = t.field(QStringLiteral("Kodai")).asString();
    } else {
        // Array places 0 to 3 stand for the columns Saskait2 to Saskait5; writeLine uses the same
        // shift, so change both together.
        for (int i = 0; i < 4; ++i)
            l.Saskait[size_t(i)] = t.field(QStringLiteral("Saskait%1").arg(i + 2)).asString();
        l.EilNr = t.field(QStringLiteral("EilNr")).asString();
    }
    return l;
}

// Only fills the fields: the caller must have put the row into edit or insert state and must post
// it.
void writeLine(db::Table &t, const DefinitionLine &l, DefinitionFamily family) {
    t.field(QStringLiteral("Numeris")).setValue(l.Numeris);
    t.field(QStringLiteral("Tekstas")).setValue(l.Tekstas);
    t.field(QStringLiteral("Saskaita")).setValue(l.Saskaita);
    t.field(QStringLiteral("Kodas")).setValue(l.Kodas);
    t.field(QStringLiteral("Tipas")).setValue(l.Tipas);
    t.field(QStringLiteral("Apval")).setValue(l.Apval);
    t.field(QStringLiteral("SpPoz")).setValue(l.SpPoz);
    if (family == DefinitionFamily::Indicators) {
        t.field(QStringLiteral("Kodai")).setValue(l.Kodai);
    } else {
        for (int i = 0; i < 4; ++i) t.field(QStringLiteral("Saskait%1").arg(i + 2)).setValue(l.Saskait[size_t(i)]);
        t.field(QStringLiteral("EilNr")).setValue(l.EilNr);
    }
}

}  // namespace

DefinitionLines::DefinitionLines(DefinitionFamily family, QChar code)
    : family_(family), folder_(core::session().dataFolder), table_(lineTableName(family, code)) {}

// A definition without a table gives an empty list, not an error. Rows keep the order of the
// table, on which neighbour depends.
std::vector<DefinitionLine> ReadDefinitionLines(const QString &folder, const QString &table, DefinitionFamily family) {
    std::vector<DefinitionLine> out;
    if (table.isEmpty() || !db::Folder::tableExists(folder, table)) return out;
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) out.push_back(readLine(t, family));
    return out;
}

std::vector<DefinitionLine> DefinitionLines::read() const { return ReadDefinitionLines(folder_, table_, family_); }

std::optional<DefinitionLine> DefinitionLines::find(int numeris) const {
    if (!db::Folder::tableExists(folder_, table_)) return std::nullopt;
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({numeris})) return std::nullopt;
    return readLine(t, family_);
}

// The row is looked up by its old number, so a line can be renumbered: replacing 5 with a line
// numbered 7 turns row 5 into row 7. If the old row is gone, the line is inserted.
void DefinitionLines::save(const DefinitionLine &line, std::optional<int> replacing) {
    {
        db::Transaction tx;
        db::Table t(folder_, table_);
        t.open();
        if (replacing && t.findKey({*replacing})) {
            db::EditGuard edit(t, db::EditGuard::Start::Edit);
            writeLine(t, line, family_);
            edit.post();
        } else {
            db::EditGuard edit(t, db::EditGuard::Start::Insert);
            writeLine(t, line, family_);
            edit.post();
        }
        tx.commit();
    }
    // Stands after the transaction's block, so a write that throws is never announced.
    core::noteTableWritten(table_);
}

void DefinitionLines::remove(int numeris) {
    {
        db::Transaction tx;
        db::Table t(folder_, table_);
        t.open();
        if (t.findKey({numeris})) t.remove();
        tx.commit();
    }
    core::noteTableWritten(table_);
}

// Code "3" is item 2; a text that is no number from 1 to 5 falls back to item 0.
int tipasItem(const QString &tipas) {
    bool ok = false;
    const int n = tipas.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 5 ? n - 1 : 0;
}

QString tipasCode(int item) { return QString::number(std::clamp(item, 0, 4) + 1); }

// Items 0 to 3 stand for "2", "0", "S" and "T". An unknown code, or "T" outside UserReports,
// leaves the selection at current.
int apvalItem(const QString &apval, DefinitionFamily family, int current) {
    if (apval.isEmpty() || apval == u"2") return 0;
    if (apval == u"0") return 1;
    if (apval == u"S") return 2;
    if (apval == u"T" && family == DefinitionFamily::UserReports) return 3;
    return current;
}

QString apvalCode(int item) {
    switch (item) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("S");
    case 3: return QStringLiteral("T");
    default: return QStringLiteral("2");
    }
}

// Any code but "N" and "R" becomes item 0, which spPozCode stores as an empty text.
int spPozItem(const QString &spPoz) { return spPoz == u"N" ? 2 : spPoz == u"R" ? 1 : 0; }

QString spPozCode(int item) { return item == 2 ? QStringLiteral("N") : item == 1 ? QStringLiteral("R") : QString(); }

LineEditorModel::LineEditorModel(DefinitionFamily family, QChar code, const QString &definitionName)
    : lines_(family, code), name_(definitionName) {}

// When the line is not found, it returns before changing anything, so the editor keeps what it
// had.
bool LineEditorModel::show(int numeris) {
    const std::optional<DefinitionLine> l = lines_.find(numeris);
    if (!l) return false;
    values = *l;
    numberText = QString::number(l->Numeris);
    tipas = tipasItem(l->Tipas);
    apval = apvalItem(l->Apval, family(), apval);
    spPoz = spPozItem(l->SpPoz);
    shown_ = numeris;
    modified_ = false;
    newLine_ = false;
    return true;
}

// For Indicators, copy keeps the shown values as the start of the new line. The other family
// ignores copy and begins with blank values and a proposed number.
void LineEditorModel::startNew(bool copy) {
    newLine_ = true;
    modified_ = false;
    shown_.reset();
    if (family() == DefinitionFamily::Indicators) {
        if (!copy) {
            values.Numeris = 0;
            values.Tekstas.clear();
            values.Saskaita.clear();
            values.Kodas.clear();
            numberText.clear();
        }
        return;
    }
    int last = 0;
    for (const DefinitionLine &l : lines_.read()) last = std::max(last, l.Numeris);
    const DefinitionLine empty;
    values = empty;
    values.Numeris = last + 1;
    numberText = QString::number(values.Numeris);
}

QString LineEditorModel::caption() const {
    return newLine_ ? name_ + QStringLiteral(" - nauja eilutė") : name_;
}

// Does not consult shown_, so the unchanged number of the line being edited also counts as Exists.
LineEditorModel::NumberCheck LineEditorModel::checkNumber() const {
    bool ok = false;
    const int n = numberText.trimmed().toInt(&ok);
    if (!ok) return NumberCheck::NotNumber;
    return lines_.find(n) ? NumberCheck::Exists : NumberCheck::Ok;
}

// Does not call checkNumber; a number text that can't be read is stored as 0.
void LineEditorModel::save() {
    DefinitionLine l = values;
    bool ok = false;
    l.Numeris = numberText.trimmed().toInt(&ok);
    if (!ok) l.Numeris = 0;
    l.Tipas = tipasCode(tipas);
    l.Apval = apvalCode(apval);
    l.SpPoz = spPozCode(spPoz);
    // shown_ still holds the number the line was loaded under, which finds the row even if
    // numberText was edited.
    lines_.save(l, newLine_ ? std::nullopt : shown_);
    values = l;
    shown_ = l.Numeris;
    modified_ = false;
    newLine_ = false;
}

std::optional<int> LineEditorModel::neighbour(Move move) const {
    const std::vector<DefinitionLine> all = lines_.read();
    if (all.empty()) return std::nullopt;
    if (move == Move::First) return all.front().Numeris;
    if (move == Move::Last) return all.back().Numeris;
    // With no line shown, as after startNew, Next leads to the first line and Previous nowhere.
    if (!shown_) return move == Move::Next ? std::optional<int>(all.front().Numeris) : std::nullopt;
    for (size_t i = 0; i < all.size(); ++i) {
        // Stops at the first number not below the shown one, which needs ascending rows. With 10,
        // 20, 30 and 20 shown, Previous is 10 and Next is 30.
        if (all[i].Numeris < *shown_) continue;
        if (move == Move::Previous) return i == 0 ? std::nullopt : std::optional<int>(all[i - 1].Numeris);
        // If the shown line has since been deleted, the row stopped at is already the next one.
        const size_t next = all[i].Numeris == *shown_ ? i + 1 : i;
        return next < all.size() ? std::optional<int>(all[next].Numeris) : std::nullopt;
    }
    // Reached only when every stored number is below the shown one.
    return move == Move::Previous ? std::optional<int>(all.back().Numeris) : std::nullopt;
}

}  // namespace tax
