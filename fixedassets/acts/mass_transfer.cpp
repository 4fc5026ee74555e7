/*
 * Moves a group of cards to another person, department or class in three steps that share two work
 * tables. Select fills the selection table with matching cards, Confirm copies its ticked rows to
 * the table of cards to move, and FormAct turns those into an act while archiving and updating the
 * cards. Each step reads what the previous one left, so they have to run in this order, and a new
 * Select empties the second table. The chosen codes live in the public codes member and are
 * remembered per kind for the next window.
 */
#include "fixedassets/acts/mass_transfer.h"

#include "core/clock.h"
#include "core/error_messages.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "fixedassets/routines.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace fixedassets {

namespace {

namespace MT = ddf::AMORT;

QString transferField(const char *f) { return QString::fromLatin1(f); }

// Both work tables come from this one definition; tick adds Atrinktas as the last column, which
// keeps positions 0 to 4 the same in both. transferRowOf, Select and Confirm address columns by
// position, so a new field cannot go in the middle without changing them.
db::TableDef transferSelectionDef(bool tick) {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc), WorkField("InvNr", T::Alpha, 10), WorkField("Pavadinimas", T::Alpha, 60),
                WorkField("PirkData", T::Date), WorkField("PradVerte", T::Number)};
    if (tick) d.fields << WorkField("Atrinktas", T::Logical);
    d.indexes = {documents::WorkKey()};
    db::IndexDef byNumber;
    byNumber.name = QStringLiteral("InvNr");
    byNumber.fields = {QStringLiteral("InvNr")};
    byNumber.caseInsensitive = true;
    d.indexes << byNumber;
    return d;
}

SelectedRow transferRowOf(const QVariantList &r, bool tick) {
    SelectedRow s;
    s.nr = r.value(0).toInt();
    s.invNr = r.value(1).toString();
    s.name = r.value(2).toString();
    s.pirkData = r.value(3).toString();
    s.pradVerte = r.value(4).toDouble();
    s.ticked = tick && r.value(5).toBool();
    return s;
}

}  // namespace

QString TransferCaption(TransferKind kind) {
    switch (kind) {
    case TransferKind::PersonDepartment: return QStringLiteral("Asmuo, padalinys -> Asmuo, padalinys");
    case TransferKind::NumberToPersonDepartment: return QStringLiteral("Inv. Nr. -> Asmuo, padalinys");
    case TransferKind::Class: return QStringLiteral("IT klasė -> IT klasė");
    case TransferKind::Department: break;
    }
    return QStringLiteral("Padalinys -> Padalinys");
}

// One entry per kind, kept for the life of the process. The first request for a kind creates an
// entry with null codes, and the reference stays valid because std::map does not move its elements
// when others are added.
TransferCodes &LastTransferCodes(TransferKind kind) {
    static std::map<int, TransferCodes> codes;
    return codes[int(kind)];
}

// codes is declared before kind_ and so is initialised first; it has to read the parameter, as the
// member has no value yet. It is a copy, which Select writes back.
MassTransfer::MassTransfer(const QString &folder, const QString &workFolder, TransferKind kind)
    : codes(LastTransferCodes(kind)), folder_(folder), workFolder_(workFolder), kind_(kind) {
    selection_ = std::make_unique<documents::WorkTable>(workFolder_, QStringLiteral("Itvre%1").arg(int(kind)),
                                                        transferSelectionDef(true));
    toMove_ = std::make_unique<documents::WorkTable>(workFolder_, QStringLiteral("t_amort"), transferSelectionDef(false));
}

// Defined here, where documents::WorkTable is a complete type, as the unique_ptr members need for
// deleting it.
MassTransfer::~MassTransfer() = default;

int MassTransfer::Select() {
    LastTransferCodes(kind_) = codes;
    db::Query q(folder_);
    const db::SqlTable a(folder_, transferField(MT::table_), QStringLiteral("a"));
    QStringList where{QStringLiteral("(%1 OR %2)")
                          .arg(a.where(transferField(MT::Stovis), QStringLiteral("<"), QStringLiteral("3")),
                               a.where(transferField(MT::Stovis), QStringLiteral("="), QStringLiteral("9")))};
    QList<std::pair<QString, QVariant>> binds;
    // Adds a condition and its bind together, so placeholders and binds cannot drift apart. A null
    // value is bound as 0: a department not entered searches for cards with code 0, not for cards
    // of every department.
    const auto on = [&](const char *field, const char *name, const QVariant &value) {
        where << a.where(transferField(field), QStringLiteral("="), QStringLiteral(":") + QLatin1String(name));
        binds << std::make_pair(QString::fromLatin1(name), value.isNull() ? QVariant(0) : value);
    };
    switch (kind_) {
    case TransferKind::PersonDepartment:
        on(MT::MatAtsk, "p", codes.fromPerson);
        on(MT::Padal, "d", codes.fromDepartment);
        break;
    case TransferKind::NumberToPersonDepartment: break;
    case TransferKind::Class: on(MT::Klase, "k", codes.fromClass.isNull() ? QVariant(QString()) : codes.fromClass); break;
    case TransferKind::Department: on(MT::Padal, "d", codes.fromDepartment); break;
    }
    // Found through the state's index, then put in number order.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6")
                  .arg(a.field(transferField(MT::InvNr)), a.field(transferField(MT::Pavadinimas)),
                       a.field(transferField(MT::PirkData)), a.field(transferField(MT::PradVerte)), a.from(),
                       where.join(QStringLiteral(" AND "))));
    for (const auto &[name, value] : binds) q.bind(name, value);
    q.exec();
    QList<SelectedCard> cards;
    QList<QPair<QString, QString>> texts;
    for (; !q.eof(); q.next()) {
        cards << SelectedCard{q.value(0).toString(), q.value(3).toDouble()};
        texts << qMakePair(q.value(1).toString(), q.value(2).toString());
    }
    q.close();
    // The sort works on positions, because cards and texts are parallel lists: for the numbers B,
    // A, C order becomes 1, 0, 2, and both lists are then rebuilt from it.
    QList<int> order(cards.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return cards.at(x).invNr.compare(cards.at(y).invNr, Qt::CaseInsensitive) < 0;
    });
    QList<SelectedCard> sortedCards;
    QList<QPair<QString, QString>> sortedTexts;
    for (int i : order) {
        sortedCards << cards.at(i);
        sortedTexts << texts.at(i);
    }
    cards = sortedCards;
    texts = sortedTexts;
    // The rows below pair cards.at(i) with texts.at(i), so this call must leave the count and
    // order of cards as they are.
    AddValueChangesToSelection(folder_, cards);
    QList<QVariantList> rows;
    // In the field order of transferSelectionDef: null for the AutoInc Nr, an empty purchase date
    // as null, and false for the tick.
    for (qsizetype i = 0; i < cards.size(); ++i)
        rows << QVariantList{QVariant(), cards.at(i).invNr, texts.at(i).first,
                             texts.at(i).second.isEmpty() ? QVariant() : QVariant(texts.at(i).second), cards.at(i).pradVerte, false};
    selection_->replace(rows);
    // Cards confirmed from the previous selection must not reach an act formed after this one.
    toMove_->clear();
    return int(rows.size());
}

QString MassTransfer::selectionTable() const { return selection_->name(); }

QList<SelectedRow> MassTransfer::selection() const {
    QList<SelectedRow> out;
    for (const QVariantList &r : selection_->rows()) out << transferRowOf(r, true);
    return out;
}

void MassTransfer::setTicked(int nr, bool on) {
    db::Query q(workFolder_);
    q.prepare(QStringLiteral("UPDATE %1 SET Atrinktas = :v WHERE Nr = :n").arg(db::Folder::sqlName(workFolder_, selection_->name())));
    q.bind(QStringLiteral("v"), on);
    q.bind(QStringLiteral("n"), nr);
    q.exec();
}

void MassTransfer::tickAll(bool on) {
    db::Query q(workFolder_);
    q.prepare(QStringLiteral("UPDATE %1 SET Atrinktas = :v").arg(db::Folder::sqlName(workFolder_, selection_->name())));
    q.bind(QStringLiteral("v"), on);
    q.exec();
}

// Replaces the whole list, so confirming again after changing the ticks gives no duplicates. The
// tick column is dropped and Nr is left null for new numbering, so the nr of these rows is not the
// one setTicked takes.
int MassTransfer::Confirm() {
    QList<QVariantList> rows;
    for (const QVariantList &r : selection_->rows())
        if (r.value(5).toBool()) rows << QVariantList{QVariant(), r.value(1), r.value(2), r.value(3), r.value(4)};
    toMove_->replace(rows);
    return int(rows.size());
}

QList<SelectedRow> MassTransfer::toMove() const {
    QList<SelectedRow> out;
    for (const QVariantList &r : toMove_->rows()) out << transferRowOf(r, false);
    std::stable_sort(out.begin(), out.end(), [](const SelectedRow &a, const SelectedRow &b) {
        return a.invNr.compare(b.invNr, Qt::CaseInsensitive) < 0;
    });
    return out;
}

// Everything from the check of the cards to the last line runs under one transaction, and commit
// comes after the last card, so the act, the archive and the cards change together. The cards come
// from the confirmed work table, not from the current ticks.
int MassTransfer::FormAct(QString *error) {
    const QList<SelectedRow> rows = toMove();
    const QString caption = TransferCaption(kind_);
    namespace PA = ddf::PerkAkt;
    namespace PD = ddf::PerkAktD;
    int id = 0;
    try {
        db::Transaction tx;
        QStringList numbers;
        for (const SelectedRow &r : rows) numbers << r.invNr;
        // A card gone meanwhile refuses the act before anything is written.
        const QHash<QString, core::RowValues> present = ReadCardsByNumber(folder_, numbers, {});
        QStringList gone;
        for (const QString &n : numbers)
            if (!present.contains(n)) gone << n;
        if (!gone.isEmpty()) {
            if (error) *error = QStringLiteral("Nėra kortelių: %1. Aktas nesuformuotas.").arg(gone.join(QStringLiteral(", ")));
            return 0;
        }
        const documents::NumberSeries series{folder_, transferField(PA::table_), QString(), {}, transferField(PA::ID)};
        // Taken after the check, so an act refused for missing cards uses up no number.
        id = int(documents::takeNextNumber(series));
        core::RowValues head;
        head.insert(transferField(PA::ID), id);
        head.insert(transferField(PA::Data), db::dateToText(core::today()));
        // The enum's values 1 to 4 are stored here and MoveAct::panels reads them back, so they
        // must not be renumbered.
        head.insert(transferField(PA::ITPerkBd), int(kind_));
        switch (kind_) {
        case TransferKind::PersonDepartment:
            head.insert(transferField(PA::MatAtsk1), codes.fromPerson);
            head.insert(transferField(PA::Padal1), codes.fromDepartment);
            head.insert(transferField(PA::MatAtsk2), codes.toPerson);
            head.insert(transferField(PA::Padal2), codes.toDepartment);
            break;
        case TransferKind::NumberToPersonDepartment:
            head.insert(transferField(PA::MatAtsk1), codes.fromPerson);
            head.insert(transferField(PA::MatAtsk2), codes.toPerson);
            head.insert(transferField(PA::Padal2), codes.toDepartment);
            break;
        case TransferKind::Class:
            head.insert(transferField(PA::Klase1), codes.fromClass);
            head.insert(transferField(PA::Klase2), codes.toClass);
            head.insert(transferField(PA::MatAtsk1), codes.fromPerson);
            head.insert(transferField(PA::MatAtsk2), codes.toPerson);
            break;
        case TransferKind::Department:
            head.insert(transferField(PA::MatAtsk1), codes.fromPerson);
            head.insert(transferField(PA::Padal1), codes.fromDepartment);
            head.insert(transferField(PA::MatAtsk2), codes.toPerson);
            head.insert(transferField(PA::Padal2), codes.toDepartment);
            break;
        }
        {
            db::Table h(folder_, transferField(PA::table_));
            h.open();
            QVariantList row(h.fieldCount());
            // Fields not named in head get an empty value; MoveAct::setValue can fill them in
            // later.
            for (int i = 0; i < h.def().fields.size(); ++i) row[i] = head.value(h.def().fields.at(i).name);
            h.appendRecord(row);
        }
        db::Table cards(folder_, transferField(MT::table_));
        cards.open();
        db::Table archive(folder_, transferField(ddf::AMORTARX::table_));
        archive.open();
        db::Table lines(folder_, transferField(PD::table_));
        lines.open();
        const QDateTime now = core::now();
        // The loop below runs up to and including this position, so what the archive receives
        // depends on the field order of the card table.
        const int lastArchived = cards.fieldPos(transferField(MT::ITVieta));
        for (const SelectedRow &r : rows) {
            // A second check for each card: the throw leaves the loop before commit, and the catch
            // below puts the message into error.
            if (!cards.findKey({r.invNr}))
                throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("Kortelės %1 nebėra.").arg(r.invNr));
            // The archive keeps the card before the change, Pavadinimas to ITVieta.
            core::RowValues version;
            const db::TableDef &def = cards.def();
            for (int i = 0; i <= lastArchived; ++i) version.insert(def.fields.at(i).name, cards.fieldByPos(i).value());
            // The version is read and archived before the edit; after setValue the record would no
            // longer hold the old person, department or class.
            ArchiveCardVersion(archive, version, caption, now);
            db::EditGuard g(cards, db::EditGuard::Start::Edit);
            if (kind_ == TransferKind::Class) {
                cards.field(transferField(MT::Klase)).setValue(codes.toClass);
            } else if (kind_ == TransferKind::Department) {
                cards.field(transferField(MT::Padal)).setValue(codes.toDepartment);
            } else {
                cards.field(transferField(MT::MatAtsk)).setValue(codes.toPerson);
                cards.field(transferField(MT::Padal)).setValue(codes.toDepartment);
            }
            g.post();
            // r.pradVerte is the selection's amount with the value changes added, so it can differ
            // from PradVerte on the card.
            lines.appendRecord({id, r.invNr, r.name, r.pirkData.isEmpty() ? QVariant() : QVariant(r.pirkData), r.pradVerte});
        }
        tx.commit();
    } catch (const db::DbError &e) {
        if (error) *error = core::translatedExceptionText(e);
        // id may already hold a number when a later step fails, so 0 is returned instead.
        return 0;
    }
    return id;
}

}  // namespace fixedassets
