// The save of an internal movement: the preparation of its lines and the
// checks before anything is written, then one write transaction with the
// rows, the issue from the sender's lots, the receiver lots, the account
// lines, the goods texts, operation 9 and the number; its delete and the
// stock correction's un-confirm and re-confirm.
#include "stock/movement_model.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"
#include "stock/undo_steps.h"

#include <QHash>
#include <QMap>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace stock {

namespace {

using namespace ddf;

QString msT(const char *t) { return QString::fromLatin1(t); }

// One stored line row of a confirmed line: one sender lot's portions.
struct IssuedRow {
    int lineNo = 0;
    LotKey lot;
    double quantity = 0, cost = 0, price = 0, salePrice = 0;
    int textNumber = 0;
};

}  // namespace

struct MovementSave {
    MovementModel &m;
    bool confirm = false;
    // Per goods item and price: where the preparation found the sender's
    // lots begin to have something left. The issue, a moment later in the
    // save's transaction, reads on from there: a lot before it that another
    // station gives back to meanwhile is left to later documents, as if this
    // save had come first.
    std::map<std::pair<int, double>, LotWalkStart> starts;
    // The lines as the preparation filled them (the buffer takes them once
    // the save is over, see keepPrepared).
    std::optional<QList<MovementLine>> written;

    explicit MovementSave(MovementModel &model) : m(model) {}

    // The preparation the window's buffer keeps: empty lines out, lines of
    // the sale-price page without a cost spread over the lots, every line
    // filled from its goods and checked against the lots. False: the save
    // ends (a goods item not found).
    bool prepare() {
        const QList<MovementLine> read = m.lines();
        QList<MovementLine> ordered = read;
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const MovementLine &a, const MovementLine &b) { return a.EilNr < b.EilNr; });
        bool touched = false;
        for (const MovementLine &l : std::as_const(ordered)) {
            if (std::abs(l.Kiekis) < 0.000001) {
                m.removeLine(l.ENr);
                touched = true;
                continue;
            }
            if (confirm && m.page == MovementPage::Sale && l.Kaina < 0.000001 && std::abs(l.PardKaina) > 0) {
                m.SpreadQuantity(l.ENr, l.Kiekis);
                touched = true;
            }
        }
        // The lines are worked out first and written back together: a
        // commit of the work folder per line cost more than the save. The
        // buffer is read again only when the loop above changed it.
        QList<MovementLine> filled;
        const QList<MovementLine> lines = touched ? m.lines() : read;
        // The lines' goods items read together (the showing again after the
        // save reads them from here too): one search each cost more than a
        // walk over their codes.
        if (m.goodsOnce_) {
            QList<int> codes;
            codes.reserve(lines.size());
            for (const MovementLine &l : lines)
                codes << l.Kodas;
            m.goodsOnce_->insert(m.reads_->lookups().findGoodsItems(codes));
            // The showing again after the save looks up each line's list price.
            m.readListPrices(codes);
        }
        // The sender's lots of every line's band, read together: one
        // statement per band would walk the index once a line.
        QList<QList<LotInBand>> bandLots;
        QList<qsizetype> bandOf(lines.size(), -1);
        if (m.editable() && m.page == MovementPage::Cost && m.reads_->lotsLeft().available()) {
            QList<LotBand> bands;
            std::map<std::tuple<int, double, double>, qsizetype> seen;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const MovementLine &l = lines.at(i);
                if (!l.Sand)
                    continue;
                const double p = m.f_.price(l.Kaina);
                const LotBand b{l.Kodas, p - 0.00001, p + 0.00001};
                const auto [at, added] = seen.try_emplace({b.goods, b.low, b.high}, bands.size());
                if (added)
                    bands << b;
                bandOf[i] = at->second;
            }
            bandLots = m.reads_->lotsLeft().lotsOfBands(m.senderCode(), bands, 0.00000045);
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            MovementLine l = lines.at(i);
            if (!m.fillFromGoods(l, false)) {
                m.updateLines(filled);
                m.answers.show(core::Ask::notice(7, QString::number(l.Kodas)));
                return false;
            }
            LotWalkStart start;
            start.low = 1;  // above high: not read
            m.lineAmount(l, &start, bandOf.at(i) >= 0 ? &bandLots.at(bandOf.at(i)) : nullptr);
            if (start.low <= start.high)
                starts[{l.Kodas, l.Kaina}] = start;
            filled << l;
        }
        written = filled;
        return true;
    }

    // The prepared lines and the accounts preview into the buffer (one
    // commit of the work folder), once, for a save that does not end in
    // showing the saved document again: that showing fills the buffer
    // anew, and a commit of the work folder is as dear as the rows.
    bool kept = false;
    void keepPrepared() {
        if (kept || !written)
            return;
        kept = true;
        db::Transaction work{db::Transaction::Deferred{}};
        m.updateLines(*written);
        m.recalcTotals(*written);
        work.commit();
    }

    void check(core::Checks &c) {
        const core::CompanySettings &cs = core::companySettings();
        if (cs.dateWindow && (m.date < cs.TIK_DATA_E1 || m.date > cs.TIK_DATA_E2))
            c.confirm(core::Ask::question(1, m.date));
        // Accounts the chart lacks fell back to the 101 one; without it
        // the line would post to no account.
        AccountChart chart(m.dataFolder_);
        // The lines the preparation has just written, as the buffer gives
        // them back, without reading them again.
        for (const MovementLine &given : written ? *written : m.lines()) {
            const MovementLine l = MovementModel::storedLine(given);
            for (const QString &a : {l.Bsask.trimmed(), l.Ksask.trimmed()})
                if (!chart.exists(a)) {
                    c.refuse(core::Ask::refusal(8, a));
                    return;
                }
        }
    }

    // A line's stored row as both sides write it: its quantity, amount,
    // account and lot are the caller's.
    static StockLineRow rowOf(int lineNo, const MovementLine &l, double price) {
        return StockLineRow(lineNo, l.Kodas, price, l.Projekt, l.Objekt, l.Priezastis);
    }
    static const char *expiryField() { return core::companySettings().Dezes ? pvid2::TarosSk : pvid2::GaliojaIki; }

    void writeUnconfirmedLine(StockLineRows &rows, int lineNo, const MovementLine &l) {
        StockLineRow r = rowOf(lineNo, l, m.f_.price(l.Kaina));
        r.quantity = m.f_.quantity(l.Kiekis);
        r.amount = round2(l.Suma);
        r.account = l.Bsask;
        rows.append(r, {{pvid2::FizinisKiekis, m.f_.quantity(l.FizinisKiekis)},
                        {pvid2::PardavimoKaina, m.f_.salePrice(l.PardKaina)},
                        {pvid2::PardavimoSuma, round2(l.PardSuma)},
                        {expiryField(), l.GaliojaIki},
                        {pvid2::TekstoNr, qint64(l.TekstoNr)}});
    }

    // One issued portion into its line row (found or appended). The save
    // removed the number's rows first: a row of the line and lot is there
    // only when this save wrote one (`written`), so only then is it looked for.
    void writeIssuedLine(db::Table &t, StockLineRows &rows, int number, int lineNo, const MovementLine &l,
                         const Portion &p, double &physical, bool written) {
        if (!written || !t.findKey({number, lineNo, l.Kodas, p.lot.document, p.lot.line, p.lot.kind})) {
            // The sums a blank row's fields (0) and the portion make; only
            // the line's first portion carries its physical quantity.
            StockLineRow r = rowOf(lineNo, l, m.f_.price(l.Kaina));
            r.quantity = m.f_.quantity(0.0 + p.quantity);
            r.amount = round2(0.0 + p.cost);
            r.lot = p.lot;
            const double salePrice = m.f_.salePrice(l.PardKaina);
            rows.append(r, {{expiryField(), l.GaliojaIki},
                            {pvid2::TekstoNr, qint64(l.TekstoNr)},
                            {pvid2::PardavimoKaina, salePrice},
                            {pvid2::PerkainKaina, salePrice},
                            {pvid2::FizinisKiekis, m.f_.quantity(physical)},
                            {pvid2::PardavimoSuma, round2(0.0 + l.PardKaina * p.quantity)}});
            physical = 0;
            return;
        }
        db::EditGuard row(t, db::EditGuard::Start::Edit);
        t.field(pvid2::FizinisKiekis).setAsFloat(m.f_.quantity(physical));
        physical = 0;
        t.field(pvid2::Prkiekis).setAsFloat(m.f_.quantity(t.field(pvid2::Prkiekis).asFloat() + p.quantity));
        t.field(pvid2::Prsuma).setAsFloat(round2(t.field(pvid2::Prsuma).asFloat() + p.cost));
        t.field(pvid2::PardavimoSuma)
            .setAsFloat(round2(t.field(pvid2::PardavimoSuma).asFloat() + l.PardKaina * p.quantity));
        row.post();
    }

    MovementSaved run(const std::function<void()> &beforeCommit) {
        if (!m.changed || m.lineCount() == 0)
            return MovementSaved::NothingToSave;
        if (!m.codesKnown())
            return MovementSaved::Stopped;
        // The preparation and the showing again read each line's goods item
        // twice: within one save each code is read once.
        m.goodsOnce_ = std::make_unique<QHash<int, std::optional<core::CurrentGoodsRecord>>>();
        m.pricesOnce_ = std::make_unique<QHash<std::pair<int, int>, std::optional<MovementModel::ListPrice>>>();
        const auto forget = qScopeGuard([this] {
            m.goodsOnce_.reset();
            m.pricesOnce_.reset();
        });
        confirm = m.confirmBox;
        if (!prepare())
            return MovementSaved::Stopped;
        try {
            const MovementSaved saved = runPrepared(beforeCommit);
            keepPrepared();
            return saved;
        } catch (...) {
            keepPrepared();
            throw;
        }
    }

    MovementSaved runPrepared(const std::function<void()> &beforeCommit) {
        // A stopped check leaves "Patvirtinti" as it was.
        if (!m.checksPass([&](core::Checks &c) { check(c); }, 0))
            return MovementSaved::Stopped;
        if (m.lineCount() == 0)
            return MovementSaved::Stopped;
        if (m.isNew || m.copy)
            if (!m.CheckNumber())
                return MovementSaved::Stopped;
        m.printEnabled = true;
        if (!m.tablesFree({Pvid1::table_, pvid2::table_, pvid3::table_, PrekJud::table_}))
            return MovementSaved::Stopped;
        // The lines in entry order, as the buffer gives them back.
        QList<MovementLine> lines;
        lines.reserve(written->size());
        for (const MovementLine &l : std::as_const(*written))
            lines << MovementModel::storedLine(l);
        const int sender = m.senderCode(), receiver = m.receiverCode();
        int number = m.number;
        int takenMeanwhile = 0;
        const bool fresh = m.isNew || m.copy;
        {
            // Open over the save, the data folder stays attached as its
            // transaction begins: no page cache dropped, no schema read again.
            db::Table kept(m.dataFolder_, msT(Pvid1::table_));
            kept.open(db::OpenMode::ReadOnly);
            documents::DocumentSave save(m.pdbPath_);
            if (!m.codesKnownInWrite(save))
                return MovementSaved::Stopped;
            number = m.beginSave(fresh, number, &takenMeanwhile);
            db::Table head(m.dataFolder_, msT(Pvid1::table_));
            head.open();
            m.removeStored(head, number);
            db::Table rows(m.dataFolder_, msT(m.side_.stored.table));
            rows.open();
            rows.setIndexFields(QStringLiteral("Nr;EilNr;Prkodas;FaktNr;FaktEilNr;Dtipas"));
            m.removeStored(rows, number);
            StockLineRows lineRows(rows, m.side_.stored, number, m.date);
            db::Table accounts(m.dataFolder_, msT(pvid3::table_));
            accounts.open();
            m.removeStored(accounts, number);
            LotEngine lots(m.dataFolder_, m.f_.lots);
            if (!lots.removeReceipt(kMovementLots, number, true))
                throw ENeraLikucio(QString());

            core::ReferenceLookups refs(m.dataFolder_);
            documents::PostingBuilder op(9, number);
            op.setHeader(m.date, m.date, m.senderName + QStringLiteral(" - ") + m.receiverName, QString::number(number));
            // The operation's lines, those alike in all but the amount as one:
            // the ledger adds a line of a stored line's key to that line, and
            // a sum of amounts of cents, rounded, is what those additions
            // leave in the line and its turnover, without a failed insert
            // and a find for each.
            QList<documents::PostingLine> posted;
            QHash<QString, qsizetype> postedAt;
            const auto postLine = [&](const documents::PostingLine &p) {
                const QString key = QStringList{p.account, QString::number(int(p.side)), QString::number(p.department),
                                                QString::number(p.project), QString::number(p.object), p.text, p.date}
                                        .join(u'\x1f');
                const auto at = postedAt.constFind(key);
                if (at == postedAt.constEnd()) {
                    postedAt.insert(key, posted.size());
                    posted << p;
                } else {
                    posted[*at].amount += p.amount;
                }
            };
            QMap<std::tuple<QString, int, int, int>, double> stored;  // account, side, project, object
            QList<IssuedRow> issued;
            double costTotal = 0;
            int lineNo = 0;
            for (MovementLine &l : lines) {
                double physical = l.FizinisKiekis;
                if (!l.Pastaba.trimmed().isEmpty())
                    l.TekstoNr = refs.storeGoodsText(l.Kodas, l.TekstoNr, 1, l.Pastaba);
                ++lineNo;
                if (confirm) {
                    double sum = 0;
                    const auto start = starts.find({l.Kodas, l.Kaina});
                    const IssueResult r = lots.issue(
                        {IssueKind::MovementAtPrice, sender, l.Kodas, l.Kiekis, m.date, l.Kaina,
                         start == starts.end() ? nullptr : &start->second},
                        [&](const Portion &p) {
                            auto same = std::find_if(issued.begin(), issued.end(), [&](const IssuedRow &i) {
                                return i.lineNo == lineNo && i.lot == p.lot;
                            });
                            writeIssuedLine(rows, lineRows, number, lineNo, l, p, physical, same != issued.end());
                            sum += p.cost;
                            if (same == issued.end()) {
                                issued << IssuedRow{lineNo, p.lot, 0, 0, m.f_.price(l.Kaina),
                                                    m.f_.salePrice(l.PardKaina), l.TekstoNr};
                                same = issued.end() - 1;
                            }
                            same->quantity += p.quantity;
                            same->cost += p.cost;
                        });
                    m.issuedWhole(r, l.Kodas);
                    l.Suma = round2(sum);
                    postLine({l.Bsask.trimmed(), documents::Side::Debit, l.Suma, std::max(0, receiver), l.Projekt,
                            l.Objekt, QString(), QString()});
                    postLine({l.Ksask.trimmed(), documents::Side::Credit, l.Suma, std::max(0, sender), l.Projekt,
                            l.Objekt, l.Ksask.trimmed(), QString()});
                } else {
                    writeUnconfirmedLine(lineRows, lineNo, l);
                }
                stored[{l.Bsask.trimmed(), 1, l.Projekt, l.Objekt}] += l.Suma;
                stored[{l.Ksask.trimmed(), 2, l.Projekt, l.Objekt}] += l.Suma;
                costTotal += l.Suma;
            }
            refs.CloseLookupTables();
            for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                const auto &[account, side, project, object] = it.key();
                db::EditGuard row(accounts, db::EditGuard::Start::Insert);
                accounts.field(pvid3::Nr).setAsInteger(number);
                accounts.field(pvid3::Bsask).setAsString(account);
                accounts.field(pvid3::Sapoz).setAsInteger(side);
                accounts.field(pvid3::Projekt).setAsInteger(project);
                accounts.field(pvid3::Objekt).setAsInteger(object);
                accounts.field(pvid3::Suma).setAsFloat(round2(it.value()));
                row.post();
            }
            if (confirm) {
                for (const documents::PostingLine &p : std::as_const(posted))
                    op.add(p);
                core::LedgerPosting posting(m.dataFolder_);
                op.post(posting);
            }
            double saleTotal = 0;
            for (const MovementLine &l : std::as_const(lines))
                saleTotal += l.PardSuma;
            {
                db::EditGuard row(head, db::EditGuard::Start::Insert);
                head.field(Pvid1::Nr).setAsInteger(number);
                head.field(Pvid1::Data).setAsString(m.date);
                head.field(Pvid1::Siuntejas).setAsInteger(sender);
                head.field(Pvid1::Gavejas).setAsInteger(receiver);
                head.field(Pvid1::Koment).setAsString(m.comment.left(60));
                head.field(Pvid1::Uzsakymas).setAsString(m.orderText);
                head.field(Pvid1::Tpkodas).setAsString(m.movementKind == 1 ? m.clientText : QString());
                head.field(Pvid1::Suma).setAsFloat(round2(costTotal));
                head.field(Pvid1::Dvieta).setAsInteger(core::session().userId);
                head.field(Pvid1::Kdata).setAsDate(core::today());
                head.field(Pvid1::PardSuma).setAsFloat(round2(saleTotal));
                if (!m.personText.trimmed().isEmpty())
                    head.field(Pvid1::IsKur).setAsString(m.personText.trimmed());
                if (m.storedRpoz != 0 && !fresh)
                    head.field(Pvid1::Rpoz).setAsInteger(m.storedRpoz);
                if (confirm)
                    head.field(Pvid1::Tpoz).setAsString(QStringLiteral("T"));
                row.post();
            }
            // Each issued row's receiver lot, its source the sender's lot.
            const QString user = QString::number(core::session().userId);
            for (const IssuedRow &i : std::as_const(issued))
                lots.receive({.kind = kMovementLots, .document = number, .line = i.lineNo, .department = receiver,
                              .goods = i.lot.goods, .date = m.date, .quantity = i.quantity, .quantityAsGiven = false,
                              .price = i.price, .sum = i.cost, .salePrice = i.salePrice, .textNumber = i.textNumber,
                              .expiry = {}, .account = {}, .user = user, .sourceDocument = i.lot.document,
                              .sourceLine = i.lot.line, .sourceKind = i.lot.kind});
            m.endSave(save, fresh, number, beforeCommit);
        }
        m.showSaved(number, takenMeanwhile, [&] {
            core::noteTableWritten(msT(Pvid1::table_));
            m.ShowDocument();
            kept = true;  // the buffer filled anew
        });
        return MovementSaved::Saved;
    }
};

documents::StoredCodes MovementModel::storedCodes() const {
    documents::StoredCodes codes;
    // Both departments must be given: the lots move between them. The
    // balance carry-over's sender is none of the departments.
    if (!(storedRpoz == -99 && senderCode() == -99))
        codes.addTyped(documents::CodeKind::Department, senderText, {msT(Pvid1::Siuntejas)}, 0,
                       {QString(), QStringLiteral("Būtina nurodyti siuntėją")});
    codes.addTyped(documents::CodeKind::Department, receiverText, {msT(Pvid1::Gavejas)}, 0,
                   {QString(), QStringLiteral("Būtina nurodyti gavėją")});
    if (movementKind == 1 && !clientText.trimmed().isEmpty())
        codes.addTyped(documents::CodeKind::Client, clientText, {msT(Pvid1::Tpkodas)});
    return codes;
}

StockSaved MovementModel::runSave(const std::function<void()> &beforeCommit) {
    return MovementSave(*this).run(beforeCommit);
}

bool MovementModel::Pasalinti(bool *closes) {
    if (!editable() || isNew)
        return false;
    if (!deleteStoredDocument(answers, dataFolder_, Pvid1::table_, {{pvid2::table_, "Nr;Eilnr;Prkodas"}, {pvid3::table_}},
                              number))
        return false;
    // The movement after the deleted one (the last at the end) becomes current.
    const std::optional<int> shown =
        numberAfterMove(dataFolder_, msT(Pvid1::table_), msT(Pvid1::Nr), number, DocumentMove::Next, false);
    if (closes)
        *closes = !shown;
    if (shown) {
        number = *shown;
        ShowDocument();
    }
    return true;
}

bool MovementModel::unconfirm(int movement) {
    db::Transaction tr;
    if (!UnconfirmMovement(dataFolder_, movement)) {
        tr.rollback();
        return false;
    }
    core::LedgerPosting(dataFolder_).RemoveOperation(9, movement);
    tr.commit();
    return true;
}

void MovementModel::reconfirm(int movement, const std::function<void()> &beforeCommit) {
    // The issue itself finds a line the lots no longer cover.
    const QScopedValueRollback<bool> keep(keepQuantities_, true);
    reconfirmStored(movement, beforeCommit);
}

}  // namespace stock
