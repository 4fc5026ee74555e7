#include "sales/invoice/invoice_save.h"
#include "sales/registers/receipt_rows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "documents/stored_codes.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "sales/invoice/advances.h"
#include "sales/invoice/header_fields.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_numbers.h"
#include "sales/invoice/line_computation.h"
#include "sales/invoice/line_computation_lookups.h"
#include "sales/invoice/own_paid.h"
#include "sales/invoice/stock_issue.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>
#include <utility>

namespace sales {

namespace {

constexpr int kSvSeriesParam = 106;

QString svT(const char *table) { return QString::fromLatin1(table); }
double svMoney(double v) { return core::RoundToDecimals(2, v); }

// Another station saved the number meanwhile.
struct SvNumberTaken {};

// Ends the save's stock view on every path that leaves the save.
class SvStockViewScope {
public:
    explicit SvStockViewScope(InvoiceModel &m) : m_(m) {}
    ~SvStockViewScope() { end(false); }
    void begin(int stored, const QList<LineRow> &lines) {
        if (m_.services.beginSaveStock) {
            m_.services.beginSaveStock(stored, lines);
            active_ = true;
        }
    }
    void end(bool write) {
        if (!active_) return;
        active_ = false;
        if (m_.services.endSaveStock) m_.services.endSaveStock(write);
    }

private:
    InvoiceModel &m_;
    bool active_ = false;
};

bool svStoredConfirmed(const QString &folder, int invoice, bool *exists) {
    db::Table t(folder, svT(ddf::pard1::table_));
    t.open(db::OpenMode::ReadOnly);
    *exists = t.findKey({invoice});
    return *exists && t.field(ddf::pard1::TPoz).asString().trimmed() == QLatin1String("T");
}

int svFileCounter(const QString &pdbPath) {
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath)) return -1;
    ini::IniFile f(pdbPath);
    f.reload();
    return f.readInteger(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), -1);
}

// The document number's width: param.db 106 Pav2 (1 when empty or not a number).
struct SvSeries {
    bool exists = false;
    QString series;  // Lauk1
    int width = 1;
};

SvSeries svReadSeries(const QString &folder) {
    SvSeries s;
    db::Table p(folder, svT(ddf::param::table_));
    p.open(db::OpenMode::ReadOnly);
    if (!p.findKey({kSvSeriesParam})) return s;
    s.exists = true;
    s.series = p.field(ddf::param::Lauk1).asString();
    bool ok = false;
    const int w = p.field(ddf::param::Pav2).asString().trimmed().toInt(&ok);
    s.width = ok && w > 0 ? w : 1;
    return s;
}

// Splits a document number into its series and its last `width` characters.
std::pair<QString, QString> svSplit(const QString &text, int width) {
    const QString t = text.trimmed();
    if (t.size() <= width) return {QString(), t};
    return {t.left(t.size() - width), t.right(width)};
}

// A new invoice's document number that another invoice has: the next free
// among the following nine, else the last stored number + 1. With answers
// the taken number is named to the user.
QString svFreeDocumentNumber(const QString &folder, const QString &typed, int width, const core::Answers *answers) {
    db::Table t(folder, svT(ddf::pard1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QString::fromLatin1(ddf::pard1::DokumentoNr));
    if (!t.findKey({typed})) return typed;
    if (answers) answers->show(core::Ask::notice(0, QStringLiteral("Dokumento Nr. ") + typed + QStringLiteral(" jau yra!")));
    const auto [series, numberText] = svSplit(typed, width);
    bool ok = false;
    const qint64 number = numberText.toLongLong(&ok);
    const qint64 base = ok ? number : -1;
    for (int i = 1; i <= 9; ++i) {
        const QString next = series + QString::number(base + i).rightJustified(width, u'0');
        if (!t.findKey({next})) return next;
    }
    t.last();
    const auto [lastSeries, lastNumber] = svSplit(t.field(ddf::pard1::DokumentoNr).asString(), width);
    return lastSeries + QString::number(lastNumber.toLongLong() + 1).rightJustified(width, u'0');
}

void svRemoveRange(const QString &folder, const char *table, int invoice) {
    db::Table t(folder, svT(table));
    t.open();
    t.setRange({invoice}, {invoice});
    core::removeRangeAtOnce(t, [](db::Table &row) {
        if (core::WaitForRecordHold(row)) throw EZemiauSavik(recordLockedText());
    });
}

// The numbering kept with a new invoice's save, inside its transaction:
// the invoice counter (pardsask.db, or the .pdb file's after the commit) and
// the document series.
void svKeepNumbering(const QString &folder, const InvoiceHeader &h, bool settingsCounter,
                     documents::PdbCounters &pdb) {
    if (settingsCounter)
        pdb.raiseTo(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), h.FaktNr);
    else
        documents::raiseTableCounter(folder, svT(ddf::PARDSASK::table_), svT(ddf::PARDSASK::Faktnr), h.FaktNr);
    KeepDocumentSeries(folder, h.DokumentoNr);
}

// The account of the invoice's accountable person; empty without one.
QString svPersonAccount(const QString &folder, int person) {
    if (person == 0) return QString();
    const auto e = core::ReferenceLookups(folder).findEmployee(person);
    return e ? (*e)[5] : QString();
}

// The values of the totals the header and the posting take.
struct SvTotals {
    ShownTotals shown;
    QList<AccountRow> accounts;
};

SvTotals svRecalc(InvoiceModel &m, InvoiceHeader &h, QList<LineRow> &lines, const QList<AdvanceRow> &advances) {
    SvTotals t;
    t.shown = m.totals;
    if (m.services.recalcTotals) {
        m.services.recalcTotals(h, lines, advances, t.accounts, t.shown);
    } else {
        t.accounts = m.accountRows();
    }
    return t;
}

// A table's fields by their names, each found once for all the rows.
class SvFields {
public:
    explicit SvFields(db::Table &t) : t_(t) {}
    db::Field operator()(const char *name) {
        auto at = at_.constFind(name);
        if (at == at_.constEnd()) at = at_.insert(name, t_.field(QString::fromLatin1(name)).position());
        return t_.fieldByPos(*at);
    }

private:
    db::Table &t_;
    QHash<const char *, int> at_;
};

// Returns whether a line was added into a row of the same goods.
bool svWriteLines(const QString &folder, const InvoiceHeader &h, const QList<LineRow> &lines, bool confirmed,
                  bool buyerPaysVat) {
    const core::CompanySettings &cs = core::companySettings();
    const int sd = cs.company.Pard_Kain;
    db::Table t(folder, svT(ddf::pard2::table_));
    t.open();
    SvFields f(t);
    if (cs.PardFaktSumuoti) t.setIndexFields(QStringLiteral("FaktNr;PrKodas;Kaina"));
    int counter = 0;
    bool merged = false;
    for (const LineRow &l : lines) {
        if (l.Kodas == 0) continue;
        ++counter;
        const BaseAmounts base = LineBaseAmounts(l, h.VKodas, h.Vkursas, h.Vkiekis, sd);
        const double basePrice = core::RoundToDecimals(sd, base.KainLt);
        bool merge = false;
        if (cs.PardFaktSumuoti && t.findKey({h.FaktNr, l.Kodas, basePrice})) {
            // Lines of the same goods, price, department and text add up.
            for (; !t.eof() && f(ddf::pard2::PrKodas).asInteger() == l.Kodas &&
                   core::RoundToDecimals(sd, f(ddf::pard2::Kaina).asFloat()) == basePrice;
                 t.next()) {
                if (f(ddf::pard2::PKodas).asInteger() == l.Pkodas &&
                    f(ddf::pard2::TekstoNr).asInteger() == l.TekstoNr) {
                    merge = merged = true;
                    break;
                }
            }
        }
        db::EditGuard row(t, merge ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
        if (!merge) {
            f(ddf::pard2::FaktNr).setAsInteger(h.FaktNr);
            f(ddf::pard2::EilNr).setAsInteger(counter);
            f(ddf::pard2::PrKodas).setAsInteger(l.Kodas);
            f(ddf::pard2::PKodas).setAsInteger(l.Pkodas);
            f(ddf::pard2::FaktD).setAsString(h.FaktD);
            f(ddf::pard2::Kaina).setAsFloat(basePrice);
            f(ddf::pard2::Vkaina).setAsFloat(core::RoundToDecimals(sd, l.Kaina));
        }
        f(ddf::pard2::Proc).setAsFloat(l.Proc);
        f(ddf::pard2::PrKiekis).setAsFloat(
            core::RoundToDecimals(cs.company.Pr_Kiek, f(ddf::pard2::PrKiekis).asFloat() + l.Kiekis));
        f(ddf::pard2::PrSuma).setAsFloat(svMoney(f(ddf::pard2::PrSuma).asFloat() + base.SumLt));
        f(ddf::pard2::Vsuma).setAsFloat(svMoney(f(ddf::pard2::Vsuma).asFloat() + l.Suma));
        if (l.NurMetodas != 0) f(ddf::pard2::PNur).setAsString(QString::number(l.NurMetodas));
        f(ddf::pard2::Savik).setAsFloat(core::RoundToDecimals(cs.company.Pirk_Kain, l.Savikaina));
        f(ddf::pard2::Pelnas).setAsFloat(svMoney(f(ddf::pard2::Pelnas).asFloat() + l.Pelnas));
        f(ddf::pard2::PVM).setAsInteger(l.Pvm);
        f(ddf::pard2::Sutartis).setAsInteger(l.Sutartis);
        f(ddf::pard2::Projekt).setAsInteger(l.Projekt);
        f(ddf::pard2::Objekt).setAsInteger(l.Objekt);
        f(ddf::pard2::Istraipsnis).setAsString(l.Istraipsnis);
        f(ddf::pard2::Fondas).setAsString(l.Fondas);
        f(ddf::pard2::BruttoSvoris).setAsFloat(core::RoundToDecimals(cs.company.Svoris_Decm, l.Brutto2));
        f(ddf::pard2::NettoSvoris).setAsFloat(core::RoundToDecimals(cs.company.Svoris_Decm, l.Netto2));
        if (confirmed) f(ddf::pard2::TPoz).setAsString(QStringLiteral("T"));
        if (cs.Dezes) {
            bool ok = false;
            const int boxes = l.GaliojaIki.trimmed().toInt(&ok);
            f(ddf::pard2::TarosSk).setAsInteger(ok ? boxes : 0);
        } else {
            f(ddf::pard2::GaliojaIki).setAsString(l.GaliojaIki);
        }
        if (!l.Pastaba.trimmed().isEmpty()) f(ddf::pard2::TekstoNr).setAsInteger(l.TekstoNr);
        if (!buyerPaysVat)
            f(ddf::pard2::PVMsuma).setAsFloat(svMoney(f(ddf::pard2::PVMsuma).asFloat() + l.PVMSuma));
        f(ddf::pard2::AkcizoKodas).setAsString(l.AkcizoKodas);
        f(ddf::pard2::AkcizoTarifas).setAsFloat(l.AkcizoTarifas);
        f(ddf::pard2::AkcizoSuma).setAsFloat(svMoney(f(ddf::pard2::AkcizoSuma).asFloat() + l.AkcizoSuma));
        row.post();
    }
    return merged;
}

// The lines' notes become the goods' sale texts; a project, object or
// department that does not exist stops the save. Each code is looked up once.
void svCheckAndStoreTexts(const QString &folder, QList<LineRow> &lines) {
    core::ReferenceLookups refs(folder);
    QSet<int> projects, objects, departments;
    for (LineRow &l : lines) {
        if (l.Kodas == 0) continue;
        if (!l.Pastaba.trimmed().isEmpty()) l.TekstoNr = refs.storeGoodsText(l.Kodas, l.TekstoNr, 2, l.Pastaba);
        if (l.Projekt != 0 && !projects.contains(l.Projekt)) {
            if (!refs.projectExists(l.Projekt))
                throw EZemiauSavik(QStringLiteral("Klaidingas projekto kodas: ") + QString::number(l.Projekt));
            projects.insert(l.Projekt);
        }
        if (l.Objekt != 0 && !objects.contains(l.Objekt)) {
            if (!refs.objectExists(l.Objekt))
                throw EZemiauSavik(QStringLiteral("Klaidingas objekto kodas: ") + QString::number(l.Objekt));
            objects.insert(l.Objekt);
        }
        if (l.Pkodas != 0 && !departments.contains(l.Pkodas)) {
            if (!refs.findDepartment(l.Pkodas))
                throw EZemiauSavik(QStringLiteral("Klaidingas padalinio kodas: ") + QString::number(l.Pkodas));
            departments.insert(l.Pkodas);
        }
    }
    refs.CloseLookupTables();
}

struct SvHeaderValues {
    const core::CurrentClientRecord *client = nullptr;
    bool confirmed = false, post = false, buyerPaysVat = false, prepaid = false;
    QString termType;
    double costIssued = 0, packagingCost = 0, packagingValue = 0;
    double advancesUsedDocument = 0;
    // The advances' covered part as pard5.db keeps it, and what receipts
    // and other documents paid on the stored version.
    PaidAmounts advancesCovered, paidByOthers;
};

// The invoice's Suma (base currency) and Vsuma as the header keeps them.
std::pair<double, double> svInvoiceSum(const InvoiceHeader &h, const ShownTotals &t, int clientKind, bool buyerPaysVat,
                                       double costIssued) {
    const double rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    const int units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    const double discount = h.NuolaidSuma;
    const double discountDocument = discount / rate * units;
    if (clientKind == 8 || clientKind == 9 || buyerPaysVat) return {t.baseNet + discount, discountDocument + t.net};
    if (clientKind == 11) return {costIssued, costIssued};
    return {t.grandTotal + discount, discountDocument + t.gross};
}

void svWriteHeader(const QString &folder, const InvoiceHeader &h, const ShownTotals &t, const SvHeaderValues &v) {
    const core::CurrentClientRecord &c = *v.client;
    db::Table p(folder, svT(ddf::pard1::table_));
    p.open();
    db::EditGuard row(p, db::EditGuard::Start::Insert);
    using namespace ddf::pard1;
    auto s = [&p](const char *f, const QString &x) { p.field(f).setAsString(x); };
    auto i = [&p](const char *f, qint64 x) { p.field(f).setAsInteger(x); };
    auto d = [&p](const char *f, double x) { p.field(f).setAsFloat(svMoney(x)); };
    i(FaktNr, h.FaktNr);
    s(FaktD, h.FaktD);
    s(OData, h.OData);
    i(TpKodas, h.TpKodas);
    s(BSask, h.BSask);
    s(TPav, c.TPav);
    s(MTerm, h.MTerm);
    s(APard, h.APard);
    s(APirk, h.APirk);
    s(Tekstas, h.Tekstas);
    i(PKodas, h.PKodas);
    i(SkolPkodas, h.SkolPkodas);
    i(VKodas, h.VKodas);
    i(DVieta, core::session().userId);
    p.field(KData).setAsDate(core::today());
    p.field(Vkursas).setAsFloat(h.Vkursas);
    i(Vkiekis, h.Vkiekis);
    i(TpPadalinys, h.TpPadalinys);
    i(Sutartis, h.Sutartis);
    i(Uzsakymas, h.Uzsakymas);
    s(DokumentoNr, h.DokumentoNr);
    i(Agentas, h.Agentas);
    s(Vairuotojas, h.Vairuotojas);
    i(SutartRusis, h.SutartRusis);
    i(UzsakRusis, h.UzsakRusis);
    i(KasosNr, h.KasosNr);
    s(KasosID, h.KasosID);
    if (!h.CekisData.trimmed().isEmpty()) s(CekisData, h.CekisData);
    i(CekisNr, h.CekisNr);
    i(MatAts, h.MatAts);
    s(Tipas, h.Tipas);
    i(GrazFaktura, h.GrazFaktura);
    const double rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    const int units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    const double discount = h.NuolaidSuma;
    const auto [sum, sumDocument] = svInvoiceSum(h, t, c.Poztp, v.buyerPaysVat, v.costIssued);
    d(Suma, sum);
    d(Vsuma, sumDocument);
    // The VAT total is kept in the base currency, as Suma is.
    d(PVMSu, h.VKodas != 0 ? documents::toBaseCurrency(t.vat, rate, units) : t.vat);
    d(AvSuma, v.advancesUsedDocument);
    d(NuolaidSuma, discount);
    p.field(BuhPoz).setAsBoolean(v.post);
    if (v.confirmed) s(TPoz, QStringLiteral("T"));
    // The invoice's own part replaces the stored version's; the rest stays.
    const bool paidNow = PaidAtSale(v.termType, h.MatAts);
    PaidAmounts own;
    if (v.confirmed) own = paidNow ? PaidAmounts{svMoney(sum), svMoney(sumDocument)} : v.advancesCovered;
    const double paid = svMoney(v.paidByOthers.paid + own.paid);
    d(ASuma, paid);
    d(Vapsuma, v.paidByOthers.currencyPaid + own.currencyPaid);
    if (PaidMark(v.confirmed, paidNow, svMoney(sum), paid)) s(APoz, QStringLiteral("A"));
    i(RPoz, h.RPoz);
    if (v.prepaid) i(Avans, 1);
    if (v.buyerPaysVat) i(IsKur, 1);
    d(SandSuma, v.costIssued);
    d(TarosSuma, v.packagingValue);
    d(TarosSavik, v.packagingCost);
    row.post();
}

// pard3.db rows and, when posted, the ledger operation of type 2.
void svWriteAccounts(const QString &folder, const InvoiceHeader &h, const QList<AccountRow> &accounts,
                     const QString &ledgerText, bool post) {
    documents::PostingBuilder operation(2, h.FaktNr);
    operation.setHeader(h.FaktD, h.OData, ledgerText,
                        h.DokumentoNr.trimmed().isEmpty() ? QString::number(h.FaktNr) : h.DokumentoNr);
    db::Table p3(folder, svT(ddf::pard3::table_));
    p3.open();
    for (const AccountRow &r : accounts) {
        const documents::SideAmount posted = documents::sideOf(r.Dsuma, r.Ksuma);
        const int side = int(posted.side);
        bool found = false;
        p3.setRange({h.FaktNr, r.Saskaita, side, r.Pkodas, r.Projekt, r.Objekt},
                    {h.FaktNr, r.Saskaita, side, r.Pkodas, r.Projekt, r.Objekt});
        for (p3.first(); !p3.eof(); p3.next())
            if (p3.field(ddf::pard3::Istraipsnis).asString().compare(r.Istraipsnis, Qt::CaseInsensitive) == 0) {
                found = true;
                break;
            }
        {
            db::EditGuard row(p3, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
            if (!found) {
                p3.field(ddf::pard3::FaktNr).setAsInteger(h.FaktNr);
                p3.field(ddf::pard3::Bsask).setAsString(r.Saskaita);
                p3.field(ddf::pard3::Sapoz).setAsInteger(side);
                p3.field(ddf::pard3::Pkodas).setAsInteger(r.Pkodas);
                p3.field(ddf::pard3::Projekt).setAsInteger(r.Projekt);
                p3.field(ddf::pard3::Objekt).setAsInteger(r.Objekt);
                p3.field(ddf::pard3::Istraipsnis).setAsString(r.Istraipsnis);
            }
            p3.field(ddf::pard3::FaktD).setAsString(h.FaktD);
            p3.field(ddf::pard3::Suma).setAsFloat(svMoney(p3.field(ddf::pard3::Suma).asFloat() + posted.amount));
            p3.field(ddf::pard3::Otipas).setAsString(r.Otipas);
            row.post();
        }
        p3.cancelRange();
        if (post)
            operation.add({r.Saskaita, posted.side, posted.amount, r.Pkodas, r.Projekt, r.Objekt, r.KSask, QString()});
    }
    core::LedgerPosting posting(folder);
    if (post)
        operation.post(posting, h.SkolPkodas != 0);
    else
        // An operation left from an earlier posting of this invoice would
        // no longer match it.
        operation.remove(posting);
}

void svLinkPrepayment(const QString &folder, int prepayment, int invoice) {
    db::Table u(folder, svT(ddf::parduz1::table_));
    u.open();
    if (!u.findKey({prepayment})) return;
    if (core::WaitForRecordUnlock(u)) throw EZemiauSavik(recordLockedText());
    db::EditGuard row(u);
    u.field(ddf::parduz1::Faktn).setAsInteger(invoice);
    row.post();
}

}  // namespace

// ---------------------------------------------------------------- stock view

SaveStockView::SaveStockView(const QString &dataFolder) : folder_(dataFolder), lots_(dataFolder) {}

SaveStockView::~SaveStockView() = default;

void SaveStockView::walkLots(int department, int goods, LotOrder order, double fromCost,
                             const std::function<bool(const StockLot &)> &visit) {
    if (!saving_) {
        lots_.walkLots(department, goods, order, fromCost, visit);
        return;
    }
    for (const StockLot &lot : view_->openLots(department, goods, order, fromCost))
        if (!visit(lot)) break;
}

void SaveStockView::recordShortage(const Shortage &shortage) {
    if (saving_) held_ << shortage;
    else lots_.writeShortage(shortage);
}

void SaveStockView::beginSave(int storedInvoice, const QList<LineRow> &lines) {
    saving_ = true;
    held_.clear();
    view_ = std::make_unique<stock::LotsGivenBack>(folder_);
    if (storedInvoice != 0) view_->setTaken(StockLinksOf(folder_, storedInvoice));
    // The checks write no lots: each line's walk takes the lots read here.
    QList<stock::LotPlace> places;
    for (const LineRow &l : lines)
        if (l.Kodas != 0) places.append({l.Pkodas, l.Kodas});
    view_->readOpenLots(places);
}

void SaveStockView::endSave(bool write) {
    saving_ = false;
    view_.reset();
    const QList<Shortage> held = std::exchange(held_, {});
    if (write)
        for (const Shortage &s : held) lots_.writeShortage(s);
}

// ---------------------------------------------------------------- the save

SaveOutcome SaveBuyerDepartmentOnly(InvoiceModel &m) {
    // A posted invoice takes a new buyer department and nothing else: its
    // lines, stock and posting stay as they are.
    const QString folder = m.dataFolder();
    QString departmentName;
    {
        db::Table d(folder, svT(ddf::tiekpadal::table_));
        d.open(db::OpenMode::ReadOnly);
        d.setFilter(db::Condition::all({db::Condition::eq(svT(ddf::tiekpadal::TpKodas), m.header.TpKodas),
                                        db::Condition::eq(svT(ddf::tiekpadal::PadalKodas), m.header.TpPadalinys)}));
        d.first();
        if (!d.eof()) departmentName = d.field(svT(ddf::tiekpadal::Pavadinimas)).asString();
    }
    QString buyerName = m.header.TPav;
    {
        core::ReferenceLookups refs(folder);
        if (const auto c = refs.findClient(m.header.TpKodas)) buyerName = c->TPav;
        refs.CloseLookupTables();
    }
    db::Transaction tr;
    db::Table t(folder, svT(ddf::pard1::table_));
    t.open();
    if (t.findKey({m.header.FaktNr})) {
        db::EditGuard g(t);
        t.field(svT(ddf::pard1::TpPadalinys)).setValue(m.header.TpPadalinys);
        t.field(svT(ddf::pard1::TPav)).setValue(buyerName + QStringLiteral("  (") + departmentName + QLatin1Char(')'));
        g.post();
    }
    t.close();
    tr.commit();
    m.changed = false;
    m.buyerDepartmentOnly = false;
    return SaveOutcome::Saved;
}

namespace {

// What the checks leave for the write.
struct SvChecked {
    documents::StoredCodes codes;  // looked up again inside the write
    InvoiceHeader h;
    QList<LineRow> lines;
    bool confirmed = false;
    bool post = false;
    // Per line, the unit cost the user agreed to sell below (negative: not asked).
    QList<double> acceptedCosts;
    std::optional<core::CurrentClientRecord> client;
};

// The line computation's questions go to the save's checks while they run.
class SvLineQuestions {
public:
    SvLineQuestions(InvoiceModel &m, core::Checks &c) : m_(m) {
        if (m_.services.setSaveChecks) m_.services.setSaveChecks(&c);
    }
    ~SvLineQuestions() {
        if (m_.services.setSaveChecks) m_.services.setSaveChecks(nullptr);
    }
    SvLineQuestions(const SvLineQuestions &) = delete;
    SvLineQuestions &operator=(const SvLineQuestions &) = delete;

private:
    InvoiceModel &m_;
};

// The checks before anything is written: the buyer, the dates, the account
// lines, every line recomputed with the lots as they will be once the stored
// invoice has given its issue back, the total and the below-cost question
// from the cost the lots give now. They read the model and the tables, write
// nothing and show nothing.
void svCheck(InvoiceModel &m, QList<LineRow> lines, core::Checks &c, SvChecked &out, SvStockViewScope &stockView) {
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    out = SvChecked();
    InvoiceHeader &h = out.h;
    h = m.header;
    if (h.TpKodas == 0) {
        c.refuse(core::Ask::refusal(0, QStringLiteral("Būtina nurodyti pirkėją")));
        return;
    }
    {
        documents::StoredCodes &codes = out.codes;
        codes.add(documents::CodeKind::Client, h.TpKodas, {svT(ddf::pard1::TpKodas)});
        if (h.PKodas != 0) codes.add(documents::CodeKind::Department, h.PKodas, {svT(ddf::pard1::PKodas)});
        // The agent is kept as typed when the employees lack it.
        if (h.Agentas != 0) codes.add(documents::CodeKind::Employee, h.Agentas, {svT(ddf::pard1::Agentas)});
        if (documents::refuseUnknownCode(c, codes.firstUnknown(folder), &m.refusedCode)) return;
    }
    if (cs.dateWindow) {
        const QString &from = cs.TIK_DATA_E1;
        const QString &to = cs.TIK_DATA_E2;
        if (h.FaktD < from || h.FaktD > to || h.OData < from || h.OData > to)
            c.confirm(core::Ask::question(1, h.FaktD + QStringLiteral(" ; ") + h.OData));
    }
    bool confirmed = m.confirmed;
    bool post = false;
    if (confirmed) {
        QString closedUntil;
        {
            db::Table s(folder, svT(ddf::PARDSASK::table_));
            s.open(db::OpenMode::ReadOnly);
            if (!s.isEmpty()) closedUntil = s.field(ddf::PARDSASK::Fdata).asString().trimmed();
        }
        const std::optional<core::Ask> closed = core::closedJournalRefusal(h.OData);
        if (!closedUntil.isEmpty() && closedUntil > h.OData) {
            // "Taip" saves it confirmed without the ledger operation.
            c.confirm(core::Ask::question(8, QString()));
        } else if (closed) {
            c.refuse(*closed);
            return;
        } else {
            post = true;
        }
    }
    if (confirmed) {
        const QList<AccountRow> accounts = m.accountRows();
        db::Table sask(folder, svT(ddf::SASK::table_));
        sask.open(db::OpenMode::ReadOnly);
        double debit = 0, credit = 0;
        QSet<QString> seen;
        for (const AccountRow &a : accounts) {
            if (!seen.contains(a.Saskaita)) {
                seen.insert(a.Saskaita);
                if (!sask.findKey({a.Saskaita})) {
                    // The catalogue's message, and what to mend.
                    const QString what =
                        a.Saskaita.trimmed().isEmpty()
                            ? QStringLiteral("Sąskaitų eilutėje nenurodyta sąskaita: ją duoda prekės grupė, "
                                             "pirkėjo kortelė arba pardavimų nustatymai.")
                            : QStringLiteral("Sąskaitos „%1“ nėra sąskaitų plane: įrašykite ją į sąskaitų planą "
                                             "arba pataisykite ten, iš kur ji paimta.")
                                  .arg(a.Saskaita.trimmed());
                    c.refuse(core::Ask::refusal(
                        0, core::Ask::refusal(9, QStringLiteral("pardavimų")).shownText() + u'\n' + what));
                    return;
                }
            }
            debit += a.Dsuma;
            credit += a.Ksuma;
        }
        // Saved unconfirmed.
        if (std::fabs(debit - credit) > 0.009) {
            c.notice(core::Ask::notice(11));
            confirmed = false;
        }
    }

    bool exists = false;
    const bool storedConfirmed = svStoredConfirmed(folder, h.FaktNr, &exists);
    stockView.begin(exists && storedConfirmed && !m.isNew ? h.FaktNr : 0, lines);
    double linesTotal = 0;
    {
        const SvLineQuestions lineQuestions(m, c);
        core::ReferenceLookups look(folder);
        // Each goods item is read once for all its lines, here and in the
        // lines' recomputation (the batch shares what it read with both).
        const GoodsLookupBatch batch;
        {
            QList<int> codes;
            for (const LineRow &l : std::as_const(lines))
                if (l.Kodas != 0 && !IsBlankLine(l)) codes << l.Kodas;
            batch.readAhead(look, folder, codes);
        }
        QList<LineRow> kept;
        for (LineRow l : lines) {
            if (IsBlankLine(l)) continue;
            std::optional<core::CurrentGoodsRecord> goods;
            if (l.Kodas != 0) {
                goods = GoodsLookupBatch::goodsItem(look, folder, l.Kodas);
                if (!goods) {
                    look.CloseLookupTables();
                    c.refuse(core::Ask::refusal(7, QString::number(l.Kodas)));
                    return;
                }
            }
            if ((confirmed || !cs.KoreguotiKaina) && l.Kodas != 0 && m.services.recalcLine) {
                const bool keep = m.services.recalcLine(h, l);
                // A question the line computation asked waits for its answer.
                if (c.ended()) {
                    look.CloseLookupTables();
                    return;
                }
                if (!keep) continue;
                if (goods && l.NurMetodas != goods->NurasMetodas) l.NurMetodas = goods->NurasMetodas;
            }
            if (cs.DokPadalVienas && l.Pkodas != h.PKodas) l.Pkodas = h.PKodas;
            if (confirmed && m.termType == QLatin1String("G") && l.Kodas != 0 && l.NurMetodas != 0 &&
                l.NurMetodas != 3) {
                look.CloseLookupTables();
                c.refuse(core::Ask::refusal(0, QStringLiteral("Pardavimo grąžinime negali būti sandėliuojamų prekių")));
                return;
            }
            linesTotal += l.Suma;
            kept << l;
        }
        look.CloseLookupTables();
        lines = kept;
    }
    if (confirmed && std::fabs(linesTotal) < 0.01 &&
        ini::IniFile(m.pdbPath()).readBool(QStringLiteral("FAKTURA"), QStringLiteral("NeleistiTvirtNulinKiekis"), false)) {
        c.refuse(core::Ask::refusal(0, QStringLiteral("Negalima tvirtinti,faktūros suma lygi nuliui.")));
        return;
    }

    // The issue asks again only when the lots changed meanwhile.
    const StockIssueOptions issueOptions = StockIssueOptions::forInvoice(folder, h);
    for (const LineRow &l : lines) {
        double accepted = -1;
        if (confirmed && LineIssuesFromLots(l, m.termType)) {
            if (SaleBelowCost(l, l.Savikaina, issueOptions)) {
                core::Ask q = BelowCostQuestion(l);
                c.confirm(q);
            }
            accepted = l.Savikaina;
        }
        out.acceptedCosts << accepted;
    }

    core::ReferenceLookups refs(folder);
    out.client = refs.findClient(h.TpKodas);
    refs.CloseLookupTables();
    if (!out.client) {
        c.refuse(core::Ask::refusal(7, QString::number(h.TpKodas)));
        return;
    }
    out.lines = lines;
    out.confirmed = confirmed;
    out.post = post;
}

// The write: the lock waits, the numbers of a new invoice, then one write
// transaction. The model's buffers are only read until the commit.
SaveOutcome svWrite(InvoiceModel &m, SvChecked &ck, SvStockViewScope &stockView, const core::Answers &answers,
                    const std::function<void()> &beforeCommit) {
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    InvoiceHeader &h = ck.h;
    QList<LineRow> &lines = ck.lines;
    const bool confirmed = ck.confirmed;
    const bool post = ck.post;

    // Other stations' table locks: wait, or stop quietly.
    for (const char *table : {ddf::pard1::table_, ddf::pard2::table_, ddf::pard5::table_}) {
        db::Table t(folder, svT(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return SaveOutcome::Stopped;
    }

    if (m.isNew && !h.DokumentoNr.trimmed().isEmpty()) {
        const QString free =
            svFreeDocumentNumber(folder, h.DokumentoNr.trimmed(), svReadSeries(folder).width, &answers);
        h.DokumentoNr = free;
        m.header.DokumentoNr = free;
    }
    if (m.isNew) {
        const NumberCheck c = CheckInvoiceNumber(folder, m.numberText, h.FaktNr, !cs.NeperspetiApieNr, answers);
        m.header.FaktNr = c.number;
        m.numberText = c.editText;
        if (!c.lineFound) return SaveOutcome::Stopped;
        h.FaktNr = c.number;
    }
    const bool settingsCounter = m.isNew && svFileCounter(m.pdbPath()) != -1;

    QList<AdvanceRow> advances = m.advances();
    SvTotals totals;
    double costIssued = 0, packagingCost = 0;
    bool merged = false;
    QString documentNumberTaken;
    try {
        documents::DocumentSave save(m.pdbPath());
        if (const std::optional<documents::UnknownCode> gone = ck.codes.firstGoneInWrite(folder)) {
            save.rollback();
            answers.show(gone->message);
            m.refusedCode = gone->place;
            return SaveOutcome::Stopped;
        }
        // The numbers probed again where no other station can take them meanwhile.
        if (m.isNew && invoiceExists(folder, h.FaktNr)) throw SvNumberTaken{};
        if (m.isNew && !h.DokumentoNr.trimmed().isEmpty()) {
            const QString free =
                svFreeDocumentNumber(folder, h.DokumentoNr.trimmed(), svReadSeries(folder).width, nullptr);
            if (free != h.DokumentoNr) documentNumberTaken = std::exchange(h.DokumentoNr, free);
        }
        if (m.isNew) svKeepNumbering(folder, h, settingsCounter, save.pdbCounters());

        // Read before the stored rows go.
        const PaidAmounts paidByOthers = PaidByOthers(folder, h.FaktNr);
        GiveBackStoredInvoice(folder, h.FaktNr, cs.company.Pr_Kiek);
        svRemoveRange(folder, ddf::pard2::table_, h.FaktNr);
        svRemoveRange(folder, ddf::pard3::table_, h.FaktNr);
        svRemoveRange(folder, ddf::pard1::table_, h.FaktNr);
        stockView.end(true);

        // A VAT total typed by hand is kept: the totals stay as they were.
        const bool vatTyped = m.vatCorrected;
        if (vatTyped) {
            totals.shown = m.totals;
            totals.accounts = m.accountRows();
        } else {
            totals = svRecalc(m, h, lines, advances);
        }
        // The advances used cover at most the invoice's total (an invoice
        // saved lower than them): the rest stays on their receipts, unused.
        if (confirmed && !PaidAtSale(m.termType, h.MatAts) && ck.client->Poztp != 11 &&
            CapAdvancesAtTotal(advances, svMoney(svInvoiceSum(h, totals.shown, ck.client->Poztp, m.buyerPaysVat, 0).first))) {
            const double typedVat = totals.shown.vat;
            totals = svRecalc(m, h, lines, advances);
            if (vatTyped && (totals.shown.vatOnlyAdded || m.pricesWithVat))
                ApplyTypedVat(typedVat, {&h, &totals.shown, &totals.accounts, &lines, m.termType, m.pricesWithVat,
                                         svPersonAccount(folder, h.MatAts)});
        }
        // What each advance receipt has left (this invoice's stored use
        // given back, its rows capped at the total), read again where no
        // other station spends it: one used meanwhile (or given back by a
        // refund) is not used twice.
        if (confirmed)
            if (const std::optional<core::Ask> spent =
                    documents::AdvancesSpentMeanwhile(folder, ddf::ipl1::table_, advances)) {
                answers.show(*spent);
                return SaveOutcome::Stopped;
            }
        if (confirmed) {
            StockIssueOptions o = StockIssueOptions::forInvoice(folder, h);
            o.ask = [&answers](const core::Ask &q) { return answers.answer(q); };
            StockIssue issue(o);
            issue.IssueLines(lines, m.termType, ck.acceptedCosts);
            costIssued = issue.costIssued();
            packagingCost = issue.packagingCost();
            // The cost-of-sales lines take the cost the lots gave.
            if (std::fabs(costIssued) > 0.001) {
                const double typedVat = totals.shown.vat;
                totals = svRecalc(m, h, lines, advances);
                if (vatTyped && (totals.shown.vatOnlyAdded || m.pricesWithVat))
                    ApplyTypedVat(typedVat, {&h, &totals.shown, &totals.accounts, &lines, m.termType,
                                             m.pricesWithVat, svPersonAccount(folder, h.MatAts)});
            }
        }
        svCheckAndStoreTexts(folder, lines);
        merged = svWriteLines(folder, h, lines, confirmed, m.buyerPaysVat);

        SvHeaderValues v;
        v.client = &*ck.client;
        v.confirmed = confirmed;
        v.post = post && confirmed;
        v.buyerPaysVat = m.buyerPaysVat;
        v.prepaid = h.Avans == 1;
        v.termType = m.termType;
        v.costIssued = costIssued;
        v.packagingCost = packagingCost;
        for (const LineRow &l : lines)
            if (l.Tara)
                v.packagingValue += LineBaseAmounts(l, h.VKodas, h.Vkursas, h.Vkiekis, cs.company.Pard_Kain).SumLt;
        v.paidByOthers = paidByOthers;
        for (const AdvanceRow &a : advances) {
            if (std::fabs(a.MokSuma) <= 0.001) continue;
            v.advancesUsedDocument += a.SumDokVal;
            v.advancesCovered.paid += svMoney(a.MokSuma2);
            v.advancesCovered.currencyPaid += svMoney(a.SumDokVal);
        }
        if (h.BSask.trimmed().isEmpty()) {
            for (const AccountRow &a : totals.accounts)
                if (a.Otipas == QLatin1String("v")) {
                    h.BSask = a.Saskaita;
                    break;
                }
        }
        svWriteHeader(folder, h, totals.shown, v);

        QString ledgerText = QString::number(h.TpKodas) + QStringLiteral("  ") + ck.client->TPav;
        if (m.termType == QLatin1String("G")) ledgerText += QStringLiteral(" - grąžinimas");
        svWriteAccounts(folder, h, totals.accounts, ledgerText.left(255), post && confirmed);

        WriteAdvances(folder, h.FaktNr, confirmed, advances);
        if (m.isNew)
            for (const auto &[method, amount] : m.paymentsAtSale)
                if (std::fabs(amount) > 0.009) PayAtSale(folder, h, method, amount);
        if (m.prepaymentLinkPending && m.prepaymentNumber != 0)
            svLinkPrepayment(folder, m.prepaymentNumber, h.FaktNr);
        // The register receipts taken over, under the number the save took:
        // an error here rolls the whole save back.
        registers::WritePendingReceipts(folder, m.registerReceipts, h.FaktNr);

        save.commit(beforeCommit);
    } catch (const SvNumberTaken &) {
        answers.show(core::Ask::refusal(4, QString::number(h.FaktNr)));
        m.header.FaktNr = nextFreeInvoiceNumber(folder, h.FaktNr);
        m.numberText = QString::number(m.header.FaktNr);
        return SaveOutcome::Stopped;
    }

    if (!documentNumberTaken.isEmpty())
        answers.show(core::Ask::notice(0, QStringLiteral("Dokumento Nr. ") + documentNumberTaken + QStringLiteral(" jau yra!")));
    m.prepaymentLinkPending = false;
    m.header.FaktNr = h.FaktNr;
    m.copy = false;
    // The window keeps the lines as saved (a line without goods, written
    // nowhere, too); only merged lines are read back from the table.
    if (m.showAfterSave) {
        if (merged)
            m.ShowInvoice();
        else
            m.ShowInvoice(&lines);
    }
    m.isNew = false;
    m.changed = false;
    return SaveOutcome::Saved;
}

// A line without goods and amount (Enter after the last sum begins one) is
// dropped before the checks, as the purchase invoice drops it, and so is the
// account row it gave: no account, no amount, yet it would refuse the
// confirmation for a missing account. The lines left, as the buffer holds them.
QList<LineRow> svDropBlankLines(InvoiceModel &m) {
    bool dropped = false;
    const QList<LineRow> lines = m.lines();
    for (const LineRow &l : lines) {
        if (l.Kodas != 0 || std::fabs(l.Suma) >= 0.01) continue;
        m.removeLine(l.Nr);
        dropped = true;
    }
    if (!dropped) return lines;
    if (!m.vatCorrected) {
        m.RecalcTotals();
        return m.lines();
    }
    QList<AccountRow> kept;
    for (const AccountRow &a : m.accountRows())
        if (!a.Saskaita.trimmed().isEmpty() || std::fabs(a.Dsuma) > 0.009 || std::fabs(a.Ksuma) > 0.009) kept << a;
    m.setAccountRows(kept);
    return m.lines();
}

}  // namespace

SaveOutcome SaveInvoiceBody(InvoiceModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    m.refusedCode = documents::CodePlace();
    if (m.buyerDepartmentOnly && !m.isNew) return SaveBuyerDepartmentOnly(m);
    if (!m.changed || m.lineCount() == 0) return SaveOutcome::NothingToSave;
    const QList<LineRow> lines = svDropBlankLines(m);

    SvChecked checked;
    SvStockViewScope stockView(m);
    const std::optional<core::Ask> stop =
        core::answerChecks([&](core::Checks &c) { svCheck(m, lines, c, checked, stockView); }, answers);
    // A refused save leaves "Patvirtinta" as the user set it: unticked, the
    // next "Gerai" would store the invoice unconfirmed without a word.
    if (stop) return SaveOutcome::Stopped;
    return svWrite(m, checked, stockView, answers, beforeCommit);
}

}  // namespace sales
