/*
 * Imports two kinds of ";"-separated files, sales invoices and customers' receipts, each in two
 * passes. The first pass checks the lines against the data tables and stages the good ones in work
 * tables; the second writes each document in a DocumentSave of its own, so a failure is reported
 * against its line and the rest go on. Rows, their file line numbers and the map of new clients
 * are tied by list position and must change together. New clients get their codes inside the save
 * of a document. Receipts find the invoices they pay in the sales table, so those invoices must be
 * there first.
 */
#include "exchange/imports/auksas_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "exchange/imports/dvt_documents.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/lotus_import.h"
#include "exchange/imports/text_records.h"
#include "payments/paid_amounts.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace auksas {

QString nm(const char *name) { return QString::fromLatin1(name); }

// The receipt rows' field positions.
enum R { rNr, rMNum, rPNum, rMData, rTpKodas, rPavad, rMbud, rSuma, rDsask, rKsask, rFaktD, rFaktNr, rTFaktNr,
         rAvansas, rPkodas, rCount };

// The fields stand in the order of enum R, because a staged row is a plain list filled by those
// positions; a field added or moved here must be added or moved there too. The text widths 15, 35
// and 20 are the lengths the receipt import cuts its values to.
db::TableDef receiptDef() {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),     WorkField("MNum", T::Integer),   WorkField("PNum", T::Alpha, 15),
                WorkField("MData", T::Date),     WorkField("TpKodas", T::Integer), WorkField("Pavad", T::Alpha, 35),
                WorkField("Mbud", T::Short),     WorkField("Suma", T::Number),    WorkField("Dsask", T::Alpha, 10),
                WorkField("Ksask", T::Alpha, 10), WorkField("FaktD", T::Date),    WorkField("FaktNr", T::Integer),
                WorkField("TFaktNr", T::Alpha, 20), WorkField("Avansas", T::Logical), WorkField("Pkodas", T::Short)};
    db::IndexDef byNumber;
    byNumber.name = QStringLiteral("Pnum");
    byNumber.fields = {QStringLiteral("PNum")};
    // Receipt numbers differing only in case count as one, as in the grouping of the rows before
    // writing.
    byNumber.caseInsensitive = true;
    d.indexes = {documents::WorkKey(), byNumber};
    return d;
}

// The lines of a file up to its first empty one.
// A client of the file: the one of its company code, else new (made in the
// transaction of its first document).
struct FileClient {
    // Zero decides the path: the staged row then goes into the map of new clients and gets its
    // real code when its document is written.
    int code = 0;  // 0: new
    QString name;
    NewClientCard fresh;
};

// Looks clients up by company code through one table kept open on that index for the whole import.
class Clients {
public:
    explicit Clients(const QString &folder) : folder_(folder), t_(folder, nm(ddf::Pirktiek::table_)) {
        t_.open(db::OpenMode::ReadOnly);
        t_.setIndex(nm(ddf::Pirktiek::Ikodas));
    }
    // The client of the company code, or none.
    bool find(const QString &companyCode, int *code, QString *name, QString *advanceAccount = nullptr) {
        // An empty company code is not looked up, so a line without one takes the path of a new
        // client. On a miss the output arguments stay as they were, which leaves the caller's code
        // at 0.
        if (companyCode.isEmpty() || !t_.findKey({companyCode})) return false;
        *code = int(t_.field(nm(ddf::Pirktiek::Tpkodas)).asInteger());
        *name = t_.field(nm(ddf::Pirktiek::TPav)).asString();
        if (advanceAccount) *advanceAccount = t_.field(nm(ddf::Pirktiek::Ksask3)).asString().trimmed();
        return true;
    }
    // Call it with the document's save already open, so that a card made here belongs to the same
    // transaction as the document needing it.
    int codeFor(const FileClient &c) { return c.code ? c.code : clientForCompanyCode(folder_, c.fresh); }

private:
    QString folder_;
    db::Table t_;
};

}  // namespace auksas

// An empty text gives 0, which the receipt import then passes over; a text that is no amount gives
// none, which refuses the line. Callers must tell the two apart.
std::optional<double> auksasAmount(const QString &text, QChar decimalSeparator) {
    double v = 0;
    if (!core::ReadFileField(text, core::FileNumberRule::separator(decimalSeparator).commaFallBack(2).zeroWhenEmpty(), &v))
        return std::nullopt;
    return v;
}

// Cuts a leading tag from a line that was saved from a web page: everything up to the first ">" of
// the line goes, so x fixed">1;2 becomes 1;2. Lines without the mark come back unchanged.
QString auksasReceiptText(const QString &line) {
    if (!line.contains(QLatin1String("fixed\">"))) return line;
    return line.mid(line.indexOf(QLatin1Char('>')) + 1);
}

// The work tables take their layouts from the staging definitions shared with other imports,
// except the receipt rows, which have their own.
AuksasImport::AuksasImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    pard1_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard1"), staging::headerDef());
    pard2_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard2"), staging::lineDef());
    pavedimai_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("pavedimai"), auksas::receiptDef());
}

// Defaulted here, where work_table.h is included, since deleting through unique_ptr needs the
// complete type.
AuksasImport::~AuksasImport() = default;

QString AuksasImport::workFolder() const { return pard1_->folder(); }
QString AuksasImport::invoiceHeaders() const { return pard1_->name(); }
QString AuksasImport::receiptRows() const { return pavedimai_->name(); }

// Imports the sales invoices, one per line. A reason in "stop" means that no invoice was written:
// the file, the debt account, the goods or their accounts were refused, or the report stopped the
// reading. Later troubles refuse single lines and are found in the report.
AuksasRun AuksasImport::SpeedButton3Click(const QString &pdbPath, const QString &path, const QString &goodsText,
                                          const QString &debtAccount, const AuksasOptions &o) {
    using namespace auksas;
    using namespace staging;
    AuksasRun out;
    const TextFile file = readImportText(path);
    if (refusedFile(file, &out.fileErrorCode, &out.stop)) return out;
    if (goodsText.trimmed().isEmpty()) {
        out.stop = QStringLiteral("Nurodykite prekės kodą!");
        return out;
    }
    const core::CompanySettings &cs = core::companySettings();
    db::Table accounts(dataFolder_, nm(ddf::SASK::table_)), goods(dataFolder_, nm(ddf::prekes::table_)),
        groups(dataFolder_, nm(ddf::Lentyna::table_)), vat(dataFolder_, nm(ddf::pvm::table_)),
        departments(dataFolder_, nm(ddf::Padal::table_)), sales(dataFolder_, nm(ddf::pard1::table_));
    for (db::Table *t : {&accounts, &goods, &groups, &vat, &departments, &sales}) t->open(db::OpenMode::ReadOnly);
    // Blank text is ruled out first, so an account not filled in is refused without a lookup.
    auto account = [&](const QString &a) { return !a.trimmed().isEmpty() && accounts.findKey({a}); };
    if (!account(debtAccount)) {
        out.stop = QStringLiteral("Klaidinga skolos sąskaita: ") + debtAccount;
        return out;
    }
    // Text that is no whole number becomes -9 and goes through the same lookup as a mistyped code.
    const int goodsCode = integerOr(goodsText, -9);
    if (!goods.findKey({goodsCode})) {
        out.stop = QStringLiteral("Klaidingas prekės kodas!");
        return out;
    }
    const int vatCode = int(goods.field(nm(ddf::prekes::PVMKodas)).asInteger());
    // The account from the settings serves when the goods' group has no row; otherwise the group's
    // own sales account replaces it. A group marked "S" stops the import, since only services may
    // be sold this way.
    QString revenue = cs.salesAccounts[4];
    if (groups.findKey({goods.field(nm(ddf::prekes::LNr)).asInteger()})) {
        if (groups.field(nm(ddf::Lentyna::Poz)).asString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
            out.stop = QStringLiteral("Galima importuoti tik paslaugas. Prekė yra sandėliuojama: ") +
                       QString::number(goodsCode);
            return out;
        }
        revenue = groups.field(nm(ddf::Lentyna::PardSa)).asString();
    }
    if (!account(revenue)) {
        out.stop = QStringLiteral("Klaidinga prekės sąskaita: ") + QString::number(goodsCode);
        return out;
    }
    // The account of the goods' VAT code is used if it exists in the chart of accounts; with no
    // such code or account, the one from the settings takes its place.
    QString vatAccount = vat.findKey({vatCode}) ? vat.field(nm(ddf::pvm::Pvmpard)).asString() : QString();
    if (!account(vatAccount)) vatAccount = cs.salesAccounts[1];

    // Provisional numbers; each invoice takes its own inside its transaction.
    int next = int(documents::lastNumber({dataFolder_, nm(ddf::pard1::table_), QString(), {}, nm(ddf::pard1::FaktNr)})) + 1;
    // findKey searches by the current index, so this must come before the loop, which looks
    // invoices up by document number.
    sales.setIndex(nm(ddf::pard1::DokumentoNr));
    Clients clients(dataFolder_);
    QList<QVariantList> headers, lines;
    QList<int> lineNos;
    QHash<int, FileClient> fresh;  // staged header → its new client
    const LineRange range = linesToFirstEmpty(file.lines);
    for (int i = range.first; i < range.end && !out.report.stopped(); ++i) {
        const QStringList f = splitFields(file.lines.at(i), QLatin1Char(';'));
        const int lineNo = i + 1;
        // An invoice already in the sales table is refused before its other fields are read, so
        // running the same file again reports it as present and does not write it twice.
        const QString doc = fieldAt(f, 1);
        if (sales.findKey({doc})) {
            out.report.refused(lineNo, QStringLiteral("Pardavimo faktūra jau yra: ") + doc);
            continue;
        }
        // An empty number is 0 (a sum of 0 passes the line over); one that is
        // no amount refuses the invoice.
        core::FileLineNumbers numbers(lineNo);
        const core::FileNumberRule amount = core::FileNumberRule().zeroWhenEmpty().keep(2);
        // The reads below do not stop at a bad field; the refusal is asked for once, after all of
        // them, and nothing read is used before that.
        numbers.needFields(int(f.size()), 8);
        const double sum = numbers.read(5, fieldAt(f, 5), amount);
        const double vatSum = numbers.read(6, fieldAt(f, 6), amount);
        const int department = int(numbers.read(8, fieldAt(f, 8), core::FileNumberRule::whole().zeroWhenEmpty()));
        if (numbers.refused()) {
            out.report.refused(lineNo, numbers.refusal());
            continue;
        }
        // Passed over without a word in the report, and before the date and department checks, so
        // a zero line with a bad date is not refused. 0.01 is taken, and so is a negative sum such
        // as -5.00.
        if (std::fabs(sum) < 0.009) continue;
        const std::optional<QString> date = readDate(fieldAt(f, 2));
        if (!date) {
            out.report.refused(lineNo, QStringLiteral("Klaidinga data: ") + fieldAt(f, 2));
            continue;
        }
        // An empty department was read as 0 and must exist in the table like any other code.
        if (!departments.findKey({department})) {
            out.report.refused(lineNo, QStringLiteral("Klaidingas padalinio kodas: ") + fieldAt(f, 8));
            continue;
        }
        // The code stays 0 when the client is not found, and the card to be made is filled from
        // the line, with the chosen debt account as its buyer account.
        FileClient c;
        if (!clients.find(fieldAt(f, 3), &c.code, &c.name)) {
            c.name = fieldAt(f, 4);
            c.fresh.companyCode = fieldAt(f, 3);
            c.fresh.name = fieldAt(f, 4);
            c.fresh.buyerAccount = debtAccount;
            c.fresh.bankAccount = fieldAt(f, 7);
        }
        QVariantList h(hCount);
        // The staged header and its line share this number, which is what ties them together in
        // the work tables.
        h[hFaktNr] = next;
        h[hData] = *date;
        h[hTpKodas] = c.code;
        h[hPavadinimas] = c.name.left(35);
        h[hDokumentoNr] = doc.left(15);
        h[hVkodas] = 0;
        h[hPkodas] = department;
        // Staged without VAT, as the Lotus forming takes it; the total goes with the VAT.
        h[hSuma] = sum;
        // A sum of 100.00 with VAT of 21.00 is staged as 100.00 here above, 121.00 in this field
        // and 21.00 in the next.
        h[hVSuma] = documents::round2(sum + vatSum);
        h[hPVMSuma] = vatSum;
        h[hBsask] = debtAccount;
        h[hVKursas] = 1.0;
        h[hFormuoti] = true;
        // The size is taken before the header is appended, so it is the position the header is
        // about to get.
        if (!c.code) fresh.insert(int(headers.size()), c);
        headers << h;
        lineNos << lineNo;
        QVariantList l(lCount);
        l[lFaktNr] = next;
        l[lPrKodas] = goodsCode;
        l[lPkodas] = department;
        // The invoice has one line of quantity 1, so the price equals the sum without VAT.
        l[lKaina] = l[lVKaina] = documents::round2(sum);
        l[lKiekis] = 1.0;
        l[lSuma] = l[lVSuma] = sum;
        l[lPVMSuma] = vatSum;
        l[lPVM] = vatCode;
        l[lBsask] = revenue;
        l[lPVMsask] = vatAccount;
        lines << l;
        // Raised for staged lines only, so refused and zero lines leave no gaps.
        ++next;
    }
    // Nothing has been staged or written yet, so a stopped report leaves the work tables and the
    // data as they were.
    if (out.report.stopInto(out.stop)) return out;
    pard1_->replace(headers);
    pard2_->replace(lines);

    core::WorkProgressScope progress(o.progress, QStringLiteral("Prašom palaukti - formuoju pardavimus..."),
                                     headers.size());
    staging::SaleWriter writer(dataFolder_);
    QSet<QString> touched;
    for (int i = 0; i < headers.size(); ++i) {
        // Asked between invoices: those already committed stay, and the rest keep their mark for
        // forming.
        if (progress.stepAndCancelled(i + 1)) {
            out.cancelled = true;
            break;
        }
        QVariantList &h = headers[i];
        const QString doc = h[hDokumentoNr].toString();
        try {
            // Opened anew for each invoice, so an exception ends this one and the loop goes on
            // with the next.
            documents::DocumentSave save(pdbPath);
            if (fresh.contains(i)) {
                // The staged code was 0; the writer needs the real one, so this comes before the
                // number and the write.
                h[hTpKodas] = clients.codeFor(fresh.value(i));
                touched << nm(ddf::Pirktiek::table_);
            }
            bool moved = false;
            // The staged number is only where the search begins, as numbers may have been taken
            // since the file was read.
            const int number = int(freeDocumentNumber(
                dataFolder_, {dataFolder_, nm(ddf::pard1::table_), QString(), {}, nm(ddf::pard1::FaktNr)},
                h[hFaktNr].toInt(), 2, &moved));
            writer.write(number, h, {lines.at(i)});
            save.commit([&] {
                if (o.beforeCommit) o.beforeCommit(number);
            });
            // Changed after the commit only, so a header whose write failed keeps its mark for
            // forming.
            h[hFaktNr] = number;
            h[hFormuoti] = false;
            ++out.formed;
            touched << nm(ddf::pard1::table_) << nm(ddf::pard2::table_) << nm(ddf::pard3::table_)
                    << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
            out.report.imported(lineNos.at(i), QStringLiteral("Pardavimo faktūra %1 importuota: %2").arg(doc).arg(number));
        } catch (const std::exception &e) {
            out.report.refused(lineNos.at(i), doc + QStringLiteral(": ") + core::exceptionOwnText(e));
        }
    }
    // The headers are staged a second time to carry the final numbers and cleared marks from the
    // loop.
    pard1_->replace(headers);
    for (const QString &t : std::as_const(touched)) core::noteTableWritten(t);
    return out;
}

// Imports the receipts. Checked lines become rows, the rows of a partly unreadable receipt are
// dropped, and the remaining ones are grouped by receipt number. Each group is then written in one
// save: header, lines, account rows, paid amounts and the ledger operation.
AuksasRun AuksasImport::ImportuotiButtonClick(const QString &pdbPath, const QString &path, const QString &debtAccount,
                                              const AuksasOptions &o) {
    using namespace auksas;
    AuksasRun out;
    const TextFile file = readImportText(path);
    if (refusedFile(file, &out.fileErrorCode, &out.stop)) return out;
    const core::CompanySettings &cs = core::companySettings();
    db::Table methods(dataFolder_, nm(ddf::mokejim::table_)), receipts(dataFolder_, nm(ddf::ipl1::table_)),
        sales(dataFolder_, nm(ddf::pard1::table_));
    for (db::Table *t : {&methods, &receipts, &sales}) t->open(db::OpenMode::ReadOnly);
    // The index takes the payment method first and the receipt number second; keys given to
    // findKey below must keep that order.
    receipts.setIndex(QStringLiteral("MbudPnum"));
    sales.setIndex(nm(ddf::pard1::DokumentoNr));
    Clients clients(dataFolder_);
    QList<QVariantList> rows;
    QList<int> lineNos;
    QHash<int, FileClient> fresh;  // staged row → its new client
    const LineRange range = linesToFirstEmpty(file.lines);
    // A receipt with a line that cannot be read is refused whole.
    QSet<QString> refusedReceipts;
    for (int i = range.first; i < range.end && !out.report.stopped(); ++i) {
        const QStringList f = splitFields(auksasReceiptText(file.lines.at(i)), QLatin1Char(';'));
        const int lineNo = i + 1;
        const QString number = fieldAt(f, 2), method = fieldAt(f, 8), paid = fieldAt(f, 5);
        // A method that is no whole number becomes -999 and is left to the lookup of methods
        // further down.
        const int methodCode = integerOr(method, -999);
        if (receipts.findKey({methodCode, number})) {
            out.report.refused(lineNo, QStringLiteral("Įplauka jau yra: ") + number);
            continue;
        }
        core::FileLineNumbers numbers(lineNo);
        numbers.needFields(int(f.size()), 8);
        const std::optional<double> read = auksasAmount(fieldAt(f, 6), o.decimalSeparator);
        if (!read) numbers.refuse(QStringLiteral("6"), fieldAt(f, 6));
        if (numbers.refused()) {
            out.report.refused(lineNo, numbers.refusal());
            // Cut and upper-cased because the staged number is cut to 15 too and compared without
            // case; otherwise a long number would not match its own rows.
            refusedReceipts.insert(number.left(15).toUpper());
            continue;
        }
        // Rounded before the test: 0.004 becomes 0 and is passed over, 0.006 becomes 0.01 and is
        // taken.
        const double amount = documents::round2(*read);
        if (std::fabs(amount) < 0.009) continue;
        if (!methods.findKey({methodCode})) {
            out.report.refused(lineNo, QStringLiteral("Klaidingas mokėjimo būdas: ") + method);
            continue;
        }
        const QString money = methods.field(nm(ddf::mokejim::bsask)).asString();
        const std::optional<QString> date = readDate(fieldAt(f, 1));
        if (!date) {
            out.report.refused(lineNo, QStringLiteral("Klaidinga data: ") + fieldAt(f, 1));
            continue;
        }
        QVariantList r(rCount);
        // No invoice number means an advance. A payment takes the buyer account and department
        // from its invoice; an advance takes the account from the settings and department 0.
        const bool advance = paid.isEmpty();
        QString buyer;
        int department = 0;
        if (!advance) {
            if (!sales.findKey({paid})) {
                out.report.refused(lineNo, QStringLiteral("Įplauka: ") + number + QStringLiteral("  Nėra pardavimo faktūros:") + paid);
                continue;
            }
            r[rFaktNr] = sales.field(nm(ddf::pard1::FaktNr)).asInteger();
            r[rFaktD] = sales.field(nm(ddf::pard1::FaktD)).asString();
            buyer = sales.field(nm(ddf::pard1::BSask)).asString();
            department = int(sales.field(nm(ddf::pard1::PKodas)).asInteger());
        } else {
            buyer = cs.salesAccounts[6];
        }
        FileClient c;
        QString advanceAccount;
        if (clients.find(fieldAt(f, 3), &c.code, &c.name, &advanceAccount)) {
            // The client's own advance account goes before the one from the settings; for a paid
            // invoice the invoice's account stands.
            if (advance && !advanceAccount.isEmpty()) buyer = advanceAccount;
        } else {
            c.name = fieldAt(f, 4);
            c.fresh.companyCode = fieldAt(f, 3);
            c.fresh.name = fieldAt(f, 4);
            c.fresh.buyerAccount = debtAccount;
        }
        r[rPNum] = number.left(15);
        r[rMData] = *date;
        r[rTpKodas] = c.code;
        r[rPavad] = c.name.left(35);
        r[rMbud] = methodCode;
        r[rSuma] = amount;
        r[rDsask] = money;
        r[rKsask] = buyer;
        r[rTFaktNr] = paid.left(20);
        r[rAvansas] = advance;
        r[rPkodas] = department;
        if (!c.code) fresh.insert(int(rows.size()), c);
        rows << r;
        lineNos << lineNo;
    }
    if (out.report.stopInto(out.stop)) return out;
    // Goes from the end, so removing a row does not shift those still to be looked at. Each
    // dropped row is reported on its own line.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        if (!refusedReceipts.contains(rows.at(i)[rPNum].toString().toUpper())) continue;
        out.report.refused(lineNos.at(i), QStringLiteral("Įplauka %1 atmesta: kita jos eilutė klaidinga").arg(rows.at(i)[rPNum].toString()));
        rows.removeAt(i);
        lineNos.removeAt(i);
        // The map goes by row position and must follow the removal: with row 2 gone, key 1 stays,
        // key 2 disappears and key 5 becomes 4.
        QHash<int, FileClient> moved;
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
            if (it.key() != i) moved.insert(it.key() > i ? it.key() - 1 : it.key(), it.value());
        fresh = moved;
    }
    pavedimai_->replace(rows);

    // One receipt per receipt number, its rows in the file's order.
    QList<int> order(rows.size());
    // Positions are sorted, not the rows, so line numbers and new clients still match by position.
    // The stable sort keeps the file's order within a receipt.
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return rows.at(a)[rPNum].toString().compare(rows.at(b)[rPNum].toString(), Qt::CaseInsensitive) < 0;
    });
    core::WorkProgressScope progress(o.progress, QStringLiteral("Prašom palaukti - formuoju įplaukas..."), order.size());
    AccountRowTables accountRows(dataFolder_);
    QSet<QString> touched;
    for (int k = 0; k < order.size();) {
        int end = k + 1;
        const QString pnum = rows.at(order.at(k))[rPNum].toString();
        // Finds the end of the run of equal numbers: "A1", "a1", "B2" give a run of two rows and a
        // run of one.
        while (end < order.size() && rows.at(order.at(end))[rPNum].toString().compare(pnum, Qt::CaseInsensitive) == 0)
            ++end;
        const QList<int> run = order.mid(k, end - k);
        // The loop header has no step, so this must come before the "break" and "continue" below;
        // otherwise the same run would come round again.
        k = end;
        if (progress.stepAndCancelled(k)) {
            out.cancelled = true;
            break;
        }
        // The first row gives the header its date, client, name, payment method and advance mark.
        const QVariantList &first = rows.at(run.first());
        const int firstLine = lineNos.at(run.first());
        try {
            documents::DocumentSave save(pdbPath);
            {
                // Looked up again with the save open, as the receipt may have been written after
                // the file was checked. Leaving by "continue" gives the save up without a commit,
                // and each row of the run is reported.
                db::Table there(dataFolder_, nm(ddf::ipl1::table_));
                there.open(db::OpenMode::ReadOnly);
                there.setIndex(QStringLiteral("MbudPnum"));
                if (there.findKey({first[rMbud], pnum})) {
                    for (int i : run) out.report.refused(lineNos.at(i), QStringLiteral("Įplauka jau yra: ") + pnum);
                    continue;
                }
            }
            // Rows of one receipt may name different clients, so each line keeps its own code,
            // while the header and the paid amounts take that of the first row.
            QHash<int, int> codes;  // row → client code
            for (int i : run) {
                codes[i] = fresh.contains(i) ? clients.codeFor(fresh.value(i)) : rows.at(i)[rTpKodas].toInt();
                if (fresh.contains(i)) touched << nm(ddf::Pirktiek::table_);
            }
            const int client = codes.value(run.first());
            const documents::NumberSeries series{dataFolder_, nm(ddf::ipl1::table_), QString(), {}, nm(ddf::ipl1::Mnum)};
            const int number = int(freeDocumentNumber(dataFolder_, series, documents::lastNumber(series) + 1, 3, nullptr));
            const QString date = first[rMData].toString();
            double total = 0;
            for (int i : run) total += rows.at(i)[rSuma].toDouble();
            // Adding binary fractions leaves small remainders, as 0.1 + 0.2 does, so the total is
            // rounded once more.
            total = documents::round2(total);
            {
                namespace H = ddf::ipl1;
                db::Table t(dataFolder_, nm(H::table_));
                t.open();
                db::EditGuard e(t, db::EditGuard::Start::Insert);
                auto set = [&](const char *f, const QVariant &v) { t.field(nm(f)).setValue(v); };
                set(H::Mnum, number);
                set(H::Mdata, date);
                set(H::Odata, date);
                set(H::Tpoz, QStringLiteral("T"));
                set(H::Tpkodas, client);
                set(H::Tpav, first[rPavad]);
                set(H::Mbud, first[rMbud]);
                set(H::Vkursas, 1);
                set(H::Avans, first[rAvansas].toBool() ? 1 : 0);
                set(H::Vkiekis, 1);
                set(H::Vkodas, 0);
                set(H::BuhPoz, true);
                set(H::Kdata, core::systemDateText(core::today()));
                set(H::Pnum, pnum);
                set(H::Suma, total);
                set(H::VSuma, total);
                // The header is posted before the lines that refer to its number are written.
                e.post();
            }
            QList<core::OperationLine> ledger;
            payments::PaidAmounts paidAmounts(dataFolder_);
            db::Table lines(dataFolder_, nm(ddf::ipl2::table_));
            lines.open();
            for (int i : run) {
                const QVariantList &r = rows.at(i);
                // Each row keeps its own kind: an invoice paid or an advance.
                const bool advance = r[rAvansas].toBool();
                const double a = r[rSuma].toDouble();
                const int department = r[rPkodas].toInt();
                payments::PaidLine p;
                p.Mnum = number;
                p.Mbud = r[rMbud].toInt();
                p.Pnum = pnum;
                p.Gkodas = codes.value(i);
                // An advance names no invoice, so the invoice number and date keep the defaults of
                // the line.
                if (advance) {
                    p.Avans = 1;
                } else {
                    p.FaktNr = r[rFaktNr].toInt();
                    p.Faktd = r[rFaktD].toString();
                }
                p.Mdata = date;
                p.Tpoz = QStringLiteral("T");
                p.Bsask = r[rKsask].toString();
                p.Pkodas = department;
                p.TfaktNr = r[rTFaktNr].toString();
                p.Suma = p.VSuma = p.SumDokVal = a;
                {
                    db::EditGuard e(lines, db::EditGuard::Start::Insert);
                    p.write(lines);
                    e.post();
                }
                // Each row goes to two accounts: the payment method's account on side 1 and the
                // buyer's on side 2.
                for (const auto &[acc, side] : {std::pair{r[rDsask].toString(), 1}, {r[rKsask].toString(), 2}})
                    addAccountRow(accountRows, ddf::ipl3::table_,
                                  {{nm(ddf::ipl3::Mnum), number}, {nm(ddf::ipl3::Bsask), acc}, {nm(ddf::ipl3::Sapoz), side}},
                                  {}, a, false);
                // The ledger gets the same two sides, so it balances: rows of 50 and 30 give 80 on
                // each side, equal to the header's total.
                ledger << postingLine(r[rDsask].toString(), 1, a, QString(), department)
                       << postingLine(r[rKsask].toString(), 2, a, QString(), department);
                if (!advance) {
                    // Counts the payment towards its invoice. If the invoice is no longer there,
                    // the error is turned into one with a readable text, and the outer handler
                    // refuses the whole receipt, not just this row.
                    try {
                        paidAmounts.add({payments::PaidSide::Receipt, number, 0, client, 0, false}, p);
                    } catch (const payments::PaidDocumentMissing &) {
                        throw std::runtime_error(
                            (QStringLiteral("Nėra pardavimo faktūros:") + r[rTFaktNr].toString()).toStdString());
                    }
                }
            }
            core::OperationHeader oh;
            oh.Dtip = 3;
            oh.Dnum = number;
            oh.Odata = oh.Rdata = date;
            oh.Koment = (QString::number(client) + QStringLiteral("  ") + first[rPavad].toString()).left(255);
            oh.Dokumentas = pnum;
            // Posted inside the same save as the receipt, so the two are committed together.
            core::LedgerPosting(dataFolder_).ReplaceOperation(oh, ledger, core::HeaderFields::Posting);
            save.commit([&] {
                if (o.beforeCommit) o.beforeCommit(number);
            });
            ++out.formed;
            touched << nm(ddf::ipl1::table_) << nm(ddf::ipl2::table_) << nm(ddf::ipl3::table_) << nm(ddf::pard1::table_)
                    << nm(ddf::Buh1::table_) << nm(ddf::buh2::table_);
            out.report.imported(firstLine, QStringLiteral("Įplauka %1 importuota: %2").arg(pnum).arg(number));
        } catch (const std::exception &e) {
            // Reported once, on the first line of the run, though the whole receipt failed.
            out.report.refused(firstLine, pnum + QStringLiteral(": ") + core::exceptionOwnText(e));
        }
    }
    // A set, so a table written by many receipts is announced once, after the loop and also when
    // it was cancelled.
    for (const QString &t : std::as_const(touched)) core::noteTableWritten(t);
    return out;
}

}  // namespace exchange
