/*
 * Edits one document of asset cards: header fields, lines with a quantity and a value, and the
 * account lines of a confirmed document. The lines live in lines_ and are mirrored in the work
 * table buffer_, matched by Nr, so a change has to reach both. cardEntered, quantityEntered and
 * leaveLine follow the user through a line and keep total in step with the sums. showDocument,
 * newDocument and copyDocument set up the state. save runs the checks, writes in one transaction,
 * and updates number and the flags only after the commit.
 */
#include "lowvalue/asset_document.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/ledger/closing_date.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "documents/document_error.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/stored_codes.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <algorithm>
#include <cmath>

namespace lowvalue {

QString saveChangesQuestion() { return QStringLiteral("Norite išsaugoti pakeitimus?"); }
QString deleteDocumentQuestion() { return QStringLiteral("Ar tikrai norite išmesti dokumentą?"); }
QString deleteCardQuestion() { return QStringLiteral("Ar tikrai norite išmesti kortelę?"); }
QString confirmedNoDeleteText() { return QStringLiteral("Dokumentas patvirtintas.Pašalinti negalima!"); }

namespace {

// A quantity below this is none: the line goes.
constexpr double kNoQuantity = 0.0000009;

// lineValues builds its values in the order of these fields, so a column added, moved or removed
// here needs the same change there. The G columns come last and exist only for a transfer,
// matching the transferColumns_ test in lineValues.
db::TableDef bufferDef(bool transfer) {
    using documents::WorkField;
    using T = db::FieldType;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),      WorkField("KortNr", T::Alpha, 10), WorkField("Kaina", T::Number),
                WorkField("LKiekis", T::Number),  WorkField("Kiekis", T::Number),    WorkField("Suma", T::Number),
                WorkField("LSuma", T::Number),    WorkField("Pkodas", T::Integer),   WorkField("MatAts", T::Integer),
                WorkField("PrData", T::Date),     WorkField("PabData", T::Date),     WorkField("TPoz", T::Alpha, 1)};
    if (transfer)
        d.fields << WorkField("GPkodas", T::Integer) << WorkField("GMatAts", T::Integer)
                 << WorkField("GKlase", T::Alpha, 12) << WorkField("GRusys", T::Integer)
                 << WorkField("GPriezastis", T::Integer);
    d.indexes = {documents::WorkKey()};
    return d;
}

// The rows that showDocument and save put into this table follow the same field order, with an
// empty first value for the auto-increment Nr.
db::TableDef accountsDef() {
    using documents::WorkField;
    using T = db::FieldType;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),   WorkField("EilNr", T::Integer), WorkField("Sask", T::Alpha, 10),
                WorkField("SasPav", T::Alpha, 50), WorkField("SumaD", T::Number), WorkField("SumaK", T::Number),
                WorkField("SaPoz", T::Integer)};
    d.indexes = {documents::WorkKey()};
    return d;
}

QVariant textValue(const QString &s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s); }

QString dateText(const QVariant &v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString();
}

}  // namespace

AssetDocument::AssetDocument(const QString &dataFolder, const QString &workFolder, const QString &bufferPrefix,
                             bool transferColumns)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      f_(Formats::company()),
      transferColumns_(transferColumns) {
    batches_ = std::make_unique<Batches>(dataFolder_);
    names_ = std::make_unique<CodeNames>(dataFolder_);
    buffer_ = std::make_unique<documents::WorkTable>(workFolder_, bufferPrefix, bufferDef(transferColumns));
    const QString accountsPrefix = bufferPrefix == QLatin1String("TTVre1") ? QStringLiteral("TTVre4")
                                                                          : QStringLiteral("TTVre7");
    accountBuffer_ = std::make_unique<documents::WorkTable>(workFolder_, accountsPrefix, accountsDef());
    answers = core::promptAnswers();
}

AssetDocument::~AssetDocument() = default;

QString AssetDocument::linesBuffer() const { return buffer_->name(); }

// ---------------------------------------------------------------- buffer

QVariantList AssetDocument::lineValues(const AssetLine &l) const {
    QVariantList v{documents::rowNumber(l.Nr), textValue(l.KortNr), l.Kaina, l.LKiekis, l.Kiekis, l.Suma, l.LSuma,
                   storedCode(l.Pkodas),        storedCode(l.MatAts), textValue(l.PrData), textValue(l.PabData),
                   textValue(l.TPoz)};
    if (transferColumns_)
        v << storedCode(l.GPkodas) << storedCode(l.GMatAts) << textValue(l.GKlase) << storedCode(l.GRusys)
          << storedCode(l.GPriezastis);
    return v;
}

void AssetDocument::storeLines(const QList<AssetLine> &rows) {
    lines_ = rows;
    QList<QVariantList> values;
    for (AssetLine &l : lines_) l.Nr = 0;
    for (const AssetLine &l : lines_) values << lineValues(l);
    buffer_->replace(values);
    // The buffer numbered the rows in order.
    int n = 0;
    for (AssetLine &l : lines_) l.Nr = ++n;
}

void AssetDocument::storeLine(const AssetLine &l) {
    const int i = lineIndex(l.Nr);
    if (i < 0) return;
    lines_[i] = l;
    buffer_->update(l.Nr, lineValues(l));
}

std::optional<AssetLine> AssetDocument::line(int nr) const {
    const int i = lineIndex(nr);
    if (i < 0) return std::nullopt;
    return lines_.at(i);
}

int AssetDocument::lineIndex(int nr) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_.at(i).Nr == nr) return i;
    return -1;
}

void AssetDocument::recomputeTotal() {
    double t = 0;
    for (const AssetLine &l : lines_) t += l.Suma;
    total = Formats::amount(t);
}

// A department code in the header overrides the one on the line; a header without a usable code,
// or with 0, leaves the line's own code in force. linePerson does the same for the person.
int AssetDocument::lineDepartment(const AssetLine &l) const {
    const int header = codeOf(departmentText).value_or(0);
    return header != 0 ? header : l.Pkodas;
}

int AssetDocument::linePerson(const AssetLine &l) const {
    const int header = codeOf(personText).value_or(0);
    return header != 0 ? header : l.MatAts;
}

// ---------------------------------------------------------------- lines

int AssetDocument::appendLine() {
    // A new line starts with the header's department and person, or 0 where the header has none.
    // The buffer assigns Nr, so the line joins lines_ only after append has returned its number.
    AssetLine l;
    l.Pkodas = codeOf(departmentText).value_or(0);
    l.MatAts = codeOf(personText).value_or(0);
    l.Nr = buffer_->append(lineValues(l));
    lines_ << l;
    return l.Nr;
}

void AssetDocument::cardEntered(int nr, const QString &card) {
    const int i = lineIndex(nr);
    if (i < 0) return;
    AssetLine l = lines_.at(i);
    l.KortNr = card.trimmed();
    readLineBalance(l);
    storeLine(l);
    setModified();
}

// An empty card takes the values of a default Balance, so the price, quantity and value of the
// previous card do not linger on the line.
void AssetDocument::readLineBalance(AssetLine &l) {
    const Balance b = l.KortNr.isEmpty() ? Balance() : lineBalance(l);
    l.Kaina = f_.price(b.Kaina);
    l.LKiekis = f_.quantity(b.LKiekis);
    l.LSuma = Formats::amount(b.LSuma);
}

// Taking the whole balance uses its recorded value LSuma rather than price times quantity, so no
// rounding difference is left behind. With Kaina 3.33, LKiekis 3 and LSuma 10.00, a quantity of 3
// gives 10.00, while 2 gives 6.66. A zero or negative quantity is worth 0.
double AssetDocument::valueAtBalance(const AssetLine &l) {
    if (l.Kiekis <= 0) return 0;
    if (std::abs(l.Kiekis - l.LKiekis) < 0.000001) return l.LSuma;
    return Formats::amount(l.Kaina * l.Kiekis);
}

bool AssetDocument::quantityEntered(int nr, double quantity) {
    const int i = lineIndex(nr);
    if (i < 0) return true;
    AssetLine l = lines_.at(i);
    const double old = l.Suma;
    l.Kiekis = f_.quantity(quantity);
    // The margin of 0.000001 absorbs floating-point noise. With a balance of 5, entering 6 stores
    // the quantity but keeps Suma and total at their former values, shows the notice and returns
    // false; entering 5 goes on.
    if (l.Kiekis > 0 && l.Kiekis > l.LKiekis + 0.000001) {
        storeLine(l);
        setModified();
        answers.show(core::Ask::notice(0, QStringLiteral("Per didelis kiekis")));
        return false;
    }
    l.Suma = valueAtBalance(l);
    // The line's old sum is taken out and the new one put in, so the other lines need not be read:
    // a total of 30.00 with a line going from 10.00 to 6.66 becomes 26.66.
    total = Formats::amount(total - old + l.Suma);
    storeLine(l);
    setModified();
    return true;
}

void AssetDocument::leaveLine(int nr) {
    const int i = lineIndex(nr);
    if (i < 0) return;
    const AssetLine &l = lines_.at(i);
    // A line without a card or a real quantity is dropped when the user leaves it. Its sum comes
    // off total before removeAt, since l refers into lines_ and must not be used after that.
    if (l.KortNr.trimmed().isEmpty() || l.Kiekis < kNoQuantity) {
        total = Formats::amount(total - l.Suma);
        buffer_->remove(nr);
        lines_.removeAt(i);
    }
}

void AssetDocument::setLine(const AssetLine &line) {
    storeLine(line);
    setModified();
}

bool AssetDocument::deleteLine(int nr) {
    const int i = lineIndex(nr);
    if (i < 0 || readOnly()) return false;
    if (answers.answer(core::Ask::question(0, deleteCardQuestion())) != core::Answer::Yes) return false;
    total = Formats::amount(total - lines_.at(i).Suma);
    buffer_->remove(nr);
    lines_.removeAt(i);
    setModified();
    return true;
}

// Builds a fresh list with one line per balance row, so lines typed earlier are lost. Kiekis and
// Suma are not filled in here, which is why total goes to 0.
void AssetDocument::fillWithBalances() {
    if (readOnly()) return;
    QList<AssetLine> rows;
    const int dept = codeOf(departmentText).value_or(0), person = codeOf(personText).value_or(0);
    for (const BalanceRow &b : balancesToFill()) {
        AssetLine l;
        l.KortNr = b.KortNr;
        l.Kaina = f_.price(b.Kaina);
        l.LKiekis = b.LKiekis;
        l.LSuma = b.LSuma;
        l.Pkodas = dept;
        l.MatAts = person;
        rows << l;
    }
    storeLines(rows);
    total = 0;
    writeOffAllShown = true;
    setModified();
}

void AssetDocument::takeAllBalances() {
    if (readOnly()) return;
    // Works on a copy that storeLines then puts into memory and the buffer in one go. Sums may
    // change on many lines, so total is recomputed rather than adjusted.
    QList<AssetLine> rows = lines_;
    TakeAllBalances(rows);
    storeLines(rows);
    recomputeTotal();
    setModified();
}

// ---------------------------------------------------------------- header

bool AssetDocument::dateExit() {
    const QString typed = date.trimmed();
    const std::optional<QString> full = core::ExpandTypedDate(typed);
    // A date that cannot be expanded is replaced by today's date, after a message that still
    // quotes what was typed.
    if (!full) {
        answers.show(core::Ask::notice(18, typed));
        date = core::systemDateText(core::today());
        return false;
    }
    date = *full;
    return true;
}

bool AssetDocument::departmentExit() {
    // The old name goes first, so a blank or unknown code does not leave the name of another
    // department on show. A blank is accepted; a code without a name gives a notice and false.
    // personExit works the same way.
    departmentName.clear();
    if (departmentText.trimmed().isEmpty()) return true;
    const std::optional<int> code = codeOf(departmentText);
    const std::optional<QString> name = code ? names_->department(*code) : std::nullopt;
    if (!name) {
        answers.show(core::Ask::notice(0, noSuchCodeText()));
        return false;
    }
    departmentName = *name;
    return true;
}

bool AssetDocument::personExit() {
    personName.clear();
    if (personText.trimmed().isEmpty()) return true;
    const std::optional<int> code = codeOf(personText);
    const std::optional<QString> name = code ? names_->person(*code) : std::nullopt;
    if (!name) {
        answers.show(core::Ask::notice(0, noSuchCodeText()));
        return false;
    }
    personName = *name;
    return true;
}

bool AssetDocument::checkDate(core::Checks &c) {
    // The focus is set before the check and cleared only at the end, so a refusal leaves it on the
    // date field.
    focus = SaveFocus{QStringLiteral("Data"), 0};
    const std::optional<QString> full = core::ExpandTypedDate(date.trimmed());
    if (!full) {
        c.refuse(core::Ask::refusal(18, date));
        return false;
    }
    // The closed journal is looked at only when the document is being confirmed; an unconfirmed
    // one passes this check with such a date.
    if (confirmBox)
        if (const std::optional<core::Ask> closed = core::closedJournalRefusal(*full)) {
            c.refuse(*closed);
            return false;
        }
    focus = SaveFocus{};
    return true;
}

bool AssetDocument::headerCode(core::Checks &c, const QString &text, const char *field, int *code) {
    const std::optional<int> v = codeOf(text);
    if (!v) {
        focus = SaveFocus{QString::fromLatin1(field), 0};
        c.refuse(core::Ask::refusal(0, core::translatedExceptionText(core::ConvertError("convert"))));
        return false;
    }
    *code = *v;
    return true;
}

void AssetDocument::addCode(documents::StoredCodes &codes, documents::CodeKind kind, const QString &typed,
                            const char *field, int line, bool required) const {
    const QString t = typed.trimmed();
    // A code of 0 is a blank.
    if (!required && (t.isEmpty() || codeOf(t) == 0)) return;
    // Text from which codeOf gets no number gives an empty optional, which does not equal 0. A
    // field that may be blank is therefore still registered when it holds such text, and can be
    // refused later.
    codes.addTyped(kind, t, {QString::fromLatin1(field), line}, 0,
                   {noSuchCodeText(), required ? noSuchCodeText() : QString()});
}

bool AssetDocument::codesKnown(core::Checks &c, const documents::StoredCodes &codes) {
    // Kept for save, which looks at the same codes again through firstGoneInWrite once its
    // DocumentSave has started.
    checkedCodes_ = codes;
    const std::optional<documents::UnknownCode> unknown = codes.firstUnknown(dataFolder_);
    if (!unknown) return true;
    focus = SaveFocus{unknown->place.field, std::max(unknown->place.line, 0)};
    c.refuse(unknown->message);
    return false;
}

void AssetDocument::refuseCode(core::Checks &c, const QString &field, int line) {
    focus = SaveFocus{field, line};
    c.refuse(core::Ask::refusal(0, noSuchCodeText()));
}

// ---------------------------------------------------------------- documents

void AssetDocument::setModified() {
    if (!readOnly()) modified = true;
}

// Resets the contents but not number, isNew, isCopy or modified, which showDocument and
// newDocument set themselves. The two work tables are emptied together with the lists in memory,
// so the two sides agree.
void AssetDocument::clearAll() {
    faktNrText.clear();
    date.clear();
    departmentText.clear();
    departmentName.clear();
    personText.clear();
    personName.clear();
    confirmBox = false;
    total = 0;
    writeOffAllShown = false;
    clearOwnHeader();
    storeLines({});
    accounts_.clear();
    accountBuffer_->clear();
    confirmed_ = false;
}

// Finds out whether there is a document on either side by looking for one row with a smaller or a
// larger DokNr. A new document has no stored place yet, so it counts as both first and last
// without a query.
void AssetDocument::updateEnds() {
    db::Query q(dataFolder_);
    const db::SqlTable h(dataFolder_, headerTable(), QStringLiteral("h"));
    const QString key = h.key(QStringLiteral("DokNr"));
    auto exists = [&](const QString &op) {
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                      .arg(h.from(), h.where(QStringLiteral("DokNr"), op, QStringLiteral(":n"))));
        q.bind(QStringLiteral("n"), number);
        q.exec();
        const bool found = !q.eof();
        q.close();
        return found;
    };
    Q_UNUSED(key);
    atFirst = isNew || !exists(QStringLiteral("<"));
    atLast = isNew || !exists(QStringLiteral(">"));
}

void AssetDocument::loadLines(int DokNr) {
    db::Table t(dataFolder_, linesTable());
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("DokNr"));
    QList<AssetLine> rows;
    const QVariantList key{DokNr};
    auto has = [&](const char *name) { return t.hasField(QString::fromLatin1(name)); };
    // keyMatches ends the loop where the document's rows end, or at once when it has none, and an
    // empty list is then stored.
    for (t.findNearest(key); !t.eof() && t.keyMatches(key); t.next()) {
        AssetLine l;
        auto f = [&](const char *name) { return t.field(QString::fromLatin1(name)); };
        l.KortNr = f("KortNr").asString();
        l.Kaina = f("Kaina").asFloat();
        l.LKiekis = f("LKiekis").asFloat();
        l.Kiekis = f("Kiekis").asFloat();
        l.Suma = f("Suma").asFloat();
        l.LSuma = f("LSuma").asFloat();
        l.Pkodas = int(f("Pkodas").asInteger());
        l.MatAts = int(f("MatAts").asInteger());
        l.PrData = dateText(f("PrData").value());
        l.PabData = dateText(f("PabData").value());
        l.TPoz = f("TPoz").asString();
        // Not every lines table has the transfer columns. GPkodas stands for all five, so a table
        // needs the whole set or none of it.
        if (has("GPkodas")) {
            l.GPkodas = int(f("GPkodas").asInteger());
            l.GMatAts = int(f("GMatAts").asInteger());
            l.GKlase = f("GKlase").asString();
            l.GRusys = int(f("GRusys").asInteger());
            l.GPriezastis = int(f("GPriezastis").asInteger());
        }
        rows << l;
    }
    storeLines(rows);
}

bool AssetDocument::showDocument(int DokNr) {
    db::Table h(dataFolder_, headerTable());
    h.open(db::OpenMode::ReadOnly);
    h.setIndexFields(QStringLiteral("DokNr"));
    // Nothing has been changed at this point, so a false return leaves the document on screen as
    // it was.
    if (!h.findKey({DokNr})) return false;
    clearAll();
    number = DokNr;
    confirmed_ = h.field(QStringLiteral("TPoz")).asString().trimmed().toUpper() == QLatin1String("T");
    faktNrText = h.field(QStringLiteral("FaktNr")).asString();
    date = dateText(h.field(QStringLiteral("FaktD")).value());
    departmentText = h.field(QStringLiteral("Pkodas")).asString();
    personText = h.field(QStringLiteral("MatAts")).asString();
    total = Formats::amount(h.field(QStringLiteral("Suma")).asFloat());
    readOwnHeader(h);
    h.close();
    // The names as when the user leaves the fields, without the message.
    if (const auto c = codeOf(departmentText); c && *c) departmentName = names_->department(*c).value_or(QString());
    if (const auto c = codeOf(personText); c && *c) personName = names_->person(*c).value_or(QString());
    // Only a confirmed document gets its account lines loaded; otherwise the list and its work
    // table stay empty from clearAll.
    if (confirmed_) {
        accounts_ = LoadOperationLines(dataFolder_, documentType(), DokNr);
        QList<QVariantList> rows;
        for (const AccountLine &a : accounts_)
            rows << QVariantList{QVariant(), a.EilNr, a.Sask, a.SasPav, a.SumaD, a.SumaK, a.SaPoz};
        accountBuffer_->replace(rows);
    }
    loadLines(DokNr);
    afterLoadLines();
    confirmBox = confirmed_;
    isNew = false;
    isCopy = false;
    modified = false;
    updateEnds();
    return true;
}

bool AssetDocument::newDocument() {
    if (!offerSave(false)) return false;
    clearAll();
    date = core::systemDateText(core::today());
    // This number is only a proposal, as save takes the real one. proposedNumber_ remembers it so
    // that save can tell whether the user changed faktNrText.
    number = batches_->NextDocumentNumber(headerTable());
    proposedNumber_ = number;
    faktNrText = QString::number(number);
    isNew = true;
    isCopy = false;
    modified = false;
    atFirst = atLast = true;
    return true;
}

bool AssetDocument::copyDocument() {
    if (!offerSave(false)) return false;
    number = batches_->NextDocumentNumber(headerTable());
    proposedNumber_ = number;
    faktNrText = QString::number(number);
    confirmBox = false;
    confirmed_ = false;
    accounts_.clear();
    accountBuffer_->clear();
    // The lines keep their cards, quantities and sums, but lose the T mark because the copy is not
    // confirmed. Unlike a new document, the copy starts as modified, so leaving it brings up the
    // question about saving.
    QList<AssetLine> rows = lines_;
    for (AssetLine &l : rows) l.TPoz.clear();
    storeLines(rows);
    copyOwn();
    isNew = true;
    isCopy = true;
    modified = true;
    atFirst = atLast = true;
    return true;
}

bool AssetDocument::offerSave(bool goOnWithNo) {
    // The result tells the caller whether it may go on. Yes counts only when save succeeds and has
    // cleared modified; with goOnWithNo, No clears modified and lets the caller proceed. Any
    // answer other than these two stops it.
    if (!modified) return true;
    const core::Answer a = answers.answer(core::Ask::question(0, saveChangesQuestion()));
    if (a == core::Answer::Yes) return save() && !modified;
    if (a == core::Answer::No) {
        if (goOnWithNo) modified = false;
        return goOnWithNo;
    }
    return false;
}

bool AssetDocument::move(DocumentMove m, bool *empty) {
    if (empty) *empty = false;
    if (!offerSave(true)) return false;
    db::Query q(dataFolder_);
    const db::SqlTable h(dataFolder_, headerTable(), QStringLiteral("h"));
    const QString key = h.key(QStringLiteral("DokNr"));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(h.field(QStringLiteral("DokNr")), h.from());
    // Each branch sorts so that the wanted document is the first row. With documents 3, 5 and 9
    // and 9 on screen, Prior takes the numbers below 9 in descending order and gets 5. number is
    // bound after offerSave, so a document just saved is left from the number it was finally
    // given.
    switch (m) {
        case DocumentMove::First: sql += QStringLiteral(" ORDER BY %1 LIMIT 1").arg(key); break;
        case DocumentMove::Last: sql += QStringLiteral(" ORDER BY %1 DESC LIMIT 1").arg(key); break;
        case DocumentMove::Prior:
            sql += QStringLiteral(" WHERE %1 ORDER BY %2 DESC LIMIT 1")
                       .arg(h.where(QStringLiteral("DokNr"), QStringLiteral("<"), QStringLiteral(":n")), key);
            break;
        case DocumentMove::Next:
            sql += QStringLiteral(" WHERE %1 ORDER BY %2 LIMIT 1")
                       .arg(h.where(QStringLiteral("DokNr"), QStringLiteral(">"), QStringLiteral(":n")), key);
            break;
    }
    q.prepare(sql);
    if (m == DocumentMove::Prior || m == DocumentMove::Next) q.bind(QStringLiteral("n"), number);
    q.exec();
    const bool found = !q.eof();
    const int to = found ? q.value(0).toInt() : 0;
    q.close();
    if (!found) {
        // No row for First or Last means the table has no documents, which the caller learns
        // through empty. For Prior or Next it means the end was reached, so the end flags are
        // refreshed and the current document stays.
        if (m == DocumentMove::First || m == DocumentMove::Last) {
            if (empty) *empty = true;
            return false;
        }
        updateEnds();
        return false;
    }
    return showDocument(to);
}

bool AssetDocument::remove(bool *close) {
    *close = false;
    if (readOnly()) {
        answers.show(core::Ask::notice(0, confirmedNoDeleteText()));
        return false;
    }
    if (answers.answer(core::Ask::question(0, deleteDocumentQuestion())) != core::Answer::Yes) return false;
    // A new document has no stored rows, so there is nothing to delete and the window just closes.
    if (isNew) {
        modified = false;
        *close = true;
        return true;
    }
    try {
        // Deleted only while not confirmed: another station may have
        // confirmed it meanwhile.
        db::Table h(dataFolder_, headerTable());
        h.open(db::OpenMode::ReadOnly);
        h.setIndexFields(QStringLiteral("DokNr"));
        if (h.findKey({number}) &&
            h.field(QStringLiteral("TPoz")).asString().trimmed().toUpper() == QLatin1String("T")) {
            answers.show(core::Ask::notice(0, confirmedNoDeleteText()));
            return false;
        }
        h.close();
        batches_->DeleteDocumentRows(number, headerTable(), linesTable());
    } catch (const db::DbError &e) {
        answers.show(documents::SaveFailureAsk(e));
        return false;
    }
    core::noteTableWritten(headerTable());
    const int gone = number;
    modified = false;
    // The previous document, else the next; none left closes the window.
    db::Query q(dataFolder_);
    const db::SqlTable t(dataFolder_, headerTable(), QStringLiteral("h"));
    // The sort order picks the nearest neighbour on each side. Of 3, 5 and 9 with 5 deleted, the
    // first pass finds 3; with 3 deleted it finds nothing, and the second pass gives 5.
    for (const QString &op : {QStringLiteral("<"), QStringLiteral(">")}) {
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 %5 LIMIT 1")
                      .arg(t.field(QStringLiteral("DokNr")), t.from(),
                           t.where(QStringLiteral("DokNr"), op, QStringLiteral(":n")), t.key(QStringLiteral("DokNr")),
                           op == QLatin1String("<") ? QStringLiteral("DESC") : QString()));
        q.bind(QStringLiteral("n"), gone);
        q.exec();
        if (!q.eof()) {
            const int to = q.value(0).toInt();
            q.close();
            return showDocument(to) || (*close = true);
        }
        q.close();
    }
    *close = true;
    return true;
}

void AssetDocument::writeLineRow(db::Table &t, const AssetLine &l, int DokNr, int FaktNr, bool confirmedNow) const {
    db::EditGuard g(t, db::EditGuard::Start::Insert);
    // Fields the table lacks are skipped, so one routine serves lines tables with different
    // columns. It also means that a misspelt field name is ignored without an error.
    auto set = [&](const char *name, const QVariant &v) {
        if (t.hasField(QString::fromLatin1(name))) t.field(QString::fromLatin1(name)).setValue(v);
    };
    set("DokNr", DokNr);
    set("FaktNr", FaktNr);
    set("FaktD", date);
    set("TPoz", confirmedNow ? QVariant(QStringLiteral("T")) : QVariant());
    set("KortNr", l.KortNr);
    set("Kaina", f_.price(l.Kaina));
    set("LKiekis", f_.quantity(l.LKiekis));
    set("Kiekis", f_.quantity(l.Kiekis));
    set("Suma", Formats::amount(l.Suma));
    set("LSuma", Formats::amount(l.LSuma));
    set("Pkodas", storedCode(l.Pkodas));
    set("MatAts", storedCode(l.MatAts));
    set("PrData", textValue(l.PrData));
    set("PabData", textValue(l.PabData));
    if (transferColumns_) {
        set("GPkodas", storedCode(l.GPkodas));
        set("GMatAts", storedCode(l.GMatAts));
        set("GKlase", textValue(l.GKlase));
        set("GRusys", storedCode(l.GRusys));
        set("GPriezastis", storedCode(l.GPriezastis));
    }
    g.post();
}

bool AssetDocument::save(const std::function<void()> &beforeCommit) {
    if (readOnly()) return true;
    focus = SaveFocus{};
    alignLinesWithHeader();
    checkedCodes_ = documents::StoredCodes();
    // The checks first: nothing is written when one refuses.
    const std::optional<core::Ask> stop = core::answerChecks([this](core::Checks &c) { checkSave(c); }, answers);
    if (stop) return false;
    const bool confirming = confirmBox;
    int DokNr = number;
    try {
        // s lives inside the try block, so when an exception is thrown it is destroyed before a
        // handler shows its message. The early return below has to call rollback itself, or its
        // message would wait for the user with the transaction still open.
        documents::DocumentSave s(QString{});
        if (const std::optional<documents::UnknownCode> gone = checkedCodes_.firstGoneInWrite(dataFolder_)) {
            s.rollback();
            focus = SaveFocus{gone->place.field, std::max(gone->place.line, 0)};
            answers.show(gone->message);
            return false;
        }
        if (isNew) {
            documents::NumberSeries series;
            series.folder = dataFolder_;
            series.table = headerTable();
            series.indexFields = QStringLiteral("DokNr");
            series.numberField = QStringLiteral("DokNr");
            DokNr = int(documents::takeNextNumber(series));
        } else {
            // The header re-read: gone, or confirmed by another station meanwhile.
            db::Table h(dataFolder_, headerTable());
            h.open();
            h.setIndexFields(QStringLiteral("DokNr"));
            if (!h.findKey({DokNr}))
                throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("Toks numeris jau yra!"));
            if (h.field(QStringLiteral("TPoz")).asString().trimmed().toUpper() == QLatin1String("T"))
                throw db::DbError(db::ErrorCode::NoCurrentRecord, confirmedNoDeleteText());
        }
        // The printed number follows a proposal the user left as it was.
        int FaktNr = faktNrText.trimmed().toInt();
        // If 15 was proposed and takeNextNumber returns 16, an untouched 15 becomes 16, while a
        // typed 200 stays 200. The text on screen follows only after the commit.
        if (isNew && faktNrText.trimmed() == QString::number(proposedNumber_)) FaktNr = DokNr;
        // Starts from 0 for this attempt, so nothing is carried over from an earlier save; after a
        // confirming save this value becomes total.
        takenValue_ = 0;
        writeDocument(DokNr, FaktNr);
        s.commit(beforeCommit);
        if (isNew && faktNrText.trimmed() == QString::number(proposedNumber_)) faktNrText = QString::number(FaktNr);
    } catch (const NoBalance &e) {
        answers.show(core::Ask::refusal(0, e.text()));
        return false;
    } catch (const SaveRefused &e) {
        answers.show(core::Ask::refusal(0, e.text()));
        return false;
    } catch (const db::DbError &e) {
        // The two refusals thrown above travel as NoCurrentRecord and are told from other database
        // errors by their text, so the strings here must stay equal to the thrown ones.
        if (e.code() == db::ErrorCode::NoCurrentRecord && !e.message().isEmpty() &&
            (e.message() == QLatin1String("Toks numeris jau yra!") || e.message() == confirmedNoDeleteText()))
            answers.show(core::Ask::refusal(0, e.message()));
        else
            answers.show(documents::SaveFailureAsk(e));
        return false;
    }
    for (const QString &t : {headerTable(), linesTable(), QString::fromLatin1("ttkort.db"), QString::fromLatin1("Buh1.db")})
        core::noteTableWritten(t);
    // A failure before this point has left number, isNew and modified alone, so the user can
    // correct the document and save again.
    number = DokNr;
    isNew = false;
    isCopy = false;
    modified = false;
    // The buffer holds what was stored: the lines with a quantity, marked
    // when confirmed.
    QList<AssetLine> kept;
    // Lines with too small a quantity or no card are left out, and storeLines renumbers the rest,
    // so an Nr held from before the save may no longer fit.
    for (AssetLine l : lines_)
        if (l.Kiekis > kNoQuantity && !l.KortNr.trimmed().isEmpty()) {
            l.TPoz = confirming ? QStringLiteral("T") : QString();
            kept << l;
        }
    storeLines(kept);
    // On confirming, total comes from takenValue_ instead of the sum of the lines, and the account
    // lines are read back from the data folder.
    if (confirming) {
        confirmed_ = true;
        total = Formats::amount(takenValue_);
        accounts_ = LoadOperationLines(dataFolder_, documentType(), DokNr);
        QList<QVariantList> acc;
        for (const AccountLine &a : accounts_)
            acc << QVariantList{QVariant(), a.EilNr, a.Sask, a.SasPav, a.SumaD, a.SumaK, a.SaPoz};
        accountBuffer_->replace(acc);
    } else {
        recomputeTotal();
    }
    updateEnds();
    return true;
}

}  // namespace lowvalue
