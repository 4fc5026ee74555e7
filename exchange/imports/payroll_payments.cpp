/*
 * Turns the rows of the payroll table KFIuzm.db into payment documents (mok1, mok2, mok3),
 * matching receipts (ipl1, ipl2, ipl3) where they apply, and their ledger operations.
 * importPayments first reads the whole source, translating codes through PayrollCodes and finding
 * methods, employees and clients through Lookups; a row with a fault is reported and left out, the
 * others go on. The accepted rows are sorted and cut into runs of the same date, payroll number
 * and recipient, and Writer::payment writes each run as one document, all inside one transaction.
 * The Fik of each written row is stored in KFIuzmImp in that same transaction, so a repeated run
 * skips it. The source file loses its imported rows after the commit, not before.
 */
#include "exchange/imports/payroll_payments.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/numbering.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/payroll_codes.h"
#include "exchange/imports/text_records.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/paradox/paradox_table.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace exchange {

// A named namespace: the unity batches put this file beside other imports
// whose anonymous helpers share these names.
namespace payroll_payments_internal {

QString nm(const char *name) { return QString::fromLatin1(name); }

// One row of mokejim as the import needs it. A currency above zero is also one of the two
// conditions for writing a receipt beside the payment.
struct Method {
    QString account;  // bsask: the payment's credit account
    QString money;    // asask
    int currency = 0;
};

// A source row after translation: its codes are already the ledger's own. Zero in department,
// project or object means the source field was empty. An absent currencySum means the row has no
// separate currency amount.
struct PaymentRow {
    qint64 fik = 0;
    QString date, payrollNumber, name, bankAccount, comment;
    int method = 0;
    bool employee = false;
    qint64 recipient = 0;
    double sum = 0;
    std::optional<double> currencySum, currencyRate;
    QString debit, paymentCode, expenseItem;
    qint64 department = 0, project = 0, object = 0;
    int confirmed = 1;
};

// The company's own code and name (IMONE.DB).
std::pair<QString, QString> companyCodeAndName(const QString &folder) {
    db::Table t(folder, nm(ddf::IMONE::table_));
    t.open(db::OpenMode::ReadOnly);
    // An empty IMONE table gives two empty strings, not an error.
    t.first();
    if (t.eof()) return {};
    return {t.field(nm(ddf::IMONE::IMKOD)).asString().trimmed(), t.field(nm(ddf::IMONE::IMPAV)).asString().trimmed()};
}

// The receipt account of the payment code: param.db rows 300 to 490.
std::optional<QString> receiptAccount(const QString &folder, const QString &code) {
    db::Table t(folder, nm(ddf::param::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({300}, {490});
    // The first matching row wins. A missing code returns nullopt, which the caller reports; a
    // found row with a blank account returns an empty string, which later simply turns receipts
    // off.
    for (t.first(); !t.eof(); t.next())
        if (t.field(nm(ddf::param::Pav2)).asString().trimmed() == code.trimmed())
            return t.field(nm(ddf::param::Lauk1)).asString().trimmed();
    return std::nullopt;
}

// Remembers lookups for one run so that repeated codes don't reopen the tables. Misses of methods
// and clients are remembered too, so a row added to those tables during the run would not be seen
// by an instance that already asked for it. The reading phase and Writer each have their own
// instance.
class Lookups {
public:
    explicit Lookups(const QString &folder) : folder_(folder) {}

    std::optional<Method> method(int code) {
        if (auto it = methods_.constFind(code); it != methods_.constEnd()) return *it;
        std::optional<Method> m;
        db::Table t(folder_, nm(ddf::mokejim::table_));
        t.open(db::OpenMode::ReadOnly);
        if (t.findKey({code}))
            m = Method{t.field(nm(ddf::mokejim::bsask)).asString().trimmed(), t.field(nm(ddf::mokejim::asask)).asString().trimmed(),
                       int(t.field(nm(ddf::mokejim::Vkodas)).asInteger())};
        methods_.insert(code, m);
        return m;
    }
    // The employee of the personal code: the small staff list read once.
    std::optional<qint64> employee(const QString &personalCode) {
        // The flag, not the size of the list, tells whether the table was read, so an empty staff
        // table is read once as well.
        if (!employeesRead_) {
            employeesRead_ = true;
            db::Table t(folder_, nm(ddf::asmenys::table_));
            t.open(db::OpenMode::ReadOnly);
            for (t.first(); !t.eof(); t.next()) {
                const QString code = t.field(nm(ddf::asmenys::AKodas)).asString().trimmed();
                // Blank personal codes are left out, so an empty code never matches an employee.
                // Of two employees with the same code the first in table order is kept.
                if (!code.isEmpty() && !employees_.contains(code)) employees_.insert(code, t.field(nm(ddf::asmenys::Kodas)).asInteger());
            }
        }
        if (auto it = employees_.constFind(personalCode); it != employees_.constEnd()) return *it;
        return std::nullopt;
    }
    struct Client {
        qint64 code = 0;
        QString name, register_;
    };
    std::optional<Client> client(const QString &companyCode) {
        if (auto it = clients_.constFind(companyCode); it != clients_.constEnd()) return *it;
        std::optional<Client> c;
        db::Table t(folder_, nm(ddf::Pirktiek::table_));
        t.open(db::OpenMode::ReadOnly);
        // The search is by company code, so the Ikodas index must be chosen before findKey; the
        // client's own code, Tpkodas, is what comes back.
        t.setIndex(nm(ddf::Pirktiek::Ikodas));
        if (t.findKey({companyCode}))
            c = Client{t.field(nm(ddf::Pirktiek::Tpkodas)).asInteger(), t.field(nm(ddf::Pirktiek::TPav)).asString(),
                       t.field(nm(ddf::Pirktiek::Rejestras)).asString().trimmed()};
        clients_.insert(companyCode, c);
        return c;
    }

private:
    QString folder_;
    QHash<int, std::optional<Method>> methods_;
    bool employeesRead_ = false;
    QHash<QString, qint64> employees_;
    QHash<QString, std::optional<Client>> clients_;
};

// Reads from the record last loaded by read(), so it has meaning only after a successful read of
// the row.
QString text(const paradox::Table &t, const char *field) { return t.value(nm(field)).toString().trimmed(); }

bool recordedFik(db::Table &recorded, qint64 fik) { return recorded.findKey({fik}); }

// Adds the amount to the payment's account row of mok3/ipl3.
void accountLine(const QString &folder, const char *table, int number, const QString &account, int side, double amount,
                 qint64 department, qint64 project, qint64 object) {
    // The row is identified by document, account, side, department, project and object together.
    // Side 1 is debit and 2 is credit, as the calls in payment() show. Lines that differ in
    // department, for instance, go to separate account rows.
    addAccountRow(folder, table,
                  {{QStringLiteral("Mnum"), number}, {QStringLiteral("Bsask"), account}, {QStringLiteral("Sapoz"), side},
                   {QStringLiteral("Pkodas"), department}, {QStringLiteral("Projekt"), project},
                   {QStringLiteral("Objekt"), object}},
                  {}, amount, true);
}

// Writes the documents of one run. It opens no transaction of its own: the caller must hold one
// around all payment() calls. The options and the result are kept by reference and must outlive
// the writer.
class Writer {
public:
    Writer(const QString &folder, const PayrollPaymentsOptions &o, const QString &receiptAccount, PayrollPaymentsResult &out)
        : folder_(folder), options_(o), receiptAccount_(receiptAccount), out_(out), lookups_(folder) {}

    // One payment of consecutive rows [from, to).
    void payment(const QList<PaymentRow> &rows, qsizetype from, qsizetype to) {
        const PaymentRow &first = rows.at(from);
        // Dereferenced without a check: the reading phase refuses a row whose method is not in
        // mokejim, so only rows that passed it may be given here.
        const Method method = *lookups_.method(first.method);
        const documents::NumberSeries payments{folder_, nm(ddf::mok1::table_), QString(), {}, nm(ddf::mok1::Mnum)};
        // The number series is read from mok1 itself, so the header of one payment has to be
        // inserted before the next payment takes its number. The 5 here and the 3 for receipts are
        // the same operation types that post() gets below.
        const int number = int(freeDocumentNumber(folder_, payments, documents::lastNumber(payments) + 1, 5, nullptr));
        // The method's document number, advanced for every payment.
        QString documentNumber;
        {
            db::Table t(folder_, nm(ddf::mokejim::table_));
            t.open();
            t.findKey({first.method});
            db::EditGuard e(t);
            // With LastNum 41 the row is set to 42 and "42" becomes the Pnum of the payment, of
            // its lines and of its receipt alike. The change belongs to the caller's transaction,
            // so a failed import does not use numbers up.
            const qint64 last = t.field(nm(ddf::mokejim::LastNum)).asInteger() + 1;
            t.field(nm(ddf::mokejim::LastNum)).setValue(last);
            e.post();
            documentNumber = QString::number(last);
        }
        // The receipt account is empty when receipts were not asked for or their payment code was
        // not found; either way the payment is written alone.
        const bool receipt = !receiptAccount_.isEmpty() && method.currency > 0;
        int receiptNumber = 0;
        if (receipt) {
            const documents::NumberSeries receipts{folder_, nm(ddf::ipl1::table_), QString(), {}, nm(ddf::ipl1::Mnum)};
            receiptNumber = int(freeDocumentNumber(folder_, receipts, documents::lastNumber(receipts) + 1, 3, nullptr));
        }
        // Without a comment of its own the document gets the recipient's code, two spaces and the
        // name, e.g. "17  Name".
        const QString comment = !first.comment.isEmpty()
                                    ? first.comment
                                    : QString::number(first.recipient) + QStringLiteral("  ") + first.name;
        const bool confirmed = first.confirmed == 1;
        QList<core::OperationLine> paymentLines, receiptLines;
        double total = 0, currencyTotal = 0, rate = 1;
        const QString today = core::systemDateText(core::today());
        for (qsizetype i = from; i < to; ++i) {
            const PaymentRow &r = rows.at(i);
            // Ordinals restart in each document: for a run [3, 5) the lines get 1 and 2.
            const int line = int(i - from + 1);
            // Each line is rounded before it is added, so the header's total equals the sum of its
            // lines. Two rows of 10.004 give 10.00 + 10.00 = 20.00, while rounding their raw sum
            // 20.008 would give 20.01.
            const double amount = documents::round2(r.sum);
            // A row without a currency sum repeats its plain amount here, with a rate of 1, so
            // VSuma is filled in both cases.
            const double currencyAmount = r.currencySum ? documents::round2(*r.currencySum) : amount;
            rate = r.currencySum ? r.currencyRate.value_or(1) : 1;
            total += amount;
            currencyTotal += currencyAmount;
            // Writes one line into mok2 or ipl2, which share these fields. Istraipsnis is set for
            // payment lines only, hence withItem.
            auto detail = [&](const char *table, int docNumber, const QString &code, const QString &account, bool withItem) {
                db::Table t(folder_, nm(table));
                t.open();
                db::EditGuard e(t, db::EditGuard::Start::Insert);
                auto set = [&](const char *f, const QVariant &v) { t.field(nm(f)).setValue(v); };
                set("Mnum", docNumber);
                set("Mbud", r.method);
                set("Pnum", documentNumber);
                set("Gkodas", r.recipient);
                // A line by code pays no document: its FaktNr is its ordinal
                // (the table's key needs one per line), and its own Avans
                // is set as an advance line's, so that nothing reading
                // FaktNr and Avans takes it as paying the recipient's
                // document of that number.
                set("FaktNr", line);
                set("Avans", 1);
                set("Projekt", r.project);
                set("Objekt", r.object);
                if (withItem) set("Istraipsnis", r.expenseItem);
                set("Mdata", r.date);
                set("Suma", amount);
                // An unconfirmed line leaves Tpoz unset. The header does the same, and no ledger
                // operation is posted for it, though its document and account rows are still
                // written.
                if (confirmed) set("Tpoz", QStringLiteral("T"));
                set("Rpoz", 15);
                set("TfaktNr", code);
                set("Bsask", account);
                set("Mpoz", QStringLiteral("M"));
                set("Pkodas", r.department);
                set("VSuma", currencyAmount);
                set("SumDokVal", currencyAmount);
                e.post();
            };
            detail(ddf::mok2::table_, number, r.paymentCode, r.debit, true);
            accountLine(folder_, ddf::mok3::table_, number, r.debit, 1, amount, r.department, r.project, r.object);
            accountLine(folder_, ddf::mok3::table_, number, method.account, 2, amount, r.department, r.project, r.object);
            const int dep = int(r.department), project = int(r.project), object = int(r.object);
            // For an amount of 100 the payment debits the row's account and credits the method's
            // account with 100. The receipt then debits the method's account and credits the
            // receipt account with 100, so on the method's account the two cancel out. Each pair
            // of lines has equal sides, which keeps the operation balanced.
            paymentLines << postingLine(r.debit, 1, amount, method.account, dep, project, object)
                         << postingLine(method.account, 2, amount, QString(), dep, project, object);
            if (receipt) {
                detail(ddf::ipl2::table_, receiptNumber, options_.receiptPaymentCode, receiptAccount_, false);
                accountLine(folder_, ddf::ipl3::table_, receiptNumber, method.account, 1, amount, r.department, r.project, r.object);
                accountLine(folder_, ddf::ipl3::table_, receiptNumber, receiptAccount_, 2, amount, r.department, r.project, r.object);
                receiptLines << postingLine(method.account, 1, amount, QString(), dep, project, object)
                             << postingLine(receiptAccount_, 2, amount, method.account, dep, project, object);
            }
            // The mark is written with the line it stands for: if the transaction fails, both
            // vanish and the row can be imported again.
            db::Table recorded(folder_, nm(ddf::KFIuzmImp::table_));
            recorded.open();
            db::EditGuard e(recorded, db::EditGuard::Start::Insert);
            recorded.field(nm(ddf::KFIuzmImp::Fik)).setValue(r.fik);
            recorded.field(nm(ddf::KFIuzmImp::Data)).setValue(today);
            e.post();
        }
        // Runs after the loop because it needs the finished totals. Recipient, date, method, bank
        // account and confirmation come from the run's first row. An employee's code goes to
        // MatAts, a client's to Tpkodas.
        auto header = [&](const char *table, int docNumber, bool payment) {
            db::Table t(folder_, nm(table));
            t.open();
            db::EditGuard e(t, db::EditGuard::Start::Insert);
            auto set = [&](const char *f, const QVariant &v) { t.field(nm(f)).setValue(v); };
            set("Mnum", docNumber);
            set("Mdata", first.date);
            set("Odata", first.date);
            if (confirmed) set("Tpoz", QStringLiteral("T"));
            if (payment) set("Ipoz", QStringLiteral("T"));
            set(first.employee ? "MatAts" : "Tpkodas", first.recipient);
            set("Tpav", first.name);
            set("Mbud", first.method);
            set("Asask", method.money);
            set("Suma", documents::round2(total));
            set("VSuma", documents::round2(currencyTotal));
            set("Vkodas", method.currency);
            set("Rpoz", 15);
            set("Kdata", today);
            set("Vkursas", core::RoundToDecimals(4, rate));
            set("Vkiekis", 1);
            set("BuhPoz", confirmed);
            set("TSask", first.bankAccount);
            set("Pnum", documentNumber);
            set("Tekstas", comment);
            e.post();
        };
        header(ddf::mok1::table_, number, true);
        if (receipt) header(ddf::ipl1::table_, receiptNumber, false);
        // The ledger operation carries the number of its document, type 5 for the payment and 3
        // for the receipt, with the shared document number and comment.
        if (confirmed) {
            post(5, number, first.date, comment, documentNumber, paymentLines);
            if (receipt) post(3, receiptNumber, first.date, comment, documentNumber, receiptLines);
        }
        ++out_.payments;
        if (receipt) ++out_.receipts;
    }

private:
    void post(int type, int number, const QString &date, const QString &comment, const QString &document,
              const QList<core::OperationLine> &lines) {
        core::OperationHeader h;
        h.Dtip = type;
        h.Dnum = number;
        h.Odata = h.Rdata = date;
        h.Koment = comment;
        h.Dokumentas = document;
        core::LedgerPosting(folder_).ReplaceOperation(h, lines, core::HeaderFields::Posting);
    }

    QString folder_;
    const PayrollPaymentsOptions &options_;
    QString receiptAccount_;
    PayrollPaymentsResult &out_;
    Lookups lookups_;
};

// A stop returns before anything is written, with stopMessage set. Faults of single rows are
// counted in errors and don't stop the others. An engine error during writing is reported in
// error.
PayrollPaymentsResult importPayments(const QString &dataFolder, const QString &payrollFolder,
                                     const PayrollPaymentsOptions &options) {
    PayrollPaymentsResult out;
    const QString path = paradox::FindTableFile(payrollFolder, QStringLiteral("KFIuzm.db"));
    if (path.isEmpty()) {
        out.stopCode = 22;
        out.stopMessage = QStringLiteral("Nurodytu adresu importo failo nėra. ");
        return out;
    }
    paradox::Table source;
    if (!source.open(path)) {
        out.stopMessage = source.error();
        return out;
    }
    // Checked up front, so a file of another structure stops the import instead of yielding empty
    // values row by row. Tvirt is not in this list because it may be absent.
    for (const char *f : {"Fik", "Mbud", "Mdat", "Pnum", "GavejoKod", "GavejoPav", "GavejoSask", "Dsask", "Pkodas",
                          "Projekt", "Objekt", "Istraipsnis", "Suma", "ValiutKurs", "ValiutSuma", "Koment"}) {
        if (source.fieldIndex(nm(f)) < 0) {
            out.stopMessage = QStringLiteral("Importo faile nėra lauko: ") + nm(f);
            return out;
        }
    }
    try {
        OpenRecodingTables(payrollFolder, options.ownFolders);
    } catch (const PayrollFolderError &e) {
        out.stopMessage = e.message();
        return out;
    }
    // Reports a fault and counts it; the count is what decides below whether the current row is
    // accepted.
    auto fail = [&](const QString &message) {
        out.messages << message;
        ++out.errors;
    };
    QString receiptAccountText;
    if (options.formReceipts) {
        // A missing receipt code is a message, not an error: the payments are still imported,
        // without receipts.
        if (const auto account = receiptAccount(dataFolder, options.receiptPaymentCode)) receiptAccountText = *account;
        else out.messages << QString::fromUtf8(kReceiptCodeMissing);
    }

    // Reading: every row translated and checked; nothing written.
    PayrollCodes codes(payrollFolder);
    Lookups lookups(dataFolder);
    const auto [companyCode, companyName] = companyCodeAndName(dataFolder);
    const bool confirmField = source.fieldIndex(QStringLiteral("Tvirt")) >= 0;
    db::Table recorded(dataFolder, nm(ddf::KFIuzmImp::table_));
    recorded.open(db::OpenMode::ReadOnly);
    QList<PaymentRow> rows;
    for (int i = 0; i < source.recordCount(); ++i) {
        if (!source.read(i)) {
            out.stopMessage = source.error();
            return out;
        }
        PaymentRow r;
        r.fik = source.value(QStringLiteral("Fik")).toLongLong();
        // Tested before any translation, so a row imported earlier and still in the file is
        // counted but gives no new error messages.
        if (recordedFik(recorded, r.fik)) {
            ++out.alreadyImported;
            continue;
        }
        // A row is accepted if this count has not grown by its end. Checking goes on after the
        // first fault, so one run reports all the faults found in a row.
        const int failuresBefore = out.errors;
        r.method = source.value(QStringLiteral("Mbud")).toInt();
        r.date = text(source, "Mdat");
        if (r.date.isEmpty()) fail(QStringLiteral("Nenurodyta mokėjimo data:  ") + QString::number(r.fik));
        r.payrollNumber = text(source, "Pnum");
        const QString debit = text(source, "Dsask");
        if (const auto d = codes.translate(PayrollCode::Debit, debit)) r.debit = d->toString();
        else fail(QStringLiteral("Nerasta debeto sąskaita: ") + debit);
        if (!r.debit.isEmpty()) {
            // The payment code is looked up from the translated debit account, not from the
            // source's text. Without a recoding entry the account itself serves as the code.
            const auto code = codes.translate(PayrollCode::PaymentCode, r.debit);
            r.paymentCode = code ? code->toString() : r.debit;
        }
        struct Optional {
            const char *field;
            PayrollCode kind;
            const char *message;
        };
        for (const Optional &o : {Optional{"Pkodas", PayrollCode::Department, "Nerastas padalinys:  "},
                                  Optional{"Projekt", PayrollCode::Project, "Nerastas projektas:  "},
                                  Optional{"Objekt", PayrollCode::Object, "Nerastas objektas:  "},
                                  Optional{"Istraipsnis", PayrollCode::ExpenseItem, "Nerastas Istraipsnis:  "}}) {
            const QString value = text(source, o.field);
            // An empty optional code is allowed and leaves the default; only a filled one that has
            // no translation refuses the row.
            if (value.isEmpty()) continue;
            const auto v = codes.translate(o.kind, value);
            if (!v) {
                fail(QString::fromUtf8(o.message) + value);
                continue;
            }
            switch (o.kind) {
            case PayrollCode::Department: r.department = v->toLongLong(); break;
            case PayrollCode::Project: r.project = v->toLongLong(); break;
            case PayrollCode::Object: r.object = v->toLongLong(); break;
            default: r.expenseItem = v->toString(); break;
            }
        }
        // This check is what lets Writer::payment dereference the method it looks up.
        if (!lookups.method(r.method)) fail(QStringLiteral("Nerastas mokejimo budas:  ") + QString::number(r.method));
        QString code = text(source, "GavejoKod");
        QString name = source.value(QStringLiteral("GavejoPav")).toString();
        // No recipient code means the payment goes to the company itself, which must then be found
        // among the employees or clients like any other recipient.
        if (code.isEmpty()) {
            code = companyCode;
            const auto own = lookups.client(code);
            name = own ? (own->register_.isEmpty() ? name : own->register_) : companyName;
        }
        if (name.trimmed().isEmpty()) name = companyName;
        // Employees are tried first, so a code found in both lists is taken as an employee. An
        // employee keeps the name from the source, a client gets the name from the client table.
        if (const auto employee = lookups.employee(code)) {
            r.employee = true;
            r.recipient = *employee;
        } else if (const auto client = lookups.client(code)) {
            r.recipient = client->code;
            name = client->name;
        } else {
            fail(QStringLiteral("Nerastas gavėjas:  ") + code);
        }
        r.name = name.trimmed().left(30);
        r.bankAccount = text(source, "GavejoSask");
        r.comment = text(source, "Koment");
        // Amounts are texts in the file: one that is no number refuses the row.
        const QString sum = text(source, "Suma");
        if (const auto v = readNumber(sum, options.decimalSeparator)) r.sum = *v;
        else fail(QStringLiteral("Klaidinga suma:  ") + sum);
        const QString currencySum = text(source, "ValiutSuma");
        // A filled currency sum needs a readable rate as well; if either fails to parse, the row
        // is refused.
        if (!currencySum.isEmpty()) {
            r.currencySum = readNumber(currencySum, options.decimalSeparator);
            r.currencyRate = readNumber(text(source, "ValiutKurs"), options.decimalSeparator);
            if (!r.currencySum || !r.currencyRate) fail(QStringLiteral("Klaidinga valiutos suma:  ") + currencySum);
        }
        // Without the Tvirt field all rows count as confirmed. With it, a value other than 1 makes
        // an unconfirmed payment.
        r.confirmed = confirmField ? source.value(QStringLiteral("Tvirt")).toInt() : 1;
        if (out.errors == failuresBefore) rows << r;
    }
    // The source's order: date, then the payroll program's number.
    std::stable_sort(rows.begin(), rows.end(), [](const PaymentRow &a, const PaymentRow &b) {
        return a.date != b.date ? a.date < b.date : a.payrollNumber < b.payrollNumber;
    });

    if (!rows.isEmpty()) {
        try {
            db::Transaction tx;
            Writer writer(dataFolder, options, receiptAccountText, out);
            qsizetype from = 0;
            // Runs one step past the last row so that the final run is written too. With
            // recipients 7, 7, 9 under one date and number, i = 2 writes [0, 2) and i = 3, the
            // end, writes [2, 3).
            for (qsizetype i = 1; i <= rows.size(); ++i) {
                if (i < rows.size() && rows.at(i).date == rows.at(from).date &&
                    rows.at(i).payrollNumber == rows.at(from).payrollNumber && rows.at(i).recipient == rows.at(from).recipient)
                    continue;
                writer.payment(rows, from, i);
                from = i;
            }
            // The hook runs with all documents written but not committed; a db::DbError thrown
            // from it takes the same path as an engine error.
            if (options.beforeCommit) options.beforeCommit();
            tx.commit();
        } catch (const db::DbError &e) {
            out.error = e.message();
            // The counters grew as each document was written, so they are cleared when the commit
            // was not reached.
            out.payments = out.receipts = 0;
        }
        if (out.error.isEmpty()) {
            // The payroll program's table loses the rows now in the payments.
            source.close();
            QSet<qint64> imported;
            // Holds just the rows written in this run, so refused rows stay in the file and can be
            // imported after correction.
            for (const PaymentRow &r : rows) imported.insert(r.fik);
            QString why;
            // A failed deletion is a notice, not an error: the payments stand, and the marks in
            // KFIuzmImp make the next run skip the rows left behind.
            if (!paradox::DeleteRecordsByKey(path, QStringLiteral("Fik"), imported, &out.sourceRowsDeleted, &why))
                out.sourceNotice = QStringLiteral("Importuoti įrašai liko faile KFIuzm.db (") + why +
                                   QStringLiteral("); jie pažymėti ir antrą kartą nebus importuojami.");
        }
        // The written tables are announced only after a successful commit, the receipt tables
        // included even when no receipt was formed.
        if (out.error.isEmpty())
            for (const char *t : {ddf::mok1::table_, ddf::mok2::table_, ddf::mok3::table_, ddf::ipl1::table_, ddf::ipl2::table_,
                                  ddf::ipl3::table_, ddf::mokejim::table_, ddf::Buh1::table_, ddf::buh2::table_,
                                  ddf::KFIuzmImp::table_})
                core::noteTableWritten(nm(t));
    }
    return out;
}

}  // namespace payroll_payments_internal

// Refused rows, stops and write errors come back in the result. A db::DbError raised while the
// rows are still being read is not caught here and reaches the caller.
PayrollPaymentsResult ImportPayrollPayments(const QString &dataFolder, const QString &payrollFolder,
                                            const PayrollPaymentsOptions &options) {
    return payroll_payments_internal::importPayments(dataFolder, payrollFolder, options);
}

}  // namespace exchange
