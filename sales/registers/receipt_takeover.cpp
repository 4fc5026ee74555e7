/*
 * Turns the sales a register program has written to export.dbf into lines of the open invoice.
 * EditKasosNrExit finds the identity label of a register, and bbSukurtiCekiClick checks the typed
 * request, calls CreateInvoiceFromRegisterReceipts and keeps a daily log. That function refuses
 * what already has an invoice, reads the matching export rows and works through them receipt by
 * receipt. Receipt number 0 stands for the whole day throughout. The rows for cekis1 and cekis2
 * are not written here but collected in the invoice's registerReceipts for its save.
 */
#include "sales/registers/receipt_takeover.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/dbf/dbf_table.h"
#include "platform/ini/ini_file.h"
#include "platform/input/outside_file.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/line_computation_lookups.h"
#include "sales/registers/register_common.h"
#include "sales/registers/receipt_rows.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QFileInfo>

#include <algorithm>

#include <cmath>
#include <optional>

namespace sales::registers {

namespace {

QString toL(const char *s) { return QString::fromLatin1(s); }


// A whole number as the register fields need it; the conversion error of the
// application's handler otherwise.
std::optional<int> wholeNumber(const QString &text) {
    // A failed conversion also gives 0, so the flag alone tells a typed 0 from text that is no
    // number.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) return v;
    core::HandleApplicationError(
        core::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString()));
    return std::nullopt;
}

// The invoice made from a receipt (0: none), on pard1's index of the register
// fields, and whether a receipt is recorded in cekis1: both tables open once
// for the whole take-over, each look-up a seek on its key.
class ReceiptLookups {
public:
    explicit ReceiptLookups(const QString &folder)
        : invoices_(folder, toL(ddf::pard1::table_)), receipts_(folder, toL(ddf::cekis1::table_)) {
        invoices_.open(db::OpenMode::ReadOnly);
        invoices_.setIndex(QStringLiteral("Kasa"));
        receipts_.open(db::OpenMode::ReadOnly);
    }
    // The four values follow the order of the Kasa index. Receipt 0 finds the invoice made for the
    // whole day, not one of any receipt.
    int invoiceOf(int registerNumber, const QString &identity, int receipt, const QString &date) {
        if (!invoices_.findKey({registerNumber, identity, receipt, date})) return 0;
        return int(invoices_.field(toL(ddf::pard1::FaktNr)).asInteger());
    }
    bool recorded(const ReceiptKey &k) { return receipts_.findKey({k.KasosNr, k.KasosID, k.CekisNr, k.CekisData}); }

private:
    db::Table invoices_;
    db::Table receipts_;
};

// The goods code of a register's PLU: the goods item whose article it is
// (a 4-character PLU also as a 13-character article with nine zeros in
// front), else the PLU as a number, else -999.
class GoodsByArticle {
public:
    explicit GoodsByArticle(const QString &folder) : t_(folder, toL(ddf::prekes::table_)) {
        t_.open(db::OpenMode::ReadOnly);
        t_.setIndex(QStringLiteral("Artikulas"));
    }
    // The fallback is remembered too, so a PLU without a goods item is searched for once.
    int code(const QString &plu) {
        const auto known = codes_.constFind(plu);
        if (known != codes_.constEnd()) return known.value();
        return *codes_.insert(plu, lookUp(plu));
    }

private:
    // An article match wins over the number: PLU 1234 is sought as article 1234, then as
    // 0000000001234, and gives code 1234 when neither exists.
    int lookUp(const QString &plu) {
        double read = 0;
        const int fallback = core::ReadFileField(plu, core::FileNumberRule::whole(), &read) ? int(read) : -999;
        if (!plu.isEmpty() && t_.findKey({plu})) return int(t_.field(toL(ddf::prekes::PrKodas)).asInteger());
        if (plu.size() == 4 && t_.findKey({QStringLiteral("000000000") + plu}))
            return int(t_.field(toL(ddf::prekes::PrKodas)).asInteger());
        return fallback;
    }

    db::Table t_;
    QHash<QString, int> codes_;  // a day's receipts repeat few PLUs
};

// The cashier, the receipt's surcharge and the three payments are later taken from a receipt's
// first row; the total, quantity, PLU and line surcharge are used row by row.
struct ExportRow {
    int bon = 0;
    int cashier = 0;
    double receiptSurcharge = 0;
    double total = 0;
    double quantity = 0;
    QString plu;
    double lineSurcharge = 0;
    double cash = 0, card = 0, cheques = 0;
};

// The export's rows of the register, identity, day (and receipt), in file
// order; nothing with a message when the table cannot be read.
std::optional<QList<ExportRow>> readExport(const QString &folder, int registerNumber, int identity,
                                           const QString &yyyymmdd, int receipt, bool &hasCash, bool &hasCard,
                                           bool &hasCheques) {
    if (!QFileInfo(folder).isDir()) {
        ShowRegisterError(RegisterFolderMissingText(folder));
        return std::nullopt;
    }
    QString path = dbf::findFileIgnoringCase(folder, QStringLiteral("export.dbf"));
    if (path.isEmpty()) {
        ShowRegisterError(QStringLiteral("Nerandu failo ") + QDir(folder).filePath(QStringLiteral("export.dbf")));
        return std::nullopt;
    }
    dbf::Table t;
    if (!t.open(path)) {
        ShowRegisterError(t.error());
        return std::nullopt;
    }
    auto need = [&](const char *name) {
        const int i = t.fieldIndex(toL(name));
        if (i < 0) ShowRegisterError(QStringLiteral("Faile ") + path + QStringLiteral(" nėra lauko ") + toL(name));
        return i;
    };
    // The required fields are all looked up before the test, so every missing one gets its own
    // message.
    const int fEcr = need("ecr"), fEcrId = need("ecrid"), fDate = need("date"), fBon = need("Bon"),
              fTotal = need("TOTAL"), fQty = need("QTY"), fPlu = need("PLU");
    if (fEcr < 0 || fEcrId < 0 || fDate < 0 || fBon < 0 || fTotal < 0 || fQty < 0 || fPlu < 0) return std::nullopt;
    // These fields may be missing: their index is then -1, which num reads as 0.
    const int fOper = t.fieldIndex(QStringLiteral("OPERNO")), fNadb = t.fieldIndex(QStringLiteral("NADBAVKI")),
              fNadbLine = t.fieldIndex(QStringLiteral("NADBOTST")), fCash = t.fieldIndex(QStringLiteral("Grynais")),
              fCard = t.fieldIndex(QStringLiteral("Kortele")), fCheques = t.fieldIndex(QStringLiteral("Cekiais"));
    hasCash = fCash >= 0;
    hasCard = fCard >= 0;
    hasCheques = fCheques >= 0;
    // The export's numbers through the file-number reader (an empty one 0);
    // one that is none refuses the export, its record and field named.
    QString refusal;
    // The first refusal is kept and later ones do not replace it. The record is named counting
    // from 1.
    auto num = [&](int r, int f) {
        double v = 0;
        if (f < 0) return v;
        if (!core::ReadFileField(t.text(r, f), core::FileNumberRule(core::FileNumberForm::Point).zeroWhenEmpty(), &v) &&
            refusal.isEmpty())
            refusal = core::FileNumberRefusal(r + 1, t.fieldNames().value(f), t.text(r, f));
        return v;
    };
    QList<ExportRow> rows;
    for (int r = 0; r < t.recordCount(); ++r) {
        if (t.isDeleted(r)) continue;
        // Compared as numbers in code: nothing of the typed receipt number
        // reaches a query.
        if (std::lround(num(r, fEcr)) != registerNumber || std::lround(num(r, fEcrId)) != identity) continue;
        // The day is compared as text, so it has to come in as eight digits without dots.
        if (t.text(r, fDate).trimmed() != yyyymmdd) continue;
        const int bon = int(std::lround(num(r, fBon)));
        if (receipt != 0 && bon != receipt) continue;
        ExportRow e;
        e.bon = bon;
        e.cashier = int(std::lround(num(r, fOper)));
        e.receiptSurcharge = num(r, fNadb);
        e.total = num(r, fTotal);
        e.quantity = num(r, fQty);
        e.plu = t.text(r, fPlu).trimmed();
        e.lineSurcharge = num(r, fNadbLine);
        e.cash = num(r, fCash);
        e.card = num(r, fCard);
        e.cheques = num(r, fCheques);
        rows << e;
        // A bad number in a row the filters pass over does not stop the loop, but it is remembered
        // and refuses the export just the same after it.
        if (!refusal.isEmpty()) break;
    }
    if (!refusal.isEmpty()) {
        ShowRegisterError(refusal);
        return std::nullopt;
    }
    return rows;
}

}  // namespace

TakeOverSettings ReadTakeOverSettings(const QString &pdbPath) {
    TakeOverSettings s;
    ini::IniFile f(pdbPath);
    const QString sec = QStringLiteral("FAKTURA");
    s.folder = core::registerFolder(f);
    // A closing separator is added unless there is one of either kind, so a file name can be put
    // straight after the folder.
    if (!s.folder.endsWith(u'/') && !s.folder.endsWith(u'\\')) s.folder += u'/';
    s.vatCode = f.readInteger(sec, QStringLiteral("DATECS_PVM"), 18);
    s.pricesWithVat = f.readBool(sec, QStringLiteral("DATECS_INCLUDEPVM"), false);
    s.cashMethod = f.readInteger(sec, QStringLiteral("DATECS_Grynais"), 0);
    s.chequeMethod = f.readInteger(sec, QStringLiteral("DATECS_Kortele"), 0);
    s.cardMethod = f.readInteger(sec, QStringLiteral("DATECS_MokKortele"), 0);
    return s;
}

// On false the label keeps its former text, as it is set only once the register has been found.
bool EditKasosNrExit(const QString &dataFolder, const QString &registerText, QString &identityLabel) {
    const auto number = wholeNumber(registerText);
    if (!number) return false;
    db::Table k(dataFolder, toL(ddf::KasosAp::table_));
    k.open(db::OpenMode::ReadOnly);
    if (!k.findKey({*number})) {
        ShowRegisterError(QStringLiteral("Toks Kasos aparatas neužregistruotas !!!"));
        return false;
    }
    identityLabel = k.field(toL(ddf::KasosAp::KasosID)).asString();
    return true;
}

// The request is changed in place: the date comes back normalized and a "z" receipt comes back as
// "0", so the caller can show what was used.
TakeOverResult bbSukurtiCekiClick(InvoiceModel &m, TakeOverRequest &r, const TakeOverSettings &settings,
                                  core::WorkProgress *progress) {
    r.dateText = core::NormalizeDateText(r.dateText);
    const auto registerNumber = wholeNumber(r.registerText);
    if (!registerNumber) return TakeOverResult::Stopped;
    // The last six characters of the label must be a number, for that is the part compared with
    // the export; the whole label is what the database keys hold.
    const auto identity = wholeNumber(r.identityLabel.right(6));
    if (!identity) return TakeOverResult::Stopped;
    const QString d = r.dateText;
    // Takes the digits around the separators: 2024.03.15 becomes 20240315.
    const QString yyyymmdd = d.mid(0, 4) + d.mid(5, 2) + d.mid(8, 2);

    const QString folder = QDir::fromNativeSeparators(settings.folder);
    const QString logPath = QDir(folder).filePath(core::now().date().toString(QStringLiteral("yyyyMMdd")) +
                                                  QStringLiteral(".KCL"));
    // The log so far; one that cannot be read (no plain file, too large) is
    // left as it is rather than replaced by this run's lines alone.
    const input::OutsideFile existing = input::ReadOutsideFile(logPath);
    const bool logReadable = existing.ok() || existing.refusal == input::Refusal::Missing;
    QByteArray logBytes = existing.bytes;
    QStringList log{QStringLiteral("*** ČEKIŲ IMPORTAS: ") + core::now().time().toString(QStringLiteral("HH:mm:ss")) +
                    QStringLiteral(" ***")};
    const QString t = r.receiptText.trimmed();
    int receipt = 0;
    // Z or 0 asks for the whole day and leaves receipt at 0, which switches off the receipt filter
    // of the export.
    if (t == QLatin1String("z") || t == QLatin1String("Z") || t == QLatin1String("0")) {
        r.receiptText = QStringLiteral("0");
    } else {
        const auto n = wholeNumber(t);
        // Stopping here, or at the checks above, comes before the log is written, so such a
        // request leaves no trace in it.
        if (!n) return TakeOverResult::Stopped;
        receipt = *n;
    }
    const TakeOverResult result = CreateInvoiceFromRegisterReceipts(m, *registerNumber, r.identityLabel, receipt,
                                                                    yyyymmdd, settings, log, progress);
    // The log is kept where the register program's files are; a folder that
    // is not there keeps none.
    if (QFileInfo(folder).isDir()) {
        if (!logReadable) {
            ShowRegisterError(existing.message);
            return result;
        }
        // An earlier log that does not end in a line break gets one, or this run's heading would
        // join its last line.
        if (!logBytes.isEmpty() && !logBytes.endsWith('\n')) logBytes += "\r\n";
        logBytes += text::toCp1257(log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        output::OutputFile out(logPath);
        // The file is written whole, the earlier bytes first. A failure is shown but does not
        // change the result, as the invoice has been filled by then.
        if (!out.open() || !out.write(logBytes) || !out.commit()) ShowRegisterError(out.errorString());
    }
    return result;
}

// Refusals come before anything is changed in the invoice, so Stopped leaves it as it was.
// Cancelled does not: the rows done so far stay in it.
TakeOverResult CreateInvoiceFromRegisterReceipts(InvoiceModel &m, int registerNumber, const QString &identityLabel,
                                                 int receipt, const QString &yyyymmdd,
                                                 const TakeOverSettings &settings, QStringList &log,
                                                 core::WorkProgress *progress) {
    const QString folder = m.dataFolder();
    // The database keeps days with dots, the export without: 20240315 becomes 2024.03.15 for the
    // keys.
    const QString d = yyyymmdd.mid(0, 4) + u'.' + yyyymmdd.mid(4, 2) + u'.' + yyyymmdd.mid(6, 2);
    ReceiptLookups look(folder);
    if (const int n = look.invoiceOf(registerNumber, identityLabel, receipt, d)) {
        ShowRegisterError(QStringLiteral("Faktūra jau sukurta: ") + QString::number(n));
        return TakeOverResult::Stopped;
    }
    // A day's invoice covers its receipts, so a single receipt of that day is refused once the day
    // has one.
    if (receipt != 0)
        if (const int n = look.invoiceOf(registerNumber, identityLabel, 0, d)) {
            ShowRegisterError(QStringLiteral("Jau sukurta Z faktūra: ") + QString::number(n));
            return TakeOverResult::Stopped;
        }
    bool hasCash = false, hasCard = false, hasCheques = false;
    // No message is given here: a label whose end is no number gives 0, so callers check it
    // beforehand.
    const auto identity = identityLabel.right(6).trimmed().toInt();
    const auto rows = readExport(QDir::fromNativeSeparators(settings.folder), registerNumber, identity, yyyymmdd,
                                 receipt, hasCash, hasCard, hasCheques);
    if (!rows) return TakeOverResult::Stopped;
    if (rows->isEmpty()) {
        ShowRegisterError(QStringLiteral("Tokio čekio nėra !"));
        return TakeOverResult::Stopped;
    }

    double cash = 0, card = 0, cheques = 0;
    const VatRows vat = VatRows::load(folder);
    GoodsByArticle goods(folder);
    const GoodsLookupBatch batch;
    PendingReceipts &pending = m.registerReceipts;
    // Progress is counted in export rows, not receipts, so receipts passed over must add their
    // rows as well.
    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta kasos čekių perkėlimas..."), rows->size());
    bool cancelled = false;
    qint64 done = 0;
    QList<LineRow> added;
    QHash<int, LineRow> filledByCode;
    // The pending receipts of this register, identity and day, by number.
    QSet<int> pendingReceipts;
    // Receipts taken over earlier into this unsaved invoice are not in cekis1 yet, so they have to
    // be recognised from the pending headers.
    for (const ReceiptHeaderRow &h : pending.headers)
        if (h.key.KasosNr == registerNumber && h.key.KasosID == identityLabel && h.key.CekisData == d)
            pendingReceipts.insert(h.key.CekisNr);
    for (qsizetype i = 0; i < rows->size() && !cancelled;) {
        const int bon = rows->at(i).bon;
        // A receipt is a run of neighbouring rows with the same number; the rows keep the order of
        // the file and are not sorted.
        qsizetype end = i;
        while (end < rows->size() && rows->at(end).bon == bon) ++end;
        const ReceiptKey key{registerNumber, identityLabel, bon, d};
        // In a day's take-over a receipt that has its own invoice is left out, with a line in the
        // log, so it is not invoiced twice.
        if (look.invoiceOf(registerNumber, identityLabel, bon, d)) {
            log << QStringLiteral("@SukurtiZFaktura(): ") + QString::number(bon) +
                       QStringLiteral(" \"Jau buvo sukurta Faktūra šiam Čekiui!\"");
            done += end - i;
            i = end;
            continue;
        }
        // A receipt already recorded stays as it is in a day's take-over; a
        // single receipt taken over again replaces its rows.
        bool headerSkipped = false;
        const bool stored = pendingReceipts.contains(bon) || look.recorded(key);
        qsizetype headerAt = -1;
        // The receipt's goods still become invoice lines; what is left out is its pending rows and
        // its payments.
        if (stored && receipt == 0) {
            headerSkipped = true;
        } else {
            if (stored) {
                // The key is noted even when the receipt was merely pending, since
                // WritePendingReceipts copes with a header that is not in the table. The earlier
                // pending rows are dropped so that the key is not inserted twice.
                pending.removed << key;
                pending.headers.removeIf([&](const ReceiptHeaderRow &h) { return h.key == key; });
                pending.lines.removeIf([&](const ReceiptLineRow &l) { return l.key == key; });
            }
            ReceiptHeaderRow h;
            h.key = key;
            h.Kasininkas = rows->at(i).cashier;
            h.NuolAntkSuma = rows->at(i).receiptSurcharge;
            pending.headers << h;
            headerAt = pending.headers.size() - 1;
            pendingReceipts.insert(bon);
            // Payments are read from the receipt's first row, so a receipt of three rows adds its
            // cash once.
            if (hasCash) cash += rows->at(i).cash;
            if (hasCard) card += rows->at(i).card;
            if (hasCheques) cheques += rows->at(i).cheques;
        }
        double receiptTotal = 0, receiptVat = 0;
        for (; i < end; ++i) {
            // A cancel ends both loops. The lines before it are kept, and the header below gets
            // the sums of just those rows.
            if (scope.stepAndCancelled(++done)) {
                cancelled = true;
                break;
            }
            const ExportRow &e = rows->at(i);
            const double t = e.total, q = e.quantity;
            receiptTotal += t;
            LineRow l;
            l.Kodas = goods.code(e.plu);
            // The goods' own fields depend on the item and the header only: a
            // day's receipts repeat few items, each filled once.
            if (const auto f = filledByCode.constFind(l.Kodas); f != filledByCode.constEnd()) {
                l = f.value();
            } else {
                if (m.services.fillLineFromItem) m.services.fillLineFromItem(m.header, l);
                // The copy is stored before quantity, price and sums are set, so the next row with
                // this code starts from the goods' own values and not from this sale's.
                filledByCode.insert(l.Kodas, l);
            }
            l.Kiekis = q;
            // The surcharge becomes a per cent of the row's total: 5 on 50 gives 10. A total of
            // practically zero gives 0 instead of a division by it.
            l.Proc = std::fabs(t) <= 0.009 ? 0 : core::RoundToDecimals(2, e.lineSurcharge / t * 100);
            if (settings.pricesWithVat) {
                // The price follows from what was paid, to four decimals: 10 for 3 pieces gives
                // 3.3333. A quantity of 0 gives price 0, and the VAT code comes from the settings
                // instead of the goods.
                l.Kaina = std::fabs(q) > 0 ? core::RoundToDecimals(4, t / q) : 0;
                l.Pvm = settings.vatCode;
            } else if (std::fabs(l.Kaina) <= 0.00009 && std::fabs(q) > 0.00009) {
                l.Kaina = core::RoundToDecimals(4, t / q);
            }
            double v = 0;
            if (const VatRow *r = vat.find(l.Pvm))
                v = r->PVMPr1 != 0 ? r->PVMPr1 * t * 0.01 : t * r->PVMPr2 / (r->PVMPr2 + 100);
            v = core::RoundToDecimals(2, v);
            // The already rounded amounts are added up, so the receipt's VAT equals the sum of its
            // lines.
            receiptVat += v;
            l.Suma = core::RoundToDecimals(2, t);
            l.PVMSuma = v;
            if (m.services.recalcLineWithoutStock) m.services.recalcLineWithoutStock(m.header, l);
            added << l;
            if (!headerSkipped)
                pending.lines << ReceiptLineRow{key, l.Kodas, t, v, q, e.lineSurcharge};
        }
        // An index of -1 marks a receipt whose header was left out. The sums can be set only now,
        // after its rows have been gone through.
        if (headerAt >= 0) {
            pending.headers[headerAt].BendraSuma = receiptTotal;
            pending.headers[headerAt].PVMSuma = receiptVat;
        }
    }

    // The lines are added in one go after the loop, also after a cancel.
    m.appendLines(added);
    const QString reg = QString::number(registerNumber);
    // The text names the receipt or day as taken over, so a cancelled run leaves the former text.
    if (!cancelled) {
        m.header.Tekstas = receipt != 0 ? QStringLiteral("Kasa:") + reg + u'[' + identityLabel +
                                              QStringLiteral("],Čekis:") + QString::number(receipt) + u'-' + d
                                        : QStringLiteral("Kasa: ") + reg + QStringLiteral(" [") + identityLabel +
                                              QStringLiteral("], Z-ataskaita  ") + d;
    }
    // These are the four values invoiceOf seeks by, with the label whole and the date with dots;
    // another form would keep the invoice from being found on the next take-over.
    m.header.KasosNr = registerNumber;
    m.header.KasosID = identityLabel;
    m.header.CekisNr = receipt;
    m.header.CekisData = d;
    // Replaces the payments as a whole, each sum paired with its method from the settings; a
    // payment column missing from the export leaves its sum at 0.
    m.paymentsAtSale = {std::pair{settings.cashMethod, cash}, std::pair{settings.chequeMethod, cheques},
                        std::pair{settings.cardMethod, card}};
    m.MarkChanged();
    m.RecalcTotals();
    // The totals already match the lines kept, so a cancelled invoice is consistent in itself; it
    // just lacks the remaining rows and the closing message.
    if (cancelled) return TakeOverResult::Cancelled;
    core::prompter().message(core::MessageKind::Information, core::catalogueCaption(),
                             QStringLiteral("Kasos čekio (-ių) perkėlimas baigtas."));
    return TakeOverResult::Done;
}

}  // namespace sales::registers
