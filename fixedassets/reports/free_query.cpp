/*
 * Runs a typed SQL statement read only and hands its rows to a grid, a CSV file or an Excel sheet,
 * and lets single table records be browsed and changed. The three outputs share one helper that
 * starts the query and one that drops the engine's columns; the grid reads its result whole, while
 * the other two stream theirs. On the browsing side a read-only cursor decides the current record,
 * and the record model copies it to text, tracks what is typed and writes it through a second
 * cursor. The browsing cursor does not notify that model, so showCurrent() has to follow each
 * move.
 */
#include "fixedassets/reports/free_query.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "ddf/table_list.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"
#include "platform/input/outside_file.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace fixedassets {

namespace {

constexpr int kFetchRows = 256;
constexpr int kSqlLineLength = 255;

// The engine's row number and key columns mean nothing to the user.
bool EngineColumn(const QString &name) {
    // Anchored at both ends, so _rid, _k0 and _C12 are hidden while a user's column such as _key
    // or _k stays visible.
    static const QRegularExpression own(QStringLiteral("^(_rid|_[kc][0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return own.match(name).hasMatch();
}

// The statement run on the engine's connection of typed statements, the
// progress window stepped while it runs (its cancel stops it).
class Runner {
public:
    // Without a caller's FreeQueryRun the reference binds to own_, so the code below never has to
    // test for null; the limits are then the defaults and the outcome is dropped with the Runner.
    explicit Runner(FreeQueryRun *how) : how_(how ? *how : own_), scope_(how_.progress, Caption(), 0) {}
    ~Runner() = default;
    // With whole set the result is complete on return and how_.end is final. Without it rows are
    // still to be read, and ended() has to be asked after the last one. A refused or faulty
    // statement throws from here, before the caller has touched its output.
    std::unique_ptr<db::TypedQuery> run(const QString &folder, const QString &sql, bool whole) {
        auto q = std::make_unique<db::TypedQuery>(folder, FreeQueryTables());
        q->setLimits(how_.limits);
        // The callback captures this, so the Runner must outlive the query's use of it. The
        // streaming writers declare the Runner before the query, which is therefore destroyed
        // first; the grid keeps its query longer and clears the callback instead.
        if (how_.progress)
            q->setProgress([this] { return !scope_.stepAndCancelled(done_ += 256); });
        how_.end = q->run(sql, whole);
        how_.ranMs = q->stoppedAfterMs();
        return q;
    }
    FreeQueryRun &how() { return how_; }
    // How a streamed statement ended, read once its rows are read: a stop
    // while they stream shows in the query's end only.
    db::TypedQueryEnd ended(const db::TypedQuery &q) {
        how_.ranMs = q.stoppedAfterMs();
        return how_.end = q.end();
    }

private:
    static QString Caption() { return QStringLiteral("Vykdoma užklausa..."); }
    // Declared before how_ and scope_ because members are built in this order: how_ may refer to
    // own_, and scope_ reads how_.progress while it is constructed.
    FreeQueryRun own_;
    FreeQueryRun &how_;
    core::WorkProgressScope scope_;
    qint64 done_ = 0;
};

// Gives positions in the query, not in the output. For the fields _rid, A, _k1, B it returns {1,
// 3}, so output column 1 reads query field 3.
std::vector<int> ShownColumns(const db::TypedQuery &q) {
    std::vector<int> out;
    for (int i = 0; i < q.fieldCount(); ++i)
        if (!EngineColumn(q.fieldName(i))) out.push_back(i);
    return out;
}

}  // namespace

QString FreeQueryWriteRefusedText() { return QStringLiteral("Laisvoje formoje duomenų keisti negalima."); }

QString FreeQueryReachText() {
    return QStringLiteral("Laisvoje formoje galima skaityti tik įmonės duomenų lenteles.");
}

// This list is the whole reach of a statement, as Runner hands it to the connection. The users'
// table is compared without regard to case, so a different spelling in the catalog cannot let it
// in.
QStringList FreeQueryTables() {
    QStringList out;
    for (const char *t : ddf::kCompanyTables)
        if (QString::fromLatin1(t).compare(QLatin1String(ddf::Secure::table_), Qt::CaseInsensitive) != 0)
            out << QString::fromLatin1(t);
    return out;
}

QString FreeQueryFunctionText(const QString &function) {
    return QStringLiteral("Laisvoje formoje funkcijos %1 naudoti negalima.").arg(function);
}

// The limits are read from the same FreeQueryRun the statement ran with, so the text names the
// bound that applied even when a caller changed the defaults.
QString FreeQueryStoppedText(const FreeQueryRun &run) {
    switch (run.end) {
    case db::TypedQueryEnd::Done:
        return QString();
    case db::TypedQueryEnd::Cancelled:
        return QStringLiteral("Užklausos vykdymas nutrauktas.");
    case db::TypedQueryEnd::TimeLimit: {
        // In tenths of a second, as it ran (never less than the limit).
        const qint64 tenths = (std::max(run.ranMs, run.limits.timeMs) + 50) / 100;
        QString seconds = QString::number(tenths / 10);
        if (tenths % 10) seconds += u',' + QString::number(tenths % 10);
        return QStringLiteral("Užklausa vykdoma per ilgai: ji nutraukta po %1 s.").arg(seconds);
    }
    case db::TypedQueryEnd::StorageLimit:
        return QStringLiteral("Užklausai reikia per daug vietos laikiniems duomenims: ji nutraukta "
                              "pasiekus %1 MB.")
            .arg(run.limits.temporaryBytes >> 20);
    case db::TypedQueryEnd::ValueLimit:
        return QStringLiteral("Užklausos rezultate yra reikšmė, ilgesnė nei %1 MB: užklausa "
                              "nutraukta.")
            .arg(run.limits.valueBytes >> 20);
    }
    // Reached only by a value outside the cases above; it reads as no stop.
    return QString();
}

bool FreeQueryAllowed() {
    // User mode 0 passes without a look at the rights. The record editor asks this again before
    // each write, so hiding the window is not the only guard.
    return core::session().userMode == 0 || core::rightAllows(core::RightsFixedAssets, 79);
}

FreeQueryModel::FreeQueryModel(QObject *parent) : QAbstractTableModel(parent) {}
FreeQueryModel::~FreeQueryModel() = default;

// Everything goes within one reset, so a view never sees columns of one result with rows of
// another.
void FreeQueryModel::clear() {
    beginResetModel();
    query_.reset();
    columns_.clear();
    names_.clear();
    rows_.clear();
    endResetModel();
}

void FreeQueryModel::run(const QString &folder, const QString &sql, FreeQueryRun *how) {
    // Cleared before the statement starts, so both an exception from the run and the early return
    // below leave an empty grid rather than the previous result.
    clear();
    // Read whole at once so that no read lock outlives the run while the
    // user looks at the grid.
    Runner runner(how);
    std::unique_ptr<db::TypedQuery> q = runner.run(folder, sql, true);
    q->setProgress({});  // the rows are read: no progress outlives the run
    // A result cut short is not shown as if it were whole.
    if (runner.how().end != db::TypedQueryEnd::Done) return;
    beginResetModel();
    columns_ = ShownColumns(*q);
    for (int c : columns_) names_ << q->fieldName(c);
    query_ = std::move(q);
    // The reset ends before any row is added, because fetchMore() announces its rows by itself and
    // must not do so inside a reset.
    endResetModel();
    // The first batch is loaded here, so rows are present before the view asks for more.
    if (canFetchMore({})) fetchMore({});
}

QStringList FreeQueryModel::fieldNames() const { return names_; }

int FreeQueryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int FreeQueryModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant FreeQueryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rows_.size()) return {};
    // value() gives an empty text for a column out of range where at() would assert.
    return rows_[index.row()].value(index.column());
}

QVariant FreeQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return names_.value(section);
    return section + 1;
}

bool FreeQueryModel::canFetchMore(const QModelIndex &parent) const {
    // The result is a flat table, so a valid parent has no rows to fetch. query_ is null before
    // the first run and after a failed or stopped one.
    return !parent.isValid() && query_ && !query_->eof();
}

// Moves up to kFetchRows rows from the query into rows_, leaving the query on the first row not
// yet taken. A result of 600 rows arrives as 256, 256 and 88.
void FreeQueryModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent)) return;
    QList<QStringList> batch;
    for (int n = 0; n < kFetchRows && !query_->eof(); ++n, query_->next()) {
        QStringList row;
        row.reserve(int(columns_.size()));
        for (int c : columns_) row << query_->value(c).toString();
        batch << row;
    }
    // The last row number is inclusive. The guard at the top ensures at least one row in the
    // batch, so the range is never reversed: 256 rows held and 10 fetched gives 256 to 265.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + batch.size()) - 1);
    rows_ << batch;
    endInsertRows();
}

QString WriteFreeQueryCsv(const QString &dataFolder, const QString &sql, const QString &folder, QString *error,
                          FreeQueryRun *how) {
    const QString target = QDir(folder).filePath(QStringLiteral("LaisvaForma.CSV"));
    // The statement first: a refused or faulty one writes nothing.
    Runner runner(how);
    std::unique_ptr<db::TypedQuery> q = runner.run(dataFolder, sql, false);
    const std::vector<int> columns = ShownColumns(*q);
    output::OutputFile file(target);
    if (!file.open()) {
        *error = file.errorString();
        return QString();
    }
    // The field names are written even when the statement returns no rows, so an empty result
    // still makes a file with one line.
    delimited::Writer w;
    for (int c : columns) w.field(q->fieldName(c).toUpper());
    w.endRecord();
    for (; !q->eof(); q->next()) {
        const qsizetype before = w.bytes().size();
        for (int c : columns) w.field(q->value(c).toString());
        w.endRecord();
        // Only this row's bytes are charged, since the size before it is taken afresh on each
        // pass, after any flush by the previous one.
        q->countKept(w.bytes().size() - before);
        // Output is gathered to 65536 bytes before it goes to the file, which bounds the memory
        // held however long the result is. Returning on a failed write skips commit(), so the
        // target is not replaced.
        if (w.bytes().size() >= (1 << 16) && !file.write(w.takeBytes())) {
            *error = file.errorString();
            return QString();
        }
    }
    // A statement stopped, before its first row or after, leaves the file
    // as it was.
    if (runner.ended(*q) != db::TypedQueryEnd::Done) {
        *error = FreeQueryStoppedText(runner.how());
        return QString();
    }
    // Writes the remainder that never reached the flush size; only commit() then makes the new
    // content the target's.
    if (!file.write(w.takeBytes()) || !file.commit()) {
        *error = file.errorString();
        return QString();
    }
    return target;
}

bool WriteFreeQuerySheet(excel::Sheet &sheet, const QString &dataFolder, const QString &sql, FreeQueryRun *how) {
    Runner runner(how);
    std::unique_ptr<db::TypedQuery> q = runner.run(dataFolder, sql, false);
    const std::vector<int> columns = ShownColumns(*q);
    const int width = int(columns.size());
    for (int i = 0; i < width; ++i) sheet.setText(1, i + 1, q->fieldName(columns[size_t(i)]).toUpper());
    // A result with only engine columns has width 0, and a range ending at column 0 would be
    // reversed.
    if (width > 0) sheet.setBold(excel::Range(1, 1, 1, width));
    int row = 1;
    for (; !q->eof(); q->next()) {
        // Row 1 holds the names, so kMaxRows - 1 result rows fit. Tested before anything is
        // written to the row. The rows already set stay on the sheet, and how->end keeps what
        // run() stored, as ended() is not reached here.
        if (++row > excel::kMaxRows) return false;
        qint64 kept = 0;
        for (int i = 0; i < width; ++i) {
            const QString value = q->value(columns[size_t(i)]).toString();
            sheet.setValue(row, i + 1, value);
            // An estimate of what the sheet holds: a fixed part per cell and two bytes per
            // character, up to the longest text a cell takes. A value of 10 characters counts as
            // sizeof(excel::CellValue) + 20.
            kept += qint64(sizeof(excel::CellValue)) +
                    qint64(sizeof(QChar)) * std::min<qint64>(value.size(), excel::kMaxTextLength);
        }
        q->countKept(kept);
    }
    return runner.ended(*q) == db::TypedQueryEnd::Done;
}

QString FreeQueryTooLongText() {
    return QStringLiteral("Užklausos rezultatas per didelis Excel lapui. Perkelkite jį į CSV failą.");
}

// On a refusal only *error is set; *text keeps its former content.
bool ReadFreeQuerySql(const QString &path, QString *text, QString *error) {
    // A statement file that large is never real: refused, as is a pipe or a
    // device, before anything could wait on it or fill the memory.
    const input::OutsideFile file = input::ReadOutsideFile(path);
    if (!file.ok()) {
        *error = input::RefusalReason(file.refusal);
        return false;
    }
    QStringList lines = text::decodeUtf8OrCp1257(file.bytes).split(u'\n');
    // A closing line break makes split() return one empty piece at the end. "a\r\nb\r\n" thus
    // becomes "a\nb"; only one such piece is dropped, so further blank lines at the end stay.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString &l : lines) {
        if (l.endsWith(u'\r')) l.chop(1);
        l.truncate(kSqlLineLength);
    }
    *text = lines.join(u'\n');
    return true;
}

// ---------------------------------------------------------------- browser

QStringList FreeQueryTableBrowser::entries() {
    // The place in this list is the number chooseTable() takes, and the text before the first '-'
    // is the table opened. A new entry needs that form, and the prompt has to stay at 0.
    return {QStringLiteral("< Pasirinkite lentelę >"),
            QStringLiteral("AMORT.DB- IT kortelių sąrašas"),
            QStringLiteral("AMORTARX.DB- IT kortelių pakeitimai"),
            QStringLiteral("ASMENYS.DB- Mat. atsakingų asmenų sąrašas"),
            QStringLiteral("ELEMENT.DB- IT kortelių nusidėvėjimo istorija"),
            QStringLiteral("INVESTAP.DB- Investicijų paskaičiavimai"),
            QStringLiteral("ITGRUPE.DB- IT grupių sąrašas"),
            QStringLiteral("ITREMONT.DB- IT kortelių remonto išlaidų istorija"),
            QStringLiteral("ITRIDA.DB- IT kortelių ridos istorija"),
            QStringLiteral("ITRUSYS.DB- IT rūšys"),
            QStringLiteral("ITSIFRAS.DB- IT amortizaciniai šifrai"),
            QStringLiteral("ITSKAICMT.DB- IT skaičiavimo būdai"),
            QStringLiteral("ITSKAICMT.DB- Nusidėvėjimo skaičiavimo būdai"),
            QStringLiteral("ITURTAS.DB- Dokumentai iš \"Pirkimų\" modulio"),
            QStringLiteral("ITVERTE.DB- IT kortelių vertės keitimo istorija"),
            QStringLiteral("ITVIETOS.DB- IT buvimo vietos"),
            QStringLiteral("KLASES.DB- IT klasių sąrašas"),
            QStringLiteral("NURASPRZ.DB- Nurašymo priežastys"),
            QStringLiteral("PADAL.DB- Padalinių sąrašas"),
            QStringLiteral("PARDPRZ.DB- Pardavimo priežastys"),
            QStringLiteral("PIRKPRZ.DB- Pirkimo priežastys"),
            QStringLiteral("SASK.DB- Buhalterinis sąskaitų planas"),
            QStringLiteral("STOVIS.DB- IT elementų būklė")};
}

QString FreeQueryTableBrowser::tableOfEntry(const QString &entry) {
    // "AMORT.DB- IT kortelių sąrašas" gives "AMORT.DB". The prompt has no dash and gives an empty
    // name.
    const int dash = entry.indexOf(u'-');
    return dash < 0 ? QString() : entry.left(dash).trimmed();
}

FreeQueryTableBrowser::FreeQueryTableBrowser(const QString &folder) : folder_(folder) {}
FreeQueryTableBrowser::~FreeQueryTableBrowser() = default;

void FreeQueryTableBrowser::chooseTable(int entry) {
    // The old table is destroyed first, so a pointer taken from table() earlier is no longer
    // valid. The record model therefore asks for it anew in each call.
    table_.reset();
    indexNames_.clear();
    const QStringList all = entries();
    if (entry <= 0 || entry >= all.size()) return;
    auto t = std::make_unique<db::Table>(folder_, tableOfEntry(all.at(entry)));
    t->open(db::OpenMode::ReadOnly);
    for (const db::IndexDef &idx : t->def().indexes)
        indexNames_ << (idx.primary ? QString() : idx.name);
    // Kept only once open() has succeeded; if it throws, the local table is destroyed and the
    // browser stays without one.
    table_ = std::move(t);
    chooseIndex(-1);
}

void FreeQueryTableBrowser::chooseIndex(int index) {
    if (!table_) return;
    // The primary index has no name of its own in the list.
    const QString name = index >= 0 && index < indexNames_.size() ? indexNames_.at(index) : QString();
    table_->setIndex(name);
    table_->first();
}

QString FreeQueryTableBrowser::indexFields() const {
    return table_ ? table_->indexFields().join(u';') : QString();
}

// The value is converted before the cursor moves, so a text that is no number throws with the
// browser still on its row.
bool FreeQueryTableBrowser::find(const QString &value) {
    const QString text = value.trimmed();
    if (!table_ || text.isEmpty()) return false;
    const QStringList fields = table_->indexFields();
    if (fields.isEmpty()) return false;
    const db::TableDef &def = table_->def();
    const int pos = def.fieldIndex(fields.first());
    QVariant key = text;
    // An index field not found in the definition is searched as text. For a numeric one a comma is
    // accepted as the decimal sign: "12,5" is searched as 12.5.
    if (pos >= 0 && db::isNumericType(def.fields.at(pos).type)) {
        bool ok = false;
        const double number = QString(text).replace(u',', u'.').toDouble(&ok);
        if (!ok) throw core::ConvertError(text.toStdString());
        key = number;
    }
    table_->findNearest({key});
    // A value past every key leaves the cursor at the end with no record under it. With the keys
    // 10, 20 and 30, searching 35 settles on 30.
    if (table_->eof()) table_->last();
    return true;
}

// ---------------------------------------------------------------- record

namespace {

// Kinds typed as text; the engine numbers auto-increment fields itself.
bool TypedKind(db::FieldType type) {
    switch (type) {
    case db::FieldType::AutoInc:
    case db::FieldType::FmtMemo:
    case db::FieldType::Graphic:
    case db::FieldType::Ole:
    case db::FieldType::Binary:
    case db::FieldType::Bytes:
        return false;
    default:
        return true;
    }
}

// An auto-increment number can be seen but not typed. The other kinds TypedKind() refuses show as
// an empty cell.
bool ShownAsText(db::FieldType type) { return TypedKind(type) || type == db::FieldType::AutoInc; }

}  // namespace

FreeQueryRecordEdit::FreeQueryRecordEdit(FreeQueryTableBrowser &browser, QObject *parent)
    : QAbstractTableModel(parent), browser_(browser) {}
FreeQueryRecordEdit::~FreeQueryRecordEdit() = default;

bool FreeQueryRecordEdit::isModified() const { return state_ != State::Browse && dirty_.contains(true); }

bool FreeQueryRecordEdit::typed(int column) const {
    const db::Table *t = browser_.table();
    return t && column >= 0 && column < t->def().fields.size() && TypedKind(t->def().fields.at(column).type);
}

// Rebuilds the row from the browsing cursor and discards anything typed, whatever the state;
// callers decide whether that is allowed. Without an open table the model ends up with no columns
// and no row.
void FreeQueryRecordEdit::load() {
    beginResetModel();
    names_.clear();
    read_.clear();
    rid_ = 0;
    failedColumn_ = -1;
    if (db::Table *t = browser_.table()) {
        const db::TableDef &def = t->def();
        rid_ = t->bookmark().rid;
        for (int p = 0; p < def.fields.size(); ++p) {
            names_ << def.fields.at(p).name;
            const db::FieldType type = def.fields.at(p).type;
            // rid_ is 0 when the cursor is on no record. The columns are still listed with empty
            // cells, so an empty table offers a row to type its first record into.
            QString text = rid_ && ShownAsText(type) ? t->fieldByPos(p).asString() : QString();
            // Amounts as the grid shows them (and as they are typed).
            if (type == db::FieldType::Number || type == db::FieldType::Money || type == db::FieldType::Bcd)
                text.replace(u'.', u',');
            read_ << text;
        }
    }
    // read_ stays as the baseline while values_ takes the typing; dirty_ marks where they differ.
    // All three have one entry per field of the table, in its order.
    values_ = read_;
    dirty_ = QList<bool>(read_.size(), false);
    endResetModel();
}

void FreeQueryRecordEdit::showCurrent() {
    if (state_ == State::Browse) load();
}

// Both start from the record shown (showCurrent follows the cursor) and
// change no columns, so a cell being typed into keeps its editor.
bool FreeQueryRecordEdit::edit() {
    if (state_ != State::Browse) return true;
    if (names_.isEmpty()) load();
    // The one way to return false: there is no record to change. setData() relies on this to begin
    // an insert instead.
    if (!rid_) return false;
    state_ = State::Edit;
    emit headerDataChanged(Qt::Vertical, 0, 0);
    return true;
}

void FreeQueryRecordEdit::insert() {
    if (state_ != State::Browse || !browser_.table()) return;
    if (names_.isEmpty()) load();
    // The baseline is emptied too, so a field counts as typed only when it is not empty, and no
    // identifier of the record shown before remains.
    rid_ = 0;
    for (QString &v : read_) v.clear();
    values_ = read_;
    dirty_.fill(false);
    state_ = State::Insert;
    emit dataChanged(index(0, 0), index(0, int(names_.size()) - 1));
    emit headerDataChanged(Qt::Vertical, 0, 0);
}

void FreeQueryRecordEdit::cancel() {
    // The state changes before the reload so that views redrawing on the reset get the browse
    // marker. The browsing cursor has not moved, so a dropped insert returns to the record shown
    // before it.
    state_ = State::Browse;
    load();
}

// Needs an open table, which post() and removeCurrent() check first. Taking over the browser's
// index makes this cursor walk the records in the order the user sees, on which removeCurrent()
// depends to find the following one.
std::unique_ptr<db::Table> FreeQueryRecordEdit::writer() const {
    // Another station's rights may not change under it, but a user without
    // the right never writes, whatever opened the window.
    if (!FreeQueryAllowed())
        throw db::DbError(db::ErrorCode::TableReadOnly, QStringLiteral("No right to change the asset tables"));
    const db::Table *t = browser_.table();
    auto w = std::make_unique<db::Table>(browser_.folder(), t->tableName());
    w->open(db::OpenMode::Shared);
    w->setIndex(t->indexName());
    return w;
}

void FreeQueryRecordEdit::post() {
    db::Table *t = browser_.table();
    if (state_ == State::Browse || !t) return;
    failedColumn_ = -1;
    // With nothing typed, or everything typed back to what was read, the edit ends without a
    // write; an untouched insert adds no record.
    if (!dirty_.contains(true)) {
        cancel();
        return;
    }
    std::unique_ptr<db::Table> w = writer();
    qint64 written = 0;
    {
        db::Transaction tx;
        if (state_ == State::Edit) {
            // Found by its identifier and not by its key, so the edit reaches the same record even
            // when a key field is among those typed.
            if (!w->gotoBookmark({rid_}))
                throw db::DbError(db::ErrorCode::NoCurrentRecord,
                                  QStringLiteral("The record of %1 is gone").arg(t->tableName()));
            w->edit();
        } else {
            w->insert();
        }
        for (int c = 0; c < values_.size(); ++c) {
            // Fields not typed into are left out, so an edit cannot overwrite them with the older
            // values held here.
            if (!dirty_.at(c)) continue;
            try {
                w->fieldByPos(c).setAsString(values_.at(c));
            } catch (const db::DbError &) {
                // The column is noted for the caller before the exception goes on. It leaves the
                // block ahead of commit(), and state_, values_ and dirty_ are untouched, so the
                // user can correct the value and post again.
                failedColumn_ = c;
                throw;
            }
        }
        w->post();
        written = w->bookmark().rid;
        tx.commit();
    }
    // Reached only after the commit, so a failed write is never announced as a change.
    core::noteTableWritten(t->tableName());
    state_ = State::Browse;
    // The browsing cursor is a separate one: it is refreshed to see the write, then moved to the
    // written record, or to the first if that cannot be found.
    t->refresh();
    if (!t->gotoBookmark({written})) t->first();
    load();
}

bool FreeQueryRecordEdit::removeCurrent() {
    db::Table *t = browser_.table();
    if (state_ != State::Browse || !t) return false;
    // Taken from the cursor itself and not from rid_, so the record deleted is the browser's
    // current one.
    const db::Bookmark b = t->bookmark();
    if (!b.isValid()) return false;
    std::unique_ptr<db::Table> w = writer();
    qint64 next = 0;
    {
        db::Transaction tx;
        if (!w->gotoBookmark(b))
            throw db::DbError(db::ErrorCode::NoCurrentRecord,
                              QStringLiteral("The record of %1 is gone").arg(t->tableName()));
        w->remove();
        // After the removal the writing cursor stands on the record that followed. Its identifier
        // is kept while the cursor is open, for the browsing cursor to go to.
        if (!w->eof()) next = w->bookmark().rid;
        tx.commit();
    }
    core::noteTableWritten(t->tableName());
    t->refresh();
    if (!next || !t->gotoBookmark({next})) t->first();
    load();
    return true;
}

int FreeQueryRecordEdit::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || names_.isEmpty() ? 0 : 1;
}

int FreeQueryRecordEdit::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant FreeQueryRecordEdit::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.column() >= values_.size()) return {};
    // The same text serves display and editing, so an editor opens with what the cell shows.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return values_.at(index.column());
    return {};
}

QVariant FreeQueryRecordEdit::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return names_.value(section);
    // The single row's header marks the state, which is why each change of state_ or of a cell
    // also signals the vertical header.
    switch (state_) {
    case State::Edit: return QStringLiteral("I");
    case State::Insert: return QStringLiteral("*");
    default: return QStringLiteral(">");
    }
}

Qt::ItemFlags FreeQueryRecordEdit::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && typed(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool FreeQueryRecordEdit::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !typed(index.column())) return false;
    const int c = index.column();
    const QString text = value.toString();
    if (state_ == State::Browse) {
        // Leaving an editor without a change also arrives here; it must not begin an edit.
        if (text == values_.at(c)) return true;
        // Typing into a table without records begins a new one.
        if (!edit()) insert();
    }
    values_[c] = text;
    // Compared with the text as read and not with the last one typed: changing "A" to "B" marks
    // the field, and changing it back to "A" clears the mark.
    dirty_[c] = text != read_.at(c);
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Vertical, 0, 0);
    return true;
}

}  // namespace fixedassets
