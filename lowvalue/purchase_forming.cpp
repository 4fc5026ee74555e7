/*
 * Reads purchase link headers and lines, lets one line be edited, and on confirmation turns it
 * into a card with its first batch. show() loads a line and its code texts, namesOfCodes() and
 * lifeExit() refresh what depends on them, and save() checks the texts before it opens its
 * transaction. A confirmed line is read-only until withdraw() deletes its card again. Both
 * confirming and withdrawing put the line's DokNr into touched_, and closeLinks() must run
 * afterwards to bring the header marks up to date. move() settles unsaved edits through
 * offerSave() before another line replaces them.
 */
#include "lowvalue/purchase_forming.h"

#include "core/dates.h"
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

QString pfT(const char *n) { return QString::fromLatin1(n); }
// Null becomes an empty text and a QDate is written year first with dots; a value of another type
// keeps its own text.
QString pfDate(const QVariant &v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString();
}
// Code 0 stands for no code and shows as an empty edit.
QString pfCode(int c) { return c ? QString::number(c) : QString(); }
QString pfConvert() { return core::translatedExceptionText(core::ConvertError("convert")); }

PurchaseLine lineOf(db::Table &t) {
    PurchaseLine l;
    // The names passed to f are the column constants of ddf::ttpirk2, brought in by the using
    // directive; the members of l merely share their spelling.
    auto f = [&](const char *n) { return t.field(pfT(n)); };
    using namespace ddf::ttpirk2;
    l.Fiktiv = int(f(Fiktiv).asInteger());
    l.DokNr = int(f(DokNr).asInteger());
    l.FaktNr = int(f(FaktNr).asInteger());
    l.FaktD = pfDate(f(FaktD).value());
    l.TFaktNr = f(TFaktNr).asString();
    l.Prkodas = int(f(Prkodas).asInteger());
    l.Pavad = f(Pavad).asString();
    l.Artikulas = f(Artikulas).asString();
    l.Matvnt = f(Matvnt).asString();
    l.Kaina = f(Kaina).asFloat();
    l.Kiekis = f(Kiekis).asFloat();
    l.Suma = f(Suma).asFloat();
    l.Tpkodas = int(f(Tpkodas).asInteger());
    l.Pkodas = int(f(Pkodas).asInteger());
    l.MatAts = int(f(MatAts).asInteger());
    l.KortNr = f(KortNr).asString();
    l.Priezastis = int(f(Priezastis).asInteger());
    l.Klase = f(Klase).asString();
    l.Rusys = int(f(Rusys).asInteger());
    l.PrData = pfDate(f(PrData).value());
    l.PabData = pfDate(f(PabData).value());
    l.TPoz = f(TPoz).asBoolean();
    return l;
}

}  // namespace

QList<PurchaseLink> readPurchaseLinks(const QString &folder) {
    db::Query q(folder);
    const db::SqlTable h(folder, pfT(ddf::ttpirk1::table_), QStringLiteral("h"));
    const db::SqlTable c(folder, pfT(ddf::Pirktiek::table_), QStringLiteral("c"));
    // The left join keeps a link whose supplier is not in the table; its name is then empty. The
    // first arg call fills %1 to %9 and the second %10 to %13, so a new column shifts the numbers
    // in both.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 LEFT JOIN %10 ON %11 ORDER BY %12, %13")
                  .arg(h.field(QStringLiteral("DokNr")), h.field(QStringLiteral("FaktNr")),
                       h.field(QStringLiteral("FaktD")), h.field(QStringLiteral("TPoz")),
                       h.field(QStringLiteral("TFaktNr")), h.field(QStringLiteral("TPkodas")),
                       c.field(QStringLiteral("TPav")), h.field(QStringLiteral("Suma")), h.from())
                  .arg(c.from(), c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), h.field(QStringLiteral("TPkodas"))),
                       h.key(QStringLiteral("DokNr")), h.addedOrder()));
    q.exec();
    QList<PurchaseLink> out;
    for (; !q.eof(); q.next())
        out << PurchaseLink{q.value(0).toInt(),      q.value(1).toInt(),   pfDate(q.value(2)), q.value(3).toString(),
                            q.value(4).toString(),   q.value(5).toInt(),   q.value(6).toString(),
                            q.value(7).toDouble()};
    q.close();
    return out;
}

QList<PurchaseLine> readPurchaseLines(const QString &folder, int DokNr) {
    db::Table t(folder, pfT(ddf::ttpirk2::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("DokNr"));
    QList<PurchaseLine> out;
    const QVariantList key{DokNr};
    // The index on DokNr puts the lines of one link next to each other, so reading starts at the
    // first match and stops at the first other key. A link without lines gives an empty list.
    for (t.findNearest(key); !t.eof() && t.keyMatches(key); t.next()) out << lineOf(t);
    return out;
}

// An empty dataFolder means the session's folder. folder_ is declared before names_ in the class,
// so it is already set when CodeNames is built from it; that order must stay.
PurchaseLineForm::PurchaseLineForm(const QString &dataFolder)
    : folder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder), f_(Formats::company()),
      names_(std::make_unique<CodeNames>(folder_)) {
    answers = core::promptAnswers();
}

// Defined here because the header only declares CodeNames, and unique_ptr needs the complete type
// to delete it.
PurchaseLineForm::~PurchaseLineForm() = default;

// Works from the edit texts, not from the numbers in line, except for the class and the supplier.
// A text that is no code, a 0 and an unknown code all give an empty name without a message;
// refusing them is left to save().
void PurchaseLineForm::namesOfCodes() {
    auto n = [](const QString &t) { return codeOf(t).value_or(0); };
    reasonName = n(priezastisText) ? names_->purchaseReason(n(priezastisText)).value_or(QString()) : QString();
    const auto k = n(rusysText) ? names_->kind(n(rusysText)) : std::nullopt;
    kindName = k ? k->Pavad : QString();
    // Shown with one decimal: a life of 5 reads 5.0.
    kindLife = k ? QString::number(k->Metai, 'f', 1) : QString();
    const auto c = names_->assetClass(line.Klase);
    className = c ? c->Pavadinima : QString();
    classAsset = c ? c->TurtoSask : QString();
    classFund = c ? c->SandSask : QString();
    departmentName = n(pkodasText) ? names_->department(n(pkodasText)).value_or(QString()) : QString();
    personName = n(matAtsText) ? names_->person(n(matAtsText)).value_or(QString()) : QString();
    supplierName = line.Tpkodas ? names_->supplier(line.Tpkodas).value_or(QString()) : QString();
}

// The line is first when no line has a lower Fiktiv and last when none has a higher one, counted
// over all links and not just its own.
void PurchaseLineForm::updateEnds() {
    db::Query q(folder_);
    const db::SqlTable t(folder_, pfT(ddf::ttpirk2::table_), QStringLiteral("t"));
    auto exists = [&](const QString &op) {
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                      .arg(t.from(), t.where(QStringLiteral("Fiktiv"), op, QStringLiteral(":n"))));
        q.bind(QStringLiteral("n"), line.Fiktiv);
        q.exec();
        const bool found = !q.eof();
        // Closed so that the same query can be prepared again for the other direction.
        q.close();
        return found;
    };
    atFirst = !exists(QStringLiteral("<"));
    atLast = !exists(QStringLiteral(">"));
}

bool PurchaseLineForm::show(int fiktiv) {
    db::Table t(folder_, pfT(ddf::ttpirk2::table_));
    t.open(db::OpenMode::ReadOnly);
    // A missing line returns before anything is assigned, so the form keeps what it showed.
    if (!t.findKey({fiktiv})) return false;
    line = lineOf(t);
    t.close();
    // The texts must be filled before namesOfCodes() below, which reads them.
    priezastisText = pfCode(line.Priezastis);
    rusysText = pfCode(line.Rusys);
    pkodasText = pfCode(line.Pkodas);
    matAtsText = pfCode(line.MatAts);
    prkodasText = pfCode(line.Prkodas);
    confirmBox = line.TPoz;
    changed = false;
    if (!line.TPoz && line.KortNr.trimmed().isEmpty()) {
        // A line not formed yet gets a number and the invoice's date to start from.
        line.KortNr = Batches(folder_).NextCardNumber();
        line.PrData = line.FaktD;
        // Marked as changed although nothing was typed, so leaving the line asks about saving the
        // proposed values. The number is checked again in save() when the line is confirmed.
        changed = true;
    }
    namesOfCodes();
    updateEnds();
    return true;
}

bool PurchaseLineForm::move(int where) {
    if (!offerSave(true)) return false;
    db::Query q(folder_);
    const db::SqlTable t(folder_, pfT(ddf::ttpirk2::table_), QStringLiteral("t"));
    const QString key = t.key(QStringLiteral("Fiktiv"));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(t.field(QStringLiteral("Fiktiv")), t.from());
    // The descending order makes the nearest lower number come first; ascending, LIMIT 1 would
    // return the very first line.
    if (where == 1)
        sql += QStringLiteral(" WHERE %1 ORDER BY %2 DESC").arg(t.where(QStringLiteral("Fiktiv"), QStringLiteral("<"), QStringLiteral(":n")), key);
    else if (where == 2)
        sql += QStringLiteral(" WHERE %1 ORDER BY %2").arg(t.where(QStringLiteral("Fiktiv"), QStringLiteral(">"), QStringLiteral(":n")), key);
    else
        sql += QStringLiteral(" ORDER BY %1%2").arg(key, where == 3 ? QStringLiteral(" DESC") : QString());
    q.prepare(sql + QStringLiteral(" LIMIT 1"));
    if (where == 1 || where == 2) q.bind(QStringLiteral("n"), line.Fiktiv);
    q.exec();
    const int to = q.eof() ? 0 : q.value(0).toInt();
    q.close();
    // No row was found, so the form stays on its line and just learns again whether it is at an
    // end.
    if (!to) {
        updateEnds();
        return false;
    }
    return show(to);
}

// True means the caller may leave the line. Yes depends on save() succeeding, and an answer other
// than Yes or No means stay. No leaves when goOnWithNo is set; without it the edits remain marked
// as changed.
bool PurchaseLineForm::offerSave(bool goOnWithNo) {
    if (!changed) return true;
    const core::Answer a = answers.answer(core::Ask::question(0, QStringLiteral("Norite išsaugoti pakeitimus?")));
    if (a == core::Answer::Yes) return save();
    if (a == core::Answer::No) {
        if (goOnWithNo) changed = false;
        return goOnWithNo;
    }
    return false;
}

void PurchaseLineForm::lifeExit() {
    // Both dates are completed in place. One that cannot be read stays as typed, and save()
    // refuses it.
    for (QString *d : {&line.PrData, &line.PabData})
        if (!d->trimmed().isEmpty())
            if (const std::optional<QString> full = core::ExpandTypedDate(d->trimmed())) *d = *full;
    namesOfCodes();
    const std::optional<int> kind = codeOf(rusysText);
    // The end of use is worked out again from the start date and the kind's life, replacing what
    // stood in PabData. Without a start date, a known kind or a life above 0 it is left alone.
    if (!line.PrData.trimmed().isEmpty() && kind && *kind)
        if (const auto k = names_->kind(*kind); k && k->Metai > 0)
            line.PabData = fixedassets::CalcEndOfUseDate(line.PrData, k->Metai, 10);
    changed = true;
}

bool PurchaseLineForm::save() {
    // A confirmed line has nothing to save and counts as success, so that offerSave() does not
    // hold the user on it.
    if (readOnly()) return true;
    focus.clear();
    line.KortNr = line.KortNr.trimmed();
    // Names the field to return to, shows the reason and gives false, so a check can leave save()
    // in one statement.
    auto refuse = [&](const QString &field, const QString &text) {
        focus = field;
        answers.show(core::Ask::refusal(0, text));
        return false;
    };
    const std::optional<int> reason = codeOf(priezastisText), dept = codeOf(pkodasText),
                             person = codeOf(matAtsText), kind = codeOf(rusysText), goods = codeOf(prkodasText);
    // The goods code must be readable whether or not the line is being confirmed.
    if (!goods) return refuse(QStringLiteral("Prkodas"), pfConvert());
    for (QString *d : {&line.PrData, &line.PabData})
        if (!d->trimmed().isEmpty() && !core::ExpandTypedDate(d->trimmed()))
            return refuse(d == &line.PrData ? QStringLiteral("PrData") : QStringLiteral("PabData"),
                          core::errorTextByCode(18, *d));
    // Both are filled in the confirming branch alone, which returns if either is missing. The
    // later *digits and cls-> rely on that and must stay under confirmBox.
    std::optional<AssetClass> cls;
    std::optional<int> digits;
    if (confirmBox) {
        // A field left empty is named; a text that is no code is refused as before.
        const auto missing = [&](const char *field, const QString &text, const char *caption) {
            if (!text.trimmed().isEmpty()) return false;
            refuse(QString::fromLatin1(field), core::requiredFieldText(QString::fromUtf8(caption)));
            return true;
        };
        // Each code passes three tests in turn: empty, not a code, not in its table. The first
        // failure ends the save, so the order of the fields decides which one the user is sent to.
        if (missing("Priezastis", priezastisText, "Įsig.būdas")) return false;
        if (!reason) return refuse(QStringLiteral("Priezastis"), pfConvert());
        if (!names_->purchaseReason(*reason)) return refuse(QStringLiteral("Priezastis"), noSuchCodeText());
        if (missing("Pkodas", pkodasText, "Padalinys")) return false;
        if (!dept) return refuse(QStringLiteral("Pkodas"), pfConvert());
        if (!names_->department(*dept)) return refuse(QStringLiteral("Pkodas"), noSuchCodeText());
        if (missing("MatAts", matAtsText, "Mat.atsak.")) return false;
        if (!person) return refuse(QStringLiteral("MatAts"), pfConvert());
        if (!names_->person(*person)) return refuse(QStringLiteral("MatAts"), noSuchCodeText());
        if (missing("Rusys", rusysText, "Rūšys")) return false;
        if (!kind) return refuse(QStringLiteral("Rusys"), pfConvert());
        if (!names_->kind(*kind)) return refuse(QStringLiteral("Rusys"), noSuchCodeText());
        cls = names_->assetClass(line.Klase);
        if (!cls) return refuse(QStringLiteral("Klase"), noSuchCodeText());
        digits = CardDigits(line.KortNr);
        if (missing("KortNr", line.KortNr, "Kort.Nr")) return false;
        if (!digits) return refuse(QStringLiteral("KortNr"), pfConvert());
    } else if (!reason || !dept || !person || !kind) {
        // An unconfirmed line may hold codes that exist in no table; they just have to be
        // readable. The first unreadable one gets the focus.
        return refuse(!reason ? QStringLiteral("Priezastis") : !dept ? QStringLiteral("Pkodas")
                      : !person ? QStringLiteral("MatAts") : QStringLiteral("Rusys"), pfConvert());
    }
    // An unreadable date was refused above, so an empty result here means an empty edit. The full
    // forms go into both the line and the batch.
    const QString prData = core::ExpandTypedDate(line.PrData.trimmed()).value_or(QString());
    const QString pabData = core::ExpandTypedDate(line.PabData.trimmed()).value_or(QString());
    try {
        db::Transaction tx;
        // Asked inside the transaction, next to the writes that depend on it. The refusal is
        // thrown rather than returned, so it passes the commit by and is shown in the handler
        // below.
        if (confirmBox && Batches(folder_).cardExists(line.KortNr))
            throw SaveRefused(QStringLiteral("Toks kodas jau yra!"));
        db::Table t(folder_, pfT(ddf::ttpirk2::table_));
        t.open();
        if (!t.findKey({line.Fiktiv})) throw SaveRefused(QStringLiteral("Klaida Judejimas"));
        {
            using namespace ddf::ttpirk2;
            db::EditGuard g(t);
            auto set = [&](const char *n, const QVariant &v) { t.field(pfT(n)).setValue(v); };
            // A blank text is stored as null, not as an empty string.
            auto text = [](const QString &s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); };
            set(KortNr, text(line.KortNr));
            set(Pavad, text(line.Pavad));
            set(Artikulas, text(line.Artikulas));
            set(Matvnt, text(line.Matvnt));
            set(Prkodas, storedCode(goods.value_or(0)));
            set(Priezastis, storedCode(reason.value_or(0)));
            set(Rusys, storedCode(kind.value_or(0)));
            set(Klase, text(line.Klase));
            set(Pkodas, storedCode(dept.value_or(0)));
            set(MatAts, storedCode(person.value_or(0)));
            set(PrData, text(prData));
            set(PabData, text(pabData));
            set(KortEil, 1);
            set(DTipas, kPurchaseBatch);
            set(TPoz, confirmBox);
            g.post();
        }
        // The batch is row 1 of the new card and takes its codes from the checked texts, since
        // line still holds the numbers loaded by show(). The two accounts come from the class and
        // are stored with the batch.
        if (confirmBox) {
            Batch b;
            b.KortNr = line.KortNr;
            b.KortEil = 1;
            b.KoNr = *digits;
            b.Data = line.FaktD;
            b.DNum = line.DokNr;
            b.DTipas = kPurchaseBatch;
            b.TPkodas = line.Tpkodas;
            b.Pkodas = *dept;
            b.MatAts = *person;
            b.Kaina = f_.price(line.Kaina);
            b.Kiekis = f_.quantity(line.Kiekis);
            b.Suma = Formats::amount(line.Suma);
            b.PrData = prData;
            b.PabData = pabData;
            b.Priezastis = *reason;
            b.Klase = line.Klase.trimmed();
            b.Rusys = *kind;
            b.Tsask = cls->TurtoSask.trimmed();
            b.Fondas = cls->SandSask.trimmed();
            db::Table batches(folder_, pfT(ddf::ttkort::table_));
            batches.open();
            {
                db::EditGuard g(batches, db::EditGuard::Start::Insert);
                b.write(batches);
                g.post();
            }
            db::Table master(folder_, pfT(ddf::TTKortP::table_));
            master.open();
            // A row already standing under this number is removed first, so the insert below does
            // not meet it and the card takes its names from this line.
            if (master.findKey({line.KortNr})) master.remove();
            db::EditGuard g(master, db::EditGuard::Start::Insert);
            master.field(pfT(ddf::TTKortP::KortNr)).setValue(line.KortNr);
            master.field(pfT(ddf::TTKortP::Pavad)).setValue(line.Pavad.trimmed());
            master.field(pfT(ddf::TTKortP::Artikulas)).setValue(line.Artikulas.trimmed());
            master.field(pfT(ddf::TTKortP::Matvnt)).setValue(line.Matvnt.trimmed());
            master.field(pfT(ddf::TTKortP::Prkodas)).setValue(storedCode(goods.value_or(0)));
            master.field(pfT(ddf::TTKortP::PirkData)).setValue(line.FaktD.isEmpty() ? QVariant() : QVariant(line.FaktD));
            g.post();
        }
        // The line's mark, the batch and the card row become valid together; an exception in any
        // of the steps above skips this commit.
        tx.commit();
    } catch (const SaveRefused &e) {
        focus = QStringLiteral("KortNr");
        answers.show(core::Ask::refusal(0, e.text()));
        return false;
    } catch (const db::DbError &e) {
        answers.show(documents::SaveFailureAsk(e));
        return false;
    }
    // Saving without confirmation leaves TPoz false as it was, so the link's mark cannot change
    // and the link need not be visited.
    if (confirmBox) touched_.insert(line.DokNr);
    for (const char *t : {ddf::ttpirk2::table_, ddf::ttkort::table_, ddf::TTKortP::table_})
        core::noteTableWritten(pfT(t));
    // The numbers in line catch up with what was stored. From here readOnly() is true for a
    // confirmed line.
    line.TPoz = confirmBox;
    line.Priezastis = reason.value_or(0);
    line.Rusys = kind.value_or(0);
    line.Pkodas = dept.value_or(0);
    line.MatAts = person.value_or(0);
    line.Prkodas = goods.value_or(0);
    line.PrData = prData;
    line.PabData = pabData;
    changed = false;
    return true;
}

bool PurchaseLineForm::withdraw() {
    // Applies to a confirmed line only; for others there is no card to take back.
    if (!readOnly()) return false;
    if (answers.answer(core::Ask::question(0, QStringLiteral("Ar tikrai norite nuimti patvirtinimą?"))) !=
        core::Answer::Yes)
        return false;
    Batches batches(folder_);
    // The card keeps what moved: its batches, what was taken and the rows that say so.
    if (!batches.CanCancelCard(line.KortNr)) {
        answers.show(core::Ask::notice(0, QStringLiteral("Negalima anuliuoti. Buvo judejimas")));
        return false;
    }
    try {
        db::Transaction tx;
        {
            db::Table b(folder_, pfT(ddf::ttkort::table_));
            b.open();
            b.setIndexFields(QStringLiteral("KortNr;KortEil"));
            const QVariantList key{line.KortNr};
            // The loop has no next(): it relies on remove() leaving the table on the following
            // row, so a next() here would skip rows.
            for (b.findNearest(key); !b.eof() && b.keyMatches(key);) b.remove();
        }
        {
            db::Table m(folder_, pfT(ddf::TTKortP::table_));
            m.open();
            if (m.findKey({line.KortNr})) m.remove();
        }
        db::Table t(folder_, pfT(ddf::ttpirk2::table_));
        t.open();
        if (t.findKey({line.Fiktiv})) {
            db::EditGuard g(t);
            // Just the mark is cleared. The card number and codes stay in the stored line, so
            // show() proposes no new number and the line can be corrected and confirmed again.
            t.field(pfT(ddf::ttpirk2::TPoz)).setValue(false);
            g.post();
        }
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(documents::SaveFailureAsk(e));
        return false;
    }
    for (const char *t : {ddf::ttpirk2::table_, ddf::ttkort::table_, ddf::TTKortP::table_})
        core::noteTableWritten(pfT(t));
    line.TPoz = false;
    confirmBox = false;
    // The link may have been marked complete, which no longer holds with this line open again.
    touched_.insert(line.DokNr);
    return true;
}

bool PurchaseLineForm::closeLinks() {
    if (touched_.isEmpty()) return true;
    try {
        db::Transaction tx;
        db::Table h(folder_, pfT(ddf::ttpirk1::table_));
        h.open();
        h.setIndexFields(QStringLiteral("DokNr"));
        for (int link : touched_) {
            bool all = true;
            const QList<PurchaseLine> lines = readPurchaseLines(folder_, link);
            for (const PurchaseLine &l : lines) all = all && l.TPoz;
            // A link is marked T when it has lines and all are confirmed: with two of three
            // confirmed the mark is empty, with the third it becomes T. The check for an empty
            // list is needed because all starts as true.
            const QString mark = all && !lines.isEmpty() ? QStringLiteral("T") : QString();
            if (!h.findKey({link})) continue;
            // A header whose mark is already right is not written again.
            if (h.field(pfT(ddf::ttpirk1::TPoz)).asString().trimmed() == mark) continue;
            db::EditGuard g(h);
            h.field(pfT(ddf::ttpirk1::TPoz)).setValue(mark.isEmpty() ? QVariant() : QVariant(mark));
            g.post();
        }
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(documents::SaveFailureAsk(e));
        // touched_ is kept on failure, so a later call tries the same links again; it is cleared
        // after the commit.
        return false;
    }
    core::noteTableWritten(pfT(ddf::ttpirk1::table_));
    touched_.clear();
    return true;
}

}  // namespace lowvalue
