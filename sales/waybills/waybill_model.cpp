/*
 * Holds one consignment waybill in memory, from its opening for a source document through editing
 * to saving, deletion and the Excel sheet. open() either shows the waybill stored for that
 * document or builds a new one, whose row is written when Uzrasyti runs. The table keeps the
 * header alone; the lines are read again from the source document, or taken from its open window,
 * each time a waybill is shown. The methods share v_ for the values, nr_ for the number (0 when
 * there is none) and the flags new_, changed_, ticked_ and confirmed_, where ticked_ is the wish
 * and confirmed_ the stored state.
 */
#include "sales/waybills/waybill_model.h"

#include "sales/invoice/invoice_rows.h"
#include "sales/invoice/line_computation.h"
#include "stock/open_requests.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/document_error.h"
#include "documents/document_save.h"
#include "documents/document_sheet.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"

#include <QHash>

#include <cmath>

namespace sales {

namespace {

QString wbL(const char *s) { return QString::fromLatin1(s); }
constexpr char kWbOther[] = "Kitas";

struct WbNumberTaken {};

}  // namespace

// Rounds once, after the multiplication: 3 pieces of 1.234 give 3.702, which is 3.70 at two
// decimals. Header weights are summed from these rounded results, so they agree with the lines as
// printed.
double WaybillLineWeight(double quantity, double perUnit, int weightDecimals) {
    return core::RoundToDecimals(weightDecimals, quantity * perUnit);
}

// Counts on from the printed number when it is wholly numeric, otherwise from the internal one. "
// 125 " gives "126"; "AB125" or an empty text with internal number 40 gives "41". Leading zeros
// are not kept: "0012" gives "13".
QString NextWaybillNumber(const QString &lastPrinted, int lastInternal) {
    bool ok = false;
    const qlonglong n = lastPrinted.trimmed().toLongLong(&ok);
    return QString::number((ok ? n : lastInternal) + 1);
}

// Caches goods records for the life of the model. A code that was not found is kept as an empty
// optional, so it is not looked up again. Use the reference item() returns before the next item()
// call, because an insert may move the stored values.
struct WaybillModel::Lookups {
    explicit Lookups(const QString &folder) : refs(folder) {}
    core::ReferenceLookups refs;
    QHash<int, std::optional<core::CurrentGoodsRecord>> goods;
    const std::optional<core::CurrentGoodsRecord> &item(int code) {
        auto it = goods.find(code);
        if (it == goods.end()) it = goods.insert(code, refs.findGoodsItem(code));
        return *it;
    }
};

// An empty folder stands for the session's. look_ is built from dataFolder_, so dataFolder_ has to
// stay declared before it in the class.
WaybillModel::WaybillModel(const QString &dataFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      look_(std::make_unique<Lookups>(dataFolder_)) {}

// Defined here, where Lookups is a complete type, because the smart pointer to it needs that to
// delete it.
WaybillModel::~WaybillModel() = default;

// max() over an empty table yields null, which reads as 0, so the first number is 1.
int WaybillModel::nextNr() const {
    db::Query q(dataFolder_);
    const db::SqlTable h(dataFolder_, wbL(ddf::Vaztar1::table_), QStringLiteral("h"));
    q.prepare(QStringLiteral("SELECT max(%1) FROM %2").arg(h.field(wbL(ddf::Vaztar1::Nr)), h.from()));
    q.exec();
    const int last = q.eof() ? 0 : q.value(0).toInt();
    q.close();
    return last + 1;
}

// The position in this list is the value stored in Vezejas: 0 our company, 1 the receiver, 2
// another carrier. For position 2 the callers show VezejoPavad instead of the fixed word. Item 1
// follows receiverName, so set that before asking for the list.
QStringList WaybillModel::carrierItems() const {
    return {core::companySettings().company.IMPAV, v_.receiverName, QString::fromLatin1(kWbOther)};
}

bool WaybillModel::OpenFor(int kind, int number) { return open(kind, number, nullptr); }

bool WaybillModel::OpenFor(int kind, int number, const stock::WaybillRequest &window) {
    return open(kind, number, &window);
}

// A source document is identified by its kind and number together, as numbers of different kinds
// may coincide. A kind outside the range or a number of 0 or less is refused before anything in
// the model changes. The range check relies on the invoice and write-off constants being the
// lowest and highest kinds.
bool WaybillModel::open(int kind, int number, const stock::WaybillRequest *window) {
    if (kind < kWaybillOfInvoice || kind > kWaybillOfWriteOff || number <= 0) return false;
    db::Table t(dataFolder_, wbL(ddf::Vaztar1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("Dtipas;DokumentNr"));
    if (t.findKey({kind, number})) {
        const int nr = int(t.field(ddf::Vaztar1::Nr).asInteger());
        t.close();
        if (!ShowWaybill(nr)) return false;
        // ShowWaybill has just filled the lines from the saved document; the window may hold
        // newer, unsaved ones, so they replace those. On a confirmed waybill recalcWeights does
        // nothing and the stored header weights stay.
        if (window) {
            // The open window's lines, and the header weights from them.
            linesFromWindow(*window);
            recalcWeights();
        }
        return true;
    }
    t.close();
    // A new one, numbered after the last.
    db::Query q(dataFolder_);
    const db::SqlTable h(dataFolder_, wbL(ddf::Vaztar1::table_), QStringLiteral("h"));
    // Reads the highest row rather than max(), because the printed number must come from the same
    // row as the internal one.
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4 DESC LIMIT 1")
                  .arg(h.field(wbL(ddf::Vaztar1::Nr)), h.field(wbL(ddf::Vaztar1::VaztarNr)), h.from(),
                       h.key(wbL(ddf::Vaztar1::Nr))));
    q.exec();
    const int lastNr = q.eof() ? 0 : q.value(0).toInt();
    const QString lastPrinted = q.eof() ? QString() : q.value(1).toString();
    q.close();
    v_ = WaybillValues{};
    // The number, kind, document and confirmed_ = false must be in place before the header is
    // filled: setDriver returns at once when nr_ is 0 or the waybill is confirmed, and
    // headerFromDocument picks its table by Dtipas. The number is a proposal that Uzrasyti checks
    // again.
    nr_ = lastNr + 1;
    v_.VaztarNr = NextWaybillNumber(lastPrinted, lastNr);
    v_.Dtipas = kind;
    v_.DokumentNr = QString::number(number);
    confirmed_ = false;
    if (window) {
        headerFromWindow(*window);
        linesFromWindow(*window);
    } else {
        headerFromDocument();
        fillFromDocument();
    }
    recalcWeights();
    totalsFromLines();
    // new_ makes Uzrasyti insert a row and lets Pasalinti drop the waybill without touching the
    // table. changed_ is set at once, since nothing of it is stored yet.
    new_ = true;
    changed_ = true;
    ticked_ = false;
    return true;
}

// Packaging lines count in both totals: goods of 100.00 and packaging of 5.00 give Suma 105.00 and
// TarosSuma 5.00. Rounding comes after the adding, so line fractions do not pile up.
void WaybillModel::totalsFromLines() {
    double sum = 0, packaging = 0;
    for (const WaybillLine &l : v_.lines) {
        sum += l.Suma;
        if (l.Tara) packaging += l.Suma;
    }
    v_.Suma = core::RoundToDecimals(2, sum);
    v_.TarosSuma = core::RoundToDecimals(2, packaging);
}

// Fills the date, receiver and default carrier for every kind; the driver, cargo, places and
// excise are taken for an invoice alone. Texts are cut to the same lengths the setters use.
void WaybillModel::headerFromWindow(const stock::WaybillRequest &w) {
    v_.Data = w.date;
    v_.TpKodas = w.receiver;
    v_.receiverName = w.receiverName.trimmed();
    v_.carrierItem = 0;
    v_.carrierText = core::companySettings().company.IMPAV;
    if (v_.Dtipas != kWaybillOfInvoice) return;
    v_.Vairuotojas = w.driver.trimmed();
    v_.Auto = QStringLiteral("a/m:");
    v_.Tekstas = w.cargoText.left(200);
    v_.Pakrauta = w.loading.left(50);
    v_.Iskrauta = w.unloading.left(50);
    v_.AkcizuSuma = w.exciseTotal;
    v_.buyerDepartment = w.buyerDepartment;
    // setDriver is called for the cut code and the surname. It treats a bare "a/m:" as an empty
    // vehicle and would put the driver's own vehicle there, so the prefix is set back afterwards.
    if (!v_.Vairuotojas.isEmpty()) {
        setDriver(v_.Vairuotojas);
        v_.Auto = QStringLiteral("a/m:");
    }
    // The invoice's own carrier choice.
    v_.carrierItem = qBound(0, w.carrierItem, 1);
    // The bound above lets through 0 or 1, so a window choice of 2 becomes 1, the receiver.
    // receiverName was set earlier, which carrierItems() needs for that item.
    v_.carrierText = carrierItems().value(v_.carrierItem);
}

void WaybillModel::linesFromWindow(const stock::WaybillRequest &w) {
    v_.lines.clear();
    const int weightDecimals = core::companySettings().company.Svoris_Decm;
    for (const stock::WaybillLineSnapshot &s : w.lines) {
        WaybillLine l;
        l.Kodas = s.Kodas;
        l.Kiekis = s.Kiekis;
        l.Kaina = s.Kaina;
        l.Suma = s.Suma;
        l.Pvm = s.Pvm;
        l.Proc = s.Proc;
        l.GaliojaIki = s.GaliojaIki;
        l.Pastaba = s.Pastaba.left(50);
        l.AkcizoKodas = s.AkcizoKodas;
        l.AkcizoTarifas = s.AkcizoTarifas;
        l.AkcizoSuma = s.AkcizoSuma;
        const auto &g = look_->item(l.Kodas);
        l.Pavad = g ? g->PrPav : QString();
        l.Mvnt = g ? g->Vienet.left(5) : QString();
        // Packaging if either the window's line or the goods record says so. g may be empty for an
        // unknown code; the line is still kept, with no name or unit.
        l.Tara = s.Tara || (g && g->Tara);
        // Weights the window gives are taken as they are, zeros included. Otherwise they come from
        // the goods record: 10 pieces at 0.25 net give Netto2 2.50. An unknown code weighs 0.
        if (s.weightsGiven) {
            l.Netto1 = s.Netto1;
            l.Netto2 = s.Netto2;
            l.Brutto1 = s.Brutto1;
            l.Brutto2 = s.Brutto2;
        } else {
            l.Netto1 = g ? g->Svoris : 0;
            l.Brutto1 = g ? g->SvorisBrutto : 0;
            l.Netto2 = WaybillLineWeight(l.Kiekis, l.Netto1, weightDecimals);
            l.Brutto2 = WaybillLineWeight(l.Kiekis, l.Brutto1, weightDecimals);
        }
        v_.lines.append(l);
    }
}

// TpKodas gets a client code for an invoice or a purchase return and a department code for a
// movement or a write-off; FillWaybillSheet looks it up by the same split. If the document is not
// found, its fields stay empty and the default carrier is still set.
void WaybillModel::headerFromDocument() {
    const int number = v_.DokumentNr.toInt();
    switch (v_.Dtipas) {
    case kWaybillOfInvoice: {
        db::Table t(dataFolder_, wbL(ddf::pard1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({number})) break;
        v_.Data = t.field(ddf::pard1::FaktD).asString();
        v_.TpKodas = int(t.field(ddf::pard1::TpKodas).asInteger());
        v_.receiverName = t.field(ddf::pard1::TPav).asString().trimmed();
        v_.Vairuotojas = t.field(ddf::pard1::Vairuotojas).asString().trimmed();
        v_.buyerDepartment = int(t.field(ddf::pard1::TpPadalinys).asInteger());
        if (!v_.Vairuotojas.isEmpty()) v_.Auto = QStringLiteral("a/m:");
        break;
    }
    case kWaybillOfMovement: {
        db::Table t(dataFolder_, wbL(ddf::Pvid1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({number})) break;
        v_.Data = t.field(ddf::Pvid1::Data).asString();
        v_.TpKodas = int(t.field(ddf::Pvid1::Gavejas).asInteger());
        const auto d = look_->refs.findDepartment(v_.TpKodas);
        v_.receiverName = d ? d->Pava.trimmed() : QString();
        break;
    }
    case kWaybillOfPurchaseReturn: {
        db::Table t(dataFolder_, wbL(ddf::pirkim1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({number})) break;
        v_.Data = t.field(ddf::pirkim1::FaktD).asString();
        v_.TpKodas = int(t.field(ddf::pirkim1::TpKodas).asInteger());
        v_.receiverName = t.field(ddf::pirkim1::TPav).asString().trimmed();
        break;
    }
    case kWaybillOfWriteOff: {
        db::Table t(dataFolder_, wbL(ddf::Atsnur1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({number})) break;
        v_.Data = t.field(ddf::Atsnur1::Data).asString();
        v_.TpKodas = int(t.field(ddf::Atsnur1::Pkodas).asInteger());
        const auto d = look_->refs.findDepartment(v_.TpKodas);
        v_.receiverName = d ? d->Pava.trimmed() : QString();
        break;
    }
    default: break;
    }
    v_.carrierItem = 0;
    v_.carrierText = core::companySettings().company.IMPAV;
    // Runs after the switch because it needs the "a/m:" set there: a driver on file replaces it
    // with his vehicle, while an unknown code leaves the bare prefix.
    if (!v_.Vairuotojas.isEmpty()) setDriver(v_.Vairuotojas);
}

// Returns false with the model untouched when the number is not stored; MoveTo and discard rely on
// that. Header weights and sums are shown as stored, not worked out again from the lines.
bool WaybillModel::ShowWaybill(int nr) {
    namespace h = ddf::Vaztar1;
    db::Table t(dataFolder_, wbL(h::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({nr})) return false;
    v_ = WaybillValues{};
    nr_ = nr;
    v_.VaztarNr = t.field(h::VaztarNr).asString().trimmed();
    v_.Data = t.field(h::Data).asString();
    v_.TpKodas = int(t.field(h::TpKodas).asInteger());
    v_.receiverName = t.field(h::Pavad).asString().trimmed();
    v_.Dtipas = int(t.field(h::Dtipas).asInteger());
    v_.DokumentNr = QString::number(t.field(h::DokumentNr).asInteger());
    v_.Auto = t.field(h::Auto).asString().trimmed();
    v_.Vairuotojas = t.field(h::Vairuotojas).asString().trimmed();
    // Keeps the value a valid place in carrierItems(): a stored 5 reads as 2, a negative one as 0.
    v_.carrierItem = qBound(0, int(t.field(h::Vezejas).asInteger()), 2);
    v_.VezejoKodas = int(t.field(h::VezejoKodas).asInteger());
    v_.Tekstas = t.field(h::Tekstas).asString().trimmed();
    v_.Pakrauta = t.field(h::Pakrauta).asString().trimmed();
    v_.Iskrauta = t.field(h::Iskrauta).asString().trimmed();
    v_.Svoris = t.field(h::Svoris).asFloat();
    v_.SvorisBrutto = t.field(h::SvorisBrutto).asFloat();
    v_.Suma = t.field(h::Suma).asFloat();
    v_.TarosSuma = t.field(h::TarosSuma).asFloat();
    v_.AkcizuSuma = t.field(h::AkcizuSuma).asFloat();
    confirmed_ = t.field(h::Tpoz).asString().trimmed() == QLatin1String("T");
    t.close();
    ticked_ = confirmed_;
    if (v_.Dtipas == kWaybillOfInvoice) {
        db::Table p(dataFolder_, wbL(ddf::pard1::table_));
        p.open(db::OpenMode::ReadOnly);
        if (p.findKey({v_.DokumentNr.toInt()})) v_.buyerDepartment = int(p.field(ddf::pard1::TpPadalinys).asInteger());
    }
    // Reads the surname directly instead of calling setDriver, which skips confirmed waybills and
    // could fill an empty vehicle, changing what was stored.
    if (!v_.Vairuotojas.isEmpty()) {
        db::Table d(dataFolder_, wbL(ddf::Vairuotojai::table_));
        d.open(db::OpenMode::ReadOnly);
        if (d.findKey({v_.Vairuotojas})) v_.Pavarde = d.field(ddf::Vairuotojai::Pavarde).asString().trimmed();
    }
    // Passing the code already held gets through the read-only check and does not mark a change;
    // it just looks up the name. It must come before carrierText, which shows that name for item
    // 2.
    setCarrierCode(v_.VezejoKodas);
    const QStringList items = carrierItems();
    v_.carrierText = v_.carrierItem == 2 ? v_.VezejoPavad : items.value(v_.carrierItem);
    fillFromDocument();
    new_ = false;
    changed_ = false;
    return true;
}

// Numbers may have gaps, so it searches by nearest key. With 3, 5 and 9 stored, Next from 5 shows
// 9. Prior from 7 lands on 9 and steps back to 5; Prior from 12 finds nothing at or after it and
// takes the last, 9. On false the waybill shown stays as it was.
bool WaybillModel::MoveTo(Move move) {
    db::Table t(dataFolder_, wbL(ddf::Vaztar1::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.isEmpty()) return false;
    switch (move) {
    case Move::First: t.first(); break;
    case Move::Last: t.last(); break;
    case Move::Next: t.findNearest({nr_ + 1}); break;
    case Move::Prior:
        // The first at or after this one, then the one before it.
        t.findNearest({nr_});
        if (t.eof()) {
            t.last();
        } else {
            t.prior();
        }
        if (t.bof()) return false;
        break;
    }
    if (t.eof()) return false;
    const int nr = int(t.field(ddf::Vaztar1::Nr).asInteger());
    // Guards against a step back that did not move: a number not below the present one means there
    // is no earlier waybill.
    if (move == Move::Prior && nr >= nr_) return false;
    t.close();
    return ShowWaybill(nr);
}

// The lines of the saved source document, one per its row, in its order;
// the weights from the goods.
void WaybillModel::fillFromDocument() {
    v_.lines.clear();
    const int number = v_.DokumentNr.toInt();
    const int weightDecimals = core::companySettings().company.Svoris_Decm;
    // Column names of one kind's line table, so that a single loop reads four tables. A null name
    // means the kind is read without that column, and the line keeps its default.
    struct Source {
        const char *table, *code, *quantity, *price, *sum;
        const char *vat, *proc, *text;
    };
    Source s{};
    QString index;
    switch (v_.Dtipas) {
    case kWaybillOfInvoice:
        s = {ddf::pard2::table_, ddf::pard2::PrKodas, ddf::pard2::PrKiekis, ddf::pard2::Kaina, ddf::pard2::PrSuma,
             ddf::pard2::PVM, ddf::pard2::Proc, ddf::pard2::TekstoNr};
        break;
    case kWaybillOfMovement:
        s = {ddf::pvid2::table_, ddf::pvid2::Prkodas, ddf::pvid2::Prkiekis, ddf::pvid2::Kaina, ddf::pvid2::Prsuma,
             nullptr, nullptr, ddf::pvid2::TekstoNr};
        break;
    case kWaybillOfPurchaseReturn:
        s = {ddf::pirkim2::table_, ddf::pirkim2::PrKodas, ddf::pirkim2::PrKiekis, ddf::pirkim2::PrKaina,
             ddf::pirkim2::PrSuma, ddf::pirkim2::PVM, nullptr, ddf::pirkim2::TekstoNr};
        break;
    case kWaybillOfWriteOff:
        s = {ddf::atsnur2::table_, ddf::atsnur2::Prkodas, ddf::atsnur2::Prkiekis, ddf::atsnur2::PrKaina,
             ddf::atsnur2::PrSuma, nullptr, nullptr, nullptr};
        break;
    default: return;
    }
    db::Table t(dataFolder_, wbL(s.table));
    t.open(db::OpenMode::ReadOnly);
    // The movement lines have no primary index: their number's.
    if (v_.Dtipas == kWaybillOfMovement) t.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
    // The same number at both ends limits the first index field, so the index in use has to begin
    // with the document number.
    t.setRange({number}, {number});
    for (t.first(); !t.eof(); t.next()) {
        WaybillLine l;
        l.Kodas = int(t.field(s.code).asInteger());
        l.Kiekis = t.field(s.quantity).asFloat();
        l.Kaina = t.field(s.price).asFloat();
        l.Suma = t.field(s.sum).asFloat();
        if (s.vat) l.Pvm = int(t.field(s.vat).asInteger());
        if (s.proc) l.Proc = t.field(s.proc).asFloat();
        if (v_.Dtipas == kWaybillOfInvoice) {
            l.AkcizoKodas = t.field(ddf::pard2::AkcizoKodas).asString().trimmed();
            l.AkcizoTarifas = t.field(ddf::pard2::AkcizoTarifas).asFloat();
            l.AkcizoSuma = t.field(ddf::pard2::AkcizoSuma).asFloat();
            l.GaliojaIki = t.field(ddf::pard2::GaliojaIki).asString().trimmed();
        }
        const auto &g = look_->item(l.Kodas);
        l.Pavad = g ? g->PrPav : QString();
        l.Mvnt = g ? g->Vienet.left(5) : QString();
        l.Tara = g && g->Tara;
        l.Netto1 = g ? g->Svoris : 0;
        l.Brutto1 = g ? g->SvorisBrutto : 0;
        l.Netto2 = WaybillLineWeight(l.Kiekis, l.Netto1, weightDecimals);
        l.Brutto2 = WaybillLineWeight(l.Kiekis, l.Brutto1, weightDecimals);
        // Text number 0 means no remark and saves the lookup. The remark is cut to 50 characters,
        // as in linesFromWindow.
        if (s.text) {
            const int text = int(t.field(s.text).asInteger());
            if (text != 0) l.Pastaba = look_->refs.goodsText(l.Kodas, text).left(50);
        }
        v_.lines.append(l);
    }
}

// A confirmed waybill keeps the weights it was confirmed with, even if goods weights have changed
// since. Otherwise the header is the sum of the line totals: 3.70 and 1.25 give 4.95.
void WaybillModel::recalcWeights() {
    if (confirmed_) return;
    const int decimals = core::companySettings().company.Svoris_Decm;
    double net = 0, gross = 0;
    for (const WaybillLine &l : v_.lines) {
        net += l.Netto2;
        gross += l.Brutto2;
    }
    v_.Svoris = core::RoundToDecimals(decimals, net);
    v_.SvorisBrutto = core::RoundToDecimals(decimals, gross);
}

// The return leaves the setter that uses the macro. The value is compared after cutting, so text
// that differs beyond the length limit is not a change. It is evaluated twice and must therefore
// have no side effects.
#define WB_EDIT(field, value)                  \
    if (readOnly() || v_.field == (value)) \
        return;                            \
    v_.field = (value);                    \
    changed_ = true;

void WaybillModel::setPrintedNumber(const QString &text) { WB_EDIT(VaztarNr, text.left(15)) }
void WaybillModel::setDate(const QString &date) { WB_EDIT(Data, date) }
void WaybillModel::setVehicle(const QString &text) { WB_EDIT(Auto, text.left(30)) }
void WaybillModel::setCargoText(const QString &text) { WB_EDIT(Tekstas, text.left(200)) }
void WaybillModel::setLoading(const QString &text) { WB_EDIT(Pakrauta, text.left(50)) }
void WaybillModel::setUnloading(const QString &text) { WB_EDIT(Iskrauta, text.left(50)) }

#undef WB_EDIT

// The code is cut to 4 characters and kept even when no driver has it; the surname is then empty.
// Clearing Pavarde before the lookup stops the previous driver's name from staying with the new
// code.
void WaybillModel::setDriver(const QString &code) {
    if (confirmed_) return;
    if (nr_ == 0) return;
    const QString c = code.trimmed().left(4);
    if (c != v_.Vairuotojas) changed_ = true;
    v_.Vairuotojas = c;
    v_.Pavarde.clear();
    if (c.isEmpty()) return;
    db::Table d(dataFolder_, wbL(ddf::Vairuotojai::table_));
    d.open(db::OpenMode::ReadOnly);
    if (!d.findKey({c})) return;
    v_.Pavarde = d.field(ddf::Vairuotojai::Pavarde).asString().trimmed();
    const QString vehicle = d.field(ddf::Vairuotojai::Transportas).asString().trimmed() + QStringLiteral("    ") +
                            d.field(ddf::Vairuotojai::Numeris).asString().trimmed();
    // A vehicle typed by hand is kept; an empty field or the bare prefix is replaced. "Truck" and
    // "ABC 123" become "Truck    ABC 123", cut to 30 characters.
    if (v_.Auto.trimmed().isEmpty() || v_.Auto == QLatin1String("a/m:")) v_.Auto = vehicle.left(30);
}

// Numbers outside 0 to 2 are ignored. The text is refreshed even when the item is the same, but
// that alone does not count as a change.
void WaybillModel::setCarrier(int item) {
    if (readOnly() || item < 0 || item > 2) return;
    if (item != v_.carrierItem) changed_ = true;
    v_.carrierItem = item;
    const QStringList items = carrierItems();
    v_.carrierText = item == 2 ? v_.VezejoPavad : items.value(item);
}

void WaybillModel::setCarrierCode(int client) {
    // Read only: the name of the code it holds is still looked up.
    if (readOnly() && client != v_.VezejoKodas) return;
    if (client != v_.VezejoKodas) changed_ = true;
    v_.VezejoKodas = client;
    // Code 0 means no carrier is chosen and needs no lookup. An unknown code is kept with an empty
    // name.
    const auto c = client != 0 ? look_->refs.findClient(client) : std::nullopt;
    v_.VezejoPavad = c ? c->TPav.trimmed() : QString();
    if (v_.carrierItem == 2) v_.carrierText = v_.VezejoPavad;
}

// Records the wish alone; confirmed_ follows in Uzrasyti once the save has succeeded, so the
// waybill can still be edited after ticking.
void WaybillModel::setConfirm(bool on) {
    if (readOnly() || on == ticked_) return;
    ticked_ = on;
    changed_ = true;
}

// Both flags are cleared, because Uzrasyti writes the mark from ticked_ and would otherwise
// confirm the waybill again. The stored mark stays until that save, and discard() brings it back.
void WaybillModel::unlockConfirmed() {
    if (!confirmed_) return;
    confirmed_ = false;
    ticked_ = false;
    changed_ = true;
}

// The line changes even on a confirmed waybill, but its header weights and changed_ do not.
// Uzrasyti writes the header sums and no lines, so the weight per unit entered here lasts until
// the lines are next filled.
void WaybillModel::setNetPerUnit(int row, double perUnit) {
    if (row < 0 || row >= v_.lines.size()) return;
    WaybillLine &l = v_.lines[row];
    l.Netto1 = perUnit;
    // With a quantity of practically zero the product would wipe out the line's total weight, so
    // the present total is kept.
    if (std::abs(l.Kiekis) >= 0.000001)
        l.Netto2 = WaybillLineWeight(l.Kiekis, perUnit, core::companySettings().company.Svoris_Decm);
    if (!confirmed_) {
        recalcWeights();
        changed_ = true;
    }
}

// Works as setNetPerUnit does, for the gross weight: 4 pieces at 1.5 set Brutto2 to 6, and the
// header gross follows unless the waybill is confirmed.
void WaybillModel::setGrossPerUnit(int row, double perUnit) {
    if (row < 0 || row >= v_.lines.size()) return;
    WaybillLine &l = v_.lines[row];
    l.Brutto1 = perUnit;
    if (std::abs(l.Kiekis) >= 0.000001)
        l.Brutto2 = WaybillLineWeight(l.Kiekis, perUnit, core::companySettings().company.Svoris_Decm);
    if (!confirmed_) {
        recalcWeights();
        changed_ = true;
    }
}

WaybillSaveResult WaybillModel::Uzrasyti(const core::Answers &answers) {
    WaybillSaveResult out;
    if (nr_ == 0) return out;
    namespace h = ddf::Vaztar1;
    try {
        documents::DocumentSave save{QString()};
        db::Table t(dataFolder_, wbL(h::table_));
        t.open();
        // An opened waybill whose row has since gone is not found here and is inserted again under
        // its old number.
        const bool stored = !new_ && t.findKey({nr_});
        // If 8 was proposed but is taken, and 9 is now the highest, the waybill gets 10. This must
        // precede the guard below, which starts the insert, and the writing of Nr. The printed
        // number is left as it is.
        if (new_) {
            // The number proposed may have gone to another station meanwhile.
            if (t.findKey({nr_})) nr_ = nextNr();
        }
        db::EditGuard e(t, stored ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
        t.field(h::Nr).setAsInteger(nr_);
        t.field(h::VaztarNr).setAsString(v_.VaztarNr);
        t.field(h::Data).setAsString(v_.Data);
        t.field(h::TpKodas).setAsInteger(v_.TpKodas);
        t.field(h::Pavad).setAsString(v_.receiverName.left(50));
        t.field(h::Dtipas).setAsInteger(v_.Dtipas);
        t.field(h::DokumentNr).setAsInteger(v_.DokumentNr.toInt());
        t.field(h::Auto).setAsString(v_.Auto);
        t.field(h::Vairuotojas).setAsString(v_.Vairuotojas);
        t.field(h::Vezejas).setAsInteger(v_.carrierItem);
        t.field(h::VezejoKodas).setAsInteger(v_.VezejoKodas);
        t.field(h::Tekstas).setAsString(v_.Tekstas);
        t.field(h::Pakrauta).setAsString(v_.Pakrauta);
        t.field(h::Iskrauta).setAsString(v_.Iskrauta);
        t.field(h::Svoris).setAsFloat(v_.Svoris);
        t.field(h::SvorisBrutto).setAsFloat(v_.SvorisBrutto);
        t.field(h::Suma).setAsFloat(core::RoundToDecimals(2, v_.Suma));
        t.field(h::TarosSuma).setAsFloat(core::RoundToDecimals(2, v_.TarosSuma));
        t.field(h::AkcizuSuma).setAsFloat(core::RoundToDecimals(2, v_.AkcizuSuma));
        t.field(h::Tpoz).setAsString(ticked_ ? QStringLiteral("T") : QString());
        // The row has to be posted before the commit, or the transaction would end without it.
        e.post();
        save.commit();
    } catch (const db::DbError &e) {
        // Returns before the flags below are touched, so the waybill still counts as new or
        // changed and can be saved again.
        const core::Ask m = documents::SaveFailureAsk(e);
        answers.show(m);
        out.message = m.shownText();
        return out;
    }
    // Taken over after the commit alone, so a failed save never leaves the waybill looking
    // confirmed.
    confirmed_ = ticked_;
    new_ = false;
    changed_ = false;
    out.saved = true;
    return out;
}

// A confirmed waybill has to be unlocked first. False means that nothing was deleted: refused,
// answered otherwise than Yes, or failed in the database. True is also returned when no waybill is
// left to show.
bool WaybillModel::Pasalinti(const core::Answers &answers) {
    if (confirmed_ || nr_ == 0) return false;
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes) return false;
    if (!new_) {
        try {
            documents::DocumentSave save{QString()};
            db::Table t(dataFolder_, wbL(ddf::Vaztar1::table_));
            t.open();
            // A row that is already gone counts as deleted.
            if (t.findKey({nr_})) t.remove();
            save.commit();
        } catch (const db::DbError &e) {
            answers.show(documents::SaveFailureAsk(e));
            return false;
        }
    }
    const int was = nr_;
    // Emptied before the search for a neighbour, so that if there is none the card shows nothing
    // of the deleted waybill.
    nr_ = 0;
    v_ = WaybillValues{};
    changed_ = new_ = false;
    // The one after it, else the one before, else none.
    nr_ = was - 1;
    // nr_ stands one below the deleted number because Next searches from nr_ + 1. After deleting 5
    // from 3, 5 and 9 this finds 9; after deleting 9 it fails, and Prior from 9 finds 5.
    if (MoveTo(Move::Next)) return true;
    nr_ = was;
    if (MoveTo(Move::Prior)) return true;
    nr_ = 0;
    return true;
}

// A stored waybill is read again, which drops the edits and the tick. A new one has nothing to go
// back to: its values stay and just the change mark is removed.
void WaybillModel::discard() {
    if (!new_ && nr_ != 0 && ShowWaybill(nr_)) return;
    changed_ = false;
}

// ---------------------------------------------------------------- sheet

int FillWaybillSheet(excel::Sheet &sheet, const WaybillValues &w, const QString &dataFolder) {
    const core::CompanySettings &cs = core::companySettings();
    const core::CompanyRecord &c = cs.company;
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:H")), 8);
    // Comes after the A:H width, which would otherwise set the name column back to 8.
    sheet.setColumnWidth(excel::Range(QStringLiteral("B:B")), 30);
    sheet.setValue(1, 2, QStringLiteral("Krovinio važtaraštis  Nr.") + w.VaztarNr);
    sheet.setValue(2, 2, w.Data);
    sheet.setValue(4, 1, c.IMPAV);
    sheet.setValue(5, 1, QStringLiteral("PVM mokėtojo kodas: ") + c.Pvmkodas + QStringLiteral("    Įmonės kodas: ") + c.Imkod);
    sheet.setValue(6, 1, QStringLiteral("Adresas: ") + c.ImAdr + QStringLiteral("    Telefonas: ") + c.Telef);
    sheet.setValue(7, 1, QStringLiteral("A.s.Nr.: ") + c.Asask[0] + QStringLiteral("    Banko kodas: ") + c.Bkod[0] +
                             QStringLiteral("    Bankas") + c.Bpav[0]);
    core::ReferenceLookups refs(dataFolder);
    if (w.Dtipas == kWaybillOfInvoice || w.Dtipas == kWaybillOfPurchaseReturn) {
        const auto client = refs.findClient(w.TpKodas);
        sheet.setValue(9, 1, QStringLiteral("Pirkėjas: ") + w.receiverName + QStringLiteral("    Įmonės kodas: ") +
                                 (client ? client->Ikodas.trimmed() : QString()));
        sheet.setValue(10, 1, QStringLiteral("Adresas:  ") + (client ? client->Gatve.trimmed() : QString()) +
                                  QStringLiteral("  ") + (client ? client->Adres.trimmed() : QString()));
    } else {
        const auto d = refs.findDepartment(w.TpKodas);
        sheet.setValue(9, 1, QStringLiteral("Pristatymo adresas: ") + w.receiverName);
        sheet.setValue(10, 2, d ? d->Adresas.trimmed() : QString());
    }
    sheet.setValue(11, 1, QStringLiteral("Automobilis: ") + w.Auto + QStringLiteral("     Vežėjas: ") + w.carrierText);
    sheet.setValue(12, 1, QStringLiteral("Vairuotojas: ") + w.Pavarde);
    sheet.setValue(13, 1, QStringLiteral("Žinios apie krovinį: ") + w.Tekstas);
    sheet.setValue(14, 1, QStringLiteral("Pakrovimo vieta, data, laikas: ") + w.Pakrauta);
    sheet.setValue(15, 1, QStringLiteral("Iškrovimo vieta, data, laikas: ") + w.Iskrauta);
    const QString titles[] = {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Vnt"),
                              QStringLiteral("Kiekis"), QStringLiteral("Svoris"), QStringLiteral("Dėžės"),
                              QStringLiteral("Kaina"), QStringLiteral("Suma")};
    for (int i = 0; i < 8; ++i) sheet.setValue(16, i + 1, titles[i]);
    const excel::Range titleRow(16, 1, 16, 8);
    sheet.setVerticalAlignment(titleRow, excel::VerticalAlignment::Center);
    sheet.setBorders(titleRow, excel::Outline, excel::BorderStyle::Thin);
    sheet.setRowHeight(16, 25);
    sheet.setBold(excel::Range(1, 1, 16, 8));

    const QString money = QStringLiteral("0.00");
    // Writes the value and gives its cell the same mask, so that the number and its display agree.
    const auto number = [&sheet](int row, int column, double value, const QString &mask) {
        sheet.setValue(row, column, documents::SheetNumber(value, mask));
        sheet.setNumberFormat(excel::Range(row, column), mask);
    };
    // Rows 1 to 16 are fixed and the lines start below the titles. Three lines fill rows 17 to 19,
    // the totals go to row 20 and the signatures to row 23; with no lines the totals are in row
    // 17.
    int row = 17;
    for (const WaybillLine &l : w.lines) {
        sheet.setValue(row, 1, QString::number(l.Kodas));
        sheet.setValue(row, 2, l.Pavad);
        sheet.setValue(row, 3, l.Mvnt);
        number(row, 4, l.Kiekis, cs.quantityFormat);
        // A zero weight leaves the cell empty rather than printing 0.
        if (std::abs(l.Netto2) > 0.000001) number(row, 5, l.Netto2, cs.weightFormat);
        if (std::abs(l.Brutto2) > 0.000001) number(row, 6, l.Brutto2, cs.weightFormat);
        number(row, 7, l.Kaina, cs.salePriceFormat);
        number(row, 8, l.Suma, money);
        ++row;
    }
    // The totals come from the header, not from adding the rows, so a confirmed waybill prints the
    // weights it was stored with. This row's number is the return value.
    sheet.setValue(row, 4, QStringLiteral("Iš viso:"));
    if (std::abs(w.Svoris) > 0.000001) number(row, 5, w.Svoris, cs.weightFormat);
    if (std::abs(w.SvorisBrutto) > 0.000001) number(row, 6, w.SvorisBrutto, cs.weightFormat);
    number(row, 8, w.Suma, money);
    sheet.setValue(row + 3, 1, QStringLiteral("Prekes perdavė:"));
    sheet.setValue(row + 3, 4, QStringLiteral("Prekes priėmė:"));
    return row;
}

// Prints the values passed in, unsaved edits included; nothing is saved here.
QString ExportWaybill(const WaybillValues &w, const QString &dataFolder) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Važtaraštis"));
    FillWaybillSheet(book.activeSheet(), w, dataFolder);
    return core::FinishExcel(book, QStringLiteral("PARDVAZT"));
}

// Turns an invoice as it stands in its window into the request that open() takes, so a waybill can
// be made from unsaved lines. Price and sum are the base amounts from LineBaseAmounts, not the
// line's own figures.
stock::WaybillRequest WaybillFromInvoice(const InvoiceHeader &h, const QList<LineRow> &lines,
                                         const InvoiceWaybillPage &page, int salePriceDecimals) {
    stock::WaybillRequest w;
    w.date = h.FaktD;
    w.receiver = h.TpKodas;
    w.receiverName = h.TPav;
    w.driver = page.driver;
    w.cargoText = page.cargo1;
    w.loading = page.loading;
    w.unloading = page.unloading;
    w.buyerDepartment = h.TpPadalinys;
    w.carrierItem = page.carrierIndex;
    double excise = 0;
    for (const LineRow &l : lines) {
        const BaseAmounts base = LineBaseAmounts(l, h.VKodas, h.Vkursas, h.Vkiekis, salePriceDecimals);
        stock::WaybillLineSnapshot s;
        s.Kodas = l.Kodas;
        s.Kiekis = l.Kiekis;
        s.Kaina = base.KainLt;
        s.Suma = base.SumLt;
        s.Pvm = l.Pvm;
        s.Proc = l.Proc;
        // Makes linesFromWindow keep the invoice's weights instead of working them out from the
        // goods records.
        s.weightsGiven = true;
        s.Netto1 = l.Netto1;
        s.Netto2 = l.Netto2;
        s.Brutto1 = l.Brutto1;
        s.Brutto2 = l.Brutto2;
        s.GaliojaIki = l.GaliojaIki;
        s.Pastaba = l.Pastaba;
        s.Tara = l.Tara;
        s.AkcizoKodas = l.AkcizoKodas;
        s.AkcizoTarifas = l.AkcizoTarifas;
        s.AkcizoSuma = l.AkcizoSuma;
        excise += l.AkcizoSuma;
        w.lines.push_back(s);
    }
    // Rounded once over the whole: two lines of 0.014 give 0.03, where rounding each line first
    // would give 0.02.
    w.exciseTotal = core::RoundToDecimals(2, excise);
    return w;
}

}  // namespace sales
