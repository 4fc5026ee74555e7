/*
 * Implements the write-off on top of AssetDocument: which tables it uses, which balances it
 * offers, its own header fields and its saving. The exit methods check one field at a time and
 * fill in the names shown beside them, while checkSave goes through the whole document before
 * writeDocument stores it. An unconfirmed document only has its lines and header written. A
 * confirmed one also takes the quantities from the batches, collects posting pairs from what was
 * taken and replaces the ledger operation. The debit account comes from the reason, or else from
 * the class of the first batch taken.
 */
#include "lowvalue/write_off_document.h"

#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "ddf/names.h"
#include "documents/stored_codes.h"
#include "platform/db/table.h"

namespace lowvalue {

namespace {
QString woT(const char *name) { return QString::fromLatin1(name); }
constexpr double kWoNoQuantity = 0.0000009;
}  // namespace

// Shared by checkSave and writeDocument, so the user reads the same message whichever of them
// refuses.
QString noExpenseAccountText(const QString &card) {
    return QStringLiteral("Nenurodyta sąnaudų sąskaita. Kortelė: ") + card;
}

WriteOffDocument::WriteOffDocument(const QString &dataFolder, const QString &workFolder)
    : AssetDocument(dataFolder, workFolder, QStringLiteral("TTVre6"), false) {}

QString WriteOffDocument::headerTable() const { return woT(ddf::TTnur1::table_); }
QString WriteOffDocument::linesTable() const { return woT(ddf::TTnur2::table_); }
QString WriteOffDocument::movementTable() const { return woT(ddf::TTnur4::table_); }

// A zero code means that side of the holder is not named. Department 5 with person 0 selects by
// department, 0 with 7 by person, and two zeros take all holders. With both named the exact holder
// is asked for, and that call takes no validity date.
Balance WriteOffDocument::lineBalance(const AssetLine &l) {
    const int dept = lineDepartment(l), person = linePerson(l);
    if (dept != 0 && person != 0) return batches_->CardBalance(date, l.KortNr, dept, person);
    const Selection kind = dept != 0 ? Selection::Department : person != 0 ? Selection::Person : Selection::All;
    return batches_->CardOwnerBalance(l.KortNr, dept, person, kind, date, validUntil.trimmed());
}

// Chooses as lineBalance does, but from the header's texts, because there are no lines yet to ask.
// Text that is not a code counts as zero and so widens the selection.
QList<BalanceRow> WriteOffDocument::balancesToFill() {
    const int dept = codeOf(departmentText).value_or(0), person = codeOf(personText).value_or(0);
    if (dept != 0 && person != 0) return batches_->FillOwnerBalances(dept, person, date, validUntil.trimmed());
    const Selection kind = dept != 0 ? Selection::Department : person != 0 ? Selection::Person : Selection::All;
    return batches_->FillCardBalances(dept, person, kind, date, validUntil.trimmed());
}

void WriteOffDocument::clearOwnHeader() {
    reasonText.clear();
    reasonName.clear();
    validUntil.clear();
    comment.clear();
    commission = {};
    commissionNames = {};
}

// Names are set only for codes that can be read and are not zero. Other names keep their old
// value, so clearOwnHeader has to run first when another document was shown.
void WriteOffDocument::readOwnHeader(db::Table &h) {
    reasonText = h.field(woT(ddf::TTnur1::Priezastis)).asString();
    validUntil = h.field(woT(ddf::TTnur1::Galdata)).asString();
    comment = h.field(woT(ddf::TTnur1::Koment)).asString();
    commission[0] = h.field(woT(ddf::TTnur1::Asmuo1)).asString();
    commission[1] = h.field(woT(ddf::TTnur1::Asmuo2)).asString();
    commission[2] = h.field(woT(ddf::TTnur1::Asmuo3)).asString();
    // The names as the exits show them, without their messages.
    if (const auto c = codeOf(reasonText); c && *c)
        if (const auto r = names_->writeOffReason(*c)) reasonName = r->Pavad + QStringLiteral("  ") + r->Bsask;
    for (int i = 0; i < 3; ++i)
        if (const auto c = codeOf(commission[i]); c && *c) commissionNames[i] = names_->person(*c).value_or(QString());
}

// The name is cleared first, so a refused or unknown code does not keep the name of the previous
// one. Empty text is accepted; text that is not a code is refused and left in the field.
bool WriteOffDocument::reasonExit() {
    reasonName.clear();
    const QString t = reasonText.trimmed();
    if (t.isEmpty()) return true;
    const std::optional<int> code = codeOf(t);
    if (!code) {
        answers.show(core::Ask::notice(3, t));
        return false;
    }
    // A reason missing from the table is taken as it is.
    if (const auto r = names_->writeOffReason(*code)) reasonName = r->Pavad + QStringLiteral("  ") + r->Bsask;
    return true;
}

// A short date is replaced by its full form. A date that cannot be read is cleared, so the user
// starts again from an empty field.
bool WriteOffDocument::validUntilExit() {
    const QString t = validUntil.trimmed();
    if (t.isEmpty()) return true;
    const std::optional<QString> full = core::ExpandTypedDate(t);
    if (!full) {
        answers.show(core::Ask::notice(18, t));
        validUntil.clear();
        return false;
    }
    validUntil = *full;
    return true;
}

// Stricter than reasonExit: a code without a person in the table is refused as well as text that
// is not a code. A member outside 0 to 2 is accepted without touching anything.
bool WriteOffDocument::commissionExit(int member) {
    if (member < 0 || member > 2) return true;
    commissionNames[member].clear();
    if (commission[member].trimmed().isEmpty()) return true;
    const std::optional<int> code = codeOf(commission[member]);
    const std::optional<QString> name = code ? names_->person(*code) : std::nullopt;
    if (!name) {
        answers.show(core::Ask::notice(0, noSuchCodeText()));
        return false;
    }
    commissionNames[member] = *name;
    return true;
}

// Works out beforehand the debit account that writeDocument will use. Without an account from the
// reason, only the first line with a card and a quantity is looked at, because its first batch
// decides for the whole document. The card is set only on that path: an empty result with a card
// means no account or no batch was found for it, an empty result without one means there is no
// line to write off.
QString WriteOffDocument::debitAccount(QString *card) {
    if (const auto code = codeOf(reasonText); code && *code)
        if (const auto r = names_->writeOffReason(*code); r && !r->Bsask.trimmed().isEmpty()) return r->Bsask.trimmed();
    for (const AssetLine &l : lines_) {
        if (l.Kiekis <= kWoNoQuantity || l.KortNr.trimmed().isEmpty()) continue;
        if (card) *card = l.KortNr;
        double rest = 0;
        const QList<Take> takes =
            batches_->planTake(l.KortNr, lineDepartment(l), linePerson(l), l.Kiekis, date, &rest);
        if (takes.isEmpty()) return QString();
        const auto cls = names_->assetClass(takes.first().batch.Klase);
        return cls ? cls->NusdSask.trimmed() : QString();
    }
    return QString();
}

// A line typed before the header's department or person changed takes from
// the holder the header names now, its balance and value read there again.
void WriteOffDocument::alignLinesWithHeader() {
    // The loop works on copies, so storeLine has to put each changed line back. The new holder is
    // set before readLineBalance, and the value is worked out only after the new balance is read.
    // A line without a card just takes over the holder.
    bool changed = false;
    for (AssetLine l : lines_) {
        const int dept = lineDepartment(l), person = linePerson(l);
        if (l.Pkodas == dept && l.MatAts == person) continue;
        l.Pkodas = dept;
        l.MatAts = person;
        if (!l.KortNr.trimmed().isEmpty()) {
            readLineBalance(l);
            l.Suma = valueAtBalance(l);
        }
        storeLine(l);
        changed = true;
    }
    // The total is computed once after all lines, and only if one of them changed.
    if (changed) recomputeTotal();
}

// Stops at the first refusal, so the user gets one message at a time. Where a field is refused
// here directly, focus is set first to name the field to return to.
void WriteOffDocument::checkSave(core::Checks &c) {
    if (!checkDate(c)) return;
    int code = 0;
    if (!headerCode(c, faktNrText, "FaktNr", &code)) return;
    if (!headerCode(c, departmentText, "Padalinys", &code)) return;
    if (!headerCode(c, personText, "Asmuo", &code)) return;
    // The holder, the commission and the lines' own holders, each looked up
    // once, however many lines name it.
    documents::StoredCodes codes;
    addCode(codes, documents::CodeKind::Department, departmentText, "Padalinys");
    addCode(codes, documents::CodeKind::Employee, personText, "Asmuo");
    const char *members[] = {ddf::TTnur1::Asmuo1, ddf::TTnur1::Asmuo2, ddf::TTnur1::Asmuo3};
    for (size_t i = 0; i < commission.size(); ++i)
        addCode(codes, documents::CodeKind::Employee, commission[i], members[i]);
    for (const AssetLine &l : lines_) {
        // Uses the same test as writeDocument, so a line that will not be written cannot block the
        // save with its codes.
        if (l.Kiekis <= kWoNoQuantity || l.KortNr.trimmed().isEmpty()) continue;
        addCode(codes, documents::CodeKind::Department, QString::number(l.Pkodas), "Pkodas", l.Nr);
        addCode(codes, documents::CodeKind::Employee, QString::number(l.MatAts), "MatAts", l.Nr);
    }
    if (!codesKnown(c, codes)) return;
    // Only text that is not a code is refused; a code missing from the table passes here, as it
    // does in reasonExit.
    if (!codeOf(reasonText)) {
        focus = SaveFocus{QStringLiteral("Priezastis"), 0};
        return c.refuse(core::Ask::refusal(3, reasonText.trimmed()));
    }
    if (!validUntil.trimmed().isEmpty() && !core::ExpandTypedDate(validUntil.trimmed())) {
        focus = SaveFocus{QStringLiteral("Galioja"), 0};
        return c.refuse(core::Ask::refusal(18, validUntil));
    }
    // The account is needed only for the ledger operation, which an unconfirmed document does not
    // write.
    if (confirmBox) {
        QString card;
        // An empty card here means either that the reason gave the account or that no line has a
        // quantity, and neither is refused for a missing account.
        if (debitAccount(&card).isEmpty() && !card.isEmpty()) {
            double rest = 0;
            // A line without a balance is refused by the save's own message.
            for (const AssetLine &l : lines_)
                if (l.KortNr == card && l.Kiekis > kWoNoQuantity) {
                    batches_->planTake(l.KortNr, lineDepartment(l), linePerson(l), l.Kiekis, date, &rest);
                    break;
                }
            // A rest above zero means the plan could not cover the quantity. The shortage is then
            // the real reason, so the account is not blamed for it.
            if (rest <= 0) {
                focus = SaveFocus{QStringLiteral("Priezastis"), 0};
                c.refuse(core::Ask::refusal(0, noExpenseAccountText(card)));
            }
        }
    }
}

// The steps depend on each other: old lines go before new ones are written, quantities are taken
// before the ledger operation is built from them, and the header comes last because its sum may
// come from the taking.
void WriteOffDocument::writeDocument(int DokNr, int FaktNr) {
    const bool confirming = confirmBox;
    const QString docDate = core::ExpandTypedDate(date.trimmed()).value_or(date);
    date = docDate;
    db::Table lines(dataFolder_, linesTable());
    lines.open();
    lines.setIndexFields(QStringLiteral("DokNr"));
    {
        const QVariantList key{DokNr};
        // Removing a row brings up the next, so the loop has no step of its own. The old lines are
        // all removed, which lets the new ones be written without comparing them.
        for (lines.findNearest(key); !lines.eof() && lines.keyMatches(key);) lines.remove();
    }
    const int reason = codeOf(reasonText).value_or(0);
    QString debit;
    if (reason != 0)
        if (const auto r = names_->writeOffReason(reason)) debit = r->Bsask.trimmed();
    PostingPairs pairs;
    double linesTotal = 0;
    for (const AssetLine &l : lines_) {
        if (l.Kiekis <= kWoNoQuantity || l.KortNr.trimmed().isEmpty()) continue;
        linesTotal += l.Suma;
        if (confirming) {
            MovementDocument doc;
            doc.movementKind = kWriteOffMovement;
            doc.DokNr = DokNr;
            doc.FaktNr = FaktNr;
            doc.date = docDate;
            doc.reason = reason;
            doc.reasonOfDocument = true;
            // The function runs for each batch taken, so one line can give several pairs. Taking 5
            // from batches of 3 and 2 adds two, each with its batch's own account and value.
            batches_->takeQuantity(l.KortNr, lineDepartment(l), linePerson(l), l.Kiekis, doc, movementTable(),
                                   [&](const Take &t) {
                                       // The first batch's class gives the debit for the whole save.
                                       if (debit.isEmpty()) {
                                           // Reached only while no account is known. Once set,
                                           // debit stays for all later batches and lines, even
                                           // those of another class.
                                           const auto cls = names_->assetClass(t.batch.Klase);
                                           debit = cls ? cls->NusdSask.trimmed() : QString();
                                           // By now the old lines are removed and earlier
                                           // quantities may be taken, so the tables are whole
                                           // again only if the caller rolls the writes back.
                                           if (debit.isEmpty()) throw SaveRefused(noExpenseAccountText(l.KortNr));
                                       }
                                       pairs.AddPostingPair(debit, t.batch.Tsask, t.value);
                                       // The sum is added to but not reset in this method, so it
                                       // must be zero on entry.
                                       takenValue_ += t.value;
                                   });
        }
        writeLineRow(lines, l, DokNr, FaktNr, confirming);
    }
    if (confirming) {
        core::LedgerPosting posting(dataFolder_);
        const QString dept = departmentText.trimmed();
        posting.ReplaceOperation(WriteOffOperationHeader(DokNr, docDate), pairs.WriteAssetOperationLines(dept, dept),
                                 core::HeaderFields::Posting);
    }
    db::Table h(dataFolder_, headerTable());
    h.open();
    h.setIndexFields(QStringLiteral("DokNr"));
    const bool found = h.findKey({DokNr});
    // An existing header is edited and a new one inserted, so saving again does not add a second
    // row for the same number.
    db::EditGuard g(h, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
    auto set = [&](const char *name, const QVariant &v) { h.field(woT(name)).setValue(v); };
    // Blank text is stored as null rather than as an empty string, and other text without its
    // outer spaces.
    auto text = [](const QString &s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); };
    set(ddf::TTnur1::DokNr, DokNr);
    set(ddf::TTnur1::FaktNr, FaktNr);
    set(ddf::TTnur1::FaktD, docDate);
    set(ddf::TTnur1::TPoz, confirming ? QVariant(QStringLiteral("T")) : QVariant());
    set(ddf::TTnur1::Suma, Formats::amount(confirming ? takenValue_ : linesTotal));
    set(ddf::TTnur1::Pkodas, storedCode(codeOf(departmentText).value_or(0)));
    set(ddf::TTnur1::MatAts, storedCode(codeOf(personText).value_or(0)));
    set(ddf::TTnur1::Galdata, text(validUntil));
    set(ddf::TTnur1::Priezastis, storedCode(reason));
    set(ddf::TTnur1::Koment, text(comment));
    set(ddf::TTnur1::Asmuo1, text(commission[0]));
    set(ddf::TTnur1::Asmuo2, text(commission[1]));
    set(ddf::TTnur1::Asmuo3, text(commission[2]));
    g.post();
}

}  // namespace lowvalue
