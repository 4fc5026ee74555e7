/*
 * Lists the unconfirmed invoices of a period that have no stocked goods, and approves the ticked
 * ones in one run. BuildList fills a work table, setTicked changes its marks, and ApproveInvoices
 * reads the ticked rows back together with their current headers and lines. For each invoice it
 * computes the postings with ApprovalLines, replaces the account rows, confirms the header and
 * posts to the ledger. The run commits once, after the last invoice, so a cancel or a missing
 * account approves nothing. Invoices in a closed period are skipped and reported without stopping
 * the others.
 */
#include "sales/approval/service_approval.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/closing_date.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/document_error.h"
#include "documents/document_save.h"
#include "documents/posting.h"
#include "documents/work_rows.h"
#include "documents/work_table.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "sales/approval/approval_lines.h"
#include "sales/invoice/line_computation_lookups.h"
#include "sales/invoice/own_paid.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace sales {

namespace {

constexpr char kSaBuildCaption[] = "Prašom palaukti - skaičiuoju...";
constexpr char kSaApproveCaption[] = "Prašom palaukti - tvirtinu...";

// For the table and field names from ddf; the captions above hold letters outside Latin-1 and go
// through fromUtf8 instead.
QString saL(const char *s) { return QString::fromLatin1(s); }

// The field order is a contract: BuildList appends its values and rows() reads them by position,
// from Nr at 0 to Padalinys at 7.
db::TableDef saWorkListDef() {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),       WorkField("Faktnr", T::Integer),
                WorkField("Faktd", T::Date),       WorkField("TpKodas", T::Integer),
                WorkField("TPav", T::Alpha, 40),   WorkField("Suma", T::Number),
                WorkField("Tvirtinti", T::Logical), WorkField("Padalinys", T::Integer)};
    d.indexes = {documents::WorkKey()};
    return d;
}

// A missing account ends the whole run.
struct SaMissingAccount {
    int invoice = 0;
};

// A line of a listed invoice as the approval reads it, header beside it.
struct SaInvoice {
    int Faktnr = 0;
    bool found = false;  // still in pard1
    // The listed values are copies from the work table, as they stood when the list was built.
    // FaktD and the fields after it are read from pard1 at the time of the approval.
    QString listedDate;
    int listedClient = 0;
    QString listedName;
    QString FaktD;
    int TpKodas = 0;
    int PKodas = 0;
    QString MTerm;
    QString DokumentoNr;
    QList<ApprovalInputLine> lines;
};

// Every ticked invoice with its lines, in list order, in one read.
QList<SaInvoice> saReadTicked(const QString &dataFolder, const documents::WorkTable &work) {
    db::Query q(dataFolder);
    // The query joins the work table to the data tables, so it needs the work folder as well.
    q.addFolder(work.folder());
    const db::SqlTable p(dataFolder, saL(ddf::pard1::table_), QStringLiteral("p"));
    const db::SqlTable l(dataFolder, saL(ddf::pard2::table_), QStringLiteral("l"));
    const QString w = db::Folder::sqlName(work.folder(), work.name());
    namespace h = ddf::pard1;
    namespace r = ddf::pard2;
    // The outer joins keep a ticked invoice in the result even if its header is gone or it has no
    // lines. Columns 0 to 3 come from the list, 4 to 9 from the header and 10 to 17 from the line,
    // and the reads below depend on that order. Sorting by w.Nr first keeps the rows of one
    // invoice together, which the grouping needs.
    const QString sql =
        QStringLiteral("SELECT w.Faktnr, w.Faktd, w.TpKodas, w.TPav, %1, %2, %3, %4, %5, %6, "
                       "%7, %8, %9, %10, %11, %12, %13, %14 "
                       "FROM %15 w LEFT JOIN %16 ON %17 LEFT JOIN %18 ON %19 "
                       "WHERE w.Tvirtinti = 1 ORDER BY w.Nr, %20, %21")
            .arg(p.field(saL(h::FaktNr)), p.field(saL(h::FaktD)), p.field(saL(h::TpKodas)),
                 p.field(saL(h::PKodas)), p.field(saL(h::MTerm)), p.field(saL(h::DokumentoNr)),
                 l.field(saL(r::FaktNr)), l.field(saL(r::PKodas)), l.field(saL(r::PrKodas)))
            .arg(l.field(saL(r::PVM)), l.field(saL(r::PrSuma)), l.field(saL(r::Projekt)),
                 l.field(saL(r::Objekt)), l.field(saL(r::Istraipsnis)), w, p.from(),
                 p.where(saL(h::FaktNr), QStringLiteral("="), QStringLiteral("w.Faktnr")), l.from(),
                 l.where(saL(r::FaktNr), QStringLiteral("="), QStringLiteral("w.Faktnr")))
            .arg(l.key(saL(r::EilNr)), l.key(saL(r::PrKodas)));
    q.prepare(sql);
    q.exec();
    QList<SaInvoice> out;
    for (; !q.eof(); q.next()) {
        const int number = q.value(0).toInt();
        // Consecutive rows of one invoice are its lines (the list holds
        // pard1's keys, each once).
        if (out.isEmpty() || out.last().Faktnr != number) {
            SaInvoice inv;
            inv.Faktnr = number;
            inv.listedDate = q.value(1).toString();
            inv.listedClient = q.value(2).toInt();
            inv.listedName = q.value(3).toString();
            // The joined header number is null only when pard1 has no such invoice any more.
            inv.found = !q.value(4).isNull();
            inv.FaktD = q.value(5).toString();
            inv.TpKodas = q.value(6).toInt();
            inv.PKodas = q.value(7).toInt();
            inv.MTerm = q.value(8).toString().trimmed();
            inv.DokumentoNr = q.value(9).toString().trimmed();
            out.append(inv);
        }
        if (q.value(10).isNull()) continue;  // an invoice without lines
        ApprovalInputLine line;
        line.department = q.value(11).toInt();
        line.goods = q.value(12).toLongLong();
        line.vatCode = q.value(13).toInt();
        line.amount = q.value(14).toDouble();
        line.project = q.value(15).toInt();
        line.object = q.value(16).toInt();
        line.expenseItem = q.value(17).toString();
        out.last().lines.append(line);
    }
    q.close();
    return out;
}

// The dictionaries an approval run reads, each entry looked up once.
class SaReferences {
public:
    // Loads all VAT rates at once; the other dictionaries fill as they are asked. The answers
    // object is kept by reference and must outlive this one.
    SaReferences(const QString &folder, const core::Answers &answers)
        : refs_(folder), lookups_(folder), answers_(answers) {
        for (const VatRate &v : lookups_.vatRates())
            rates_.insert(v.PVMKod, ApprovalVatRate{v.Pvmpr1, v.Pvmpr2, v.Pvmpard.trimmed()});
    }

    // A negative answer is remembered too, so the chart is asked once per account in a run.
    bool accountExists(const QString &account) {
        auto it = accounts_.constFind(account);
        if (it == accounts_.cend()) it = accounts_.insert(account, lookups_.accountExists(account));
        return *it;
    }
    // Unknown goods give an empty account without a notice, and ApprovalLines then falls back to
    // the default sales account.
    QString groupSalesAccount(qint64 goods) {
        auto it = goods_.constFind(goods);
        if (it == goods_.cend()) {
            const auto g = refs_.findGoodsItem(int(goods));
            it = goods_.insert(goods, g ? g->PardSa.trimmed() : QString());
        }
        return *it;
    }
    // An unknown code gives no rate, which ApprovalLines treats as a line without VAT.
    std::optional<ApprovalVatRate> vatRate(int code) const {
        const auto it = rates_.constFind(code);
        return it == rates_.cend() ? std::nullopt : std::optional<ApprovalVatRate>(*it);
    }
    // Code 0 means no department and is not reported. An unknown code is reported and then kept as
    // an empty suffix, so the invoice is posted to the main accounts.
    QString departmentSuffix(int code) {
        if (code == 0) return QString();
        auto it = departments_.constFind(code);
        if (it == departments_.cend()) {
            const auto d = refs_.findDepartment(code);
            if (!d) tellMissing(QString::number(code));
            it = departments_.insert(code, d ? d->Subsask.trimmed() : QString());
        }
        return *it;
    }
    // The term's type ("K", "G", ...); empty without a term or when it is gone.
    QString termType(const QString &code) {
        if (code.isEmpty()) return QString();
        auto it = terms_.constFind(code);
        if (it == terms_.cend()) {
            const auto t = refs_.findPaymentTerm(code);
            // The empty type stored for a missing term is neither "K" nor "G", so the invoice
            // counts as an ordinary sale on credit.
            if (!t) tellMissing(QStringLiteral("Mok.term.") + code);
            it = terms_.insert(code, t ? t->Tipas : QString());
        }
        return *it;
    }
    struct Client {
        QString account;
        int type = 0;
    };
    // A missing client is reported and yields an empty account and type 0: the debit goes to the
    // default debtors account unless the sale is for cash, and VAT is still worked out.
    Client client(int code) {
        if (code == 0) return {};
        auto it = clients_.constFind(code);
        if (it == clients_.cend()) {
            const auto c = refs_.findClient(code);
            if (!c) tellMissing(QString::number(code));
            it = clients_.insert(code, c ? Client{c->Ksask1.trimmed(), c->Poztp} : Client{});
        }
        return *it;
    }

private:
    // Each missing entry is told once per run.
    void tellMissing(const QString &text) {
        if (told_.contains(text)) return;
        told_.insert(text);
        answers_.show(core::Ask::notice(7, text));
    }
    core::ReferenceLookups refs_;
    DbSalesLookups lookups_;
    const core::Answers &answers_;
    QHash<int, ApprovalVatRate> rates_;
    QHash<QString, bool> accounts_;
    QHash<qint64, QString> goods_;
    QHash<int, QString> departments_;
    QHash<QString, QString> terms_;
    QHash<int, Client> clients_;
    QSet<QString> told_;
};

// The invoice's account rows in pard3, the earlier ones gone.
void saWriteAccountRows(db::Table &p3, const SaInvoice &inv, const QList<ApprovalLine> &rows) {
    namespace t = ddf::pard3;
    // The range confines the deletion to this invoice's rows, and it is lifted before the new ones
    // are inserted.
    p3.setRange({inv.Faktnr}, {inv.Faktnr});
    // There is no next() here: each remove() brings the loop closer to the end of the range.
    for (p3.first(); !p3.eof();) p3.remove();
    p3.cancelRange();
    for (const ApprovalLine &r : rows) {
        db::EditGuard row(p3, db::EditGuard::Start::Insert);
        p3.field(t::FaktNr).setAsInteger(inv.Faktnr);
        p3.field(t::Bsask).setAsString(r.account);
        p3.field(t::Sapoz).setAsInteger(r.side);
        p3.field(t::Pkodas).setAsInteger(r.department);
        p3.field(t::Projekt).setAsInteger(r.project);
        p3.field(t::Objekt).setAsInteger(r.object);
        p3.field(t::Istraipsnis).setAsString(r.expenseItem);
        p3.field(t::FaktD).setAsString(inv.listedDate);
        p3.field(t::Suma).setAsFloat(r.amount);
        row.post();
    }
}

// Confirms the header with its own part of the paid amounts, as the
// invoice's save writes it (an invoice paid at the sale is paid whole), so
// that a confirmed cash sale is never listed as a debt.
void saConfirmHeader(const QString &folder, db::Table &p1, int invoice, const QString &debit,
                     const QString &termType) {
    namespace h = ddf::pard1;
    // Leaves p1 on the invoice's row, from which PaidByOthers and the reads below take their
    // values.
    if (!p1.findKey({invoice})) return;
    const PaidAmounts others = PaidByOthers(folder, p1);
    const bool paidNow = PaidAtSale(termType, int(p1.field(h::MatAts).asInteger()));
    const double sum = p1.field(h::Suma).asFloat();
    // A sale of 121 paid on the spot with nothing from others gets ASuma 121. One on credit with
    // 50 paid by others has no own part and gets 50.
    const PaidAmounts own = paidNow ? PaidAmounts{sum, p1.field(h::Vsuma).asFloat()} : PaidAmounts{};
    db::EditGuard row(p1);
    // Filling TPoz is also what takes the invoice off the next list, since BuildList selects only
    // headers where it is null.
    p1.field(h::TPoz).setAsString(QStringLiteral("T"));
    p1.field(h::BSask).setAsString(debit);
    p1.field(h::BuhPoz).setAsBoolean(true);
    const double paid = core::RoundToDecimals(2, others.paid + own.paid);
    p1.field(h::ASuma).setAsFloat(paid);
    p1.field(h::Vapsuma).setAsFloat(core::RoundToDecimals(2, others.currencyPaid + own.currencyPaid));
    // The mark is only ever set here; an existing one is left as it is.
    if (PaidMark(true, paidNow, sum, paid)) p1.field(h::APoz).setAsString(QStringLiteral("A"));
    row.post();
}

}  // namespace

// An empty folder argument means the session's folder. The list is filled only by BuildList.
ServiceApproval::ServiceApproval(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      table_(std::make_unique<documents::WorkTable>(workFolder.isEmpty() ? core::session().workFolder : workFolder,
                                                    QStringLiteral("PardFakturos"), saWorkListDef())) {}

ServiceApproval::~ServiceApproval() = default;

QString ServiceApproval::workFolder() const { return table_->folder(); }
QString ServiceApproval::workListTable() const { return table_->name(); }

void ServiceApproval::setPeriodText(const QString &text) {
    // Entering the same text again does not count as a change, so leaving the field keeps the list
    // and its ticks.
    if (text == period_) return;
    period_ = text;
    periodChanged_ = true;
}

// Rebuilds the list only if the period changed since the last complete build. True means that a
// build was run, even if it was cancelled.
bool ServiceApproval::leavePeriod(core::WorkProgress *progress) {
    if (!periodChanged_ || building_) return false;
    BuildList(progress);
    return true;
}

// Replaces the whole list, ticks included, with the invoices of the current period. The invoices
// are read into memory first and then written in chunks.
void ServiceApproval::BuildList(core::WorkProgress *progress) {
    // Ignores a second call that arrives while a build is running, for instance through the
    // progress display.
    if (building_) return;
    struct Running {
        bool &flag;
        explicit Running(bool &f) : flag(f) { flag = true; }
        // Clears the flag on each way out, exceptions included; otherwise no later build could
        // start.
        ~Running() { flag = false; }
    } running(building_);
    // Sets from_ and to_, which the query binds below, and may rewrite the period text itself.
    core::NormalizePeriodEdit(&period_, &from_, &to_);
    table_->clear();

    db::Query q(dataFolder_);
    const db::SqlTable p(dataFolder_, saL(ddf::pard1::table_), QStringLiteral("p"));
    const db::SqlTable l(dataFolder_, saL(ddf::pard2::table_), QStringLiteral("l"));
    const db::SqlTable g(dataFolder_, saL(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable r(dataFolder_, saL(ddf::Lentyna::table_), QStringLiteral("r"));
    namespace h = ddf::pard1;
    // An invoice with a line of a stocked goods group is no service invoice.
    const QString stocked =
        QStringLiteral("SELECT 1 FROM %1 JOIN %2 ON %3 JOIN %4 ON %5 WHERE %6 AND trim(%7) = 'S'")
            .arg(l.from(), g.from(),
                 g.where(saL(ddf::prekes::PrKodas), QStringLiteral("="), l.field(saL(ddf::pard2::PrKodas))),
                 r.from(), r.where(saL(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(saL(ddf::prekes::LNr))),
                 l.where(saL(ddf::pard2::FaktNr), QStringLiteral("="), p.field(saL(h::FaktNr))),
                 r.field(saL(ddf::Lentyna::Poz)));
    // A null TPoz marks an invoice not yet confirmed. The sort by date and number fixes the order
    // of Nr, and so the order in which the invoices are approved.
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 AND %9 IS NULL "
                                       "AND NOT EXISTS (%10) ORDER BY %11, %12")
                            .arg(p.field(saL(h::FaktNr)), p.field(saL(h::FaktD)), p.field(saL(h::TpKodas)),
                                 p.field(saL(h::TPav)), p.field(saL(h::Suma)), p.field(saL(h::PKodas)), p.from(),
                                 p.between(saL(h::FaktD), QStringLiteral(":Datap"), QStringLiteral(":Datag")),
                                 p.field(saL(h::TPoz)))
                            .arg(stocked, p.key(saL(h::FaktD)), p.key(saL(h::FaktNr)));
    QList<QVariantList> found;
    q.prepare(sql);
    q.bind(QStringLiteral("Datap"), from_);
    q.bind(QStringLiteral("Datag"), to_);
    q.exec();
    // Values follow the order in saWorkListDef: the empty first one leaves Nr to the table's
    // counter, the name is cut to the 40 characters of TPav, and true ticks each invoice from the
    // start.
    for (; !q.eof(); q.next())
        found.append({QVariant(), q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(),
                      q.value(3).toString().left(40), q.value(4).toDouble(), true, q.value(5).toInt()});
    q.close();

    // The rows go in whole chunks between which the cancel is read: what is
    // listed when it comes stays, and the next leave of the period builds again.
    constexpr int kChunk = 256;
    core::WorkProgressScope scope(progress, QString::fromUtf8(kSaBuildCaption), found.size());
    bool cancelled = false;
    // With 600 invoices the chunks end at 256, 512 and 600. A cancel noticed at row 300 comes
    // after its chunk was written, so 512 rows stay listed.
    for (qsizetype done = 0; done < found.size() && !cancelled;) {
        const qsizetype end = qMin(found.size(), done + kChunk);
        {
            // The chunk is committed before the progress is stepped, so no write is open while the
            // cancel is read.
            documents::OneWorkWrite write;
            for (qsizetype i = done; i < end; ++i) table_->append(found.at(i));
            write.commit();
        }
        for (qsizetype i = done; i < end && !cancelled; ++i) cancelled = scope.stepAndCancelled(i + 1);
        done = end;
    }
    periodChanged_ = cancelled;
}

// Reads by position, in the field order of saWorkListDef.
QList<ApprovalListRow> ServiceApproval::rows() const {
    QList<ApprovalListRow> out;
    for (const QVariantList &v : table_->rows()) {
        ApprovalListRow r;
        r.Nr = v.value(0).toInt();
        r.Faktnr = v.value(1).toInt();
        r.Faktd = v.value(2).toString();
        r.TpKodas = v.value(3).toInt();
        r.TPav = v.value(4).toString();
        r.Suma = v.value(5).toDouble();
        r.Tvirtinti = v.value(6).toBool();
        r.Padalinys = v.value(7).toInt();
        out.append(r);
    }
    return out;
}

int ServiceApproval::rowCount() const { return table_->count(); }

// Changes the mark in the work table itself, where ApproveInvoices looks for it. A number that is
// not in the list is ignored.
void ServiceApproval::setTicked(int nr, bool on) {
    db::Table t(table_->folder(), table_->name());
    t.open();
    if (!t.findKey({nr})) return;
    db::EditGuard row(t);
    t.field(QStringLiteral("Tvirtinti")).setAsBoolean(on);
    row.post();
}

QString ServiceApproval::missingAccountText(int invoice) {
    return QStringLiteral("Nesutvarkytos pardavimo sąskaitos. Faktūros Nr.: ") + QString::number(invoice);
}

// The closing date stands on the first line and the skipped numbers on the second, joined as in
// "12, 15".
QString ServiceApproval::skippedText(const ApprovalOutcome &o) {
    QStringList numbers;
    for (int n : o.skipped) numbers << QString::number(n);
    return o.closingDate + QStringLiteral("\nNepatvirtintos faktūros Nr.: ") + numbers.join(QStringLiteral(", "));
}

// Approves the ticked invoices in list order, all in one save. The outcome carries the approved
// and skipped numbers, or the status Cancelled or Failed with both lists empty.
ApprovalOutcome ServiceApproval::ApproveInvoices(const core::Answers &answers, core::WorkProgress *progress) {
    ApprovalOutcome out;
    const core::CompanySettings &cs = core::companySettings();
    out.closingDate = core::journalClosingDate();
    // Counts the unticked rows too, so the progress total can exceed the number of invoices
    // handled.
    const int listed = rowCount();
    core::WorkProgressScope scope(progress, QString::fromUtf8(kSaApproveCaption), listed);
    try {
        const QList<SaInvoice> invoices = saReadTicked(dataFolder_, *table_);
        SaReferences refs(dataFolder_, answers);
        ApprovalAccounts a;
        a.defaultDebtors = cs.salesAccount(1).trimmed();
        a.defaultVat = cs.salesAccount(2).trimmed();
        a.defaultSales = cs.salesAccount(5).trimmed();
        a.defaultCash = cs.salesAccount(6).trimmed();
        // These callbacks hold refs by reference, so the accounts object must not be used beyond
        // this block.
        a.accountExists = [&refs](const QString &s) { return refs.accountExists(s); };
        a.groupSalesAccount = [&refs](qint64 goods) { return refs.groupSalesAccount(goods); };
        a.vatRate = [&refs](int code) { return refs.vatRate(code); };

        documents::DocumentSave save{QString()};
        db::Table p1(dataFolder_, saL(ddf::pard1::table_));
        p1.open();
        db::Table p3(dataFolder_, saL(ddf::pard3::table_));
        p3.open();
        core::LedgerPosting posting(dataFolder_);
        qint64 step = 0;
        for (const SaInvoice &inv : invoices) {
            // Asked before each invoice, so a cancel never falls in the middle of one. The
            // rollback undoes the earlier ones as well, hence both lists are emptied.
            if (scope.stepAndCancelled(++step)) {
                save.rollback();
                out.status = ApprovalOutcome::Status::Cancelled;
                out.approved.clear();
                out.skipped.clear();
                return out;
            }
            // One that vanished since the list was built is passed over.
            if (!inv.found) continue;
            const QString term = refs.termType(inv.MTerm);
            const SaReferences::Client client = refs.client(inv.TpKodas);
            // The same accounts object serves all invoices, so each value that depends on the
            // invoice must be set again on each pass, or the previous one's would carry over.
            a.cash = term == QLatin1String("K");
            a.returned = term == QLatin1String("G");
            a.clientAccount = client.account;
            a.clientType = client.type;
            a.departmentSuffix = refs.departmentSuffix(inv.PKodas);
            a.invoiceDepartment = inv.PKodas;
            const ApprovalLinesResult lines = ApprovalLines(a, inv.lines);
            // Without any debit account the run fails even if the invoice lies in a closed period.
            // A missing sales or VAT account is checked only after the date, so a closed invoice
            // with that problem is merely skipped.
            if (lines.debit.isEmpty()) throw SaMissingAccount{inv.Faktnr};
            // The date comes before anything is touched: a closed invoice
            // keeps its account rows.
            if (!core::journalClosedBefore(inv.FaktD).isEmpty()) {
                out.skipped.append(inv.Faktnr);
                continue;
            }
            if (lines.missing) throw SaMissingAccount{inv.Faktnr};

            saWriteAccountRows(p3, inv, ApprovalAccountRows(lines.lines));
            saConfirmHeader(dataFolder_, p1, inv.Faktnr, lines.debit, term);
            documents::PostingBuilder operation(2, inv.Faktnr);
            // The description joins the listed client code and name, and the invoice number stands
            // in for an empty document number.
            operation.setHeader(inv.FaktD, inv.FaktD,
                                QString::number(inv.listedClient) + QStringLiteral("  ") + inv.listedName,
                                inv.DokumentoNr.isEmpty() ? QString::number(inv.Faktnr) : inv.DokumentoNr);
            // The ledger gets each posting separately, with its opposite account as text, while
            // pard3 above received the merged rows.
            for (const ApprovalLine &l : lines.lines)
                operation.add({l.account, documents::Side(l.side), l.amount, l.department, l.project, l.object,
                               l.text, QString()});
            operation.post(posting);
            out.approved.append(inv.Faktnr);
        }
        // Runs the progress to its end for the unticked rows: with 10 listed and 7 ticked it adds
        // steps 8 to 10.
        for (; step < listed; ++step) scope.step(step + 1);
        // Inside the try block, so that a database error raised by the commit is reported like one
        // from the loop.
        save.commit();
    } catch (const SaMissingAccount &m) {
        // Starting from a fresh outcome drops the invoices noted as approved so far; the save went
        // out of scope without a commit.
        out = ApprovalOutcome{};
        out.status = ApprovalOutcome::Status::Failed;
        out.failedInvoice = m.invoice;
        out.error = missingAccountText(m.invoice);
    } catch (const db::DbError &e) {
        // Here failedInvoice keeps its default, as a database error is not tied to one invoice.
        out = ApprovalOutcome{};
        out.status = ApprovalOutcome::Status::Failed;
        out.error = documents::SaveFailureAsk(e).shownText();
    }
    return out;
}

}  // namespace sales
