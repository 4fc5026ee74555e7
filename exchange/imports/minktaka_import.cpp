/*
 * Turns a semicolon-separated sales file into posted invoices in two steps, and holds the helpers
 * with which other text imports do the same. The first step checks the file's lines and stages a
 * header row and a line row per invoice, joined by a provisional number, without writing to the
 * sales tables. The second passes the staged rows through formEach, which gives each document its
 * own transaction; in there the duplicate check, the code of a new client and the invoice number
 * are settled again before InvoiceWriter writes. The staging tables carry the state between the
 * steps, so the selection has to run first.
 */
#include "exchange/imports/minktaka_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/lotus_import.h"
#include "exchange/imports/staging_def.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QSet>

#include <cmath>
#include <stdexcept>
#include <tuple>

namespace exchange {

namespace salesfile {

namespace {
QString nm(const char *name) { return QString::fromLatin1(name); }
}  // namespace

std::optional<double> strictNumber(const QString &text, QChar decimalSeparator) {
    double v = 0;
    if (!core::ReadFileField(text, core::FileNumberRule::separator(decimalSeparator), &v)) return std::nullopt;
    return v;
}

core::FileNumberRule commaAmount(QChar decimalSeparator, int keep) {
    return core::FileNumberRule::separator(decimalSeparator).commaFallBack(keep).zeroWhenEmpty();
}

// Cutting "a;b;" gives "a", "b" and an empty rest, which is dropped, while "a;b" loses its "b". A
// split gives at least one element even for an empty line, so removeLast has something to remove.
// A line with no separator comes back as an empty list, which the imports pass over.
QStringList closedFields(const QString &line, QChar separator) {
    QStringList f = line.split(separator);
    f.removeLast();  // what follows the last separator
    return f;
}

// The cut counts from the end: of 18 characters mid(2, 15) takes positions 2 to 16 and leaves out
// the first two and the last. The result is both searched for in pard1 and stored there, so with
// another cut the invoices imported earlier would look new.
QString cutMinkTakaNumber(const QString &number) {
    const qsizetype n = number.size();
    return n > 15 ? number.mid(n - 16, 15) : number;
}

// Reserves nothing: the code stays free only until a row is appended under it. The cursor of the
// table is left wherever the search ended.
int newClientCode(db::Table &clients, const QString &codeText, bool fromHundred) {
    double read = 0;
    const bool numeric = core::ReadFileField(codeText, core::FileNumberRule::whole(), &read);
    const int wanted = int(read);
    if (numeric && wanted > 0 && !clients.findKey({wanted})) return wanted;
    if (fromHundred) {
        // The codes of 100..2000 in order: the first gap is free.
        clients.findNearest({100});
        // With codes 100, 101 and 103, expected climbs to 102, meets 103 and stops, so 102 is
        // returned. This needs the rows in ascending order of code. If the table ends first,
        // expected is already one past the last code seen; if 100 to 2000 are all taken it reaches
        // 2001 and the search falls through to the highest code.
        int expected = 100;
        while (!clients.eof() && expected <= 2000) {
            const int c = int(clients.field(nm(ddf::Pirktiek::Tpkodas)).asInteger());
            if (c > expected) break;
            if (c == expected) ++expected;
            clients.next();
        }
        if (expected <= 2000) return expected;
    }
    // In a table without rows both ends are reported at once and there is no field to read, so the
    // first code is 1.
    clients.last();
    return clients.eof() && clients.bof() ? 1 : int(clients.field(nm(ddf::Pirktiek::Tpkodas)).asInteger()) + 1;
}

// The code is set before the values, so a Tpkodas among the values would replace it.
void appendClientRow(db::Table &clients, int code, const QList<QPair<QString, QVariant>> &values) {
    db::EditGuard e(clients, db::EditGuard::Start::Insert);
    clients.field(nm(ddf::Pirktiek::Tpkodas)).setValue(code);
    for (const auto &[field, value] : values) clients.field(field).setValue(value);
    e.post();
}

// Opened once and kept for the writer's whole life, so a run over many invoices does not reopen
// pard1 and pard2 for each of them.
struct InvoiceWriter::Tables {
    explicit Tables(const QString &folder)
        : folder(folder), pard1(folder, nm(ddf::pard1::table_)), pard2(folder, nm(ddf::pard2::table_)), rows(folder),
          posting(folder) {
        pard1.open();
        pard2.open();
    }
    QString folder;
    db::Table pard1, pard2;
    AccountRowTables rows;
    core::LedgerPosting posting;
};

InvoiceWriter::InvoiceWriter(const QString &folder) : t_(std::make_unique<Tables>(folder)) {}
// Defaulted here and not in the header, because unique_ptr needs the complete Tables to delete it.
InvoiceWriter::~InvoiceWriter() = default;

// Expects a settled h.number and an open transaction: the rows are posted one by one, so after a
// failure halfway only the caller's rollback removes the header and the lines already posted. The
// totals in h are written as given, not added up from the lines.
void InvoiceWriter::write(const Invoice &h, const QList<InvoiceLine> &lines) {
    db::Table &p1 = t_->pard1, &p2 = t_->pard2;
    auto set = [](db::Table &t, const char *f, const QVariant &v) { t.field(nm(f)).setValue(v); };
    const QString tpoz = h.confirmed ? QStringLiteral("T") : QString();
    {
        namespace S = ddf::pard1;
        db::EditGuard e(p1, db::EditGuard::Start::Insert);
        set(p1, S::FaktNr, h.number);
        set(p1, S::FaktD, h.date);
        // Without confirmation the field is left untouched in the new row instead of being given
        // an empty text; the agent, the text and the term below are handled the same way.
        if (h.confirmed) set(p1, S::TPoz, tpoz);
        set(p1, S::TpKodas, h.client);
        set(p1, S::TPav, h.name);
        set(p1, S::OData, h.date);
        if (!h.agent.isEmpty()) set(p1, S::APirk, h.agent);
        if (!h.text.isEmpty()) set(p1, S::Tekstas, h.text);
        if (!h.term.isEmpty()) set(p1, S::MTerm, h.term);
        set(p1, S::PKodas, h.department);
        set(p1, S::DokumentoNr, h.documentNo);
        set(p1, S::VKodas, h.currency);
        set(p1, S::BSask, h.buyerAccount);
        set(p1, S::KData, core::systemDateText(core::today()));
        set(p1, S::Vkursas, h.rate);
        set(p1, S::Vkiekis, 1);
        set(p1, S::BuhPoz, h.posted);
        set(p1, S::Suma, documents::round2(h.sum));
        set(p1, S::Vsuma, documents::round2(h.currencySum));
        set(p1, S::PVMSu, documents::round2(h.vat));
        e.post();
    }
    QList<core::OperationLine> ledger;
    int n = 0;
    for (const InvoiceLine &l : lines) {
        // EilNr counts from 1 in the order of the list, so each line of the invoice has its own
        // number.
        ++n;
        {
            namespace P = ddf::pard2;
            db::EditGuard e(p2, db::EditGuard::Start::Insert);
            set(p2, P::FaktNr, h.number);
            set(p2, P::EilNr, n);
            set(p2, P::PrKodas, l.goods);
            set(p2, P::FaktD, h.date);
            if (h.confirmed) set(p2, P::TPoz, tpoz);
            set(p2, P::PrKiekis, l.quantity);
            set(p2, P::Kaina, l.price);
            set(p2, P::PrSuma, l.sum);
            set(p2, P::Vkaina, l.currencyPrice);
            set(p2, P::Vsuma, l.currencySum);
            set(p2, P::PVM, l.vatCode);
            set(p2, P::PVMsuma, l.vat);
            set(p2, P::PKodas, l.department);
            e.post();
        }
        if (!h.posted) continue;
        // A pard3 row is named by invoice, account, side and department. Side 2 is the credit and
        // side 1 the debit.
        auto row3 = [&](const QString &account, int side, double amount) {
            addAccountRow(t_->rows, ddf::pard3::table_,
                          {{nm(ddf::pard3::FaktNr), h.number}, {nm(ddf::pard3::Bsask), account},
                           {nm(ddf::pard3::Sapoz), side}, {nm(ddf::pard3::Pkodas), l.department}},
                          {{nm(ddf::pard3::FaktD), h.date}}, amount, false);
        };
        // Each amount is entered once on both sides, in pard3 and in the operation alike, so every
        // line balances by itself. A line of 100 with VAT 21 credits the revenue account 100 and
        // the VAT account 21, and debits the buyer 100 and 21, which makes 121 on either side.
        row3(l.account, 2, l.sum);
        row3(h.buyerAccount, 1, l.sum);
        ledger << postingLine(l.account, 2, l.sum, h.buyerAccount, l.department)
               << postingLine(h.buyerAccount, 1, l.sum, QString(), l.department);
        // Below a cent there is nothing to post, and the line may then have no VAT account at all.
        // The absolute value lets negative VAT through.
        if (std::fabs(l.vat) > 0.009) {
            row3(l.vatAccount, 2, l.vat);
            row3(h.buyerAccount, 1, l.vat);
            ledger << postingLine(l.vatAccount, 2, l.vat, h.buyerAccount, l.department)
                   << postingLine(h.buyerAccount, 1, l.vat, QString(), l.department);
        }
    }
    // An invoice that is not posted ends with its pard1 and pard2 rows; the loop has left ledger
    // empty for it.
    if (!h.posted) return;
    core::OperationHeader oh;
    // The operation takes the type and number that freeSalesNumber has checked, so invoice and
    // operation share one number.
    oh.Dtip = 2;
    oh.Dnum = h.number;
    oh.Odata = oh.Rdata = h.date;
    oh.Koment = h.comment.left(255);
    oh.Dokumentas = h.documentNo;
    t_->posting.ReplaceOperation(oh, ledger, core::HeaderFields::Posting);
}

// The 2 is the operation type under which InvoiceWriter::write posts. If one of them changes, the
// other has to follow, or a number could be called free while an operation holds it.
int freeSalesNumber(const QString &folder, int wanted) {
    return int(freeDocumentNumber(folder, {folder, nm(ddf::pard1::table_), QString(), {}, nm(ddf::pard1::FaktNr)},
                                  wanted, 2, nullptr));
}

// The table has to be on its DokumentoNr index, since the loop walks on from the row found only
// while the number stays the same. That walk is needed because several clients may have an invoice
// with the same number; without a client the first hit is enough.
bool salesDocumentThere(db::Table &byDocument, const QString &documentNo, int client) {
    if (!byDocument.findKey({documentNo})) return false;
    if (client <= 0) return true;
    for (; !byDocument.eof() && byDocument.field(nm(ddf::pard1::DokumentoNr)).asString() == documentNo;
         byDocument.next())
        if (byDocument.field(nm(ddf::pard1::TpKodas)).asInteger() == client) return true;
    return false;
}

bool salesDocumentThere(const QString &folder, const QString &documentNo, int client) {
    db::Table t(folder, nm(ddf::pard1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndex(nm(ddf::pard1::DokumentoNr));
    return salesDocumentThere(t, documentNo, client);
}

// The search comes before the append, so two staged invoices of one new client end with a single
// client row: the first appends it, the second finds it by the key. The code proposed at the
// selection is not passed in; it is chosen again from the table as it stands now.
int clientForKey(const QString &folder, const char *indexField, const QString &key, const QString &codeText,
                 bool fromHundred, const QList<QPair<QString, QVariant>> &values, bool *appended) {
    db::Table t(folder, nm(ddf::Pirktiek::table_));
    t.open();
    *appended = false;
    t.setIndex(nm(indexField));
    // An empty key is not searched for, so each new document without one gets a client row of its
    // own.
    if (!key.isEmpty() && t.findKey({key})) return int(t.field(nm(ddf::Pirktiek::Tpkodas)).asInteger());
    // Back to the primary index, on which newClientCode looks codes up and walks them in order.
    t.setIndex(QString());
    const int code = newClientCode(t, codeText, fromHundred);
    QList<QPair<QString, QVariant>> all = values;
    // The key is stored with the other values; without it the client's next document would not
    // find this row.
    all.prepend({nm(indexField), key});
    appendClientRow(t, code, all);
    *appended = true;
    return code;
}

QList<int> tableOrder(qsizetype count) {
    QList<int> order(count);
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    return order;
}

void formEach(Forming &out, const QString &pdbPath, core::WorkProgress *progress, const QString &caption,
              const QList<int> &order, const std::function<std::optional<FormItem>(int)> &item,
              const QString &thereText, const std::function<int(int)> &write,
              const std::function<void(int, int)> &done, const std::function<void(int)> &beforeCommit) {
    core::WorkProgressScope p(progress, caption, order.size());
    for (int k = 0; k < order.size(); ++k) {
        // A cancel is asked for only between documents, so those already committed stay and none
        // is cut in half. Here k is the progress step and i the position in the caller's staged
        // list.
        if (p.stepAndCancelled(k + 1)) {
            out.cancelled = true;
            break;
        }
        const int i = order.at(k);
        const std::optional<FormItem> it = item(i);
        if (!it) continue;
        try {
            // Lives inside the try, so a refusal or an exception destroys it without a commit and
            // the document's rows are undone, a client appended for it included.
            documents::DocumentSave save(pdbPath);
            const int number = write(i);
            if (number <= 0) {
                out.report.refused(it->line, thereText + it->doc);
                continue;
            }
            // An exception from beforeCommit takes the same way as a failed write: it is reported
            // for this document and the loop goes on with the next.
            save.commit([&] {
                if (beforeCommit) beforeCommit(number);
            });
            // Runs only after the commit because the imports clear Formuoti in it; cleared
            // earlier, a document that was rolled back would be passed over in the next run.
            done(i, number);
            ++out.formed;
            out.report.imported(it->line, QStringLiteral("Pardavimo faktūra %1 importuota: %2").arg(it->doc).arg(number));
        } catch (const std::exception &e) {
            out.report.refused(it->line, it->doc + QStringLiteral(": ") + core::exceptionOwnText(e));
        }
    }
}

}  // namespace salesfile

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace minktaka {

QString nm(const char *name) { return QString::fromLatin1(name); }

// Positions in a staged header row, which have to follow the field order of headerDef; the last
// four before hCount are the fields it adds itself. A field inserted in only one of the two places
// would shift the later values into wrong columns. hCount gives the row its size.
enum H { hNr, hFaktNr, hData, hTpKodas, hPavadinimas, hDokumentoNr, hVkodas, hSuma, hPVMSuma, hFormuoti,
         hKomentaras, hPkodas, hVSuma, hBsask, hVKursas, hAgentas, hIkodas, hNaujas, hEilute, hCount };

db::TableDef headerDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef(staging::headerFields() << WorkField("Agentas", T::Alpha, 35)
                      // A client the forming appends: its company code.
                      << WorkField("Ikodas", T::Alpha, 20) << WorkField("Naujas", T::Logical)
                      // The file's line, for the forming's report.
                      << WorkField("Eilute", T::Integer));
}


}  // namespace minktaka

MinkTakaImport::MinkTakaImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    pard1_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard1"), minktaka::headerDef());
    pard2_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard2"), staging::lineDef());
}

MinkTakaImport::~MinkTakaImport() = default;

QString MinkTakaImport::workFolder() const { return pard1_->folder(); }
QString MinkTakaImport::invoices() const { return pard1_->name(); }
QString MinkTakaImport::lines() const { return pard2_->name(); }

MinkTakaSelection MinkTakaImport::AtrinktiButtonClick(const QString &path, const QString &goodsText, Layout layout,
                                                      QChar decimalSeparator) {
    using namespace minktaka;
    namespace L = staging;
    MinkTakaSelection out;
    const TextFile file = readImportText(path);
    if (refusedFile(file, &out.fileErrorCode, &out.stop)) return out;
    if (goodsText.trimmed().isEmpty()) {
        out.stop = QStringLiteral("Nurodykite prekės kodą!");
        return out;
    }
    // From here on the earlier selection is gone. A refused file or an empty goods code has
    // returned before this and leaves the old staged rows in place, while any later stop leaves
    // both tables empty.
    pard1_->replace({});
    pard2_->replace({});
    const core::CompanySettings &cs = core::companySettings();
    // The client table is opened twice because two indexes are needed side by side: clients goes
    // to the company code index, while codes stays on the primary one for newClientCode.
    db::Table accounts(dataFolder_, nm(ddf::SASK::table_)), goods(dataFolder_, nm(ddf::prekes::table_)),
        groups(dataFolder_, nm(ddf::Lentyna::table_)), vat(dataFolder_, nm(ddf::pvm::table_)),
        clients(dataFolder_, nm(ddf::Pirktiek::table_)), codes(dataFolder_, nm(ddf::Pirktiek::table_)),
        sales(dataFolder_, nm(ddf::pard1::table_));
    for (db::Table *t : {&accounts, &goods, &groups, &vat, &clients, &codes, &sales}) t->open(db::OpenMode::ReadOnly);
    auto account = [&](const QString &a) { return !a.trimmed().isEmpty() && accounts.findKey({a}); };
    const int goodsCode = integerOr(goodsText, -9);
    if (!goods.findKey({goodsCode})) {
        out.stop = QStringLiteral("Klaidingas prekės kodas!");
        return out;
    }
    // The company's setting counts only when the group of the goods is not found. A group that
    // exists decides even with an empty PardSa, which the account check below then refuses.
    QString revenue = cs.salesAccounts[4];
    if (groups.findKey({goods.field(nm(ddf::prekes::LNr)).asInteger()})) {
        if (groups.field(nm(ddf::Lentyna::Poz)).asString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
            out.stop = QStringLiteral("Galima importuoti tik paslaugas. Prekė yra sandėliuojama: ") + goodsText;
            return out;
        }
        revenue = groups.field(nm(ddf::Lentyna::PardSa)).asString();
    }
    if (!account(revenue)) {
        out.stop = QStringLiteral("Klaidinga prekės sąskaita: ") + goodsText;
        return out;
    }
    // The VAT rates read once, in table order: the first of a percent counts.
    QList<std::tuple<int, double, QString>> rates;
    for (vat.first(); !vat.eof(); vat.next())
        rates.append({int(vat.field(nm(ddf::pvm::PVMKod)).asInteger()), vat.field(nm(ddf::pvm::PVMPr1)).asFloat(),
                      vat.field(nm(ddf::pvm::Pvmpard)).asString()});
    clients.setIndex(nm(ddf::Pirktiek::Ikodas));
    sales.setIndex(nm(ddf::pard1::DokumentoNr));
    // Joins a staged header to its line and rises only when an invoice is staged, so refused lines
    // leave no gaps. It is a proposal; freeSalesNumber has the last word when the invoice is
    // formed.
    int counter = int(documents::lastNumber({dataFolder_, nm(ddf::pard1::table_), QString(), {}, nm(ddf::pard1::FaktNr)})) + 1;
    const bool reklama = layout == Reklama;
    QList<QVariantList> headers, lines;
    for (int i = 0; i < file.lines.size() && !out.report.stopped(); ++i) {
        const int lineNo = i + 1;
        const QStringList f = salesfile::closedFields(file.lines.at(i), QLatin1Char(';'));
        if (f.isEmpty()) continue;
        // Cut before the search because pard1 holds the cut form. A number that occurs twice in
        // the file can pass here, as pard1 has neither yet; its second invoice is refused at the
        // forming.
        const QString number = salesfile::cutMinkTakaNumber(fieldAt(f, 1));
        if (sales.findKey({number})) {
            out.report.refused(lineNo, QStringLiteral("Pardavimo faktūra jau yra: ") + number);
            continue;
        }
        const QString agent = fieldAt(f, 3);
        // The numbers: an empty one 0 (a sum of 0 passes the line over), one
        // that is no amount refuses the invoice.
        core::FileLineNumbers numbers(lineNo);
        const core::FileNumberRule amount = salesfile::commaAmount(decimalSeparator, 3);
        // The count equals the highest field position read below, base + 2: 8 + 2 = 10 for Reklama
        // and 5 + 2 = 7 for Brokeriai.
        numbers.needFields(int(f.size()), reklama ? 10 : 7);
        double sum = numbers.read(4, fieldAt(f, 4), amount);
        const double percent = reklama ? numbers.read(5, fieldAt(f, 5), amount) : 0;
        double vatSum = reklama ? numbers.read(6, fieldAt(f, 6), amount) : 0;
        if (numbers.refused()) {
            out.report.refused(lineNo, numbers.refusal());
            continue;
        }
        // Passed over without a report and before the date is read, so a bad date on a line
        // without a sum raises nothing.
        if (std::fabs(sum) < 0.009) continue;
        const std::optional<QString> date = readDate(fieldAt(f, 2));
        if (!date) {
            out.report.refused(lineNo, QStringLiteral("Klaidinga data: ") + number);
            continue;
        }
        int vatCode = 0;
        QString vatAccount;
        if (reklama) {
            if (std::fabs(vatSum) > 0.009) {
                // Percents are compared as text with two decimals, 21 becoming "21.00" on both
                // sides, so that tiny differences between doubles do not matter. Without a match
                // the VAT code stays 0.
                const QString wanted = QString::number(percent, 'f', 2);
                for (const auto &[code, rate, acc] : std::as_const(rates))
                    if (rate != 0 && QString::number(rate, 'f', 2) == wanted) {
                        vatCode = code;
                        vatAccount = acc;
                        break;
                    }
                // Steps in both when no rate matched and when the rate's account is not in the
                // accounts table. The setting is then checked as well, because the VAT will be
                // posted to it.
                if (!account(vatAccount)) vatAccount = cs.salesAccounts[1];
                if (!account(vatAccount)) {
                    out.report.refused(lineNo, QStringLiteral("Klaidinga PVM sąskaita: ") + vatAccount);
                    continue;
                }
            }
            // Both parts are rounded before they are added, so the total agrees with the amounts
            // stored: 10.124 and 2.124 become 10.12 and 2.12 and give 12.24, where rounding their
            // raw sum of 12.248 would give 12.25.
            sum = documents::round2(sum);
            vatSum = documents::round2(vatSum);
        }
        const int base = reklama ? 8 : 5;
        const QString comment = fieldAt(f, base), fileName = fieldAt(f, base + 1), company = fieldAt(f, base + 2);
        int client = 0;
        QString name = fileName, debit;
        const bool found = !company.isEmpty() && clients.findKey({company});
        if (found) {
            client = int(clients.field(nm(ddf::Pirktiek::Tpkodas)).asInteger());
            name = clients.field(nm(ddf::Pirktiek::TPav)).asString();
            debit = clients.field(nm(ddf::Pirktiek::Ksask1)).asString();
        } else {
            // Nothing is reserved by this, so two unknown companies may be shown the same code;
            // clientForKey chooses again when each is formed.
            client = salesfile::newClientCode(codes, company, true);  // proposed; taken when formed
        }
        // The client's own account comes first, then the company's setting, and only when neither
        // exists is the invoice refused.
        if (!account(debit)) debit = cs.salesAccounts[0];
        if (!account(debit)) {
            out.report.refused(lineNo, QStringLiteral("Klaidinga kredito sąskaita: ") + debit);
            continue;
        }
        QVariantList h(hCount);
        h[hFaktNr] = counter;
        h[hData] = *date;
        h[hTpKodas] = client;
        h[hPavadinimas] = name.left(35);
        h[hDokumentoNr] = number;
        h[hVkodas] = 0;
        // With a net sum of 100 and VAT of 21 the header holds 121, of which 21 is VAT, and its
        // line holds 100. The quantity is 1, so the line's price is its sum.
        h[hSuma] = h[hVSuma] = documents::round2(sum + vatSum);
        h[hPVMSuma] = vatSum;
        h[hKomentaras] = comment.left(100);
        h[hPkodas] = 0;
        h[hBsask] = debit;
        h[hVKursas] = 1.0;
        h[hAgentas] = agent.left(35);
        h[hIkodas] = company.left(20);
        h[hNaujas] = !found;
        h[hFormuoti] = true;
        h[hEilute] = lineNo;
        headers << h;
        QVariantList l(L::lCount);
        l[L::lFaktNr] = counter;
        l[L::lPrKodas] = goodsCode;
        l[L::lKaina] = l[L::lVKaina] = core::RoundToDecimals(cs.company.Pirk_Kain, sum);
        l[L::lKiekis] = core::RoundToDecimals(cs.company.Pr_Kiek, 1);
        l[L::lSuma] = l[L::lVSuma] = sum;
        l[L::lPVMSuma] = vatSum;
        l[L::lPVM] = vatCode;
        l[L::lPkodas] = 0;
        l[L::lBsask] = revenue;
        l[L::lPVMsask] = vatAccount;
        lines << l;
        ++counter;
    }
    // A stopped report leaves both staging tables empty instead of holding the part read so far.
    if (out.report.stopInto(out.stop)) return out;
    pard1_->replace(headers);
    pard2_->replace(lines);
    out.staged = int(headers.size());
    return out;
}

salesfile::Forming MinkTakaImport::IplaukuFormavBtnClick(const QString &pdbPath, core::WorkProgress *progress,
                                                         const std::function<void(int)> &beforeCommit) {
    using namespace minktaka;
    namespace L = staging;
    salesfile::Forming out;
    QList<QVariantList> headers = pard1_->rows();
    QHash<int, QList<QVariantList>> byNumber;
    for (const QVariantList &l : pard2_->rows()) byNumber[l[L::lFaktNr].toInt()] << l;
    salesfile::InvoiceWriter writer(dataFolder_);
    bool newClients = false;
    salesfile::formEach(
        out, pdbPath, progress, QStringLiteral("Prašom palaukti - formuoju pardavimus..."),
        salesfile::tableOrder(headers.size()),
        [&](int i) -> std::optional<salesfile::FormItem> {
            if (!headers.at(i)[hFormuoti].toBool()) return std::nullopt;
            return salesfile::FormItem{headers.at(i)[hEilute].toInt(), headers.at(i)[hDokumentoNr].toString()};
        },
        QStringLiteral("Pardavimo faktūra jau yra: "),
        [&](int i) {
            const QVariantList &h = headers.at(i);
            salesfile::Invoice inv;
            inv.documentNo = h[hDokumentoNr].toString();
            // Asked again inside the transaction, because the invoice may have been entered since
            // the selection or may repeat an earlier one of this file. The 0 makes formEach refuse
            // it before anything is written.
            if (salesfile::salesDocumentThere(dataFolder_, inv.documentNo)) return 0;
            inv.client = h[hTpKodas].toInt();
            inv.name = h[hPavadinimas].toString();
            if (h[hNaujas].toBool()) {
                const QString company = h[hIkodas].toString();
                bool appended = false;
                inv.client = salesfile::clientForKey(dataFolder_, ddf::Pirktiek::Ikodas, company, company, true,
                                                     {{nm(ddf::Pirktiek::TPav), inv.name}}, &appended);
                newClients = newClients || appended;
            }
            // The line rows still carry the number given at the selection, so they are fetched by
            // it even when the invoice gets another. With 120 taken meanwhile the invoice may
            // become 121, and its lines are still found under 120.
            const int staged = h[hFaktNr].toInt();
            inv.number = salesfile::freeSalesNumber(dataFolder_, staged);
            inv.date = h[hData].toString();
            inv.buyerAccount = h[hBsask].toString();
            inv.agent = h[hAgentas].toString();
            inv.text = h[hKomentaras].toString();
            inv.currency = h[hVkodas].toInt();
            inv.rate = h[hVKursas].toDouble();
            inv.sum = h[hSuma].toDouble();
            inv.currencySum = h[hVSuma].toDouble();
            inv.vat = h[hPVMSuma].toDouble();
            // Both flags are on, so the writer also makes the account rows and the operation; this
            // is why the lines below carry their accounts.
            inv.confirmed = inv.posted = true;
            inv.comment = inv.date + QStringLiteral("  ") + inv.name;
            QList<salesfile::InvoiceLine> lines;
            for (const QVariantList &l : byNumber.value(staged)) {
                salesfile::InvoiceLine x;
                x.goods = l[L::lPrKodas].toInt();
                x.quantity = l[L::lKiekis].toDouble();
                x.price = l[L::lKaina].toDouble();
                x.currencyPrice = l[L::lVKaina].toDouble();
                x.sum = l[L::lSuma].toDouble();
                x.currencySum = l[L::lVSuma].toDouble();
                x.vat = l[L::lPVMSuma].toDouble();
                x.vatCode = l[L::lPVM].toInt();
                x.department = l[L::lPkodas].toInt();
                x.account = l[L::lBsask].toString();
                x.vatAccount = l[L::lPVMsask].toString();
                lines << x;
            }
            writer.write(inv, lines);
            // Set before the commit. If that fails, Naujas is still true for a new client, so the
            // next run searches or appends again and does not rely on this code.
            headers[i][hTpKodas] = inv.client;
            return inv.number;
        },
        [&](int i, int number) {
            // The staged row now shows the number really given, and with Formuoti off another run
            // passes it over.
            headers[i][hFaktNr] = number;
            headers[i][hNaujas] = false;
            headers[i][hFormuoti] = false;
        },
        beforeCommit);
    // Written back after a cancel or refusals too, so the invoices not formed keep Formuoti and
    // can be tried again.
    pard1_->replace(headers);
    if (newClients) core::noteTableWritten(nm(ddf::Pirktiek::table_));
    // pard3, Buh1 and buh2 are in the list because these invoices are posted.
    if (out.formed)
        for (const char *t : {ddf::pard1::table_, ddf::pard2::table_, ddf::pard3::table_, ddf::Buh1::table_,
                              ddf::buh2::table_})
            core::noteTableWritten(nm(t));
    return out;
}

}  // namespace exchange
