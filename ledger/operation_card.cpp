/*
 * Holds the state behind a card for one ledger operation: header texts, a buffer of account lines,
 * their totals and the flags for what the user may do. showOperation loads that state from the
 * header and line tables; the setters and leave functions alter it as the user goes through the
 * fields; save checks it and posts it in one transaction. The changed flag decides whether moving
 * away asks to save and whether save writes. Dtip and Dnum name the shown operation, but while
 * isNew is set save takes the number from numberText, and it is final only after the commit.
 */
#include "ledger/operation_card.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "documents/stored_codes.h"
#include "ledger/entry_aids.h"
#include "ledger/operation_delete.h"
#include "ledger/operation_numbers.h"
#include "ledger/templates.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <cmath>
#include <QHash>


namespace ledger {

namespace {

constexpr int kCommentLength = 60;
constexpr int kReferenceLength = 15;
const QString kUnknownAccount = QStringLiteral("Klaida!");

QString todayText() { return db::dateToText(core::today()); }

// A line with neither an account nor an amount: the save stores nothing of
// it (the grid adds one as the focus comes in, Enter after a line another).
bool blankLine(const BufferLine &l) { return l.Bsask.trimmed().isEmpty() && l.Dsuma == 0 && l.Ksuma == 0; }

// Codes typed into a short integer column: digits with an optional sign.
bool isShortCode(const QString &text) {
    if (text.isEmpty())
        return true;
    bool ok = false;
    // toInt takes a wider range than the column holds, so the bounds are tested as well: 32767
    // passes and 40000 is refused.
    const int n = text.toInt(&ok);
    return ok && n >= -32768 && n <= 32767;
}

}  // namespace

// The key must be a list of exactly two values, type then number. On any other shape the two
// outputs are left untouched, so the caller has to look at the result first.
bool requestedOperation(const core::OpenRequest &request, int *Dtip, int *Dnum) {
    const QVariantList key = request.RecordKey.toList();
    if (key.size() != 2)
        return false;
    *Dtip = key.at(0).toInt();
    *Dnum = key.at(1).toInt();
    return true;
}

// An empty folder means the session's folder at this moment; a later change of the session does
// not move the card.
OperationCardModel::OperationCardModel(const QString &dataFolder)
    : folder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      lookups_(std::make_unique<core::ReferenceLookups>(folder_)) {
    numberingStart = core::dateTexts().OperationNumberSetting;
}

OperationCardModel::~OperationCardModel() = default;

// ---------------------------------------------------------------- showing

void OperationCardModel::emptyHeader() {
    numberText.clear();
    dateText.clear();
    registrationDateText.clear();
    commentText.clear();
    referenceText.clear();
    closingMark = false;
}

void OperationCardModel::showOperation(int dtip, int dnum) {
    // The header and the lines are reset before anything is read, so a key with no stored record
    // shows an empty card; deleteShown counts on that after the last operation is gone.
    Dtip = dtip;
    Dnum = dnum;
    lines.clear();
    totals = LineTotals();
    dateFollow = false;
    isNew = false;
    isCopy = false;
    emptyHeader();

    db::Table h(folder_, QString::fromLatin1(ddf::Buh1::table_));
    h.open(db::OpenMode::ReadOnly);
    if (h.findKey({dtip, dnum})) {
        numberText = h.field(ddf::Buh1::Dnum).asString();
        dateText = h.field(ddf::Buh1::Odata).asString();
        registrationDateText = h.field(ddf::Buh1::Rdata).asString();
        referenceText = h.field(ddf::Buh1::Dokumentas).asString();
        commentText = h.field(ddf::Buh1::Koment).asString();
        closingMark = h.field(ddf::Buh1::Otip).asInteger() == 1;
    }

    db::Table l(folder_, QString::fromLatin1(ddf::buh2::table_));
    l.open(db::OpenMode::ReadOnly);
    // The key given covers both fields of this index, so findKey lands on the operation's first
    // line and the loop can stop at the first line that no longer matches.
    l.setIndexFields(QStringLiteral("Dtip;Dnum"));
    const QVariantList key{dtip, dnum};
    if (l.findKey(key)) {
        // A department of 0, as older saves stored none, is none.
        const QString firstDept = documents::CodeOrNone(l.field(ddf::buh2::Pkodas).asString());
        if (!firstDept.isEmpty()) {
            // The buffer is still empty here, so leaveDepartment only finds the name and has no
            // line to give the code to.
            departmentText = firstDept;
            leaveDepartment();
        }
        for (; !l.eof() && l.keyMatches(key); l.next()) {
            // An operation stored without a reference shows its number for types 2 and 9,
            // otherwise the first text found on its lines. This is not marked as a change, but a
            // later save of an edited card stores it in the header.
            if (referenceText.isEmpty())
                referenceText = (dtip == 2 || dtip == 9) ? QString::number(dnum)
                                                         : l.field(ddf::buh2::Tekstas).asString();
            BufferLine b;
            b.Bsask = l.field(ddf::buh2::Bsask).asString();
            b.Pkod = documents::CodeOrNone(l.field(ddf::buh2::Pkodas).asString());
            b.Projekt = documents::CodeOrNone(l.field(ddf::buh2::Projekt).asString());
            b.Objekt = documents::CodeOrNone(l.field(ddf::buh2::Objekt).asString());
            // Side 1 is debit and any other value is read as credit; save writes 1 for debit and 2
            // for credit.
            const double suma = l.field(ddf::buh2::Suma).asFloat();
            (l.field(ddf::buh2::Sapoz).asInteger() == 1 ? b.Dsuma : b.Ksuma) = suma;
            if (b.Pkod.isEmpty())
                b.Pkod = departmentText;
            lines << b;
        }
    }
    QStringList accounts;
    for (const BufferLine &b : lines)
        accounts << b.Bsask;
    const QHash<QString, QString> names = accountNames(folder_, accounts);
    for (BufferLine &b : lines)
        b.Sapav = names.value(b.Bsask, kUnknownAccount);
    recomputeTotals();

    closed = !core::journalClosedBefore(dateText).isEmpty();
    // Type 1 in an open period can be edited. Another type in an open period can only be deleted,
    // and in a closed period neither is allowed, whatever the type.
    if (!closed && dtip == 1) {
        editable = false;
        makeEditable();
    } else {
        setReadOnly();
        if (!closed)
            canDelete = true;
    }
    changed = false;
    canNew = true;
    canCopy = dtip == 1;
    canPrint = false;
    caption = QStringLiteral("Operacijos peržiūrėjimas");
}

bool OperationCardModel::move(Move m) {
    // Asked before the table is read, because a save may give the operation another number and the
    // step starts from Dtip and Dnum.
    if (!offerToSave())
        return false;
    db::Table h(folder_, QString::fromLatin1(ddf::Buh1::table_));
    h.open(db::OpenMode::ReadOnly);
    switch (m) {
    case Move::First:
        h.first();
        break;
    case Move::Last:
        h.last();
        break;
    case Move::Next:
        // If the shown operation has been deleted meanwhile, the nearest record is already the one
        // after it. With 4 and 7 left after 5 was removed, Next stops on 7; stepping on without
        // the comparison would skip it.
        h.findNearest({Dtip, Dnum});
        if (!h.eof() && h.field(ddf::Buh1::Dtip).asInteger() == Dtip && h.field(ddf::Buh1::Dnum).asInteger() == Dnum)
            h.next();
        break;
    case Move::Prior:
        h.findNearest({Dtip, Dnum});
        if (h.eof())
            h.last();
        else
            h.prior();
        break;
    }
    if (h.eof() || h.bof() || h.isEmpty())
        return false;
    showOperation(int(h.field(ddf::Buh1::Dtip).asInteger()), int(h.field(ddf::Buh1::Dnum).asInteger()));
    return true;
}

bool OperationCardModel::offerToSave() {
    refusedCode = documents::CodePlace();
    if (!changed)
        return true;
    const core::Answer answer = core::AskByCode(5);
    // After a Yes only a refused save holds the user back; a card without lines gives Nothing and
    // the caller goes on.
    if (answer == core::Answer::Yes)
        return save() != SaveResult::Refused;
    return answer != core::Answer::Cancel;
}

// ---------------------------------------------------------------- new, copy, F4

int OperationCardModel::nextFreeNumber() const { return nextFreeOperationNumber(numberingStart, folder_); }

void OperationCardModel::prepareNew(bool copy) {
    if (!offerToSave())
        return;
    isNew = true;
    numberEditable = true;
    // Must precede makeEditable, which does nothing on a closed card. A copy of an operation from
    // a closed period can thus be edited, and save tests its date again.
    closed = false;
    closingMark = false;
    caption = QStringLiteral("Naujos operacijos įvedimas");
    numberText.clear();
    isCopy = copy;
    if (copy) {
        // A copy keeps the shown operation's type, dates, texts and lines,
        // and is a change to save under its new number.
        numberText = QString::number(nextFreeNumber());
        markChanged();
    } else {
        lines.clear();
        recomputeTotals();
        const QString end = core::companySettings().TIK_DATA_E2;
        const QString now = todayText();
        // In a period that has already ended the entry starts on its last day; otherwise, or with
        // no end set, on today. The comparison is between texts, so both have to be in the same
        // year-first form.
        dateText = (!end.isEmpty() && end <= now) ? end : now;
        registrationDateText = dateText;
        referenceText.clear();
        commentText.clear();
        departmentText.clear();
        departmentName.clear();
        changed = false;
        Dtip = 1;
        Dnum = 0;
        numberText = QString::number(nextFreeNumber());
    }
    dateFollow = true;
    editable = false;
    makeEditable();
}

void OperationCardModel::makeEditable() {
    if (closed)
        return;
    // The number is part of the key under which an existing operation is replaced, so it can be
    // typed only for a new one.
    numberEditable = isNew;
    editable = true;
    canDelete = true;
}

void OperationCardModel::setReadOnly() {
    numberEditable = false;
    editable = false;
    canDelete = false;
}

// ---------------------------------------------------------------- header edits

void OperationCardModel::markChanged() {
    if (!changed) {
        changed = true;
        canNew = true;
        canCopy = true;
    }
}

void OperationCardModel::setNumberText(const QString &text) {
    if (text == numberText)
        return;
    numberText = text;
    if (numberEditable)
        markChanged();
}

void OperationCardModel::leaveNumber() {
    if (!isNew)
        return;
    bool ok = false;
    const int n = numberText.trimmed().toInt(&ok);
    // Text that is no number becomes 1; when 1 is taken, the check below moves on to the next free
    // number.
    Dnum = ok ? n : 1;
    db::Table h(folder_, QString::fromLatin1(ddf::Buh1::table_));
    h.open(db::OpenMode::ReadOnly);
    if (h.findKey({Dtip, Dnum})) {
        core::ShowErrorByCode(4, QString::number(Dnum));
        Dnum = nextFreeNumber();
    }
    numberText = QString::number(Dnum);
}

void OperationCardModel::setDateText(const QString &text) {
    if (text == dateText)
        return;
    dateText = text;
    if (editable)
        dateFollow = true;
}

void OperationCardModel::leaveDate() {
    dateText = core::NormalizeDateText(dateText);
    // A date typed on the card is copied once to the registration date, which can then be edited
    // on its own until the date is typed again. Both receive the normalised text.
    if (dateFollow) {
        setRegistrationDateText(dateText);
        dateFollow = false;
    }
}

void OperationCardModel::setRegistrationDateText(const QString &text) {
    if (text == registrationDateText)
        return;
    registrationDateText = text;
    if (editable)
        markChanged();
}

void OperationCardModel::leaveRegistrationDate() {
    setRegistrationDateText(core::NormalizeDateText(registrationDateText));
}

namespace {

QString cutWithWarning(const QString &text, int n) {
    // A text of exactly n characters passes without a message: with 15 for the reference, the
    // sixteenth character brings the warning and is dropped.
    if (text.size() <= n)
        return text;
    core::TruncateWithWarning(text, n);
    return text.left(n);
}

}  // namespace

QString OperationCardModel::setCommentText(const QString &text) {
    const QString kept = cutWithWarning(text, kCommentLength);
    // The cut text is compared, so characters typed past the limit do not count as a change. It is
    // returned so that the caller can show what was kept.
    if (kept != commentText) {
        commentText = kept;
        markChanged();
    }
    return kept;
}

QString OperationCardModel::setReferenceText(const QString &text) {
    const QString kept = cutWithWarning(text, kReferenceLength);
    if (kept != referenceText) {
        referenceText = kept;
        markChanged();
    }
    return kept;
}

void OperationCardModel::setClosingMark(bool on) {
    if (on == closingMark)
        return;
    closingMark = on;
    if (editable)
        markChanged();
}

// The department is not a header field of its own: it is stored through the lines. Typing it
// therefore marks no change; giveDepartmentToLines does once a line takes it.
void OperationCardModel::setDepartmentText(const QString &text) { departmentText = text; }

bool OperationCardModel::leaveDepartment() {
    const QString code = departmentText.trimmed();
    // Nothing or 0: no department, and the edit shows none.
    if (documents::NoCodeTyped(code)) {
        departmentText.clear();
        departmentName.clear();
        return true;
    }
    bool ok = false;
    const int n = code.toInt(&ok);
    const auto found = ok ? lookups_->findDepartment(n) : std::nullopt;
    if (!found) {
        core::ShowErrorByCode(7, code);
        return false;
    }
    departmentName = found->Pava;
    if (editable)
        giveDepartmentToLines();
    return true;
}

void OperationCardModel::giveDepartmentToLines() {
    const QString code = documents::CodeOrNone(departmentText);
    if (code.isEmpty())
        return;
    // Departments already on a line are never overwritten, and a line without an account is passed
    // over, so the blank line of the grid does not become a change.
    bool given = false;
    for (BufferLine &l : lines)
        if (l.Pkod.isEmpty() && !l.Bsask.trimmed().isEmpty()) {
            l.Pkod = code;
            given = true;
        }
    if (given)
        markChanged();
}

// ---------------------------------------------------------------- lines

bool OperationCardModel::setLineValue(int row, int column, const QString &typed) {
    // False means the text was refused and the line is as before. Typing the same value again
    // gives true but marks no change. Totals are not summed here; leaveCreditColumn does that.
    if (row < 0 || row >= lines.size())
        return false;
    BufferLine &l = lines[row];
    const QString text = typed.trimmed();
    switch (column) {
    case ColBsask:
        if (text == l.Bsask)
            return true;
        l.Bsask = text.left(10);
        break;
    case ColPkod:
    case ColProjekt:
    case ColObjekt: {
        if (!isShortCode(text))
            return false;
        QString &field = column == ColPkod ? l.Pkod : column == ColProjekt ? l.Projekt : l.Objekt;
        const QString code = documents::CodeOrNone(text);
        if (field == code)
            return true;
        field = code;
        break;
    }
    case ColDsuma:
    case ColKsuma: {
        double v = 0;
        if (!text.isEmpty()) {
            bool ok = false;
            // Both decimal signs are accepted: 12,50 is read as 12.5. A grouped 1.234,50 turns
            // into a text with two points and is refused.
            v = QString(text).replace(u',', u'.').toDouble(&ok);
            if (!ok)
                return false;
        }
        double &field = column == ColDsuma ? l.Dsuma : l.Ksuma;
        if (field == v)
            return true;
        field = v;
        break;
    }
    default:
        return false;  // the name is shown only
    }
    markChanged();
    return true;
}

void OperationCardModel::appendLine() { lines << BufferLine(); }

bool OperationCardModel::deleteLine(int row) {
    if (lines.isEmpty() || row < 0 || row >= lines.size())
        return false;
    if (core::AskByCode(7) != core::Answer::Yes)
        return false;
    lines.removeAt(row);
    markChanged();
    recomputeTotals();
    return true;
}

bool OperationCardModel::accountKnown(const QString &account, QString *name) {
    const QHash<QString, QString> names = accountNames(folder_, {account});
    const auto it = names.constFind(account);
    if (it == names.constEnd())
        return false;
    if (name)
        *name = *it;
    return true;
}

bool OperationCardModel::lookUpAccount(int row) {
    if (row < 0 || row >= lines.size())
        return false;
    BufferLine &l = lines[row];
    QString name;
    const bool found = !l.Bsask.isEmpty() && accountKnown(l.Bsask, &name);
    l.Sapav = found ? name : kUnknownAccount;
    // The department is filled in whether or not the account was found; the result tells only of
    // the account.
    if (l.Pkod.isEmpty())
        l.Pkod = departmentText.trimmed();
    return found;
}

void OperationCardModel::recomputeTotals() { totals = sumLines(lines); }

// ---------------------------------------------------------------- entry aids

bool OperationCardModel::leaveAccountColumn(int row) {
    if (row < 0 || row >= lines.size())
        return false;
    int code = 0;
    // The account cell also takes a template code. The template's lines start at this row: with
    // three lines at row 2, the loop names rows 3 and 4 and the last call names row 2. A comment
    // already typed is kept.
    if (templateCodeOf(lines.at(row).Bsask, &code)) {
        const OperationTemplate tpl = readOperationTemplate(code, folder_);
        if (!tpl.lines.isEmpty()) {
            if (tpl.headerFound && commentText.isEmpty())
                commentText = tpl.Koment.left(kCommentLength);
            const int n = applyTemplate(lines, row, tpl.lines);
            for (int i = row + 1; i < row + n; ++i)
                lookUpAccount(i);
            markChanged();
        }
    }
    return lookUpAccount(row);
}

int OperationCardModel::leaveCreditColumn(int row) {
    // The shared function changes the buffer in place, and comparing with this copy tells whether
    // it did. The ledger:: prefix is needed, as the bare name would find this member function.
    const LineBuffer before = lines;
    const int at = ledger::leaveCreditColumn(lines, row, totals);
    if (lines != before)
        markChanged();
    recomputeTotals();
    return at;
}

bool OperationCardModel::keyReleasedOnLine(int row) {
    if (!applyBalanceMark(lines, row, totals))
        return false;
    markChanged();
    recomputeTotals();
    return true;
}

bool OperationCardModel::fillClosingLines(int accountType) {
    if (!closingMark || !editable)
        return false;
    // The empty line the grid adds as it takes the focus is no line; a line
    // typed is kept, and the user is told why nothing was filled.
    if (!std::all_of(lines.cbegin(), lines.cend(), blankLine)) {
        core::promptAnswers().show(core::Ask::notice(
            0, QStringLiteral("Pajamų ir sąnaudų suvestinės eilutės pildomos tik į operaciją be eilučių: "
                              "pirmiausia pašalinkite įvestas eilutes.")));
        return false;
    }
    const QString date = core::NormalizeDateText(dateText);
    const LineBuffer found =
        closingLines(accountType, date, departmentText, core::companySettings().DKPProjektus, folder_);
    if (found.isEmpty()) {
        core::promptAnswers().show(core::Ask::notice(
            0, (accountType == IncomeAccounts ? QStringLiteral("Pajamų") : QStringLiteral("Sąnaudų")) +
                   QStringLiteral(" sąskaitų likučių iki ") + date + QStringLiteral(" nėra: uždaryti nėra ko.")));
        return false;
    }
    // Replacing the whole buffer loses nothing, since every line in it was found blank above.
    lines = found;
    markChanged();
    recomputeTotals();
    return true;
}

// ---------------------------------------------------------------- save

OperationCardModel::SaveResult OperationCardModel::save() {
    refusedCode = documents::CodePlace();
    // Nothing is not a refusal: offerToSave and canClose let the user go on after it.
    if (lines.isEmpty())
        return SaveResult::Nothing;
    const core::CompanySettings &cs = core::companySettings();
    if (const QString closing = core::journalClosedBefore(dateText); !closing.isEmpty()) {
        core::ShowErrorByCode(1, closing);
        return SaveResult::Refused;
    }
    // A date outside the working window can be confirmed by the user; one in the closed period,
    // tested first, cannot.
    if (cs.dateWindow && (dateText < cs.TIK_DATA_E1 || dateText > cs.TIK_DATA_E2)) {
        if (core::AskByCode(1, dateText) != core::Answer::Yes)
            return SaveResult::Refused;
    }

    // Without a change nothing is written, yet the result is Saved and afterSave runs.
    if (changed) {
        // Lines without an account go; the others are checked in order.
        LineBuffer kept;
        for (const BufferLine &l : lines)
            if (!l.Bsask.trimmed().isEmpty())
                kept << l;
        // The dropped lines leave the card too, not just the posting, so the row numbers noted for
        // the codes below match the buffer after a refusal.
        lines = kept;
        // The codes the lines store, and the department the card gives the
        // lines without one: each looked up once, the first unknown refused
        // with its field's message and the focus there.
        documents::StoredCodes codes;
        codes.addTyped(documents::CodeKind::Department, departmentText, {QString::fromLatin1(kDepartmentField)});
        for (int row = 0; row < lines.size(); ++row) {
            const BufferLine &l = lines.at(row);
            codes.addAccount(l.Bsask, {QString::fromLatin1(kLineFields[ColBsask]), row});
            const std::pair<LineColumn, const QString *> coded[] = {
                {ColPkod, &l.Pkod}, {ColProjekt, &l.Projekt}, {ColObjekt, &l.Objekt}};
            for (const auto &[column, code] : coded)
                codes.addTyped(column == ColPkod      ? documents::CodeKind::Department
                               : column == ColProjekt ? documents::CodeKind::Project
                                                      : documents::CodeKind::Object,
                               *code, {QString::fromLatin1(kLineFields[column]), row});
        }
        if (const std::optional<documents::UnknownCode> unknown = codes.firstUnknown(folder_)) {
            refusedCode = unknown->place;
            core::promptAnswers().show(unknown->message);
            recomputeTotals();
            return SaveResult::Refused;
        }
        // The card's department, typed after the lines, is theirs where they
        // name none, as it is of the lines typed after it.
        giveDepartmentToLines();
        QStringList accounts;
        for (const BufferLine &l : lines)
            accounts << l.Bsask;
        const QHash<QString, QString> names = accountNames(folder_, accounts);
        for (BufferLine &l : lines)
            l.Sapav = names.value(l.Bsask);
        recomputeTotals();
        if (!totalsBalance(totals)) {
            core::ShowErrorByCode(11);
            return SaveResult::Refused;
        }
        core::OperationHeader header;
        header.Dtip = Dtip;
        header.Otip = Dtip == 1 && closingMark ? 1 : 0;
        header.Odata = core::NormalizeDateText(dateText);
        header.Rdata = core::NormalizeDateText(registrationDateText);
        header.Koment = commentText;
        header.Dokumentas = referenceText;
        if (isNew) {
            bool ok = false;
            const int n = numberText.trimmed().toInt(&ok);
            header.Dnum = ok ? n : 1;
        } else {
            header.Dnum = Dnum;
        }
        QList<core::OperationLine> posted;
        for (const BufferLine &l : lines) {
            const double amount = l.Dsuma + l.Ksuma;
            // A line of no amount is not posted.
            if (core::RoundToDecimals(2, amount) == 0)
                continue;
            core::OperationLine o;
            o.Bsask = l.Bsask;
            o.Pkodas = documents::CodeOrNone(l.Pkod);
            // The side follows the filled column and the sign stays in the amount: a debit of -50
            // is posted on side 1 as -50.
            o.Sapoz = l.Dsuma != 0 ? 1 : 2;
            o.Suma = amount;
            o.Projekt = documents::CodeOrNone(l.Projekt);
            o.Objekt = documents::CodeOrNone(l.Objekt);
            posted << o;
        }
        // With no line posted the operation would be stored without one.
        if (posted.isEmpty()) {
            core::promptAnswers().show(core::Ask::refusal(
                0, QStringLiteral("Operacijoje nėra eilutės su suma: įveskite debeto arba kredito sumą.")));
            return SaveResult::Refused;
        }

        // Remembered so that the message comes after the commit; shown at once, it would hold the
        // transaction open until the user answered.
        int takenNumber = 0;
        try {
            db::Transaction tx;
            // A code found a moment ago may have been deleted by another station, so the codes are
            // looked at again within the write. The rollback comes before the message, so no
            // transaction stays open while it is read.
            if (const std::optional<documents::UnknownCode> gone = codes.firstGoneInWrite(folder_)) {
                tx.rollback();
                refusedCode = gone->place;
                core::promptAnswers().show(gone->message);
                return SaveResult::Refused;
            }
            // Probed inside the transaction: no other station posts the number meanwhile.
            if (isNew && documents::numberTaken(operationNumberSeries(header.Dtip, folder_), header.Dnum)) {
                takenNumber = header.Dnum;
                // If two stations both prepared 57, the second to save gets the next free number
                // instead and is told that 57 was taken.
                header.Dnum = nextFreeNumber();
            }
            core::LedgerPosting posting(folder_);
            posting.ReplaceOperation(header, posted, core::HeaderFields::Card, !isNew);
            tx.commit();
            historyNumber = posting.LastHistoryNumber;
        } catch (const db::DbError &e) {
            // Nothing of the save is written; the card keeps the edits.
            if (e.message() == QString::fromUtf8(core::kOperationGoneMessage) ||
                e.message() == QString::fromUtf8(core::kRecordLockedMessage))
                core::ShowErrorByCode(0, e.message());
            else
                core::ShowTranslatedException(e);
            return SaveResult::Refused;
        }
        if (takenNumber)
            core::ShowErrorByCode(4, QString::number(takenNumber));
        Dnum = header.Dnum;
        numberText = QString::number(Dnum);
    }
    afterSave();
    return SaveResult::Saved;
}

void OperationCardModel::afterSave() {
    // From here on a save replaces this operation under Dnum. The editable flag is left alone, so
    // the user can go on editing.
    isNew = false;
    isCopy = false;
    numberEditable = false;
    changed = false;
    canNew = true;
    canCopy = true;
    canDelete = true;
    canPrint = false;
    caption = QStringLiteral("Operacijos peržiūra");
}

bool OperationCardModel::deleteShown() {
    // A new operation not yet saved has nothing to delete.
    if (isNew)
        return false;
    if (deleteOperation(folder_, Dtip, Dnum) != DeleteResult::Deleted)
        return false;
    db::Table h(folder_, QString::fromLatin1(ddf::Buh1::table_));
    h.open(db::OpenMode::ReadOnly);
    // The card moves to the following operation, or to the last one when the end was deleted: with
    // 4, 5 and 8, deleting 5 shows 8 and deleting 8 shows 5.
    h.findNearest({Dtip, Dnum});
    if (h.eof())
        h.last();
    if (h.isEmpty()) {
        showOperation(Dtip, Dnum);  // an empty card
        // showOperation may have allowed deletion, so this has to come after it.
        canDelete = false;
    } else {
        showOperation(int(h.field(ddf::Buh1::Dtip).asInteger()), int(h.field(ddf::Buh1::Dnum).asInteger()));
    }
    changed = false;
    return true;
}

bool OperationCardModel::canClose() {
    refusedCode = documents::CodePlace();
    // Unlike in offerToSave, a changed card without lines closes without a question, as save would
    // store nothing of it.
    if (!changed || lines.isEmpty())
        return true;
    const core::Answer answer = core::AskByCode(5);
    if (answer == core::Answer::Cancel)
        return false;
    if (answer != core::Answer::Yes)
        return true;
    // A refused save keeps the card open with its lines.
    return save() != SaveResult::Refused;
}

}  // namespace ledger
