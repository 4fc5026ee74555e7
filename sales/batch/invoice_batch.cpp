/*
 * Gathers the invoices of a period, from one of two head tables chosen by the mode, into a list to
 * be printed or e-mailed. The list is kept twice: as rows in memory and as a work table of the
 * instance's own. A load reads the heads joined with their clients, then fills table and memory
 * chunk by chunk. Later changes of a mark or bar code go to the table first and then to memory,
 * and printing reads memory, so the two must be changed together. The constructor creates the
 * table that loading needs and the destructor drops it. Printing and e-mailing themselves are done
 * by callables supplied from outside.
 */
#include "sales/batch/invoice_batch.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/prompter.h"
#include "core/prompts.h"
#include "core/messages.h"
#include "core/pdb_write.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "printforms/container.h"
#include "sales/container/fill_common.h"
#include "sales/container/invoice_sources.h"

#include <memory>

namespace sales {

namespace {

constexpr char kIbNotReady[] = "Ši funkcija dar neprieinama.";
constexpr char kIbBusyCaption[] = "Prašom palaukti - skaičiuoju...";
constexpr char kIbEmailSection[] = "PardavimaiEmail";
// Rows appended per work-table transaction: the progress and its cancel are
// served after each commit, never while a write lock is held.
constexpr int kIbChunk = 256;

// For the plain ASCII names of tables, fields and sections; texts with Lithuanian letters go
// through fromUtf8 instead, since Latin-1 would garble their UTF-8 bytes.
QString ibL(const char *s) { return QString::fromLatin1(s); }

db::FieldDef ibField(const char *name, db::FieldType type, int size = 0) {
    return db::FieldDef{ibL(name), type, size, false};
}

// The work list: no index, rows in insertion order.
db::TableDef ibWorkListDef() {
    using T = db::FieldType;
    db::TableDef d;
    // The names must match the INSERT in load, and the Alpha sizes are the caps applied there when
    // a row is read and again when it is bound: 40, 4, 50, 20 and 15.
    d.fields = {ibField("Faktnr", T::Integer),      ibField("Faktd", T::Date),
                ibField("TpKodas", T::Integer),     ibField("TPav", T::Alpha, 40),
                ibField("Suma", T::Number),         ibField("Tvirtinti", T::Logical),
                ibField("Padalinys", T::Integer),   ibField("Vairuotojas", T::Alpha, 4),
                ibField("EPastas", T::Alpha, 50),   ibField("Ikodas", T::Alpha, 20),
                ibField("BarKodas", T::Logical),    ibField("TpPadalinys", T::Integer),
                ibField("Kategorija", T::Integer),  ibField("DokumentoNr", T::Alpha, 15)};
    return d;
}

// Each pass takes a fresh time tag, so a name that is already in use is passed over once the tag
// changes.
QString ibUniqueName(const QString &folder) {
    QString name;
    do {
        name = QStringLiteral("PardFakturos") + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder, name));
    return name;
}

// Cuts the text to the field's size and turns an empty one into a null value, so that the column
// holds NULL and not an empty string.
QVariant ibText(const QString &s, int cap) {
    const QString t = s.left(cap);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Brackets a progress run: start in the constructor, finish in the destructor, so finish is also
// reached when an insert throws. Without a caller's progress the calls go to the scope's own
// default object, which spares load a null check at each step.
class IbScope {
public:
    IbScope(BatchLoadProgress *p, qint64 total) : p_(p ? *p : none_) {
        p_.start(QString::fromUtf8(kIbBusyCaption), total);
    }
    ~IbScope() { p_.finish(); }
    // A copy's reference would still point at the first scope's object, and finish would run
    // twice, hence no copying.
    IbScope(const IbScope &) = delete;
    IbScope &operator=(const IbScope &) = delete;
    BatchLoadProgress &operator*() { return p_; }

private:
    BatchLoadProgress none_;
    BatchLoadProgress &p_;
};

}  // namespace

// A mode outside PrintMode..EmailPrepayments falls back to PrintMode; this relies on those two
// being the lowest and the highest mode. Each empty path is taken from the open session. The list
// stays empty until load is called.
InvoiceBatch::InvoiceBatch(int mode, const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : mode_(mode < PrintMode || mode > EmailPrepayments ? PrintMode : mode),
      dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      pdbPath_(pdbPath.isEmpty() ? core::session().pdbPath : pdbPath) {
    readSettings();
    // Every window has its own list: two windows opened within one second
    // never share rows.
    table_ = ibUniqueName(workFolder_);
    db::Folder::createTable(workFolder_, table_, ibWorkListDef());
    const QString today = db::dateToText(core::today());
    // The period starts as a single day, the same date on both sides of the hyphen.
    period_ = today + QLatin1Char('-') + today;
}

InvoiceBatch::~InvoiceBatch() {
    try {
        db::Folder::dropTable(workFolder_, table_);
    } catch (const db::DbError &) {
        // A table still open elsewhere stays for the work folder's clean-up;
        // a destructor must not throw.
    }
}

QString InvoiceBatch::caption() const {
    return mode_ == PrintMode ? QStringLiteral("Pardavimo faktūrų spausdinimas")
                              : QStringLiteral("Pardavimo faktūrų paruošimas siuntimui elektroniniu paštu");
}

// ---------------------------------------------------------------- settings

void InvoiceBatch::readSettings() {
    const ini::IniFile pdb(pdbPath_);
    const QString s = ibL(kIbEmailSection);
    settings.Adresas = pdb.readString(s, QStringLiteral("Adresas"));
    settings.Formatas = pdb.readInteger(s, QStringLiteral("Formatas"), 0);
    // Only 0 to 7 are accepted; 9 or -1 in the file becomes 0, the same as a missing key.
    if (settings.Formatas < 0 || settings.Formatas > 7) settings.Formatas = 0;
    settings.Gervalda = pdb.readBool(s, QStringLiteral("Gervalda"), false);
    settings.SkolosSuma = pdb.readBool(s, QStringLiteral("SkolosSuma"), false);
    settings.SumaEUR = pdb.readBool(s, QStringLiteral("SumaEUR"), false);
    settings.SaskaitaIsrase = pdb.readString(s, QStringLiteral("SaskaitaIsrase"));
    settings.Slaptazodis = pdb.readString(s, QStringLiteral("Slaptazodis"));
    // The keys count from 1 and the array from 0: E1 goes to endNotes[0], E5 to endNotes[4].
    for (int i = 0; i < 5; ++i)
        endNotes[size_t(i)] = pdb.readString(QStringLiteral("FAKTURA"), QStringLiteral("E%1").arg(i + 1));
    // The starting bar code flag of every row that load lists; changing it later does not touch
    // rows already listed.
    barCodeOption = pdb.readBool(QStringLiteral("FAKTURA_NUO"), QStringLiteral("BarKodas"), false);
    barCodeService = pdb.readString(QStringLiteral("FAKTURA_NUO"), QStringLiteral("BarKodoPaslauga"));
}

bool InvoiceBatch::endNotesPresent() const {
    for (const QString &n : endNotes)
        if (!n.isEmpty()) return true;
    return false;
}

// Puts only the six e-mail values below into the change set; Slaptazodis, the end notes and the
// bar code options are read but not written here. Formatas goes out without a range check, so a
// value outside 0 to 7 comes back as 0 at the next reading. The result is that of the save.
bool InvoiceBatch::writeSettings() const {
    ini::IniFile::Changes c;
    const QString s = ibL(kIbEmailSection);
    c.writeString(s, QStringLiteral("Adresas"), settings.Adresas);
    c.writeInteger(s, QStringLiteral("Formatas"), settings.Formatas);
    c.writeBool(s, QStringLiteral("Gervalda"), settings.Gervalda);
    c.writeBool(s, QStringLiteral("SkolosSuma"), settings.SkolosSuma);
    c.writeBool(s, QStringLiteral("SumaEUR"), settings.SumaEUR);
    c.writeString(s, QStringLiteral("SaskaitaIsrase"), settings.SaskaitaIsrase);
    return core::SavePdbChanges(pdbPath_, c);
}

// ---------------------------------------------------------------- loading

void InvoiceBatch::setPeriodText(const QString &text) {
    // The comparison is with the text last set or normalised by load, not with the text last
    // loaded: changing A to B and back to A still leaves the period marked as changed.
    if (text == period_) return;
    period_ = text;
    periodChanged_ = true;
}

// True means that load was called, not that it listed anything or ran to its end. A call made
// while a load is running returns false.
bool InvoiceBatch::leavePeriod(BatchLoadProgress *progress) {
    if (!periodChanged_ || loading_) return false;
    load(progress);
    return true;
}

void InvoiceBatch::load(BatchLoadProgress *progress) {
    // The progress calls below can lead back into this object; a second load would empty the table
    // and the rows under the first one, so it is refused.
    if (loading_) return;
    // Resets the flag on every way out, exceptions included; otherwise one failed load would block
    // all later ones.
    struct Running {
        bool &flag;
        explicit Running(bool &f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(loading_);
    // Rewrites period_ itself and yields the two bounds used in the query.
    core::NormalizePeriodEdit(&period_, &from_, &to_);
    db::Folder::emptyTable(workFolder_, table_);
    rows_.clear();
    marked_ = 0;

    const bool prepayments = mode_ == EmailPrepayments;
    const QString heads = db::Folder::sqlName(
        dataFolder_, ibL(prepayments ? ddf::parduz1::table_ : ddf::pard1::table_));
    db::Query q(dataFolder_);
    // The buyer is joined through its key column (one query, no look-up
    // per row), the period through the date index where the table has one.
    const db::SqlTable clients(dataFolder_, ibL(ddf::Pirktiek::table_), QStringLiteral("c"));
    const QString dateKey = prepayments ? fill::keyColumn(dataFolder_, ddf::parduz1::table_, ddf::parduz1::Faktd)
                                        : fill::keyColumn(dataFolder_, ddf::pard1::table_, ddf::pard1::FaktD);
    // The confirmation mark comes along so that the e-mail modes leave
    // unconfirmed invoices unmarked. Columns in the order read below.
    QStringList columns;
    // These two helpers qualify a field with its table's alias. The order in which they are called
    // fixes the numbers used with q.value below.
    auto p = [&columns](const char *f) { columns.append(QStringLiteral("p.") + ibL(f)); };
    auto c = [&columns](const char *f) { columns.append(QStringLiteral("c.") + ibL(f)); };
    const char *client = nullptr;
    if (prepayments) {
        namespace h = ddf::parduz1;
        for (const char *f : {h::Faktnr, h::Faktd, h::Tpkodas, h::Tpav, h::Suma, h::Pkodas}) p(f);
        for (const char *f : {ddf::Pirktiek::Epastas, ddf::Pirktiek::Ikodas, ddf::Pirktiek::PTKat}) c(f);
        // The confirmation mark is put at position 9 in both branches, after six head and three
        // client columns, so one reading loop serves both tables. The stored invoices add
        // positions 10 to 12, which the prepayments do not have.
        p(h::Tpoz);
        client = h::Tpkodas;
    } else {
        namespace h = ddf::pard1;
        for (const char *f : {h::FaktNr, h::FaktD, h::TpKodas, h::TPav, h::Suma, h::PKodas}) p(f);
        for (const char *f : {ddf::Pirktiek::Epastas, ddf::Pirktiek::Ikodas, ddf::Pirktiek::PTKat}) c(f);
        for (const char *f : {h::TPoz, h::Vairuotojas, h::TpPadalinys, h::DokumentoNr}) p(f);
        client = h::TpKodas;
    }
    // Both period bounds are inclusive. The LEFT JOIN keeps an invoice whose client is not found,
    // with NULL in the three client columns. All five texts go into one arg call, so a percent
    // sign inside one of them is not taken for a place marker.
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 p LEFT JOIN %3 ON %4 WHERE p.%5 <= :Datag AND p.%5 >= :Datap")
            .arg(columns.join(QStringLiteral(", ")), heads, clients.from(),
                 clients.where(ibL(ddf::Pirktiek::Tpkodas), QStringLiteral("="), QStringLiteral("p.") + ibL(client)),
                 dateKey);
    // The whole result is read before anything is written, which gives the progress its total;
    // rows left out for want of an address are not counted in it.
    QList<BatchInvoiceRow> found;
    {
        q.prepare(sql);
        q.bind(QStringLiteral("Datap"), from_);
        q.bind(QStringLiteral("Datag"), to_);
        q.exec();
        for (; !q.eof(); q.next()) {
            BatchInvoiceRow r;
            r.EPastas = q.value(6).toString().left(50);
            // An invoice whose client has no address, or only blanks, cannot be mailed and never
            // enters the list in an e-mail mode.
            if (emailMode() && r.EPastas.trimmed().isEmpty()) continue;
            r.Faktnr = q.value(0).toInt();
            r.Faktd = q.value(1).toString();
            r.TpKodas = q.value(2).toInt();
            r.TPav = q.value(3).toString().left(40);
            r.Suma = q.value(4).toDouble();
            r.Padalinys = q.value(5).toInt();
            r.Ikodas = q.value(7).toString().left(20);
            r.Kategorija = q.value(8).toInt();
            const bool confirmed = q.value(9).toString() == QLatin1String("T");
            // In PrintMode every row starts marked. In the other modes only a mark of exactly T
            // does so; NULL or any other text leaves the row unmarked.
            r.Tvirtinti = mode_ == PrintMode || confirmed;
            r.BarKodas = barCodeOption;
            if (!prepayments) {
                r.Vairuotojas = q.value(10).toString().left(4);
                r.TpPadalinys = q.value(11).toInt();
                r.DokumentoNr = q.value(12).toString().left(15);
            }
            // The address is of no use in printing; emptied here, it is stored as NULL.
            if (mode_ == PrintMode) r.EPastas.clear();
            found.append(r);
        }
    }

    IbScope scope(progress, found.size());
    db::Query ins(workFolder_);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (Faktnr, Faktd, TpKodas, TPav, Suma, Tvirtinti, Padalinys, Vairuotojas, "
                       "EPastas, Ikodas, BarKodas, TpPadalinys, Kategorija, DokumentoNr) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)")
            .arg(db::Folder::sqlName(workFolder_, table_));
    qint64 done = 0;
    bool cancelled = false;
    // With 600 invoices the chunks are rows 0-255, 256-511 and 512-599. The cancel flag is tested
    // between chunks only, so a chunk is stored whole or not at all.
    while (done < found.size() && !cancelled) {
        const qint64 end = qMin<qint64>(found.size(), done + kIbChunk);
        db::Transaction tx;
        ins.prepare(insert);
        for (qint64 i = done; i < end; ++i) {
            const BatchInvoiceRow &r = found.at(i);
            ins.bind(1, r.Faktnr);
            ins.bind(2, ibText(r.Faktd, 10));
            ins.bind(3, r.TpKodas);
            ins.bind(4, ibText(r.TPav, 40));
            ins.bind(5, r.Suma);
            ins.bind(6, r.Tvirtinti ? 1 : 0);
            ins.bind(7, r.Padalinys);
            ins.bind(8, ibText(r.Vairuotojas, 4));
            ins.bind(9, ibText(r.EPastas, 50));
            ins.bind(10, ibText(r.Ikodas, 20));
            ins.bind(11, r.BarKodas ? 1 : 0);
            ins.bind(12, r.TpPadalinys);
            ins.bind(13, r.Kategorija);
            ins.bind(14, ibText(r.DokumentoNr, 15));
            ins.exec();
        }
        tx.commit();
        // The chunk is in the table, so it is in the list whatever the cancel
        // says; the load stops after it.
        for (qint64 i = done; i < end; ++i) {
            const BatchInvoiceRow &r = found.at(i);
            rows_.append(r);
            if (r.Tvirtinti) ++marked_;
            // After a cancel the rest of the chunk is still appended, but the progress is not
            // called again. A cancel at index 300 of 600 leaves 512 rows in both the table and the
            // list.
            if (!cancelled) {
                (*scope).step(i + 1);
                cancelled = (*scope).cancelRequested();
            }
        }
        done = end;
    }
    // Reached after a cancelled load too, so leavePeriod will not load again until the text
    // changes. An exception skips this line and leaves the flag as it was.
    periodChanged_ = false;
}

// ---------------------------------------------------------------- marks

void InvoiceBatch::setMarkStored(int row, bool marked) {
    // Writes the table only; memory and count are the caller's part. The row index must already be
    // checked. The table has no row number, so the invoice number picks the record.
    db::Query q(workFolder_);
    q.prepare(QStringLiteral("UPDATE %1 SET Tvirtinti = ?1 WHERE Faktnr = ?2").arg(db::Folder::sqlName(workFolder_, table_)));
    q.bind(1, marked ? 1 : 0);
    q.bind(2, rows_.at(row).Faktnr);
    q.exec();
}

void InvoiceBatch::setMarked(int row, bool marked) {
    // A row that already has the wanted mark must stop here: otherwise marking it twice would
    // raise the count from 5 to 6 with no new marked row.
    if (row < 0 || row >= rows_.size() || rows_.at(row).Tvirtinti == marked) return;
    // The table comes first: if the update throws, the row and the count keep their old values.
    setMarkStored(row, marked);
    rows_[row].Tvirtinti = marked;
    marked_ += marked ? 1 : -1;
}

void InvoiceBatch::markAll() {
    db::Query q(workFolder_);
    q.exec(QStringLiteral("UPDATE %1 SET Tvirtinti = 1").arg(db::Folder::sqlName(workFolder_, table_)));
    // The count starts again from 0 and every row adds one.
    marked_ = 0;
    for (BatchInvoiceRow &r : rows_) {
        r.Tvirtinti = true;
        ++marked_;
    }
}

void InvoiceBatch::unmarkAll() {
    db::Query q(workFolder_);
    // Only marked records are touched, and the loop below likewise takes one off the count for
    // each marked row.
    q.exec(QStringLiteral("UPDATE %1 SET Tvirtinti = 0 WHERE Tvirtinti <> 0").arg(db::Folder::sqlName(workFolder_, table_)));
    for (BatchInvoiceRow &r : rows_) {
        if (!r.Tvirtinti) continue;
        r.Tvirtinti = false;
        --marked_;
    }
}

void InvoiceBatch::recount() { marked_ = int(rows_.size()); }

// Works as setMarked does, table before memory, but there is no count to keep.
void InvoiceBatch::setBarCode(int row, bool on) {
    if (row < 0 || row >= rows_.size() || rows_.at(row).BarKodas == on) return;
    db::Query q(workFolder_);
    q.prepare(QStringLiteral("UPDATE %1 SET BarKodas = ?1 WHERE Faktnr = ?2").arg(db::Folder::sqlName(workFolder_, table_)));
    q.bind(1, on ? 1 : 0);
    q.bind(2, rows_.at(row).Faktnr);
    q.exec();
    rows_[row].BarKodas = on;
}

// Changes the listed rows only; the next load sets the flags from barCodeOption again.
void InvoiceBatch::markAllBarCodes() {
    db::Query q(workFolder_);
    q.exec(QStringLiteral("UPDATE %1 SET BarKodas = 1").arg(db::Folder::sqlName(workFolder_, table_)));
    for (BatchInvoiceRow &r : rows_) r.BarKodas = true;
}

void InvoiceBatch::unmarkAllBarCodes() {
    db::Query q(workFolder_);
    q.exec(QStringLiteral("UPDATE %1 SET BarKodas = 0").arg(db::Folder::sqlName(workFolder_, table_)));
    for (BatchInvoiceRow &r : rows_) r.BarKodas = false;
}

// ---------------------------------------------------------------- printing

int InvoiceBatch::copiesFromText(const QString &text) {
    // Text that is no whole number, the empty one included, means one copy. Numbers pass as they
    // are: " 3 " gives 3, and 0 or -2 also pass, for which printMarked prints nothing.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 1;
}

QString InvoiceBatch::jobTitle(const BatchInvoiceRow &row) {
    return row.DokumentoNr + QLatin1Char('-') + row.Faktd;
}

// Runs through the rows in list order and returns the number of print calls made: 4 marked rows
// with 2 copies give 8. An empty list, a form number below 1 or an empty callable gives 0.
int InvoiceBatch::printMarked(int formNo, int copies, const DocumentPrinter &print) const {
    if (rows_.isEmpty() || formNo <= 0 || !print) return 0;
    int jobs = 0;
    for (const BatchInvoiceRow &r : rows_) {
        if (!r.Tvirtinti) continue;
        const StoredInvoiceSource stored(dataFolder_, r.Faktnr);
        // The request is given the address of stored, so stored must live until the last copy of
        // this invoice is printed.
        const InvoicePrintRequest request(int(InvoiceSourceKind::StoredInvoice), &stored);
        for (int c = 0; c < copies; ++c) {
            // The print entry takes the title for its job and empties it.
            printforms::PrintJobTitle() = jobTitle(r);
            print(formNo, request);
            ++jobs;
        }
    }
    // Leaves no title behind for an unrelated later job, even if the callable did not take it.
    printforms::PrintJobTitle().clear();
    return jobs;
}

// Shows the row whether it is marked or not and sets no job title. False means that preview was
// not called.
bool InvoiceBatch::previewRow(int row, int formNo, const DocumentPrinter &preview) const {
    if (rows_.isEmpty() || formNo <= 0 || row < 0 || row >= rows_.size() || !preview) return false;
    const StoredInvoiceSource stored(dataFolder_, rows_.at(row).Faktnr);
    const InvoicePrintRequest request(int(InvoiceSourceKind::StoredInvoice), &stored);
    preview(formNo, request);
    return true;
}

// ---------------------------------------------------------------- list printout

core::TextListLayout InvoiceBatch::listLayout() const {
    core::TextListLayout l;
    l.title = caption();
    l.titleX = 60;
    l.pageNumberX = 170;
    l.leftMarginMm = 15;
    l.frameWidthMm = 190;
    l.rules = {20, 40, 60, 140, 165};
    // Six columns, in the order of the six texts that listRows gives for a row; a change in one
    // needs the same change in the other.
    l.columns = {{0, QStringLiteral("Numeris"), 6},    {20, QStringLiteral("Data"), 23},
                 {40, QStringLiteral("Klientas"), 43}, {62, QStringLiteral("Pavadinimas"), 85},
                 {140, QStringLiteral("Suma"), 144},   {170, QStringLiteral("Pažymėta"), 168}};
    l.bottomMarginLines = 3;
    l.frameLine = 4;
    l.headLines = {period_};
    return l;
}

// Returns a source that gives one line per call and false at the end. It can be run through once;
// a second printout needs a new source. It reads this object's rows as it goes, so the batch must
// outlive it and not be reloaded meanwhile.
core::TextListRowSource InvoiceBatch::listRows(bool onlyMarked) const {
    // The state is shared by the copies the printer makes of the source.
    auto next = std::make_shared<int>(0);
    auto tail = std::make_shared<int>(0);
    return [this, onlyMarked, next, tail](QStringList *texts) {
        while (*next < rows_.size()) {
            const BatchInvoiceRow &r = rows_.at((*next)++);
            // Unmarked rows are passed over within the same call, so they leave no gap in the
            // printout.
            if (onlyMarked && !r.Tvirtinti) continue;
            *texts = {QString::number(r.Faktnr),
                      r.Faktd,
                      QString::number(r.TpKodas).rightJustified(8, QLatin1Char(' ')),
                      r.TPav,
                      QString::number(r.Suma, 'f', 2).rightJustified(12, QLatin1Char(' ')),
                      r.Tvirtinti ? QStringLiteral("***") : QString()};
            return true;
        }
        // Two empty lines, then the count on the third line below the last row.
        if (*tail < 2) {
            ++*tail;
            *texts = {QString()};
            return true;
        }
        // The tail counter goes 0, 1, 2, 3: two empty lines, the count line, then the end. A list
        // of 2 printed rows thus gives five lines and false on the sixth call.
        if (*tail == 2) {
            ++*tail;
            *texts = {QStringLiteral("Iš viso faktūrų sk. ") + QString::number(marked_)};
            return true;
        }
        return false;
    };
}

// ---------------------------------------------------------------- e-mail

InvoiceBatch::EmailRun &InvoiceBatch::emailRunHook() {
    // One callable for the whole program, shared by all batches. It is returned by reference so
    // that it can be installed by assignment; until then it is empty.
    static EmailRun run;
    return run;
}

void InvoiceBatch::runEmail() {
    // An installed callable gets this batch and does the whole run; without one the user is told
    // that the function is not available.
    if (const EmailRun &run = emailRunHook()) {
        run(*this);
        return;
    }
    core::prompter().message(core::MessageKind::Information, core::catalogueCaption(), QString::fromUtf8(kIbNotReady));
}

InvoiceBatch::EmailPreview &InvoiceBatch::emailPreviewHook() {
    static EmailPreview preview;
    return preview;
}

void InvoiceBatch::previewEmail(int row) {
    if (const EmailPreview &preview = emailPreviewHook()) {
        // The row index is handed on as given, so checking its range is up to the callable.
        preview(*this, row);
        return;
    }
    core::prompter().message(core::MessageKind::Information, core::catalogueCaption(), QString::fromUtf8(kIbNotReady));
}

}  // namespace sales
