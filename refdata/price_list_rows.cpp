/*
 * Keeps the rows of one price list in memory as an editable table and writes a change to the
 * database before the memory copy takes it, so a refused edit leaves the row as it was. Cell edits
 * arrive in setData and pass through setText or setSelected to writeRow, which inserts or updates
 * depending on whether the row already has a goods code. The free functions further down work on
 * the table of price lists, and the printout and the Excel sheet share one reader, PlrRead.
 */
#include "refdata/price_list_rows.h"

#include "core/clock.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "refdata/goods_prices.h"
#include "refdata/price_list_sql.h"

#include <QSet>

#include <memory>

namespace refdata {

namespace {

QString plr(const char *name) { return QString::fromLatin1(name); }
QString plrTable(const QString &folder, const char *name) { return db::Folder::sqlName(folder, plr(name)); }

void plrMessage(const QString &text) {
    core::prompter().message(core::MessageKind::Error, core::catalogueCaption(), text);
}

// One change in its own write transaction; an engine error is shown.
bool plrWrite(const std::function<void()> &work, bool *keyViolation = nullptr) {
    // The work reports failure by throwing db::DbError; a plain return is committed and counts as
    // success, even when nothing was changed. Exceptions of other types pass on to the caller.
    try {
        db::Transaction tx;
        work();
        tx.commit();
        return true;
    } catch (const db::DbError &e) {
        // A caller that passes the flag takes over telling the user about the duplicate key.
        // Without the flag a key violation is shown like other engine errors.
        if (keyViolation && e.code() == db::ErrorCode::KeyViolation) {
            *keyViolation = true;
            return false;
        }
        core::ShowTranslatedException(e);
        return false;
    }
}

// Text longer than the width is kept whole: "12.50" at width 8 gets three leading blanks, at width
// 4 none.
QString plrPad(const QString &text, int width) { return text.rightJustified(width, u' '); }

// The list's rows with their goods' names and groups, in goods order.
struct PlrRead {
    PlrRead(const QString &folder, int list) : q(folder) {
        using namespace ddf;
        // Columns by position: 0 goods code, 1 surcharge, 2 price, 3 price with VAT, 4 name, 5
        // group. The editor's read numbers them differently, with the name at 5.
        q.prepare(plsql::printRows(folder));
        q.bind(QStringLiteral(":list"), list);
        // Leaves the query on the first row, or at eof for an empty list, so readers test eof
        // first and call next after taking a row.
        q.exec();
    }
    db::Query q;
};

}  // namespace

PriceListRows::PriceListRows(const QString &folder, int saleDecimals, QObject *parent)
    : QAbstractTableModel(parent), folder_(folder), saleDecimals_(saleDecimals) {}

// The row filter stays in force when the list changes.
void PriceListRows::setList(int list) {
    list_ = list;
    reload();
}

void PriceListRows::setRowFilter(const db::Condition &c) {
    rowFilter_ = c;
    reload();
}

void PriceListRows::reload() {
    using namespace ddf;
    // The filter's rows, read once by the engine's own filter; the joined
    // read below keeps only those.
    std::optional<QSet<qint64>> shown;
    // No set at all means no filter, while an empty set means that the filter matched nothing and
    // every row is hidden.
    if (!rowFilter_.isEmpty()) {
        shown.emplace();
        db::Table t(folder_, plr(kainos::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(plr(kainos::Kainorastis) + u';' + plr(kainos::Preke));
        // The list belongs in the condition: the set holds only goods codes, so a match found in
        // another list would otherwise let this list's row through.
        t.setFilter(db::Condition::all({db::Condition::eq(plr(kainos::Kainorastis), list_), rowFilter_}));
        for (t.first(); !t.eof(); t.next()) shown->insert(t.field(plr(kainos::Preke)).asInteger());
    }
    // The reset makes attached views drop their indexes. Blank rows that were not written yet
    // disappear here, as they exist only in rows_.
    beginResetModel();
    rows_.clear();
    db::Query q(folder_);
    q.prepare(plsql::editorRows(folder_));
    q.bind(QStringLiteral(":list"), list_);
    for (q.exec(); !q.eof(); q.next()) {
        if (shown && !shown->contains(q.value(0).toLongLong())) continue;
        Row r;
        // The positions follow the SELECT of plsql::editorRows, so the two must be changed
        // together.
        r.goods = q.value(0).toLongLong();
        r.surcharge = q.value(1);
        r.price = q.value(2);
        r.gross = q.value(3);
        r.selected = q.value(4).toBool();
        r.name = q.value(5).toString();
        r.group = q.value(6);
        r.vat = q.value(7);
        r.pvmPr1 = q.value(8);
        r.pvmPr2 = q.value(9);
        rows_.push_back(r);
    }
    endResetModel();
}

// Works on the caller's copy of a row, going from the goods code to the goods item and from its
// VAT code to the rates. The fields are cleared first so that nothing of the previous item remains
// when a look-up ends early. An unknown goods code is not refused here; it just leaves the name
// empty and the rest null.
void PriceListRows::lookUpGoods(Row &r) const {
    using namespace ddf;
    r.name.clear();
    r.group = r.vat = r.pvmPr1 = r.pvmPr2 = QVariant();
    db::Table p(folder_, plr(prekes::table_));
    p.open(db::OpenMode::ReadOnly);
    if (!p.findKey({r.goods})) return;
    r.name = p.field(plr(prekes::PrPav)).asString();
    r.group = p.field(plr(prekes::LNr)).value();
    r.vat = p.field(plr(prekes::PVMKodas)).value();
    if (r.vat.isNull()) return;
    db::Table v(folder_, plr(pvm::table_));
    v.open(db::OpenMode::ReadOnly);
    if (!v.findKey({r.vat})) return;
    r.pvmPr1 = v.field(plr(pvm::PVMPr1)).value();
    r.pvmPr2 = v.field(plr(pvm::PVMPr2)).value();
}

// Touches memory only. With three rows present the new one gets index 3, and its goods code stays
// 0 until setText stores a real one.
int PriceListRows::appendBlankRow() {
    const int row = int(rows_.size());
    beginInsertRows(QModelIndex(), row, row);
    Row r;
    r.selected = newRowsSelected_;
    rows_.push_back(r);
    endInsertRows();
    return row;
}

// Also false for a row outside the table, so false alone does not prove that the row exists.
bool PriceListRows::isBlank(int row) const { return row >= 0 && row < int(rows_.size()) && rows_[size_t(row)].goods == 0; }

// Zero is returned both for a blank row and for a row out of range.
qint64 PriceListRows::goodsCode(int row) const {
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].goods : 0;
}

// Searches the loaded rows only, so a goods item hidden by the row filter gives -1 too. Searching
// for 0 finds the first blank row.
int PriceListRows::rowOf(qint64 goods) const {
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[size_t(i)].goods == goods) return i;
    return -1;
}

bool PriceListRows::removeRowAt(int row) {
    using namespace ddf;
    if (row < 0 || row >= int(rows_.size())) return false;
    const qint64 goods = rows_[size_t(row)].goods;
    // The stored row is deleted first, and when that fails the row stays in the table. A blank row
    // has nothing stored and skips this step.
    if (goods != 0 && !plrWrite([&] {
            db::Query q(folder_);
            q.prepare(plsql::deleteRow(folder_));
            q.bind(QStringLiteral(":list"), list_);
            q.bind(QStringLiteral(":goods"), goods);
            q.exec();
        }))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    return true;
}

// The caller has checked that the row is in range. The goods code still held in rows_ picks the
// statement: 0 means nothing is stored yet, so the row is inserted; otherwise the stored row is
// updated. When item 7 is changed to 9, the update looks for 7 through :old and writes 9 through
// :goods.
bool PriceListRows::writeRow(int row, const Row &next) {
    using namespace ddf;
    const Row &now = rows_[size_t(row)];
    bool duplicate = false;
    const bool ok = plrWrite(
        [&] {
            db::Query q(folder_);
            const QString values = QStringLiteral("%1 = :goods, %2 = :s, %3 = :p, %4 = :g, %5 = :sel")
                                       .arg(plr(kainos::Preke), plr(kainos::Antkainis), plr(kainos::Kaina),
                                            plr(kainos::KainaSuPVM), plr(kainos::Pazymeta));
            if (now.goods == 0)
                q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (:list, :goods, :s, :p, :g, :sel)")
                              .arg(plrTable(folder_, kainos::table_), plr(kainos::Kainorastis), plr(kainos::Preke),
                                   plr(kainos::Antkainis), plr(kainos::Kaina), plr(kainos::KainaSuPVM),
                                   plr(kainos::Pazymeta)));
            else
                q.prepare(plsql::updateRow(folder_, values));
            q.bind(QStringLiteral(":list"), list_);
            q.bind(QStringLiteral(":goods"), next.goods);
            q.bind(QStringLiteral(":s"), next.surcharge);
            q.bind(QStringLiteral(":p"), next.price);
            q.bind(QStringLiteral(":g"), next.gross);
            q.bind(QStringLiteral(":sel"), next.selected ? 1 : 0);
            // Both statements share the other parameters; :old appears only in the update.
            if (now.goods != 0) q.bind(QStringLiteral(":old"), now.goods);
            q.exec();
        },
        &duplicate);
    // Shown after plrWrite has returned, so its transaction object is already gone when the
    // message comes up.
    if (duplicate) plrMessage(QStringLiteral("Tokia prekė kainoraštyje jau yra."));
    if (!ok) return false;
    // Memory follows only after the commit. The whole row is announced as changed because one edit
    // can alter other cells: a goods code brings a new name and group, a price brings the other
    // price.
    rows_[size_t(row)] = next;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

bool PriceListRows::setText(int row, int column, const QString &text) {
    if (row < 0 || row >= int(rows_.size())) return false;
    // All changes are made on this copy; returning early leaves the stored row and rows_
    // untouched.
    Row next = rows_[size_t(row)];
    const QString t = text.trimmed();
    if (column == Goods) {
        bool ok = false;
        const qint64 goods = t.toLongLong(&ok);
        // Letters and numbers too large for 64 bits fail the conversion, and 0 is taken as the
        // mark of a blank row. Empty text is refused without a message.
        if (!ok || goods == 0) {
            if (!t.isEmpty()) core::ShowErrorByCode(3, t);
            return false;
        }
        // Typing the same code again counts as success and writes nothing.
        if (goods == next.goods) return true;
        next.goods = goods;
        lookUpGoods(next);
        return writeRow(row, next);
    }
    if (column != Surcharge && column != Price && column != GrossPrice) return false;
    // A blank row must get its goods code first, since writeRow would otherwise insert a row under
    // code 0.
    if (next.goods == 0) return false;
    QVariant v;
    // Empty text leaves v null, which clears the cell. The other price is then not recalculated
    // and keeps its value.
    if (!t.isEmpty()) {
        const std::optional<double> d = parsePrice(t);
        if (!d) {
            core::ShowErrorByCode(3, t);
            return false;
        }
        v = *d;
    }
    // A surcharge is stored alone; neither price is recalculated from it here.
    if (column == Surcharge) {
        next.surcharge = v;
    } else if (column == Price) {
        // When the calculation gives no result, the price with VAT keeps its former value and only
        // the typed price changes. The branch for the price with VAT works the same way in the
        // other direction.
        next.price = v;
        if (!v.isNull())
            if (const std::optional<double> g = CalcGrossPriceField(v.toDouble(), next.pvmPr1, next.pvmPr2, saleDecimals_))
                next.gross = *g;
    } else {
        next.gross = v;
        if (!v.isNull())
            if (const std::optional<double> n = CalcNetPriceField(v.toDouble(), next.pvmPr1, next.pvmPr2, saleDecimals_))
                next.price = *n;
    }
    return writeRow(row, next);
}

bool PriceListRows::setSelected(int row, bool on) {
    if (row < 0 || row >= int(rows_.size())) return false;
    Row next = rows_[size_t(row)];
    next.selected = on;
    // A blank row has nothing to update, so the mark waits in memory and is stored by the insert
    // once a goods code is typed.
    if (next.goods == 0) {
        rows_[size_t(row)] = next;
        return true;
    }
    return writeRow(row, next);
}

// Gives the raw values, while data() gives formatted text. A blank row's goods code comes back as
// null and not as 0, so the cell looks empty.
QVariant PriceListRows::value(int row, int column) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    const Row &r = rows_[size_t(row)];
    switch (column) {
        case Goods: return r.goods == 0 ? QVariant() : QVariant(r.goods);
        case Name: return r.name;
        case Surcharge: return r.surcharge;
        case Price: return r.price;
        case GrossPrice: return r.gross;
        case Selected: return r.selected;
        case Group: return r.group;
        case Vat: return r.vat;
        default: return {};
    }
}

// A valid parent is a cell, and cells of a table have no children. The same holds for columnCount.
int PriceListRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int PriceListRows::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PriceListRows::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const int c = index.column();
    // This column answers the check state alone; its text would otherwise be drawn beside the box.
    if (c == Selected) return role == Qt::CheckStateRole ? QVariant(rows_[size_t(index.row())].selected ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::TextAlignmentRole && (c == Surcharge || c == Price || c == GrossPrice))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // Editing starts from the same formatted text as the display, and setText parses it again when
    // the edit is finished.
    const QVariant v = value(index.row(), c);
    if (v.isNull()) return QString();
    // The surcharge has a fixed two decimals, while the prices follow the number given to the
    // constructor.
    if (c == Surcharge) return formatSalePrice(v.toDouble(), 2);
    if (c == Price || c == GrossPrice) return formatSalePrice(v.toDouble(), saleDecimals_);
    return v.toString();
}

bool PriceListRows::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid()) return false;
    if (index.column() == Selected && role == Qt::CheckStateRole)
        return setSelected(index.row(), value.toInt() == Qt::Checked);
    if (role != Qt::EditRole) return false;
    return setText(index.row(), index.column(), value.toString());
}

QVariant PriceListRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    // The titles stand in the order of the Column enum. A column added there without a title here
    // would have a null pointer and an empty heading.
    static const char *const titles[ColumnCount] = {"Kodas", "Pavadinimas", "Antkainis", "Kaina",
                                                    "Kaina su PVM", "Pažym.", "Grupė", "PVM"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

Qt::ItemFlags PriceListRows::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int c = index.column();
    const bool blank = rows_[size_t(index.row())].goods == 0;
    // Mirrors what setText accepts: a blank row takes only a goods code, and the prices open once
    // it has one. Name, group and VAT code are looked up from other tables and cannot be typed.
    if (c == Goods || (!blank && (c == Surcharge || c == Price || c == GrossPrice))) f |= Qt::ItemIsEditable;
    if (c == Selected) f |= Qt::ItemIsUserCheckable;
    return f;
}

// ---------------------------------------------------------------- lists

int CreatePriceList(const QString &folder) {
    using namespace ddf;
    // Stays 0 when the write fails, which tells the caller that no list was made.
    int code = 0;
    plrWrite([&] {
        db::Query q(folder);
        // Codes 1, 2 and 7 give 8, so gaps are not filled; an empty table gives 0 + 1 = 1.
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT COALESCE(MAX(%2), 0) + 1 FROM %1")
                      .arg(plrTable(folder, kainrst::table_), plr(kainrst::Kodas)));
        q.exec();
        // Read in the same transaction as the insert, where the highest code is the one just
        // added.
        q.prepare(QStringLiteral("SELECT MAX(%2) FROM %1").arg(plrTable(folder, kainrst::table_), plr(kainrst::Kodas)));
        q.exec();
        code = q.value(0).toInt();
    });
    return code;
}

bool RenamePriceList(const QString &folder, int list, const QString &name) {
    using namespace ddf;
    return plrWrite([&] {
        db::Table t(folder, plr(kainrst::table_));
        t.open();
        // This leaves only the lambda, so a missing list is committed as no change and the
        // function returns true.
        if (!t.findKey({list})) return;
        t.edit();
        // A name of blanks only is stored as null; any other name is stored as typed, outer blanks
        // included.
        t.field(plr(kainrst::Pavadinimas)).setValue(name.trimmed().isEmpty() ? QVariant() : QVariant(name));
        t.post();
    });
}

bool RecodePriceList(const QString &folder, int from, int to) {
    using namespace ddf;
    if (from == to) return true;
    // The rows refer to their list by its code and recodeList changes only the list's own record,
    // so rows would be left under the old code. This refusal shows no message.
    if (priceListRowCount(folder, from) > 0) return false;
    bool duplicate = false;
    const bool ok = plrWrite(
        [&] {
            db::Query q(folder);
            q.prepare(plsql::recodeList(folder));
            q.bind(QStringLiteral(":to"), to);
            q.bind(QStringLiteral(":from"), from);
            q.exec();
        },
        &duplicate);
    if (duplicate) core::ShowErrorByCode(32);
    return ok;
}

std::optional<int> priceListAt(const QString &folder, int list, PriceListMove move) {
    db::Table t(folder, plr(ddf::kainrst::table_));
    t.open(db::OpenMode::ReadOnly);
    if (move == PriceListMove::First) t.first();
    else if (move == PriceListMove::Last) t.last();
    else {
        // The list in hand may have been deleted meanwhile. With codes 1, 3 and 7, Next from 3
        // lands on 3 and steps to 7; from a missing 5 it already lands on 7 and must not step
        // again. Prior from 5 steps back from 7 to 3, and from 9, past the end, it takes the last
        // list, 7.
        t.findNearest({list});
        if (move == PriceListMove::Next) {
            if (!t.eof() && t.field(plr(ddf::kainrst::Kodas)).asInteger() == list) t.next();
        } else {
            if (t.eof()) t.last(); else t.prior();
        }
    }
    if (t.eof() || t.bof() || t.isEmpty()) return std::nullopt;
    return int(t.field(plr(ddf::kainrst::Kodas)).asInteger());
}

QString priceListName(const QString &folder, int list) {
    db::Table t(folder, plr(ddf::kainrst::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({list}) ? t.field(plr(ddf::kainrst::Pavadinimas)).asString() : QString();
}

qint64 priceListRowCount(const QString &folder, int list) {
    db::Table t(folder, plr(ddf::kainos::table_));
    t.open(db::OpenMode::ReadOnly);
    // The range applies to the index fields, so the index is chosen first. The count covers stored
    // rows, whatever filter the editor has set.
    t.setIndexFields(plr(ddf::kainos::Kainorastis));
    t.setRange({list}, {list});
    return t.recordCount();
}

core::TextListLayout priceListPrintLayout(const QString &listName, const QDate &today) {
    core::TextListLayout l;
    l.title = listName;
    l.headRightText = QStringLiteral("Data: ") + db::dateToText(today);
    l.headRightX = 140;
    l.titleX = 70;
    l.pageNumberX = 180;
    l.leftMarginMm = 10;
    l.frameWidthMm = 190;
    l.rules = {20, 110, 130, 160};
    // These five columns must keep the order and number of the texts that priceListPrintRows
    // delivers.
    l.columns = {{0, QStringLiteral("Kodas"), 5},
                 {20, QStringLiteral("Pavadinimas"), 45},
                 {115, QStringLiteral("Antkainis"), 112},
                 {135, QStringLiteral("Kaina"), 140},
                 {165, QStringLiteral("Kaina su PVM"), 162}};
    l.bottomMarginLines = 2;
    return l;
}

core::TextListRowSource priceListPrintRows(const QString &folder, int list, int saleDecimals) {
    // The query runs now, not at the first row asked for. Copies of the returned function share it
    // and its position, so a source can be read through only once.
    auto read = std::make_shared<PlrRead>(folder, list);
    return [read, saleDecimals](QStringList *texts) {
        db::Query &q = read->q;
        if (q.eof()) return false;
        // A null price prints as blank, but a null surcharge becomes 0 and prints as a zero.
        auto price = [&](int i) {
            const QVariant v = q.value(i);
            return v.isNull() ? QString() : plrPad(formatSalePrice(v.toDouble(), saleDecimals), 12);
        };
        *texts = {q.value(0).toString(), q.value(4).toString(),
                  plrPad(formatSalePrice(q.value(1).toDouble(), 2), 8), price(2), price(3)};
        q.next();
        return true;
    };
}

int writePriceListSheet(excel::Sheet &sheet, const QString &folder, int list, const QString &heading,
                        const QDate &today, int saleDecimals) {
    sheet.setColumnWidth(1, 10);
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(excel::Range("C1:E1"), 10);
    sheet.setText(1, 1, heading);
    sheet.setText(1, 4, db::dateToText(today));
    sheet.setText(2, 2, priceListName(folder, list));
    sheet.setBold(excel::Range(2, 2));
    const char *const titles[] = {"Kodas", "Pavadinimas", "Grupė", "Kaina", "Kaina su PVM"};
    for (int c = 0; c < 5; ++c) sheet.setText(4, c + 1, QString::fromUtf8(titles[c]));
    sheet.setBold(excel::Range("A4:E4"));
    sheet.setVerticalAlignment(excel::Range("A4:E4"), excel::VerticalAlignment::Center);
    // Two decimals give "0.00"; none gives "0", without a trailing point.
    const QString format = saleDecimals > 0 ? QStringLiteral("0.") + QString(saleDecimals, u'0') : QStringLiteral("0");
    PlrRead read(folder, list);
    int row = 5;
    for (db::Query &q = read.q; !q.eof(); q.next(), ++row) {
        sheet.setText(row, 1, q.value(0).toString());
        sheet.setText(row, 2, q.value(4).toString());
        sheet.setText(row, 3, q.value(5).toString());
        // Query columns 2 and 3 go to sheet columns 4 and 5, hence i + 2. A null price leaves the
        // cell empty and not zero.
        for (int i : {2, 3}) {
            const QVariant v = q.value(i);
            if (v.isNull()) continue;
            sheet.setNumber(row, i + 2, salePriceValue(v.toDouble(), saleDecimals));
            sheet.setNumberFormat(excel::Range(row, i + 2), format);
        }
    }
    // The loop ends on the first free row: three goods items end at row 8, and 8 - 5 = 3.
    return row - 5;
}

// The row count is not looked at, so a list without rows still gives a sheet with its headings.
QString ExportPriceList(const QString &folder, int list, const QString &heading, int saleDecimals) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Kainorastis"));
    writePriceListSheet(book.activeSheet(), folder, list, heading, core::today(), saleDecimals);
    return core::FinishExcel(book, QStringLiteral("KAIN"));
}

}  // namespace refdata
