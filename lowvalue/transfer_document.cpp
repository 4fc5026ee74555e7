/*
 * Moves low-value assets from one department and person to another. checkSave refuses codes that
 * are missing or unknown; writeDocument then replaces the stored lines and, when the document is
 * being confirmed, takes the quantities from the sender's batches, creates matching batches for
 * the receiver and posts the ledger operation. The header is written last, because its sum depends
 * on what was taken. writeDocument reads a bad code as 0, so it relies on checkSave having passed.
 */
#include "lowvalue/transfer_document.h"

#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "ddf/names.h"
#include "documents/stored_codes.h"
#include "platform/db/table.h"

namespace lowvalue {

namespace {
QString trT(const char *name) { return QString::fromLatin1(name); }
// Quantities up to this limit count as none. checkSave and writeDocument skip lines by the same
// test, so a line that is written has also been checked.
constexpr double kTrNoQuantity = 0.0000009;
}  // namespace

TransferDocument::TransferDocument(const QString &dataFolder, const QString &workFolder)
    : AssetDocument(dataFolder, workFolder, QStringLiteral("TTVre1"), true) {}

QString TransferDocument::headerTable() const { return trT(ddf::TTVid1::table_); }
QString TransferDocument::linesTable() const { return trT(ddf::TTVid2::table_); }
// takeQuantity is given this table for the movements of a confirmed transfer, and the movement
// report reads its kind 2 rows from it.
QString TransferDocument::movementTable() const { return trT(ddf::TTVid4::table_); }

// What the sending department and person hold of the card on the document's date; a code that
// cannot be read counts as 0.
Balance TransferDocument::lineBalance(const AssetLine &l) {
    return batches_->CardBalance(date, l.KortNr, codeOf(departmentText).value_or(0),
                                 codeOf(personText).value_or(0));
}

QList<BalanceRow> TransferDocument::balancesToFill() {
    return batches_->FillOwnerBalances(codeOf(departmentText).value_or(0), codeOf(personText).value_or(0), date);
}

void TransferDocument::clearOwnHeader() {
    receivingDepartmentText.clear();
    receivingDepartmentName.clear();
    receivingPersonText.clear();
    receivingPersonName.clear();
}

// Names are set here but not cleared, so clearOwnHeader has to run first; otherwise a header
// without a receiver would keep the name shown before.
void TransferDocument::readOwnHeader(db::Table &h) {
    receivingDepartmentText = h.field(trT(ddf::TTVid1::GPKodas)).asString();
    receivingPersonText = h.field(trT(ddf::TTVid1::GMatats)).asString();
    if (const auto c = codeOf(receivingDepartmentText); c && *c)
        receivingDepartmentName = names_->department(*c).value_or(QString());
    if (const auto c = codeOf(receivingPersonText); c && *c)
        receivingPersonName = names_->person(*c).value_or(QString());
}

// The copy drops the receivers given on single lines, so its lines go to the receiver in the
// header until others are entered.
void TransferDocument::copyOwn() {
    QList<AssetLine> rows = lines_;
    for (AssetLine &l : rows) {
        l.GPkodas = 0;
        l.GMatAts = 0;
    }
    storeLines(rows);
}

void TransferDocument::afterLoadLines() {
    if (readOnly()) return;
    // An unconfirmed document shows the balances as they stand now.
    QList<AssetLine> rows = lines_;
    // Only the price and the available balance are refreshed; the quantity and sum entered on the
    // line stay as stored.
    for (AssetLine &l : rows) {
        const Balance b = lineBalance(l);
        l.Kaina = f_.price(b.Kaina);
        l.LKiekis = b.LKiekis;
        l.LSuma = b.LSuma;
    }
    storeLines(rows);
}

// The name is cleared first, so a refused code leaves no old name beside it. A blank field may be
// left here; that a receiver is given is checked only on saving.
bool TransferDocument::receivingDepartmentExit() {
    receivingDepartmentName.clear();
    if (receivingDepartmentText.trimmed().isEmpty()) return true;
    const std::optional<int> code = codeOf(receivingDepartmentText);
    const std::optional<QString> name = code ? names_->department(*code) : std::nullopt;
    if (!name) {
        answers.show(core::Ask::notice(0, noSuchCodeText()));
        return false;
    }
    receivingDepartmentName = *name;
    return true;
}

// Works as receivingDepartmentExit does, with the person's code.
bool TransferDocument::receivingPersonExit() {
    receivingPersonName.clear();
    if (receivingPersonText.trimmed().isEmpty()) return true;
    const std::optional<int> code = codeOf(receivingPersonText);
    const std::optional<QString> name = code ? names_->person(*code) : std::nullopt;
    if (!name) {
        answers.show(core::Ask::notice(0, noSuchCodeText()));
        return false;
    }
    receivingPersonName = *name;
    return true;
}

void TransferDocument::checkSave(core::Checks &c) {
    if (!checkDate(c)) return;
    int code = 0;
    if (!headerCode(c, faktNrText, "FaktNr", &code)) return;
    // The four holders must be given and known; the lines' own holders
    // known. Each looked up once, however many lines name it.
    const struct {
        const QString &text;
        const char *field;
        documents::CodeKind kind;
    } holders[] = {{departmentText, "Padalinys", documents::CodeKind::Department},
                   {personText, "Asmuo", documents::CodeKind::Employee},
                   {receivingDepartmentText, "GPadalinys", documents::CodeKind::Department},
                   {receivingPersonText, "GAsmuo", documents::CodeKind::Employee}};
    // A blank holder passes this loop, which only looks at how a given code is written; it is
    // collected below with the rest.
    for (const auto &h : holders)
        if (!h.text.trimmed().isEmpty() && !headerCode(c, h.text, h.field, &code)) return;
    documents::StoredCodes codes;
    for (const auto &h : holders) addCode(codes, h.kind, h.text, h.field, 0, true);
    for (const AssetLine &l : lines_) {
        if (l.Kiekis <= kTrNoQuantity || l.KortNr.trimmed().isEmpty()) continue;
        addCode(codes, documents::CodeKind::Department, QString::number(l.GPkodas), "GPkodas", l.Nr);
        addCode(codes, documents::CodeKind::Employee, QString::number(l.GMatAts), "GMatAts", l.Nr);
    }
    if (!codesKnown(c, codes)) return;
    // Class, kind and reason are optional on a line: blank or 0 means the received batch keeps the
    // value of the batch it came from, so only given ones are looked up.
    for (const AssetLine &l : lines_) {
        if (l.Kiekis <= kTrNoQuantity || l.KortNr.trimmed().isEmpty()) continue;
        if (!l.GKlase.trimmed().isEmpty() && !names_->assetClass(l.GKlase))
            return refuseCode(c, QStringLiteral("GKlase"), l.Nr);
        if (l.GRusys != 0 && !names_->kind(l.GRusys)) return refuseCode(c, QStringLiteral("GRusys"), l.Nr);
        if (l.GPriezastis != 0 && !names_->purchaseReason(l.GPriezastis))
            return refuseCode(c, QStringLiteral("GPriezastis"), l.Nr);
    }
}

void TransferDocument::writeDocument(int DokNr, int FaktNr) {
    const bool confirming = confirmBox;
    // The expanded date is used for the movements, batches, ledger and header alike; text that
    // cannot be expanded is kept as typed.
    const QString docDate = core::ExpandTypedDate(date.trimmed()).value_or(date);
    date = docDate;
    const int sendDept = codeOf(departmentText).value_or(0), sendPerson = codeOf(personText).value_or(0);
    const int recvDept = codeOf(receivingDepartmentText).value_or(0);
    const int recvPerson = codeOf(receivingPersonText).value_or(0);
    db::Table lines(dataFolder_, linesTable());
    lines.open();
    lines.setIndexFields(QStringLiteral("DokNr"));
    {
        const QVariantList key{DokNr};
        // The document's stored lines are removed before the current ones are written, so saving
        // again replaces them instead of adding a second set.
        for (lines.findNearest(key); !lines.eof() && lines.keyMatches(key);) lines.remove();
    }
    PostingPairs pairs;
    QList<Batch> received;
    double linesTotal = 0;
    for (const AssetLine &buffered : lines_) {
        if (buffered.Kiekis <= kTrNoQuantity || buffered.KortNr.trimmed().isEmpty()) continue;
        // Works on a copy, because the holders filled in below are meant for the stored row and
        // not for the lines being edited.
        AssetLine l = buffered;
        linesTotal += l.Suma;
        std::optional<AssetClass> cls;
        if (!l.GKlase.trimmed().isEmpty()) cls = names_->assetClass(l.GKlase);
        // The stored line names where it went.
        l.Pkodas = l.GPkodas != 0 ? l.GPkodas : recvDept;
        // A holder given on the line wins over the header's: 15 on the line under 12 in the header
        // stores 15, while 0 on the line stores 12.
        l.MatAts = l.GMatAts != 0 ? l.GMatAts : recvPerson;
        // Without confirmation only the lines and the header are written; batches, movements and
        // ledger stay untouched.
        if (confirming) {
            MovementDocument doc;
            doc.movementKind = kTransferMovement;
            doc.DokNr = DokNr;
            doc.FaktNr = FaktNr;
            doc.date = docDate;
            // The callback runs for each batch drawn on. A line of 5 met by takes of 3 and 2 gives
            // two received batches, each with the price, dates and accounts of its own source
            // unless the line overrides them.
            batches_->takeQuantity(l.KortNr, sendDept, sendPerson, l.Kiekis, doc, movementTable(), [&](const Take &t) {
                const Batch &b = t.batch;
                Batch r;
                r.KortNr = b.KortNr;
                r.Data = docDate;
                r.DNum = DokNr;
                r.DTipas = kReceivedBatch;
                r.Kaina = f_.price(b.Kaina);
                r.Kiekis = f_.quantity(t.quantity);
                r.Suma = Formats::amount(t.value);
                r.Pkodas = l.Pkodas;
                r.MatAts = l.MatAts;
                r.PabData = l.PabData.trimmed().isEmpty() ? b.PabData : l.PabData;
                r.PrData = l.PrData.trimmed().isEmpty() ? b.PrData : l.PrData;
                r.Priezastis = l.GPriezastis != 0 ? l.GPriezastis : b.Priezastis;
                // A new class brings its own two accounts along; without one, class and accounts
                // are carried over together, so they stay consistent with each other.
                if (!l.GKlase.trimmed().isEmpty()) {
                    r.Klase = l.GKlase.trimmed();
                    r.Tsask = cls ? cls->SandSask.trimmed() : QString();
                    r.Fondas = cls ? cls->TurtoSask.trimmed() : QString();
                } else {
                    r.Klase = b.Klase;
                    r.Tsask = b.Tsask;
                    r.Fondas = b.Fondas;
                }
                r.Rusys = l.GRusys != 0 ? l.GRusys : b.Rusys;
                r.TPkodas = b.TPkodas;
                received << r;
                // A line with a class moves the value to the class's fund
                // account; without one each batch keeps its own account.
                const QString debit = cls ? cls->SandSask.trimmed() : b.Tsask.trimmed();
                // With class account A and a batch on account B the value is debited to A against
                // B; without a class both sides are B.
                pairs.AddPostingPair(debit, b.Tsask, t.value);
                // Sums the value actually taken from the batches, which becomes the header's sum
                // on confirmation.
                takenValue_ += t.value;
            });
        }
        writeLineRow(lines, l, DokNr, FaktNr, confirming);
    }
    if (confirming) {
        // CreateReceivingBatches: each with the card's next line.
        db::Table batches(dataFolder_, trT(ddf::ttkort::table_));
        batches.open();
        // The received batches are inserted only after every line has been taken, so no line can
        // draw on a batch this same document created.
        for (Batch r : received) {
            // Asked for each batch after the previous one has been posted, so that two batches of
            // the same card can get different lines.
            r.KortEil = batches_->NextCardLine(r.KortNr);
            // KoNr is the numeric part of the card number; a card number without digits stops the
            // writing with an error before its batch is inserted.
            const std::optional<int> digits = CardDigits(r.KortNr);
            if (!digits)
                throw db::DbError(db::ErrorCode::ConvertError,
                                  QStringLiteral("Card number %1 has no digits").arg(r.KortNr));
            r.KoNr = *digits;
            db::EditGuard g(batches, db::EditGuard::Start::Insert);
            r.write(batches);
            g.post();
        }
        core::LedgerPosting posting(dataFolder_);
        posting.ReplaceOperation(
            TransferOperationHeader(DokNr, docDate, departmentText.trimmed(), receivingDepartmentText.trimmed()),
            pairs.WriteAssetOperationLines(departmentText.trimmed(), receivingDepartmentText.trimmed()),
            core::HeaderFields::Posting);
    }
    db::Table h(dataFolder_, headerTable());
    h.open();
    h.setIndexFields(QStringLiteral("DokNr"));
    // An existing header is edited and a new one inserted, so saving a document again does not add
    // a second header. TPoz is set to T only on confirmation. The sum is then the value taken,
    // otherwise the total of the lines: lines of 100.00 whose batches yield 99.98 store 99.98 once
    // confirmed.
    const bool found = h.findKey({DokNr});
    db::EditGuard g(h, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
    auto set = [&](const char *name, const QVariant &v) { h.field(trT(name)).setValue(v); };
    set(ddf::TTVid1::DokNr, DokNr);
    set(ddf::TTVid1::FaktNr, FaktNr);
    set(ddf::TTVid1::FaktD, docDate);
    set(ddf::TTVid1::TPoz, confirming ? QVariant(QStringLiteral("T")) : QVariant());
    set(ddf::TTVid1::Suma, Formats::amount(confirming ? takenValue_ : linesTotal));
    set(ddf::TTVid1::Pkodas, storedCode(sendDept));
    set(ddf::TTVid1::MatAts, storedCode(sendPerson));
    set(ddf::TTVid1::GPKodas, storedCode(recvDept));
    set(ddf::TTVid1::GMatats, storedCode(recvPerson));
    g.post();
}

}  // namespace lowvalue
