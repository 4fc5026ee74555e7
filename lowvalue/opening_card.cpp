/*
 * Holds one card in memory as the texts typed into its edits and moves it between the screen and
 * three tables. show() reads the stored card into the texts, the exit methods normalise them and
 * fill dependent values, and save() turns them back into numbers and dates and writes all three
 * rows in one transaction. shownNumber_ is the link between the two sides: it keeps the stored
 * number while KortNr may already hold a new one, so lookups of the old rows, the moves and the
 * deletion go by it. Steps that would replace a changed card pass through offerSave() first, which
 * reads changed and isUntouchedNew().
 */
#include "lowvalue/opening_card.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/document_error.h"
#include "fixedassets/routines.h"
#include "lowvalue/code_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace lowvalue {

namespace {

QString ocT(const char *n) { return QString::fromLatin1(n); }
// Gives the text of a failed number conversion without throwing anything, so that save() can
// refuse an unreadable number through the same path as its other refusals.
QString ocConvert() { return core::translatedExceptionText(core::ConvertError("convert")); }

// A number typed: blank 0; nullopt when it is none.
std::optional<double> ocValue(const QString &text) {
    // Blank counts as zero, so a caller that must tell "nothing typed" from a typed 0 has to test
    // the text itself, as amountsExit() does.
    if (text.trimmed().isEmpty()) return 0.0;
    double v = 0;
    if (!core::parseGridNumber(text, &v)) return std::nullopt;
    return v;
}

// The card's batches, balances and card row in one transaction; false with
// the message when the card moved or the write failed.
bool deleteRows(const QString &folder, const QString &card, core::Answers &answers) {
    // Shared by the card's own remove() and by DeleteOpeningCard() of the list. The check comes
    // before the transaction, so a refused card is left with nothing started.
    Batches batches(folder);
    if (!batches.CanCancelCard(card)) {
        answers.show(core::Ask::notice(0, QStringLiteral("Negalima anuliuoti. Buvo judejimas")));
        return false;
    }
    try {
        db::Transaction tx;
        batches.DeleteCardRecords(card);
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::refusal(0, QStringLiteral("Klaidingai įvesti duomenys!")));
        answers.show(documents::SaveFailureAsk(e));
        return false;
    }
    // Reached only after the commit: a refused or failed deletion returns earlier and reports no
    // table as written.
    for (const char *t : {ddf::TTLikuc::table_, ddf::TTKortP::table_, ddf::ttkort::table_})
        core::noteTableWritten(ocT(t));
    return true;
}

// The balance rows walk in the order of KortPad.
struct BalanceCursor {
    // KortNr is the first field of the index, so findKey can be given the card number alone.
    // show() then reads the row on which that search stopped.
    db::Table t;
    BalanceCursor(const QString &folder) : t(folder, ocT(ddf::TTLikuc::table_)) {
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(QStringLiteral("KortNr;Pkodas;MatAts"));
    }
};

}  // namespace

// A blank folder means the session's data folder. names_ is built from folder_ and not from the
// argument, so folder_ has to stay declared before names_ in the class.
OpeningCard::OpeningCard(const QString &dataFolder)
    : folder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder), f_(Formats::company()),
      names_(std::make_unique<CodeNames>(folder_)) {
    answers = core::promptAnswers();
}

// Defined here because the header only forward-declares CodeNames, and unique_ptr needs the
// complete type to delete it.
OpeningCard::~OpeningCard() = default;

// Empties the edits and the names beside them, but not shownNumber_, started_ or the flags; each
// caller sets those to suit the state it is entering.
void OpeningCard::clear() {
    for (QString *s : {&KortNr, &Data, &Pavad, &Artikulas, &Matvnt, &Tpkodas, &DNUM, &Priezastis, &Rusys, &Klase,
                       &TSask, &Fondas, &PKodas, &Matats, &Kaina, &Kiekis, &Suma, &PrData, &Pabdata, &supplierName,
                       &reasonName, &kindName, &kindLife, &className, &departmentName, &personName})
        s->clear();
}

// Loading a card sets the codes directly, with no exit of an edit, so the names are looked up here
// for each code that has one.
void OpeningCard::showNames() {
    for (const char *f : {"Tpkodas", "Priezastis", "Rusys", "Klase", "PKodas", "Matats"}) codeExit(ocT(f));
}

// Asks whether any balance has a lower and any a higher number than shownNumber_. Call it after
// shownNumber_ and isNew have their final values, as show() and save() do. A new card counts as
// being at both ends, and no query is run for it.
void OpeningCard::updateEnds() {
    db::Query q(folder_);
    const db::SqlTable t(folder_, ocT(ddf::TTLikuc::table_), QStringLiteral("t"));
    auto exists = [&](const QString &op) {
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                      .arg(t.from(), t.where(QStringLiteral("KortNr"), op, QStringLiteral(":n"))));
        q.bind(QStringLiteral("n"), shownNumber_);
        q.exec();
        const bool found = !q.eof();
        q.close();
        return found;
    };
    atFirst = isNew || !exists(QStringLiteral("<"));
    atLast = isNew || !exists(QStringLiteral(">"));
}

// All checks stand before clear(), so a card that cannot be shown leaves the previous one
// untouched in the edits. Without withBalance a missing balance is accepted: the name, article and
// unit come from the card row and the rest from a default Batch.
bool OpeningCard::show(const QString &card, bool withBalance) {
    const std::optional<CardRow> master = names_->card(card);
    if (!master) {
        answers.show(core::Ask::notice(0, QStringLiteral("Klaida Pavadinimas")));
        return false;
    }
    BalanceCursor c(folder_);
    const bool balance = c.t.findKey({card});
    Batches batches(folder_);
    if (withBalance && !balance) {
        answers.show(core::Ask::notice(0, QStringLiteral("Klaida Likuciai")));
        return false;
    }
    if (withBalance && !batches.cardExists(card)) {
        answers.show(core::Ask::notice(0, QStringLiteral("Klaida Judejimas")));
        return false;
    }
    clear();
    Batch b;
    if (balance) b.read(c.t);
    KortNr = card;
    shownNumber_ = card;
    Pavad = master->Pavad;
    Artikulas = master->Artikulas;
    Matvnt = master->Matvnt;
    Data = b.Data;
    // A zero code is shown as an empty edit, the same as a code not given; the other numeric codes
    // below follow this rule.
    Tpkodas = b.TPkodas ? QString::number(b.TPkodas) : QString();
    DNUM = b.DNum ? QString::number(b.DNum) : QString();
    Priezastis = b.Priezastis ? QString::number(b.Priezastis) : QString();
    Rusys = b.Rusys ? QString::number(b.Rusys) : QString();
    Klase = b.Klase;
    TSask = b.Tsask;
    Fondas = b.Fondas;
    PKodas = b.Pkodas ? QString::number(b.Pkodas) : QString();
    Matats = b.MatAts ? QString::number(b.MatAts) : QString();
    Kaina = f_.priceText(b.Kaina);
    Kiekis = f_.quantityText(b.Kiekis);
    Suma = Formats::amountText(b.Suma);
    PrData = b.PrData;
    Pabdata = b.PabData;
    showNames();
    isNew = false;
    changed = false;
    updateEnds();
    return true;
}

// Takes the next free number and today's date. changed is set at once although nobody has typed;
// what keeps the question about saving away is the comparison with started_ in isUntouchedNew().
bool OpeningCard::newCard() {
    if (!offerSave(true)) return false;
    clear();
    KortNr = Batches(folder_).NextCardNumber();
    Data = core::systemDateText(core::today());
    shownNumber_.clear();
    isNew = true;
    changed = true;
    atFirst = atLast = true;
    // Must come last, after the number and the date are filled in. Taken earlier, the snapshot
    // would differ from the edits and an untouched card would be asked about.
    started_ = edits();
    return true;
}

// Lists every edit that can be typed, but none of the names. An edit added to the class belongs
// here too, otherwise typing into it alone would leave a new card looking untouched and it would
// be dropped without a question.
QStringList OpeningCard::edits() const {
    return {KortNr, Data,  Pavad, Artikulas, Matvnt, Tpkodas, DNUM,  Priezastis, Rusys, Klase,
            TSask,  Fondas, PKodas, Matats,   Kaina,  Kiekis,  Suma,  PrData,     Pabdata};
}

// Answering No stops the copy, because the copy takes over what stands in the edits, including the
// changes just declined. started_ is emptied so that a copy never counts as untouched: leaving it
// asks about saving even if nothing more was typed.
bool OpeningCard::copyCard() {
    if (!offerSave(false)) return false;
    // The copy keeps its own number and takes all the rest of the source.
    KortNr = Batches(folder_).NextCardNumber();
    shownNumber_.clear();
    started_.clear();
    isNew = true;
    changed = true;
    atFirst = atLast = true;
    return true;
}

// True means the caller may go on. Yes goes on only if save() succeeds, No follows goOnWithNo, and
// any other answer stays on the card.
bool OpeningCard::offerSave(bool goOnWithNo) {
    if (!changed || isUntouchedNew()) return true;
    const core::Answer a = answers.answer(core::Ask::question(0, QStringLiteral("Norite išsaugoti pakeitimus?")));
    if (a == core::Answer::Yes) return save();
    if (a == core::Answer::No) return goOnWithNo;
    return false;
}

// Saving comes before the search, since save() may change shownNumber_ to a new number and the
// neighbour is then counted from that. With balances 3, 5 and 9 and card 5 shown, 1 gives 3, 2
// gives 9, 0 gives 3 and 3 gives 9. When nothing lies in that direction the result is false and
// the card stays.
bool OpeningCard::move(int where) {
    if (!offerSave(true)) return false;
    db::Query q(folder_);
    const db::SqlTable t(folder_, ocT(ddf::TTLikuc::table_), QStringLiteral("t"));
    const QString key = t.key(QStringLiteral("KortNr"));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(t.field(QStringLiteral("KortNr")), t.from());
    if (where == 1)
        sql += QStringLiteral(" WHERE %1 ORDER BY %2 DESC").arg(t.where(QStringLiteral("KortNr"), QStringLiteral("<"), QStringLiteral(":n")), key);
    else if (where == 2)
        sql += QStringLiteral(" WHERE %1 ORDER BY %2").arg(t.where(QStringLiteral("KortNr"), QStringLiteral(">"), QStringLiteral(":n")), key);
    else
        sql += QStringLiteral(" ORDER BY %1%2").arg(key, where == 3 ? QStringLiteral(" DESC") : QString());
    sql += QStringLiteral(" LIMIT 1");
    q.prepare(sql);
    if (where == 1 || where == 2) q.bind(QStringLiteral("n"), shownNumber_);
    q.exec();
    const QString to = q.eof() ? QString() : q.value(0).toString();
    q.close();
    if (to.isEmpty()) return false;
    // Opened without withBalance, so a card lacking its batch can still be reached by moving,
    // although the list would refuse to open it.
    return show(to, false);
}

void OpeningCard::numberExit() { KortNr = KortNr.trimmed(); }

// A blank date is accepted. An unreadable one is reported with the text as typed, which is why the
// message is shown before today's date replaces it.
bool OpeningCard::dateExit() {
    if (!Data.trimmed().isEmpty()) {
        const std::optional<QString> full = core::ExpandTypedDate(Data.trimmed());
        if (!full) {
            answers.show(core::Ask::notice(18, Data));
            Data = core::systemDateText(core::today());
            return false;
        }
        Data = *full;
    }
    // Only a new card whose PrData is still blank takes over the date; a PrData already typed or
    // stored is kept.
    if (isNew && PrData.trimmed().isEmpty()) PrData = Data;
    changed = true;
    return true;
}

// A known class overwrites both accounts, even ones typed by hand; an unknown class leaves them as
// they are.
bool OpeningCard::classExit() {
    const bool ok = codeExit(QStringLiteral("Klase"));
    if (const auto c = names_->assetClass(Klase)) {
        TSask = c->TurtoSask;
        Fondas = c->SandSask;
    }
    changed = true;
    return ok;
}

// Does nothing while either text is not a number; save() is what refuses it. The amount is the
// product of the rounded price and quantity, so it agrees with the figures shown: price 2 and
// quantity 3 give 6. If either edit is blank the amount becomes 0.
void OpeningCard::amountsExit() {
    const std::optional<double> price = ocValue(Kaina), quantity = ocValue(Kiekis);
    if (!price || !quantity) return;
    if (!Kaina.trimmed().isEmpty()) Kaina = f_.priceText(*price);
    if (!Kiekis.trimmed().isEmpty()) Kiekis = f_.quantityText(*quantity);
    const bool both = !Kaina.trimmed().isEmpty() && !Kiekis.trimmed().isEmpty();
    Suma = Formats::amountText(both ? f_.price(*price) * f_.quantity(*quantity) : 0);
    changed = true;
}

// Both dates are expanded first because the end of use is calculated from PrData. It is replaced
// only when PrData is filled and the kind exists with a life above zero; otherwise the end date
// typed by hand remains. An unreadable date is left as typed for save() to refuse.
void OpeningCard::lifeExit() {
    for (QString *d : {&PrData, &Pabdata})
        if (!d->trimmed().isEmpty())
            if (const std::optional<QString> full = core::ExpandTypedDate(d->trimmed())) *d = *full;
    codeExit(QStringLiteral("Rusys"));
    const std::optional<int> kind = codeOf(Rusys);
    if (!PrData.trimmed().isEmpty() && kind && *kind)
        if (const auto k = names_->kind(*kind); k && k->Metai > 0)
            Pabdata = fixedassets::CalcEndOfUseDate(PrData, k->Metai, 10);
    changed = true;
}

// Refreshes only the name belonging to the given edit. Text that is no number is treated as code
// 0, and a zero or unknown code simply blanks the name; no message is shown here, as the refusal
// belongs to save().
bool OpeningCard::codeExit(const QString &field) {
    auto number = [](const QString &t) { return codeOf(t).value_or(0); };
    bool ok = true;
    if (field == QLatin1String("Tpkodas")) {
        supplierName = number(Tpkodas) ? names_->supplier(number(Tpkodas)).value_or(QString()) : QString();
    } else if (field == QLatin1String("Priezastis")) {
        reasonName = number(Priezastis) ? names_->purchaseReason(number(Priezastis)).value_or(QString()) : QString();
    } else if (field == QLatin1String("Rusys")) {
        const auto k = number(Rusys) ? names_->kind(number(Rusys)) : std::nullopt;
        kindName = k ? k->Pavad : QString();
        kindLife = k ? QString::number(k->Metai, 'f', 1) : QString();
    } else if (field == QLatin1String("Klase")) {
        const auto c = names_->assetClass(Klase);
        className = c ? c->Pavadinima : QString();
    } else if (field == QLatin1String("PKodas")) {
        departmentName = number(PKodas) ? names_->department(number(PKodas)).value_or(QString()) : QString();
    } else if (field == QLatin1String("Matats")) {
        personName = number(Matats) ? names_->person(number(Matats)).value_or(QString()) : QString();
    }
    return ok;
}

// Stops at the first edit that fails, puts its name in focus and writes nothing. Text that is no
// number gets the conversion message, while a blank or unknown code gets the message about a
// missing code.
bool OpeningCard::save() {
    focus.clear();
    KortNr = KortNr.trimmed();
    auto refuse = [&](const QString &field, const QString &text) {
        focus = field;
        answers.show(core::Ask::refusal(0, text));
        return false;
    };
    // The codes, in this order; the four numeric ones must be numbers, and an
    // empty one is a code not given.
    const std::optional<int> reason = codeOf(Priezastis), dept = codeOf(PKodas), person = codeOf(Matats),
                             kind = codeOf(Rusys);
    if (!reason) return refuse(QStringLiteral("Priezastis"), ocConvert());
    if (Priezastis.trimmed().isEmpty() || !names_->purchaseReason(*reason)) return refuse(QStringLiteral("Priezastis"), noSuchCodeText());
    if (!dept) return refuse(QStringLiteral("PKodas"), ocConvert());
    if (PKodas.trimmed().isEmpty() || !names_->department(*dept)) return refuse(QStringLiteral("PKodas"), noSuchCodeText());
    if (!person) return refuse(QStringLiteral("Matats"), ocConvert());
    if (Matats.trimmed().isEmpty() || !names_->person(*person)) return refuse(QStringLiteral("Matats"), noSuchCodeText());
    if (!kind) return refuse(QStringLiteral("Rusys"), ocConvert());
    if (Rusys.trimmed().isEmpty() || !names_->kind(*kind)) return refuse(QStringLiteral("Rusys"), noSuchCodeText());
    if (!names_->assetClass(Klase)) return refuse(QStringLiteral("Klase"), noSuchCodeText());
    // Supplier and document number only have to be readable as numbers; unlike the codes above,
    // they may be blank and are not looked up.
    const std::optional<int> supplier = codeOf(Tpkodas), document = codeOf(DNUM);
    if (!supplier) return refuse(QStringLiteral("Tpkodas"), ocConvert());
    if (!document) return refuse(QStringLiteral("DNUM"), ocConvert());
    // The amount is checked and stored as it stands in its edit. It is not multiplied again here,
    // so an amount corrected by hand after amountsExit() is kept.
    const std::optional<double> price = ocValue(Kaina), quantity = ocValue(Kiekis), sum = ocValue(Suma);
    if (!price) return refuse(QStringLiteral("Kaina"), ocConvert());
    if (!quantity) return refuse(QStringLiteral("Kiekis"), ocConvert());
    if (!sum) return refuse(QStringLiteral("Suma"), ocConvert());
    for (QString *d : {&Data, &PrData, &Pabdata})
        if (!d->trimmed().isEmpty() && !core::ExpandTypedDate(d->trimmed()))
            return refuse(d == &Data ? QStringLiteral("Data") : d == &PrData ? QStringLiteral("PrData")
                                                                               : QStringLiteral("Pabdata"),
                          core::errorTextByCode(18, *d));
    // The number: free for a new card or a renamed one; a card that moved
    // keeps everything as stored.
    Batches batches(folder_);
    const std::optional<int> digits = CardDigits(KortNr);
    if (KortNr.isEmpty() || !digits) return refuse(QStringLiteral("KortNr"), ocConvert());
    if ((isNew || KortNr != shownNumber_) && batches.cardExists(KortNr))
        return refuse(QStringLiteral("KortNr"), QStringLiteral("Toks kodas jau yra!"));
    // Asked about the stored number, because after a rename the existing records are still under
    // the old one.
    if (!isNew && !batches.CanCancelCard(shownNumber_))
        return refuse(QStringLiteral("KortNr"), QStringLiteral("Negalima koreguoti. Buvo judėjimas"));

    // One Batch serves both the balance row and the card's first batch, which keeps the two alike.
    // KortEil 1 is also the key by which an existing card's batch is found again below.
    Batch b;
    b.KortNr = KortNr;
    b.KortEil = 1;
    b.KoNr = *digits;
    b.Data = core::ExpandTypedDate(Data.trimmed()).value_or(QString());
    b.DNum = *document;
    b.DTipas = kOpeningBatch;
    b.TPkodas = *supplier;
    b.Pkodas = *dept;
    b.MatAts = *person;
    b.Kaina = f_.price(*price);
    b.Kiekis = f_.quantity(*quantity);
    b.Suma = Formats::amount(*sum);
    b.PrData = core::ExpandTypedDate(PrData.trimmed()).value_or(QString());
    b.PabData = core::ExpandTypedDate(Pabdata.trimmed()).value_or(QString());
    b.Priezastis = *reason;
    b.Klase = Klase.trimmed();
    b.Rusys = *kind;
    b.Tsask = TSask.trimmed();
    b.Fondas = Fondas.trimmed();
    try {
        db::Transaction tx;
        // The rows are searched by the number before the edit and written with the new one: when
        // card 12 is renamed to 15, they are found under 12 and stored under 15.
        const QString old = isNew ? KortNr : shownNumber_;
        {
            db::Table lik(folder_, ocT(ddf::TTLikuc::table_));
            lik.open();
            lik.setIndexFields(QStringLiteral("KortNr;Pkodas;MatAts"));
            // An existing card may have no balance, since show() allows that; its balance row is
            // then inserted instead of edited.
            const bool found = !isNew && lik.findKey({old});
            db::EditGuard g(lik, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
            b.write(lik);
            g.post();
        }
        {
            db::Table master(folder_, ocT(ddf::TTKortP::table_));
            master.open();
            if (!isNew) {
                // Throwing leaves the block before tx.commit(), which matters because the balance
                // has already been posted inside this transaction.
                if (!master.findKey({old})) throw SaveRefused(QStringLiteral("Klaida Pavadinimas"));
                master.remove();
            }
            db::EditGuard g(master, db::EditGuard::Start::Insert);
            master.field(ocT(ddf::TTKortP::KortNr)).setValue(KortNr);
            master.field(ocT(ddf::TTKortP::Pavad)).setValue(Pavad.trimmed());
            master.field(ocT(ddf::TTKortP::Artikulas)).setValue(Artikulas.trimmed());
            master.field(ocT(ddf::TTKortP::Matvnt)).setValue(Matvnt.trimmed());
            master.field(ocT(ddf::TTKortP::PirkData)).setValue(b.Data.isEmpty() ? QVariant() : QVariant(b.Data));
            g.post();
        }
        {
            db::Table batch(folder_, ocT(ddf::ttkort::table_));
            batch.open();
            batch.setIndexFields(QStringLiteral("KortNr;KortEil"));
            if (!isNew && !batch.findKey({old, 1})) throw SaveRefused(QStringLiteral("Klaida Judejimas"));
            db::EditGuard g(batch, isNew ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
            b.write(batch);
            g.post();
        }
        tx.commit();
    } catch (const SaveRefused &e) {
        answers.show(core::Ask::refusal(0, e.text()));
        // After a refusal or a database error, isNew, changed, shownNumber_ and the edits are as
        // before, so the user can correct them and save again.
        return false;
    } catch (const db::DbError &e) {
        answers.show(core::Ask::refusal(0, QStringLiteral("Klaidingai įvesti duomenys!")));
        answers.show(documents::SaveFailureAsk(e));
        return false;
    }
    for (const char *t : {ddf::TTLikuc::table_, ddf::TTKortP::table_, ddf::ttkort::table_})
        core::noteTableWritten(ocT(t));
    // The saved number becomes the base for later moves and must be set before updateEnds(), which
    // compares with it.
    shownNumber_ = KortNr;
    isNew = false;
    changed = false;
    updateEnds();
    return true;
}

bool OpeningCard::remove(bool *close) {
    *close = false;
    if (answers.answer(core::Ask::question(0, QStringLiteral("Ar tikrai norite išmesti kortelę?"))) != core::Answer::Yes)
        return false;
    if (isNew) {
        changed = false;
        if (!shownNumber_.isEmpty() || !move(0)) *close = true;
        return true;
    }
    // Cleared so that the moves below do not offer to save the card that has just been deleted.
    changed = false;
    if (!deleteRows(folder_, shownNumber_, answers)) {
        // The message was already given by deleteRows(). Reloading puts the stored values back, so
        // the edits match the cleared changed flag.
        show(shownNumber_, false);
        return false;
    }
    // The nearest remaining balance: the next, else the one before.
    const QString gone = shownNumber_;
    // Both searches compare with shownNumber_, which still holds the deleted number; no row of
    // that number is needed. With 3, 5 and 9, deleting 5 shows 9, and deleting 9 shows 5 through
    // the second search.
    if (move(2) || move(1)) return true;
    shownNumber_ = gone;
    *close = true;
    return true;
}

// The left join keeps a balance whose card row is missing, with an empty name. The columns are
// read by position, so their order in the query must match the order of the fields in
// OpeningListRow.
QList<OpeningListRow> readOpeningList(const QString &folder) {
    db::Query q(folder);
    const db::SqlTable t(folder, ocT(ddf::TTLikuc::table_), QStringLiteral("t"));
    const db::SqlTable p(folder, ocT(ddf::TTKortP::table_), QStringLiteral("p"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 LEFT JOIN %9 ON %10 ORDER BY %11, %12, %13")
                  .arg(t.field(QStringLiteral("KortNr")), p.field(QStringLiteral("Pavad")),
                       t.field(QStringLiteral("Pkodas")), t.field(QStringLiteral("MatAts")),
                       t.field(QStringLiteral("Kiekis")), t.field(QStringLiteral("Kaina")),
                       t.field(QStringLiteral("Suma")), t.from(), p.from())
                  .arg(p.where(QStringLiteral("KortNr"), QStringLiteral("="), t.field(QStringLiteral("KortNr"))),
                       t.key(QStringLiteral("KortNr")), t.key(QStringLiteral("Pkodas")),
                       t.key(QStringLiteral("MatAts"))));
    q.exec();
    QList<OpeningListRow> out;
    for (; !q.eof(); q.next())
        out << OpeningListRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(),
                              q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble()};
    q.close();
    return out;
}

// An empty number, as from a list without a current row, returns false before anything is asked.
bool DeleteOpeningCard(const QString &folder, const QString &card, core::Answers &answers) {
    if (card.isEmpty()) return false;
    if (answers.answer(core::Ask::question(0, QStringLiteral("Ar tikrai norite išmesti kortelę?"))) != core::Answer::Yes)
        return false;
    return deleteRows(folder, card, answers);
}

}  // namespace lowvalue
