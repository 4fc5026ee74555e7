/*
 * Imports a text file of debts as confirmed sales invoices with one goods line each.
 * ImportuotiButtonClick works in two passes: the first checks each line and collects rows, and
 * refused lines end the run before the work table is replaced or an invoice written. The second
 * pass forms an invoice from each row, checking again for an existing document and settling the
 * client and invoice number that the first pass only proposed. The work table is filled between
 * the passes and again at the end, so it finally shows the numbers really given.
 */
#include "exchange/imports/alna_import.h"

#include "core/company_settings.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/work_table.h"
#include "exchange/imports/minktaka_import.h"
#include "exchange/imports/staging_def.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QDate>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace alna {

QString nm(const char *name) { return QString::fromLatin1(name); }

// Positions in a staged row. They must follow the field order of debtDef() exactly, because rows
// are handed to the work table as plain value lists; dCount gives the row its length.
enum D { dNr, dFaktNr, dData, dTpKodas, dPavadinimas, dDokumentoNr, dSuma, dFormuoti, dKomentaras, dPkodas, dVkodas,
         dVkursas, dVkiekis, dMter, dSaskNr2, dNaujas, dEilute, dCount };

db::TableDef debtDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef({WorkField("Nr", T::AutoInc),          WorkField("FaktNr", T::Integer),
                       WorkField("Data", T::Date),           WorkField("TpKodas", T::Integer),
                       WorkField("Pavadinimas", T::Alpha, 35), WorkField("DokumentoNr", T::Alpha, 15),
                       WorkField("Suma", T::Number),         WorkField("Formuoti", T::Logical),
                       WorkField("Komentaras", T::Alpha, 100), WorkField("Pkodas", T::Short),
                       WorkField("Vkodas", T::Short),        WorkField("Vkursas", T::Number),
                       WorkField("Vkiekis", T::Short),       WorkField("Mter", T::Alpha, 5),
                       // A client the writing appends: its key in the file.
                       WorkField("SaskNr2", T::Alpha, 16),   WorkField("Naujas", T::Logical),
                       WorkField("Eilute", T::Integer)});
}

// The 7 fields of a line, each up to the next ";" (the last one too).
QStringList fields(const QString &line) {
    // Empty fields keep their place, a short line is padded and anything past the seventh field is
    // dropped. Padding hides a missing field, so the caller counts the separators of the original
    // line itself.
    QStringList f = line.split(QLatin1Char(';'));
    while (f.size() < 7) f << QString();
    return f.mid(0, 7);
}

bool taken(AlnaImport::Kinds kinds, const QString &kind) {
    // "SF" must match exactly, while the other kinds match by their opening letters, so longer
    // spellings pass too. All takes every line, including kinds not named here.
    switch (kinds) {
    case AlnaImport::Invoices: return kind == QLatin1String("SF");
    case AlnaImport::Interest: return kind.startsWith(QLatin1String("Delsp"));
    case AlnaImport::Payments: return kind.startsWith(QLatin1String("Mok"));
    case AlnaImport::Returns: return kind.startsWith(QLatin1String("Gr"));
    case AlnaImport::All: break;
    }
    return true;
}

}  // namespace alna

std::optional<double> alnaAmount(const QString &text, QChar decimalSeparator) {
    QString t = text;
    // Dots are taken as thousands marks and removed before the number is read: "1.234,56" with a
    // comma separator is read as 1234.56. An empty text gives 0, which the import then passes
    // over, while an unreadable one gives no value and is refused.
    t.remove(QLatin1Char('.'));
    double v = 0;
    if (!core::ReadFileField(t, core::FileNumberRule::separator(decimalSeparator).commaFallBack(2).zeroWhenEmpty(), &v))
        return std::nullopt;
    return v;
}

AlnaImport::AlnaImport(const QString &dataFolder, const QString &workFolder) : dataFolder_(dataFolder) {
    debts_ = std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("ImportPard11"), alna::debtDef());
}

AlnaImport::~AlnaImport() = default;

QString AlnaImport::workFolder() const { return debts_->folder(); }
QString AlnaImport::debts() const { return debts_->name(); }

AlnaRun AlnaImport::ImportuotiButtonClick(const QString &pdbPath, const QString &path, const QString &goodsText,
                                          const QString &debtAccount, Kinds kinds, const AlnaOptions &o) {
    using namespace alna;
    AlnaRun out;
    const TextFile file = readImportText(path);
    if (refusedFile(file, &out.fileErrorCode, &out.stop)) return out;
    {
        // The debt account is checked before any line is read, since every invoice will carry it
        // as the buyer's account.
        db::Table accounts(dataFolder_, nm(ddf::SASK::table_));
        accounts.open(db::OpenMode::ReadOnly);
        if (debtAccount.trimmed().isEmpty() || !accounts.findKey({debtAccount})) {
            out.stop = QStringLiteral("Klaidinga skolos sąskaita: ") + debtAccount;
            return out;
        }
    }
    const int goods = integerOr(goodsText, 1);
    // The client table is opened twice because the two handles search differently: clients is
    // switched to the SaskNr2 index to find the file's key, while codes keeps its own order for
    // proposing new client codes.
    db::Table clients(dataFolder_, nm(ddf::Pirktiek::table_)), codes(dataFolder_, nm(ddf::Pirktiek::table_)),
        terms(dataFolder_, nm(ddf::Mter::table_)), sales(dataFolder_, nm(ddf::pard1::table_));
    for (db::Table *t : {&clients, &codes, &terms, &sales}) t->open(db::OpenMode::ReadOnly);
    clients.setIndex(nm(ddf::Pirktiek::SaskNr2));
    sales.setIndex(nm(ddf::pard1::DokumentoNr));
    // Provisional invoice numbers continue from the stored counter, or from 0 when that table is
    // empty. With 250 stored, the first staged row gets 251; the final number is settled at
    // writing.
    int counter = 0;
    {
        db::Table s(dataFolder_, nm(ddf::PARDSASK::table_));
        s.open(db::OpenMode::ReadOnly);
        s.first();
        if (!s.eof()) counter = int(s.field(nm(ddf::PARDSASK::Faktnr)).asInteger());
    }
    QList<QVariantList> rows;
    for (int i = 0; i < file.lines.size() && !out.report.stopped(); ++i) {
        const int lineNo = i + 1;
        if (file.lines.at(i).trimmed().isEmpty()) continue;
        const QStringList f = fields(file.lines.at(i));
        // A line cut short would read as a debt of 0 and be passed over.
        core::FileLineNumbers numbers(lineNo);
        // Six separators make seven fields. This comes before the filter on kind, so a short line
        // is refused whichever kind was asked for.
        numbers.needFields(int(file.lines.at(i).count(u';')) + 1, 7);
        if (numbers.refused()) {
            out.report.refused(lineNo, numbers.refusal());
            continue;
        }
        if (!taken(kinds, f.at(1))) continue;
        // Keeps the end of a long number, where numbers differ most, to fit the 15 characters of
        // the field: "ABC-2024-000012345" becomes "-2024-000012345".
        const QString doc = f.at(0).size() > 15 ? f.at(0).right(15) : f.at(0);
        const std::optional<QString> date = readDate(f.at(2));
        if (!date) {
            out.report.refused(lineNo, QStringLiteral("Klaidinga data: ") + doc);
            continue;
        }
        const QString key = f.at(3).trimmed();
        if (key.isEmpty()) {
            out.report.refused(lineNo, QStringLiteral("Klaidingas kliento kodas: ") + doc);
            continue;
        }
        int client = 0;
        QString name = f.at(4);
        const bool found = clients.findKey({key});
        if (found) {
            // Clients with Poztp 10 are passed over without an entry in the report.
            if (clients.field(nm(ddf::Pirktiek::Poztp)).asInteger() == 10) continue;
            client = int(clients.field(nm(ddf::Pirktiek::Tpkodas)).asInteger());
            // For a known client the stored name replaces the one in the file.
            name = clients.field(nm(ddf::Pirktiek::TPav)).asString();
            if (salesfile::salesDocumentThere(sales, doc, client)) {
                out.report.refused(lineNo, QStringLiteral("Pardavimo faktūra jau yra: ") + doc);
                continue;
            }
        } else {
            client = salesfile::newClientCode(codes, key, false);  // proposed; taken when written
        }
        QString term;
        // The term is the number of days between the two dates, used only if it exists as a term
        // code: 2024.03.01 to 2024.03.31 looks up "30". A due date that is unreadable, equal to
        // the invoice date or without a matching term leaves the term empty and does not refuse
        // the line.
        if (const std::optional<QString> due = readDate(f.at(5)); due && *due != *date) {
            const qint64 days = QDate::fromString(*date, QStringLiteral("yyyy.MM.dd"))
                                    .daysTo(QDate::fromString(*due, QStringLiteral("yyyy.MM.dd")));
            const QString code = QString::number(days);
            if (terms.findKey({code})) term = code;
        }
        const std::optional<double> read = alnaAmount(f.at(6), o.decimalSeparator);
        if (!read) {
            out.report.refused(lineNo, core::FileNumberRefusal(lineNo, QStringLiteral("7"), f.at(6)));
            continue;
        }
        const double amount = documents::round2(*read);
        // The amount is already rounded to cents, so this drops only zeros: 0.004 has become 0 and
        // is skipped, 0.01 stays. Negative amounts stay as well.
        if (std::fabs(amount) <= 0.009) continue;
        QVariantList r(dCount);
        r[dFaktNr] = ++counter;
        r[dData] = *date;
        r[dTpKodas] = client;
        r[dPavadinimas] = name.left(35);
        r[dDokumentoNr] = doc;
        r[dPkodas] = 0;
        r[dSuma] = amount;
        r[dFormuoti] = true;
        r[dVkodas] = 0;
        r[dVkiekis] = 1;
        r[dVkursas] = 1.0;
        r[dMter] = term;
        // The comment keeps the kind and the amount as the file spelled them, so an invoice can be
        // traced back to its line.
        r[dKomentaras] = (f.at(1) + QStringLiteral(" - ") + f.at(6)).left(100);
        r[dSaskNr2] = key.left(16);
        // Tells the second pass that the client code is only a proposal and must be settled
        // through the key.
        r[dNaujas] = !found;
        r[dEilute] = lineNo;
        rows << r;
    }
    if (out.report.stopInto(out.stop)) return out;
    debts_->replace(rows);

    const core::CompanySettings &cs = core::companySettings();
    // Ten to the power of the company's sale-price decimals: 2 decimals give 100.
    const double priceScale = std::pow(10.0, cs.company.Pard_Kain);
    salesfile::InvoiceWriter writer(dataFolder_);
    bool newClients = false;
    // The callbacks give, in turn, the line number and document for reports, the writing of one
    // invoice, and the update of its row once it has a number.
    salesfile::formEach(
        out, pdbPath, o.progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), salesfile::tableOrder(rows.size()),
        [&](int i) { return std::optional<salesfile::FormItem>({rows.at(i)[dEilute].toInt(), rows.at(i)[dDokumentoNr].toString()}); },
        QStringLiteral("Pardavimo faktūra jau yra: "),
        [&](int i) {
            const QVariantList &r = rows.at(i);
            salesfile::Invoice inv;
            inv.client = r[dTpKodas].toInt();
            inv.name = r[dPavadinimas].toString();
            if (r[dNaujas].toBool()) {
                const QString key = r[dSaskNr2].toString();
                bool appended = false;
                inv.client = salesfile::clientForKey(dataFolder_, ddf::Pirktiek::SaskNr2, key, key, false,
                                                     {{nm(ddf::Pirktiek::TPav), inv.name}}, &appended);
                newClients = newClients || appended;
            }
            inv.documentNo = r[dDokumentoNr].toString();
            // Checked again right before writing: the first pass compared only known clients with
            // stored sales, not the lines of the file with each other. Returning 0 instead of a
            // number marks the document as already there.
            if (salesfile::salesDocumentThere(dataFolder_, inv.documentNo, inv.client)) return 0;
            inv.number = salesfile::freeSalesNumber(dataFolder_, r[dFaktNr].toInt());
            inv.date = r[dData].toString();
            inv.buyerAccount = debtAccount;
            inv.term = r[dMter].toString();
            inv.text = r[dKomentaras].toString();
            inv.sum = inv.currencySum = r[dSuma].toDouble();
            inv.confirmed = true;
            salesfile::InvoiceLine line;
            line.goods = goods;
            line.quantity = 1;
            // Only the price is rounded to the price decimals; the line sum keeps the full amount.
            // With one decimal, 12.34 gives a price of 12.3 and a sum of 12.34.
            line.price = line.currencyPrice = std::round(inv.sum * priceScale) / priceScale;
            line.sum = line.currencySum = inv.sum;
            writer.write(inv, {line});
            // Must come after the last use of r, which refers into rows: changing the list may
            // detach it and leave r pointing at old data.
            rows[i][dTpKodas] = inv.client;
            return inv.number;
        },
        [&](int i, int number) {
            // A formed row takes its final number and loses its tick and its new-client mark.
            rows[i][dFaktNr] = number;
            rows[i][dNaujas] = false;
            rows[i][dFormuoti] = false;
        },
        o.beforeCommit);
    debts_->replace(rows);
    // The client table is announced as changed only when a client was really appended, the sales
    // tables only when something was formed.
    if (newClients) core::noteTableWritten(nm(ddf::Pirktiek::table_));
    if (out.formed)
        for (const char *t : {ddf::pard1::table_, ddf::pard2::table_}) core::noteTableWritten(nm(t));
    return out;
}

}  // namespace exchange
