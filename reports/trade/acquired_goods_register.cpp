/*
 * Runs the acquired goods report and keeps its rows twice, in memory for the grid and in a work
 * table for output. build() collects the rows, AgTableWriter stores them, and row i in memory
 * stands for table row i + 1. setCell() changes the table first and the memory copy after it,
 * which keeps the two in step. The CSV, the workbook and the printed form read tableRows(), so
 * edits reach them, while totals() returns the figures of the run. build() has to come first,
 * since it also sets the label texts and the currency sign in the titles.
 */
#include "reports/trade/acquired_goods_register.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/work_table.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "reports/trade/journal_rows.h"

#include <cmath>

namespace trade {

namespace {

using T = db::FieldType;
using documents::WorkField;

// Nr, then the register's fields in the order of writing.
enum AgField { agfNr, agfFaktnr, agfFaktd, agfTpKodas, agfTPav, agfVSuma, agfPVMVSuma, agfSuma, agfPVMSuma, agfVkodas,
               agfValiuta, agfTekstas };

// The field order must stay that of AgField: agValues(), flush() and tableRows() find fields by
// position, not by name. The text sizes are repeated as cut lengths in flush(), so change both
// together.
db::TableDef agTableDef() {
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),     WorkField("Faktnr", T::Alpha, 20), WorkField("Faktd", T::Date),
                WorkField("TpKodas", T::Alpha, 15), WorkField("TPav", T::Alpha, 40),  WorkField("VSuma", T::Number),
                WorkField("PVMVSuma", T::Number),  WorkField("Suma", T::Number),      WorkField("PVMSuma", T::Number),
                WorkField("Vkodas", T::Integer),   WorkField("Valiuta", T::Alpha, 5), WorkField("Tekstas", T::Alpha, 100)};
    d.indexes = {documents::WorkKey()};
    return d;
}

// One record in AgField order, used by the engine's append and by the update after an edit. Vkodas
// has no source in the row and goes in as an empty QVariant, matching the NULL that flush() binds.
QVariantList agValues(int nr, const AcquiredGoodsRow &r) {
    return {documents::rowNumber(nr), r.faktNr, r.faktD, r.tpKodas, r.tPav, r.vSuma, r.pvmVSuma, r.suma, r.pvmSuma,
            QVariant(), r.valiuta, r.tekstas};
}

// Fills the register's table, emptied first, with rows numbered from 1, in
// one transaction: rows go in many to a statement, in the values the engine
// stores (blank text as NULL, texts cut to their field's size). A row whose
// date is not in the stored form, or whose amount is no finite number, goes
// through the engine, which converts or refuses it as for any write; so does
// the last row, which leaves the table's next row number where writing row by
// row would.
class AgTableWriter {
public:
    // folder_ is declared before q_, so it already holds its value when q_ is built from it.
    explicit AgTableWriter(documents::WorkTable &table) : folder_(table.folder()), name_(table.name()), q_(folder_) {
        sqlName_ = db::Folder::sqlName(folder_, name_);
    }
    void write(const AcquiredGoodsRegister::Rows &rows) {
        // The delete and the inserts share this transaction, so a refused row cannot leave the
        // table committed half filled.
        db::Transaction tr{db::Transaction::Deferred{}};
        q_.exec(QStringLiteral("DELETE FROM ") + sqlName_);
        // The loop stops before the last row, which is kept back for the engine. With no rows this
        // is -1, the loop does not run, and only the delete takes effect.
        const int last = int(rows.size()) - 1;
        int first = 0;  // of the rows not yet written
        for (int i = 0; i < last; ++i) {
            const AcquiredGoodsRow &r = rows[size_t(i)];
            // A row that is not plain first pushes out the plain rows waiting before it, so rows
            // reach the table in number order. If index 5 is the first such row, indexes 0 to 4 go
            // out as a batch of five, index 5 is appended as number 6, and the next batch starts
            // at index 6.
            if (!plain(r)) {
                flush(rows, first, i);
                throughEngine(i + 1, r);
                first = i + 1;
            } else if (i + 1 - first == kBatch) {
                // With 450 plain rows, full batches go out at i = 199 and i = 399. After the loop
                // the indexes 400 to 448 form a batch of 49, and the engine appends number 450.
                flush(rows, first, i + 1);
                first = i + 1;
            }
        }
        if (last >= 0) {
            flush(rows, first, last);
            throughEngine(last + 1, rows[size_t(last)]);
        }
        tr.commit();
    }

private:
    static constexpr int kBatch = 200;
    // Relies on agfTekstas being the last enumerator, which gives 12 fields. A field added after
    // it would be missing from the placeholders.
    static constexpr int kFields = agfTekstas + 1;

    // An empty date counts as plain because text() turns it into NULL. A filled one must be
    // readable by db::textToDate, since the batch binds the text as it stands, without conversion.
    static bool plain(const AcquiredGoodsRow &r) {
        return (r.faktD.isEmpty() || db::textToDate(r.faktD).isValid()) && std::isfinite(r.vSuma) &&
               std::isfinite(r.pvmVSuma) && std::isfinite(r.suma) && std::isfinite(r.pvmSuma);
    }
    void text(int pos, const QString &s, int size) {
        if (s.isEmpty()) q_.bindNull(pos);
        else q_.bindText(pos, QStringView(s).left(size));
    }
    // Builds one INSERT for the given number of rows, with placeholders numbered straight through.
    // Field c of row r gets r * 12 + c + 1, so Faktnr (1) of the second row (1) is ?14.
    void prepare(int rows) {
        QStringList names, tuples;
        for (const db::FieldDef &f : agTableDef().fields) names << QLatin1Char('"') + f.name + QLatin1Char('"');
        for (int r = 0; r < rows; ++r) {
            QStringList marks;
            for (int c = 0; c < kFields; ++c) marks << QStringLiteral("?%1").arg(r * kFields + c + 1);
            tuples << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        q_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                       .arg(sqlName_, names.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", "))));
        // Remembered so that flush() can reuse the statement while batches keep the same size.
        prepared_ = rows;
    }
    // Rows [from, to), numbered from + 1 on.
    void flush(const AcquiredGoodsRegister::Rows &rows, int from, int to) {
        // Happens when two engine rows follow each other, or when a full batch ended just before
        // one.
        if (to <= from) return;
        // Full batches share one prepared statement. Only a shorter batch, or a full one after it,
        // makes a new one.
        if (prepared_ != to - from) prepare(to - from);
        for (int i = from; i < to; ++i) {
            // Position of the row's first placeholder. For the third row of a batch it is 2 * 12 +
            // 1 = 25, so its TPav (4) is bound at 29.
            const int at = (i - from) * kFields + 1;
            const AcquiredGoodsRow &r = rows[size_t(i)];
            // The number is bound explicitly although Nr is an AutoInc field, because setCell()
            // later addresses the row as index + 1.
            q_.bindInteger(at + agfNr, i + 1);
            text(at + agfFaktnr, r.faktNr, 20);
            text(at + agfFaktd, r.faktD, 10);
            text(at + agfTpKodas, r.tpKodas, 15);
            text(at + agfTPav, r.tPav, 40);
            q_.bindReal(at + agfVSuma, r.vSuma);
            q_.bindReal(at + agfPVMVSuma, r.pvmVSuma);
            q_.bindReal(at + agfSuma, r.suma);
            q_.bindReal(at + agfPVMSuma, r.pvmSuma);
            q_.bindNull(at + agfVkodas);
            text(at + agfValiuta, r.valiuta, 5);
            text(at + agfTekstas, r.tekstas, 100);
        }
        q_.exec();
    }
    // The table is opened at the first row that needs it and stays open for later ones. By then
    // write() has begun its transaction and emptied the table.
    void throughEngine(int nr, const AcquiredGoodsRow &r) {
        if (!table_) {
            table_ = std::make_unique<db::Table>(folder_, name_);
            table_->open();
        }
        table_->appendRecord(agValues(nr, r));
    }

    // Keep folder_ ahead of q_: members are initialised in the order of declaration, and q_ is
    // constructed from folder_.
    QString folder_, name_, sqlName_;
    db::Query q_;
    std::unique_ptr<db::Table> table_;
    int prepared_ = 0;
};

// A number as its plain text (the CSV's and the workbook's).
QString agPlain(double v) { return QString::number(v, 'g', 15); }

}  // namespace

// Checks client, category and currency in that order and returns the first faulty list whole and
// trimmed, not just its bad item. An empty result means badNumericItem() objected to none of them.
QString acquiredGoodsBadList(const AcquiredGoodsParams &p) {
    for (const QString *list : {&p.client, &p.category, &p.currency})
        if (!badNumericItem(*list).isEmpty()) return list->trimmed();
    return QString();
}

AcquiredGoodsRegister::AcquiredGoodsRegister(AcquiredGoodsParams params, const QString &workFolder)
    : params_(std::move(params)),
      table_(std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("FakturosES"), agTableDef())) {}

// Defaulted here, where documents/work_table.h is included, because the unique_ptr needs the
// complete WorkTable type to delete it.
AcquiredGoodsRegister::~AcquiredGoodsRegister() = default;

QString AcquiredGoodsRegister::tableName() const { return table_->name(); }

QString AcquiredGoodsRegister::caption() const { return QString::fromUtf8(kAcquiredGoodsCaption); }

QString AcquiredGoodsRegister::labelLaikotarpis() const {
    return QStringLiteral("Ataskaitinis laikotarpis: ") + params_.periodText;
}

// Rows are first collected in memory and written to the table only when the computation has ended,
// by finishing or by a cancel. An exception from either step empties the memory rows and is passed
// on to the caller.
void AcquiredGoodsRegister::build(core::WorkProgress *progress) {
    baseSymbol_ = core::companySettings().currencySign;
    // A single code shows its name after it.
    const auto withName = [&](const QString &typed, const char *table, const char *nameField) {
        const QString text = typed.trimmed();
        const auto key = KeyedNames::number(text);
        // Text that gives no single number, such as an empty field, stays as typed apart from
        // trimming. A code not found in the dictionary is also shown alone.
        if (!key) return text;
        KeyedNames names(params_.dataFolder, QLatin1String(table), QLatin1String(nameField));
        const auto name = names.find({*key});
        return name ? text + u' ' + *name : text;
    };
    categoryText_ = withName(params_.category, ddf::pirktiekkat::table_, "Pavadinimas");
    clientText_ = withName(params_.client, ddf::Pirktiek::table_, "TPav");
    rows_.clear();
    AcquiredGoodsResult r;
    try {
        r = BuildAcquiredGoodsRegister(
            params_, [&](AcquiredGoodsRow &&row) { rows_.push_back(std::move(row)); }, progress);
        AgTableWriter(*table_).write(rows_);
    } catch (...) {
        // Nothing was written: the window shows no rows.
        rows_.clear();
        throw;
    }
    // Must be read before the next line moves r away.
    cancelled_ = r.cancelled;
    totals_ = std::move(r);
}

// The order follows AcquiredGoodsColumn, since the CSV and the workbook set these above rows in
// that order. The two base currency titles end without a sign until build() has read it.
QStringList AcquiredGoodsRegister::titles() const {
    return {QStringLiteral("Data"),
            QStringLiteral("Serija ir Nr."),
            QStringLiteral("Klientas"),
            QStringLiteral("Pavadinimas"),
            QStringLiteral("Suma"),
            QStringLiteral("PVM suma"),
            QStringLiteral("Valiuta"),
            QStringLiteral("Suma ") + baseSymbol_,
            QStringLiteral("PVM suma ") + baseSymbol_,
            QStringLiteral("Komentaras")};
}

// The order is fixed: the printed form puts item i into slot 64 + i. After a cancel there are
// still four items, all empty.
QStringList AcquiredGoodsRegister::totals() const {
    if (cancelled_) return {QString(), QString(), QString(), QString()};
    return {paddedAmount(totals_.vSuma), paddedAmount(totals_.pvmVSuma), paddedAmount(totals_.suma),
            paddedAmount(totals_.pvmSuma)};
}

QString AcquiredGoodsRegister::cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) return QString();
    return cellOf(rows_[size_t(row)], column);
}

QString AcquiredGoodsRegister::cellOf(const AcquiredGoodsRow &r, int column) {
    switch (column) {
    case agcFaktd: return r.faktD;
    case agcFaktnr: return r.faktNr;
    case agcTpKodas: return r.tpKodas;
    case agcTPav: return r.tPav;
    case agcVsuma: return fixedNumber(r.vSuma, 2);
    case agcPVMvsuma: return fixedNumber(r.pvmVSuma, 2);
    case agcValiuta: return r.valiuta;
    case agcSuma: return fixedNumber(r.suma, 2);
    case agcPVMsuma: return fixedNumber(r.pvmSuma, 2);
    case agcTekstas: return r.tekstas;
    default: return QString();
    }
}

// The same five columns have a case in setCell(). A column added in only one of the two places is
// still refused there.
bool AcquiredGoodsRegister::editable(int column) {
    return column == agcVsuma || column == agcPVMvsuma || column == agcValiuta || column == agcPVMsuma ||
           column == agcTekstas;
}

// The edit is made on a copy of the row, so bad input or a failed table update leaves the row in
// memory as it was.
bool AcquiredGoodsRegister::setCell(int row, int column, const QString &text) {
    if (row < 0 || row >= rowCount() || !editable(column)) return false;
    AcquiredGoodsRow r = rows_[size_t(row)];
    // Accepts a decimal comma as well as a point, so "12,5" gives 12.5. Blank text counts as 0,
    // while "abc" returns false and leaves the target alone.
    const auto number = [&](double *to) {
        bool ok = false;
        const QString t = text.trimmed();
        const double v = t.isEmpty() ? 0.0 : QString(t).replace(u',', u'.').toDouble(&ok);
        if (!t.isEmpty() && !ok) return false;
        *to = v;
        return true;
    };
    switch (column) {
    case agcVsuma:
        if (!number(&r.vSuma)) return false;
        break;
    case agcPVMvsuma:
        if (!number(&r.pvmVSuma)) return false;
        break;
    case agcPVMsuma:
        if (!number(&r.pvmSuma)) return false;
        break;
    case agcValiuta: r.valiuta = text.left(5); break;
    case agcTekstas: r.tekstas = text.left(100); break;
    default: return false;
    }
    // The table numbers its rows from 1 in the order written.
    if (!table_->update(row + 1, agValues(row + 1, r))) return false;
    // Reached only after the table has taken the update, so the grid cannot show a value the table
    // refused.
    rows_[size_t(row)] = std::move(r);
    return true;
}

// Reads the work table rather than rows_ and reorders each record from AgField to
// AcquiredGoodsColumn order, so callers may index a row with the agc constants. Vkodas follows at
// index 10, which equals agcColumns.
QList<QStringList> AcquiredGoodsRegister::tableRows() const {
    QList<QStringList> out;
    const auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); };
    // Amounts keep up to 15 significant digits and no fixed decimals: 12.5 comes out as "12.5",
    // not "12.50". A NULL gives empty text, distinct from "0".
    const auto amount = [](const QVariant &v) { return v.isNull() ? QString() : agPlain(v.toDouble()); };
    for (const QVariantList &v : table_->rows()) {
        out << QStringList{text(v.value(agfFaktd)),     text(v.value(agfFaktnr)),   text(v.value(agfTpKodas)),
                           text(v.value(agfTPav)),      amount(v.value(agfVSuma)),  amount(v.value(agfPVMVSuma)),
                           text(v.value(agfValiuta)),   amount(v.value(agfSuma)),   amount(v.value(agfPVMSuma)),
                           text(v.value(agfTekstas)),   text(v.value(agfVkodas))};
    }
    return out;
}

QByteArray AcquiredGoodsRegister::csv(const QString &companyHeading, const QString &today) const {
    delimited::Writer w;
    w.record({companyHeading, QString(), QString(), QStringLiteral("Ataskaitinis laikotarpis: "), params_.periodText});
    w.record({today, caption()});
    w.record({QStringLiteral("Kliento kategorija: "), categoryText_, QStringLiteral("Klientas: "), clientText_});
    w.record(titles());
    // Each row has eleven values under ten titles, because Vkodas at the end has no title of its
    // own.
    for (const QStringList &row : tableRows()) w.record(row);
    return w.bytes();
}

// Rows 1 to 3 hold the headings and row 4 the titles, with data from row 5 on. The number 10 in
// the ranges is the count of titles and has to follow any change in the columns.
QString AcquiredGoodsRegister::exportToExcel(const QString &companyHeading) const {
    using excel::Range;
    excel::Workbook wb = core::StartExcel(QStringLiteral("PirkimES"));
    excel::Sheet &sheet = wb.activeSheet();
    sheet.setText(1, 1, companyHeading);
    sheet.setText(2, 4, caption());
    sheet.setText(3, 1, QStringLiteral("Ataskaitinis laikotarpis: "));
    sheet.setText(3, 2, params_.periodText);
    const QStringList heads = titles();
    for (int c = 0; c < heads.size(); ++c) sheet.setText(4, c + 1, heads[c]);
    sheet.setVerticalAlignment(Range(4, 1, 4, 10), excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(Range(4, 1, 4, 10), excel::Outline | excel::InsideVertical);
    sheet.setBold(Range(1, 1, 4, 10));
    int sheetRow = 5;
    for (const QStringList &row : tableRows()) {
        // Stopping at agcColumns leaves out the Vkodas value that tableRows() appends.
        for (int c = 0; c < agcColumns; ++c) {
            const bool amount = c == agcVsuma || c == agcPVMvsuma || c == agcSuma || c == agcPVMsuma;
            // The format is set even when the cell stays empty, so an amount typed in later also
            // shows two decimals.
            if (amount) sheet.setNumberFormat(Range(sheetRow, c + 1), QStringLiteral("0.00"));
            if (!row[c].isEmpty()) sheet.setValue(sheetRow, c + 1, row[c]);
        }
        ++sheetRow;
    }
    for (int c = 1; c <= 10; ++c) sheet.setColumnWidth(c, 11);
    // Has to come after the loop, which would otherwise set the client name column back to 11.
    sheet.setColumnWidth(4, 40);
    return core::FinishExcel(wb, QStringLiteral("PirkimES"));
}

// ---------------------------------------------------------------- printed form 96

TPirkimESContainer::TPirkimESContainer() : Container(Kind::Detail) {}

// Fills the header slots, then one printed row for each table row. A source that is null or of
// another type makes the cast give null; the company variables are then still set, but nothing
// from a register is.
void TPirkimESContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *r = dynamic_cast<const AcquiredGoodsRegister *>(source);
    if (r) {
        setSlot(60, r->params().dateFrom);
        setSlot(61, r->params().dateTo);
        // The category label's text, as the slot's name says.
        setSlot(62, r->categoryText());
        setSlot(63, r->clientText());
        const QStringList totals = r->totals();
        for (int i = 0; i < 4; ++i) setSlot(64 + i, totals.value(i).trimmed());
    }
    printforms::SetCompanyVariables(*this);
    if (!r) return;
    // The plain text from tableRows() is brought to two decimals for print, "12.5" becoming
    // "12.50". Empty text stays empty instead of turning into zero.
    const auto money = [](const QString &plain) { return plain.isEmpty() ? plain : fixedNumber(plain.toDouble(), 2); };
    for (const QStringList &row : r->tableRows()) {
        printforms::TEilute &e = rows().AddRow();
        e.AddValue(20, row[agcFaktd]);
        e.AddValue(21, row[agcFaktnr]);
        e.AddValue(22, row[agcTpKodas]);
        e.AddValue(23, row[agcTPav]);
        e.AddValue(24, money(row[agcVsuma]));
        e.AddValue(25, money(row[agcPVMvsuma]));
        e.AddValue(26, row[agcValiuta]);
        e.AddValue(27, money(row[agcSuma]));
        e.AddValue(28, money(row[agcPVMsuma]));
        e.AddValue(29, row[agcTekstas]);
    }
}

// Ties form type 96 to its container and describes its variables. The slot numbers given here must
// be the ones Kopijuoti() fills, or a menu item would point at an empty slot.
void registerAcquiredGoodsContainer() {
    printforms::RegisterContainer(kAcquiredGoodsFormType, [] { return std::make_unique<TPirkimESContainer>(); });
    const auto v = [](const char *caption, int slot) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, c, slot};
    };
    printforms::VariablesMenus menus;
    menus.header = {v("Laikotarpio pradžios data", 60), v("Laikotarpio pabaigos data", 61),
                    v("Kliento kategorija", 62),        v("Klientas", 63),
                    v("Viso suma valiuta", 64),         v("Viso PVM suma valiuta", 65),
                    v("Viso suma LTL", 66),             v("Viso PVM suma LTL", 67)};
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    // Slots 20 to 29 belong to the rows and follow the grid's column order, as the AddValue calls
    // do.
    menus.rows = {v("Faktūros data", 20),  v("Fakturos Nr", 21),      v("Kliento kodas", 22), v("Kliento pavadinimas", 23),
                  v("Suma valiuta", 24),   v("PVM suma valiuta", 25), v("Valiuta", 26),       v("Suma LTL", 27),
                  v("PVM sumaLTL", 28),    v("Komentaras", 29)};
    printforms::RegisterVariablesMenus(kAcquiredGoodsFormType, menus);
}

}  // namespace trade
