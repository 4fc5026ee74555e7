/*
 * Turns two phone billing workbooks into documents: sales rows become one invoice per client,
 * receipt rows one receipt per client. Both imports run the same path: read the sheet up to its
 * end row, look up the codes in one go, refuse bad rows in the report, sum the rest by key, stage
 * the sums in work tables, then write the documents client by client through DocumentSave inside
 * BatchedSaves. The account-to-service code table must exist before the sales run, and
 * OpenPhoneCodeTable creates or completes it. An earlier run is recognised by the document text
 * "Tel." plus the period, so a client already holding that text is refused. Purchase sums are only
 * staged here and no purchase document is written.
 */
#include "exchange/imports/phone_billing_import.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/batched_saves.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "exchange/imports/excel_sales.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/staging_def.h"
#include "exchange/outside_folder.h"
#include "payments/paid_amounts.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace phone {

QString phName(const char *name) { return QString::fromLatin1(name); }

// Staged rows' field positions.
enum S { sNr, sKlientas, sPrekKodas, sPkodas, sSuma, sPVMSuma, sMetaiMenuo, sCount };
// Staged rows are filled by position, so the order of each enum must stay the order of the fields
// in its table definition below. The last entry is the length of a row.
enum P { pNr, pPrekKodas, pPkodas, pSuma, pPVMSuma, pMetaiMenuo, pCount };
enum I { iNr, iKlientas, iSuma, iMetaiMenuo, iCount };

// Nr is left null in the staged rows because it is an AutoInc field. The width of MetaiMenuo, 15,
// is the length the period is cut to when the sheet is read, so the two must change together.
db::TableDef salesDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef({WorkField("Nr", T::AutoInc),     WorkField("Klientas", T::Integer), WorkField("PrekKodas", T::Integer),
                       WorkField("Pkodas", T::Integer), WorkField("Suma", T::Number),      WorkField("PVMSuma", T::Number),
                       WorkField("MetaiMenuo", T::Alpha, 15)});
}

// The same as the sales rows without the client, since purchases are summed over all clients for
// each service and department.
db::TableDef purchaseDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef({WorkField("Nr", T::AutoInc),  WorkField("PrekKodas", T::Integer), WorkField("Pkodas", T::Integer),
                       WorkField("Suma", T::Number), WorkField("PVMSuma", T::Number),    WorkField("MetaiMenuo", T::Alpha, 15)});
}

// One row per paying client, without service or department, because a receipt is divided over
// invoices only when it is written.
db::TableDef receiptDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef({WorkField("Nr", T::AutoInc), WorkField("Klientas", T::Integer), WorkField("Suma", T::Number),
                       WorkField("MetaiMenuo", T::Alpha, 15)});
}

// A cell read as a number ("" reads 0); none when it holds something else.
std::optional<double> cellNumber(const QString &text) { return excelsales::CellNumber(text); }

// A whole number as the automation converts one (rounded); none when no number.
std::optional<qint64> cellWhole(const QString &text) {
    const std::optional<double> v = cellNumber(text);
    // The limit of 2e9 keeps the result within a 32-bit int, whose maximum is 2147483647, so
    // callers may cast it with int(). An empty cell gives 0 and 12.5 gives 13, while "abc" and
    // 3000000000 give none.
    if (!v || std::fabs(*v) > 2e9) return std::nullopt;
    return qint64(std::llround(*v));
}

// The workbook's active sheet; an error message (or 22) when it cannot be read.
struct Sheet {
    // Stays as constructed when the workbook has no sheet at its active position; that case sets
    // no error.
    excel::SheetCells cells;
    // 22 when the workbook is not there, otherwise 0. A file that is there but cannot be read is
    // told by the error text instead, so callers must test both.
    int fileErrorCode = 0;
    QString error;
};
Sheet readSheet(const QString &folder, const QString &name) {
    Sheet out;
    const QString path = phoneWorkbook(folder, name);
    if (path.isEmpty()) {
        out.fileErrorCode = 22;
        return out;
    }
    // The file may vanish between the folder listing and the read, so a Missing error gets the
    // same code 22 as a name that was not found. Other read errors give the path and the reason as
    // text.
    try {
        const excel::WorkbookCells wb = excel::ReadWorkbook(path);
        if (const excel::SheetCells *s = wb.sheet(wb.active)) out.cells = *s;
    } catch (const excel::WorkbookReadError &e) {
        if (e.kind() == excel::WorkbookReadError::Kind::Missing) out.fileErrorCode = 22;
        else out.error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + e.reason();
    }
    return out;
}

// The keys of a dictionary that are there, looked up a few hundred per statement.
QSet<int> present(const QString &folder, const char *table, const char *key, const QSet<int> &keys) {
    // The result is the part of the keys that the table holds; callers test a code with contains()
    // instead of opening the table for each row.
    QSet<int> out;
    QVariantList list;
    for (int k : keys) list << k;
    rowsByKeys(folder, phName(table), phName(key), {phName(key)}, list, [&](const db::Query &q) { out.insert(q.value(0).toInt()); });
    return out;
}

// A code without a client has no entry, so value() on the result gives an empty name.
QHash<int, QString> clientNames(const QString &folder, const QSet<int> &codes) {
    QHash<int, QString> out;
    QVariantList list;
    for (int k : codes) list << k;
    rowsByKeys(folder, phName(ddf::Pirktiek::table_), phName(ddf::Pirktiek::Tpkodas),
               {phName(ddf::Pirktiek::Tpkodas), phName(ddf::Pirktiek::TPav)}, list,
               [&](const db::Query &q) { out.insert(q.value(0).toInt(), q.value(1).toString()); });
    return out;
}

// The running total of one key. The sums are kept unrounded while rows are added and rounded once
// when staged or invoiced, so cents are not lost row by row. The flag started is needed because
// the map creates the entry by itself on first access.
struct Charge {
    double sum = 0, vat = 0;
    QString period;  // of the key's first row
    int line = 0;    // the key's first row
    bool started = false;
};

// An invoice a receipt may pay.
struct OpenInvoice {
    // Read from pard1 for the client's whole list; the division of the receipt then takes only
    // those with tpoz "T" and something still due, sum less paid.
    int number = 0;
    QString date, account, tpoz;
    int department = 0;
    double sum = 0, paid = 0;
};

// One line of a receipt: the amount put on an invoice, with that invoice's account and department,
// or the whole amount as an advance.
struct PaidPart {
    int invoice = 0;  // 1 for an advance
    QString date, account;
    int department = 0;
    double amount = 0;
};

}  // namespace phone

// Finds the file whatever the case of its name, and gives an empty string when the folder is blank
// or has no such file. "Tel_pardavimas.xls" is also found as "tel_pardavimas.XLSX".
QString phoneWorkbook(const QString &folder, const QString &name) {
    if (folder.trimmed().isEmpty()) return QString();
    const QDir dir(folder);
    const QString base = QFileInfo(name).completeBaseName();
    const QStringList files = dir.entryList(QDir::Files);
    // The wanted names are the outer loop, so the name as given wins over the .xlsx one when both
    // files are in the folder, whatever order the listing has.
    for (const QString &wanted : {name, base + QStringLiteral(".xlsx")})
        for (const QString &f : files)
            if (f.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return QString();
}

// A VAT amount given in the file wins, negative ones included; one within 0.009 of zero counts as
// not given. Then the VAT is taken out of a sum that includes it: 121.00 at a rate of 21 gives 121
// * 21 / 121 = 21.00. A rate of -100 would divide by zero and gives 0.
double phoneChargeVat(double sum, double givenVat, double rate) {
    if (std::fabs(givenVat) > 0.009) return documents::round2(givenVat);
    if (std::fabs(100.0 + rate) < 0.0001) return 0;
    return documents::round2(sum * rate / (100.0 + rate));
}

// Makes sure the code table is in the import folder with both its indexes, and throws with a
// message for the user when the folder does not exist or is one of the company's own. It can be
// called again on an existing table, where it adds only the indexes that are lacking.
void OpenPhoneCodeTable(const QString &folder, const QStringList &ownFolders) {
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        throw std::runtime_error((QStringLiteral("Nurodytas importo aplankas nerastas: ") + folder).toStdString());
    // Checked before any table is touched, so the code table is not created among the company's
    // data tables.
    if (isOwnFolder(folder, ownFolders))
        throw std::runtime_error(
            (QStringLiteral("Importo aplankas negali būti įmonės duomenų aplankas: ") + folder).toStdString());
    const QString table = QString::fromLatin1(kPhoneCodeTable);
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = primary.unique = true;
    // ImportSales selects this index by its name to find an account, so it has to be called Sask.
    db::IndexDef bySask;
    bySask.name = QStringLiteral("Sask");
    bySask.fields = {QStringLiteral("Sask")};
    bySask.caseInsensitive = true;
    if (!db::Folder::tableExists(folder, table)) {
        db::TableDef def;
        def.fields = {db::FieldDef{QStringLiteral("Nr"), db::FieldType::AutoInc, 0, false},
                      db::FieldDef{QStringLiteral("Sask"), db::FieldType::Alpha, 10, false},
                      db::FieldDef{QStringLiteral("PrekKodas"), db::FieldType::Integer, 0, false}};
        def.indexes = {primary, bySask};
        db::Folder::createTable(folder, table, def);
        // The new table was created with both indexes, so the check for lacking ones below is for
        // existing tables only.
        return;
    }
    const db::TableDef def = db::Folder::tableDef(folder, table);
    // An index counts as present by its name in any case; its fields are not compared.
    bool hasSask = false;
    for (const db::IndexDef &i : def.indexes) hasSask = hasSask || i.name.compare(QLatin1String("Sask"), Qt::CaseInsensitive) == 0;
    if (!def.primary()) db::Folder::addIndex(folder, table, primary);
    if (!hasSask) db::Folder::addIndex(folder, table, bySask);
}

// The search starts at n, raised to 1 when lower, so an empty counter still leads to a positive
// number.
qint64 NextFreeInvoiceNumber(const QString &dataFolder, qint64 n) {
    return documents::takeNumber({dataFolder, phone::phName(ddf::pard1::table_), QString(), {}, phone::phName(ddf::pard1::FaktNr)},
                                 std::max<qint64>(n, 1), 9);
}

// The three staging tables are made in the work folder, while the data folder is only remembered
// here and opened by the import methods.
PhoneBillingImport::PhoneBillingImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    pardav_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("PardavTelef"), phone::salesDef());
    pirkim_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("PirkimTelef"), phone::purchaseDef());
    ipl_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("IplTelef"), phone::receiptDef());
}

// Defined here, where WorkTable is a complete type, because destroying a unique_ptr needs the full
// definition of what it holds.
PhoneBillingImport::~PhoneBillingImport() = default;

// The three staging tables were created with the same folder, so the folder of one answers for
// all.
QString PhoneBillingImport::workFolder() const { return pardav_->folder(); }
QString PhoneBillingImport::saleRows() const { return pardav_->name(); }
QString PhoneBillingImport::purchaseRows() const { return pirkim_->name(); }
QString PhoneBillingImport::receiptRows() const { return ipl_->name(); }

// Works in stages: read, check against the dictionaries, sum, stage, then write one invoice per
// client. A missing file, an unreadable sheet or a missing code table ends the run before anything
// is staged or written. Refused rows do not end it; they go into the report and the others carry
// on.
PhoneRun PhoneBillingImport::ImportSales(const QString &pdbPath, const QString &folder, const QString &supplier,
                                         const PhoneOptions &o) {
    using namespace phone;
    PhoneRun out;
    const Sheet sheet = readSheet(folder, QStringLiteral("Tel_pardavimas.xls"));
    if (sheet.fileErrorCode || !sheet.error.isEmpty()) {
        out.fileErrorCode = sheet.fileErrorCode;
        out.stop = sheet.error;
        return out;
    }
    const excel::SheetCells &c = sheet.cells;
    // The rows up to the first whose client is 0 or empty, read and their codes gathered first.
    struct Row {
        int line = 0;
        qint64 client = 0, department = 0;
        QString account, period;
        std::optional<double> sum, vat;
        QString clientText, departmentText, sumText, vatText;
    };
    QList<Row> rows;
    QSet<int> clients, departments;
    QSet<QString> accounts;
    // Reading starts at row 1, so the sheet is taken to have no heading row. A heading would be
    // read as a row whose client is no number, and refused.
    for (int r = 1; r <= c.lastRow(); ++r) {
        Row row;
        row.line = r;
        row.clientText = c.text(r, 1).trimmed();
        const std::optional<qint64> client = cellWhole(row.clientText);
        // Only a value that reads as 0 ends the list, which an empty cell does too. Text such as
        // "abc" is no number, so the row is kept with client -1 and refused later with its text,
        // and the rows below it are still read.
        if (client && *client == 0) break;
        row.client = client.value_or(-1);
        row.departmentText = c.text(r, 2).trimmed();
        // An empty department reads as 0 and is looked up as department 0; text that is no number
        // becomes -1.
        row.department = cellWhole(row.departmentText).value_or(-1);
        row.account = c.text(r, 3).trimmed();
        row.sumText = c.text(r, 4).trimmed();
        row.vatText = c.text(r, 5).trimmed();
        row.sum = cellNumber(row.sumText);
        row.vat = cellNumber(row.vatText);
        row.period = c.text(r, 6).trimmed().left(15);
        rows << row;
        if (row.client > 0) clients.insert(int(row.client));
        departments.insert(int(row.department));
        accounts.insert(row.account);
    }
    // The code table: each account of the file looked up once.
    QHash<QString, int> serviceOf;
    {
        // The table is not created here, since an empty one would only make every row refused; the
        // run stops and names the path that is lacking.
        if (!db::Folder::tableExists(folder, QString::fromLatin1(kPhoneCodeTable))) {
            out.stop = QStringLiteral("Nėra prekių kodų lentelės: ") + QDir(folder).filePath(QString::fromLatin1(kPhoneCodeTable));
            return out;
        }
        db::Table codes(folder, QString::fromLatin1(kPhoneCodeTable));
        codes.open(db::OpenMode::ReadOnly);
        // The index must be chosen before findKey, which otherwise would look the account up in
        // the primary key Nr. An account that is not found gets no entry and its rows are refused
        // below.
        codes.setIndex(QStringLiteral("Sask"));
        for (const QString &a : std::as_const(accounts))
            if (!a.isEmpty() && codes.findKey({a})) serviceOf.insert(a, int(codes.field(QStringLiteral("PrekKodas")).asInteger()));
    }
    // Several accounts may lead to the same service, so the set keeps each code once for the
    // lookups.
    QSet<int> services;
    for (int s : std::as_const(serviceOf)) services.insert(s);
    const QSet<int> goodsThere = present(dataFolder_, ddf::prekes::table_, ddf::prekes::PrKodas, services);
    const QSet<int> clientsThere = present(dataFolder_, ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas, clients);
    const QSet<int> departmentsThere = present(dataFolder_, ddf::Padal::table_, ddf::Padal::Kodas, departments);

    // The client is first in the key, so the map keeps all charges of a client side by side. The
    // invoice loop relies on that order to take a client's lines as one run.
    std::map<std::tuple<int, int, int>, Charge> charges;  // (client, service, department)
    std::map<std::pair<int, int>, Charge> purchases;     // (service, department)
    // Collected in a pass of its own before any summing, so that good rows standing above the bad
    // one are held back too. With rows of 10, "x" and 5 for a client, none of the three is
    // invoiced.
    QSet<int> numberRefused;
    for (const Row &row : std::as_const(rows))
        if (!row.sum || !row.vat) numberRefused.insert(int(row.client));
    for (const int client : std::as_const(numberRefused))
        if (clientsThere.contains(client))
            out.report.refused(0, QStringLiteral("Kliento %1 sąskaita atmesta: jos eilutė klaidinga").arg(client));
    for (const Row &row : std::as_const(rows)) {
        // The checks do not stop at the first failure, so a row with a wrong service and a wrong
        // department is reported for both. Of the sum and the VAT only the first unreadable one is
        // named.
        bool ok = true;
        int service = 0;
        const auto found = serviceOf.constFind(row.account);
        if (found != serviceOf.constEnd()) {
            service = *found;
            if (!goodsThere.contains(service)) {
                out.report.refused(row.line, QStringLiteral("Klaidingas prekės kodas: ") + QString::number(service));
                ok = false;
            }
        } else {
            out.report.refused(row.line, QStringLiteral("Nenurodytas prekės kodas sąskaitai: ") + row.account);
            ok = false;
        }
        if (row.client <= 0 || !clientsThere.contains(int(row.client))) {
            out.report.refused(row.line, QStringLiteral("Klaidingas kliento kodas: ") + row.clientText);
            ok = false;
        }
        if (!departmentsThere.contains(int(row.department))) {
            out.report.refused(row.line, QStringLiteral("Klaidingas padalinio kodas: ") + row.departmentText);
            ok = false;
        }
        if (!row.sum) {
            out.report.refused(row.line, excelsales::CellRefusal(row.line, 4, row.sumText));
            ok = false;
        } else if (!row.vat) {
            out.report.refused(row.line, excelsales::CellRefusal(row.line, 5, row.vatText));
            ok = false;
        }
        // A row refused for its codes drops out alone; the client's other rows still make the
        // invoice, unlike a row whose sum or VAT cannot be read.
        if (!ok) continue;
        // A client with a row whose sum cannot be read gets no invoice.
        if (numberRefused.contains(int(row.client))) continue;
        // StageCharge: the sums per key, the period of its first row.
        for (Charge *ch : {&charges[{int(row.client), service, int(row.department)}],
                           &purchases[{service, int(row.department)}]}) {
            if (!ch->started) {
                ch->started = true;
                ch->period = row.period;
                ch->line = row.line;
            }
            // Each accepted row goes into both maps. Rows of 10.00 and 5.50 for the same client,
            // service and department give one charge of 15.50, with the line and period of the
            // first.
            ch->sum += *row.sum;
            ch->vat += *row.vat;
        }
    }
    {
        QList<QVariantList> staged, bought;
        for (const auto &[k, ch] : charges) {
            QVariantList v(sCount);
            v[sKlientas] = std::get<0>(k);
            v[sPrekKodas] = std::get<1>(k);
            v[sPkodas] = std::get<2>(k);
            v[sSuma] = documents::round2(ch.sum);
            v[sPVMSuma] = documents::round2(ch.vat);
            v[sMetaiMenuo] = ch.period;
            staged << v;
        }
        for (const auto &[k, ch] : purchases) {
            QVariantList v(pCount);
            v[pPrekKodas] = k.first;
            v[pPkodas] = k.second;
            v[pSuma] = documents::round2(ch.sum);
            v[pPVMSuma] = documents::round2(ch.vat);
            v[pMetaiMenuo] = ch.period;
            bought << v;
        }
        // Done before the test for empty charges below, so a run in which all rows were refused
        // also replaces the rows staged before it.
        pardav_->replace(staged);
        pirkim_->replace(bought);
    }
    bool supplierOk = false;
    // Supplier text that is no number is looked up as -9999, so both cases share one test. The
    // result is only a warning and the sales go on.
    const int supplierCode = supplier.trimmed().toInt(&supplierOk);
    if (!present(dataFolder_, ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas, {supplierOk ? supplierCode : -9999})
             .contains(supplierOk ? supplierCode : -9999))
        out.supplierWarning = QStringLiteral("Klaidingas tiekėjo kodas: ") + supplier;
    if (charges.empty()) return out;

    // The services' VAT codes and rates.
    QHash<int, int> vatCodeOf;
    // Two steps: service to VAT code, then VAT code to rate. Codes lacking in the VAT table get no
    // rate, which the line loop tests for.
    QHash<int, double> rateOf;
    {
        QVariantList list;
        for (int s : std::as_const(services)) list << s;
        rowsByKeys(dataFolder_, phName(ddf::prekes::table_), phName(ddf::prekes::PrKodas),
                   {phName(ddf::prekes::PrKodas), phName(ddf::prekes::PVMKodas)}, list,
                   [&](const db::Query &q) { vatCodeOf.insert(q.value(0).toInt(), q.value(1).toInt()); });
        QSet<int> codes;
        for (int v : std::as_const(vatCodeOf)) codes.insert(v);
        QVariantList cl;
        for (int v : std::as_const(codes)) cl << v;
        rowsByKeys(dataFolder_, phName(ddf::pvm::table_), phName(ddf::pvm::PVMKod), {phName(ddf::pvm::PVMKod), phName(ddf::pvm::PVMPr2)}, cl,
                   [&](const db::Query &q) { rateOf.insert(q.value(0).toInt(), q.value(1).toDouble()); });
    }
    const QHash<int, QString> names = clientNames(dataFolder_, clientsThere);
    // One text for all invoices of the run, taken from the first charge in key order, that is of
    // the lowest client code. The periods of the other charges appear only in the staged rows.
    const QString document = QStringLiteral("Tel.") + charges.begin()->second.period;
    const QString today = core::systemDateText(core::today());
    // Stays 0 when the counter table has no record, and the numbers then start from 1.
    int last = 0;
    {
        db::Table counter(dataFolder_, phName(ddf::PARDSASK::table_));
        counter.open(db::OpenMode::ReadOnly);
        counter.first();
        if (!counter.eof()) last = int(counter.field(phName(ddf::PARDSASK::Faktnr)).asInteger());
    }

    // pard1 is opened twice because the search by client sets an index and a range, which must not
    // disturb the cursor that inserts headers.
    db::Table byClient(dataFolder_, phName(ddf::pard1::table_)), pard1(dataFolder_, phName(ddf::pard1::table_)),
        pard2(dataFolder_, phName(ddf::pard2::table_));
    byClient.open(db::OpenMode::ReadOnly);
    byClient.setIndex(phName(ddf::pard1::TpKodas));
    pard1.open();
    pard2.open();
    // Progress counts charges and not clients, so done grows by the number of lines of each
    // invoice.
    core::WorkProgressScope progress(o.progress, QStringLiteral("Prašom palaukti - skaičiuoju pardavimus..."),
                                     qint64(charges.size()));
    qint64 done = 0;
    bool wrote = false;
    documents::BatchedSaves batches;
    QHash<int, int> formedNumber;  // by client, until its batch is committed
    int batchLast = last;  // the number before the open batch
    // Numbers given out in a batch that is rolled back are free again, so the count returns to
    // where that batch began.
    batches.setRolledBack([&] { last = batchLast; });
    for (auto it = charges.begin(); it != charges.end();) {
        const int client = std::get<0>(it->first);
        // Moves end to the first charge of the next client. For keys (5,1,1), (5,2,1), (9,1,1) the
        // first pass covers two charges and the second one.
        auto end = it;
        while (end != charges.end() && std::get<0>(end->first) == client) ++end;
        const int firstLine = it->second.line;
        done += std::distance(it, end);
        // Asked between clients, so an invoice is not left half written. Those already saved are
        // still committed after the loop.
        if (progress.stepAndCancelled(done)) {
            out.cancelled = true;
            break;
        }
        if (!batches.isOpen()) batchLast = last;
        // The iterators and the client code are copied into the save, so it does not depend on
        // loop variables that move on. A refusal or an error inside it reaches the last callback
        // as text for the report.
        batches.save([&, it, end, client] {
            documents::DocumentSave save(pdbPath);
            // The client's invoice of this run's number, made by an earlier run.
            int already = 0;
            // The range works on the TpKodas index chosen when the table was opened, and limits
            // the walk to this client's invoices.
            byClient.setRange({client}, {client});
            for (byClient.first(); !byClient.eof(); byClient.next())
                if (byClient.field(phName(ddf::pard1::DokumentoNr)).asString().trimmed() == document) {
                    already = int(byClient.field(phName(ddf::pard1::FaktNr)).asInteger());
                    break;
                }
            // Thrown before any line or header is written. The text already names the client and
            // the earlier invoice's number.
            if (already)
                throw documents::DocumentRefused{{QStringLiteral("Kliento %1 pardavimo faktūra jau yra.%2").arg(client).arg(already)}};
            // The search begins just after the last number used, so invoices saved earlier in the
            // run are not tried again.
            const int number = int(NextFreeInvoiceNumber(dataFolder_, qint64(last) + 1));
            const QString name = names.value(client);
            double total = 0, totalVat = 0;
            auto set = [](db::Table &t, const char *f, const QVariant &v) { t.field(phName(f)).setValue(v); };
            int line = 0;
            for (auto k = it; k != end; ++k) {
                namespace L = ddf::pard2;
                const int service = std::get<1>(k->first);
                // A code not in the VAT table gives code 0 and no VAT of its own.
                const auto code = vatCodeOf.constFind(service);
                const bool known = code != vatCodeOf.constEnd() && rateOf.contains(*code);
                const int vatCode = known ? *code : 0;
                // The same rounding as in the staged row, so the invoice line and the staged sum
                // agree.
                const double sum = documents::round2(k->second.sum);
                const double vat = phoneChargeVat(sum, k->second.vat, known ? rateOf.value(*code) : 0.0);
                // A charge is entered as a quantity at a price of 1: a sum of 34.50 gives PrKiekis
                // 34.50, Kaina 1 and PrSuma 34.50.
                db::EditGuard e(pard2, db::EditGuard::Start::Insert);
                set(pard2, L::FaktNr, number);
                set(pard2, L::EilNr, ++line);
                set(pard2, L::PrKodas, service);
                set(pard2, L::FaktD, o.date);
                set(pard2, L::Kaina, 1);
                set(pard2, L::Vkaina, 1);
                set(pard2, L::PrKiekis, sum);
                set(pard2, L::PrSuma, sum);
                set(pard2, L::Vsuma, sum);
                set(pard2, L::PVM, vatCode);
                set(pard2, L::PKodas, std::get<2>(k->first));
                set(pard2, L::PVMsuma, vat);
                e.post();
                // Added up from the rounded line amounts, so the header's totals equal what its
                // lines show.
                total += sum;
                totalVat += vat;
            }
            {
                namespace H = ddf::pard1;
                // The header comes after the lines because its sums are known only then. BuhPoz is
                // false and no ledger operation is made for the invoice here.
                db::EditGuard e(pard1, db::EditGuard::Start::Insert);
                set(pard1, H::FaktNr, number);
                set(pard1, H::FaktD, o.date);
                set(pard1, H::OData, o.date);
                set(pard1, H::TpKodas, client);
                set(pard1, H::TPav, name);
                set(pard1, H::Vkursas, 1.0);
                set(pard1, H::Vkiekis, 1);
                set(pard1, H::VKodas, 0);
                set(pard1, H::DVieta, core::session().userId);
                set(pard1, H::KData, today);
                set(pard1, H::BuhPoz, false);
                set(pard1, H::DokumentoNr, document);
                set(pard1, H::Suma, documents::round2(total));
                set(pard1, H::Vsuma, documents::round2(total));
                set(pard1, H::PVMSu, documents::round2(totalVat));
                e.post();
            }
            // Raised before the commit, within the same save as the invoice that uses the number.
            documents::raiseTableCounter(dataFolder_, phName(ddf::PARDSASK::table_), phName(ddf::PARDSASK::Faktnr), number);
            save.commit([&] {
                if (o.beforeCommit) o.beforeCommit(number);
            });
            // Moved on only after the commit call has succeeded; a client refused earlier leaves
            // the number to the next one.
            last = number;
            formedNumber.insert(client, number);
        },
        [&out, &wrote, &formedNumber, firstLine, client] {
            // The success callback is where the invoice is counted and reported, with the number
            // kept by client since the save. take() also removes that entry.
            wrote = true;
            ++out.formed;
            out.report.imported(firstLine,
                                QStringLiteral("Kliento %1 pardavimo faktūra: %2").arg(client).arg(formedNumber.take(client)));
        },
        [&out, firstLine, client](const QString &why, bool failed) {
            // A refusal text already names the client and is passed on as it is; the text of a
            // failure gets the client put in front.
            out.report.refused(firstLine, failed ? QStringLiteral("Kliento %1: ").arg(client) + why : why);
        });
        it = end;
    }
    // Writes what is still in the open batch, also after a cancel. It must come before the test of
    // wrote, because the callbacks that set it may run only now.
    batches.commit();
    if (wrote)
        for (const char *t : {ddf::pard1::table_, ddf::pard2::table_, ddf::PARDSASK::table_}) core::noteTableWritten(phName(t));
    return out;
}

// Checks the payment method first, then reads, sums and stages the receipts and writes one per
// client, dividing it over the client's unpaid invoices. Unconfirmed receipts get their own rows
// but change neither the invoices' paid amounts nor the ledger.
PhoneRun PhoneBillingImport::ImportReceipts(const QString &pdbPath, const QString &folder, const QString &methodText,
                                            const PhoneOptions &o) {
    using namespace phone;
    PhoneRun out;
    QString money;
    {
        db::Table methods(dataFolder_, phName(ddf::mokejim::table_)), accounts(dataFolder_, phName(ddf::SASK::table_));
        methods.open(db::OpenMode::ReadOnly);
        accounts.open(db::OpenMode::ReadOnly);
        bool ok = false;
        const int method = methodText.trimmed().toInt(&ok);
        // Code 7 covers both text that is no number and a method that is not in the table; the
        // text entered is handed back with it.
        if (!ok || !methods.findKey({method})) {
            out.stopCode = 7;
            out.stop = methodText;
            return out;
        }
        // The money account of the method, which takes side 1 of each entry below. Code 8 says
        // that it is empty or not in the chart of accounts.
        money = methods.field(phName(ddf::mokejim::bsask)).asString().trimmed();
        if (money.isEmpty() || !accounts.findKey({money})) {
            out.stopCode = 8;
            out.stop = methodText;
            return out;
        }
    }
    // Parsed again without a check, since the block above has already returned for text that is no
    // number.
    const int method = methodText.trimmed().toInt();
    const Sheet sheet = readSheet(folder, QStringLiteral("Tel_Iplauka.xls"));
    if (sheet.fileErrorCode || !sheet.error.isEmpty()) {
        out.fileErrorCode = sheet.fileErrorCode;
        out.stop = sheet.error;
        return out;
    }
    const excel::SheetCells &c = sheet.cells;
    struct Row {
        int line = 0;
        qint64 client = 0;
        std::optional<double> sum;
        QString clientText, sumText, period;
    };
    QList<Row> rows;
    QSet<int> clients;
    for (int r = 1; r <= c.lastRow(); ++r) {
        Row row;
        row.line = r;
        row.clientText = c.text(r, 1).trimmed();
        const std::optional<qint64> client = cellWhole(row.clientText);
        if (client && *client == 0) break;
        row.client = client.value_or(-1);
        row.sumText = c.text(r, 2).trimmed();
        row.sum = cellNumber(row.sumText);
        row.period = c.text(r, 3).trimmed().left(15);
        rows << row;
        if (row.client > 0) clients.insert(int(row.client));
    }
    const QSet<int> there = present(dataFolder_, ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas, clients);
    struct Payment {
        double sum = 0;
        QString period;
        int line = 0;
    };
    std::map<int, Payment> payments;
    QSet<int> refusedPayers;  // a row of the client's receipt cannot be read
    for (const Row &row : std::as_const(rows)) {
        // Checked before the sum, so only clients that exist can get into refusedPayers.
        if (row.client <= 0 || !there.contains(int(row.client))) {
            out.report.refused(row.line, QStringLiteral("Klaidingas kliento kodas: ") + row.clientText);
            continue;
        }
        if (!row.sum) {
            out.report.refused(row.line, excelsales::CellRefusal(row.line, 2, row.sumText));
            refusedPayers.insert(int(row.client));
            continue;
        }
        // try_emplace adds an empty payment the first time and finds it afterwards, so the period
        // and line come from the client's first readable row.
        auto [p, fresh] = payments.try_emplace(int(row.client));
        if (fresh) {
            p->second.period = row.period;
            p->second.line = row.line;
        }
        p->second.sum += *row.sum;
    }
    // Done after all rows are summed, so rows below the unreadable one are dropped too. erase
    // gives 0 when the client had no readable row, and then the refusal of the row itself is
    // enough.
    for (const int client : std::as_const(refusedPayers)) {
        if (payments.erase(client))
            out.report.refused(0, QStringLiteral("Kliento %1 įplauka atmesta: jos eilutė klaidinga").arg(client));
    }
    {
        QList<QVariantList> staged;
        for (const auto &[client, p] : payments) {
            QVariantList v(iCount);
            v[iKlientas] = client;
            v[iSuma] = documents::round2(p.sum);
            v[iMetaiMenuo] = p.period;
            staged << v;
        }
        // Comes before the return for no payments, so the table does not keep the rows of an
        // earlier run.
        ipl_->replace(staged);
    }
    if (payments.empty()) return out;

    // The clients' names and advance accounts.
    QHash<int, QString> names, advanceOf;
    {
        QVariantList list;
        for (const auto &[client, p] : payments) list << client;
        rowsByKeys(dataFolder_, phName(ddf::Pirktiek::table_), phName(ddf::Pirktiek::Tpkodas),
                   {phName(ddf::Pirktiek::Tpkodas), phName(ddf::Pirktiek::TPav), phName(ddf::Pirktiek::Ksask3)}, list,
                   [&](const db::Query &q) {
                       names.insert(q.value(0).toInt(), q.value(1).toString());
                       advanceOf.insert(q.value(0).toInt(), q.value(2).toString().trimmed());
                   });
    }
    const bool confirm = o.confirmReceipts;
    const QString today = core::systemDateText(core::today());
    // Used for an advance when the client's own advance account is empty or not in the chart of
    // accounts.
    const QString defaultAdvance = core::companySettings().salesAccounts[6];
    // ipl1 is opened twice, once to search by client and once to insert, so the range of the
    // search does not touch the inserting cursor.
    db::Table accounts(dataFolder_, phName(ddf::SASK::table_)), receiptsOfClient(dataFolder_, phName(ddf::ipl1::table_)),
        invoices(dataFolder_, phName(ddf::pard1::table_)), ipl1(dataFolder_, phName(ddf::ipl1::table_)),
        ipl2(dataFolder_, phName(ddf::ipl2::table_));
    accounts.open(db::OpenMode::ReadOnly);
    receiptsOfClient.open(db::OpenMode::ReadOnly);
    receiptsOfClient.setIndex(phName(ddf::ipl1::Tpkodas));
    invoices.open(db::OpenMode::ReadOnly);
    invoices.setIndex(phName(ddf::pard1::TpKodas));
    ipl1.open();
    ipl2.open();
    AccountRowTables accountRows(dataFolder_);
    payments::PaidAmounts paidAmounts(dataFolder_);
    core::LedgerPosting posting(dataFolder_);
    const documents::NumberSeries series{dataFolder_, phName(ddf::ipl1::table_), QString(), {}, phName(ddf::ipl1::Mnum)};
    core::WorkProgressScope progress(o.progress, QStringLiteral("Prašom palaukti - formuoju įplaukas..."),
                                     qint64(payments.size()));
    qint64 done = 0;
    bool wrote = false;
    documents::BatchedSaves batches;
    QHash<int, int> formedNumber;  // by client, until its batch is committed
    for (const auto &[client, p] : payments) {
        if (progress.stepAndCancelled(++done)) {
            out.cancelled = true;
            break;
        }
        // Built from the client's own period, so receipts of one run may carry different texts,
        // unlike the invoices of a sales run.
        const QString document = QStringLiteral("Tel.") + p.period;
        const double amount = documents::round2(p.sum);
        // Plain copies for the lambdas, as C++17 does not let a lambda capture a structured
        // binding.
        const int line = p.line, code = client;
        batches.save([&, code, document, amount] {
            const int client = code;
            try {
                documents::DocumentSave save(pdbPath);
                int already = 0;
                receiptsOfClient.setRange({client}, {client});
                for (receiptsOfClient.first(); !receiptsOfClient.eof(); receiptsOfClient.next())
                    if (receiptsOfClient.field(phName(ddf::ipl1::Pnum)).asString().trimmed() == document) {
                        already = int(receiptsOfClient.field(phName(ddf::ipl1::Mnum)).asInteger());
                        break;
                    }
                // Refused before a number is looked for or a row written, so a second run over the
                // same file adds no second receipt.
                if (already)
                    throw documents::DocumentRefused{{QStringLiteral("Kliento %1 įplauka jau yra.%2").arg(client).arg(already)}};
                // The client's invoices oldest first.
                QList<OpenInvoice> open;
                invoices.setRange({client}, {client});
                for (invoices.first(); !invoices.eof(); invoices.next()) {
                    namespace H = ddf::pard1;
                    OpenInvoice inv;
                    inv.number = int(invoices.field(phName(H::FaktNr)).asInteger());
                    inv.date = invoices.field(phName(H::FaktD)).asString();
                    inv.account = invoices.field(phName(H::BSask)).asString().trimmed();
                    inv.tpoz = invoices.field(phName(H::TPoz)).asString().trimmed();
                    inv.department = int(invoices.field(phName(H::PKodas)).asInteger());
                    inv.sum = invoices.field(phName(H::Suma)).asFloat();
                    inv.paid = invoices.field(phName(H::ASuma)).asFloat();
                    open << inv;
                }
                // Dates are compared as text, and the invoice number settles the order within one
                // date.
                std::sort(open.begin(), open.end(), [](const OpenInvoice &a, const OpenInvoice &b) {
                    return std::tie(a.date, a.number) < std::tie(b.date, b.number);
                });
                QList<PaidPart> parts;
                // What is still to be placed. A receipt of 100 against dues of 60, 30 and 25 pays
                // 60, 30 and 10. Against 60 and 30 only, 10 is left over and goes onto the second,
                // which then gets 40.
                double remaining = amount;
                for (const OpenInvoice &inv : std::as_const(open)) {
                    // Invoices without the "T" mark are passed over, so a client who has only such
                    // invoices gets an advance.
                    if (inv.tpoz != QLatin1String("T")) continue;
                    const double due = documents::round2(inv.sum - inv.paid);
                    // The margin of 0.009 takes differences below a cent as paid, and also leaves
                    // out invoices with nothing due or paid beyond their sum.
                    if (due > 0.009) {
                        const double pay = std::min(due, remaining);
                        remaining = documents::round2(remaining - pay);
                        parts << PaidPart{inv.number, inv.date, inv.account, inv.department, documents::round2(pay)};
                    }
                    if (remaining < 0.01) break;
                }
                // No invoice took any of the money, so the whole amount becomes one advance line
                // with invoice number 1, department 0 and the receipt's own date.
                const bool advance = parts.isEmpty();
                if (advance) {
                    QString account = advanceOf.value(client);
                    if (account.isEmpty() || !accounts.findKey({account})) account = defaultAdvance;
                    parts << PaidPart{1, o.date, account, 0, amount};
                } else if (remaining > 0.009) {
                    // Kept as the billing program books it: the rest on the last invoice paid.
                    parts.last().amount = documents::round2(parts.last().amount + remaining);
                }

                // For a confirmed receipt the call also gets 3, the type its ledger operation is
                // posted under below.
                const int number = int(freeDocumentNumber(dataFolder_, series, documents::lastNumber(series) + 1,
                                                          confirm ? 3 : 0, nullptr));
                const QString name = names.value(client);
                auto set = [](db::Table &t, const char *f, const QVariant &v) { t.field(phName(f)).setValue(v); };
                {
                    namespace H = ddf::ipl1;
                    db::EditGuard e(ipl1, db::EditGuard::Start::Insert);
                    set(ipl1, H::Mnum, number);
                    set(ipl1, H::Mdata, o.date);
                    set(ipl1, H::Odata, o.date);
                    // Confirming sets both marks here and also decides below whether the paid
                    // amounts and the ledger are written; the three must stay in step.
                    if (confirm) {
                        set(ipl1, H::Tpoz, QStringLiteral("T"));
                        set(ipl1, H::BuhPoz, true);
                    } else {
                        set(ipl1, H::BuhPoz, false);
                    }
                    set(ipl1, H::Tpkodas, client);
                    set(ipl1, H::Tpav, name);
                    set(ipl1, H::Mbud, method);
                    set(ipl1, H::Suma, amount);
                    set(ipl1, H::VSuma, amount);
                    set(ipl1, H::Vkursas, 1.0);
                    set(ipl1, H::Vkiekis, 1);
                    set(ipl1, H::Vkodas, 0);
                    set(ipl1, H::Kdata, today);
                    set(ipl1, H::Pnum, document);
                    set(ipl1, H::Avans, advance ? 1 : 0);
                    e.post();
                }
                QList<core::OperationLine> ledger;
                const payments::PaidDocument paidDoc{payments::PaidSide::Receipt, number, advance ? 1 : 0, client, 0, false};
                for (const PaidPart &part : std::as_const(parts)) {
                    payments::PaidLine l;
                    l.Mnum = number;
                    l.Mbud = method;
                    l.Pnum = document;
                    l.Gkodas = client;
                    l.FaktNr = part.invoice;
                    l.Faktd = part.date;
                    l.Mdata = o.date;
                    if (confirm) l.Tpoz = QStringLiteral("T");
                    if (advance) l.Avans = 1;
                    l.Bsask = part.account;
                    l.TfaktNr = QString::number(part.invoice);
                    l.Pkodas = part.department;
                    // The three amounts are equal because the receipt is entered with currency
                    // code 0 at a rate of 1.
                    l.Suma = l.VSuma = l.SumDokVal = part.amount;
                    {
                        db::EditGuard e(ipl2, db::EditGuard::Start::Insert);
                        l.write(ipl2);
                        e.post();
                    }
                    // Each part gives two rows of the same amount, the money account on side 1 and
                    // the part's account on side 2, so the sides balance. Parts of 60 and 40 put
                    // 100 on the money account in all.
                    for (const auto &[acc, side] : {std::pair{money, 1}, {part.account, 2}}) {
                        addAccountRow(accountRows, ddf::ipl3::table_,
                                      {{phName(ddf::ipl3::Mnum), number}, {phName(ddf::ipl3::Bsask), acc}, {phName(ddf::ipl3::Sapoz), side},
                                       {phName(ddf::ipl3::Pkodas), part.department}},
                                      {}, part.amount, true);
                        // Collected for unconfirmed receipts too, but used only when the operation
                        // is posted below.
                        ledger << postingLine(acc, side, part.amount, QString(), part.department);
                    }
                    // An advance has no invoice behind it, its number 1 being only a mark, so
                    // there is no paid amount to raise.
                    if (confirm && !advance) paidAmounts.add(paidDoc, l);
                }
                // One operation holds the lines of all parts, so it is made after the loop and
                // before the commit, within the same save as the receipt.
                if (confirm) {
                    core::OperationHeader oh;
                    oh.Dtip = 3;
                    oh.Dnum = number;
                    oh.Odata = oh.Rdata = o.date;
                    oh.Koment = (QString::number(client) + QStringLiteral("  ") + name).left(255);
                    oh.Dokumentas = document;
                    posting.ReplaceOperation(oh, ledger, core::HeaderFields::Posting);
                }
                save.commit([&] {
                    if (o.beforeCommit) o.beforeCommit(number);
                });
                formedNumber.insert(client, number);
            } catch (const payments::PaidDocumentMissing &m) {
                // Turned into a refusal that names the client and the invoice, so it is reported
                // like the other refusals of this client.
                throw documents::DocumentRefused{{QStringLiteral("Kliento %1: nėra pardavimo faktūros %2").arg(client).arg(m.number)}};
            }
        },
        [&out, &wrote, &formedNumber, line, code] {
            // formed and the report grow only here, once the batch holding the receipt has gone
            // through.
            wrote = true;
            ++out.formed;
            out.report.imported(line, QStringLiteral("Kliento %1 įplauka: %2").arg(code).arg(formedNumber.take(code)));
        },
        [&out, line, code](const QString &why, bool failed) {
            out.report.refused(line, failed ? QStringLiteral("Kliento %1: ").arg(code) + why : why);
        });
    }
    // The last batch is still open after the loop or a cancel, and its callbacks have to run
    // before wrote is tested.
    batches.commit();
    // All six tables are noted whether or not the receipts were confirmed, including the invoices
    // and the ledger.
    if (wrote)
        for (const char *t : {ddf::ipl1::table_, ddf::ipl2::table_, ddf::ipl3::table_, ddf::pard1::table_,
                              ddf::Buh1::table_, ddf::buh2::table_})
            core::noteTableWritten(phName(t));
    return out;
}

}  // namespace exchange
