/*
 * Turns a comma-separated export into purchase invoices in three passes. The first splits each
 * line, normalises its numbers and collects the codes into key sets, so one refused value ends the
 * import before the user is asked anything. The second looks those keys up in five tables and
 * walks the records in file order, deciding what is new, what is skipped and which line number
 * each row gets. The third writes the gathered lists in one transaction. The lookup sets grow
 * during the second pass, so later lines see what earlier ones added.
 */
#include "exchange/imports/uvs_purchases.h"

#include "core/error_messages.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>

#include <map>
#include <memory>
#include <stdexcept>

namespace exchange {

namespace {

// A code of the file (field k of line n, both from 1); one that is none
// refuses the file with its line and field named.
qint64 uvsWhole(const QStringList &f, int k, int line) {
    // Fields are counted from 1 here, as in the message, while the list counts from 0: k = 21
    // reads f[20].
    double v = 0;
    if (!core::ReadFileField(f.at(k - 1), core::FileNumberRule::whole(), &v))
        throw std::runtime_error(core::FileNumberRefusal(line, QString::number(k), f.at(k - 1)).toStdString());
    return qint64(v);
}

// The order of the keys is that of the set, thus unspecified; the callers only match rows by key
// and don't rely on it.
QVariantList uvsKeys(const QSet<qint64> &keys) {
    QVariantList out;
    for (qint64 k : keys) out << k;
    return out;
}

// One non-blank line after checking. f holds exactly kUvsFields texts, so fixed indexes need no
// bounds test; invoice stays 0 when kindOk is false.
struct UvsRecord {
    QStringList f;
    qint64 group = 0, goods = 0, supplier = 0, invoice = 0;
    bool kindOk = false;
};

// An invoice that lines may join, either found in pirkim1.db or started by this file. lastLine is
// the highest line number given out so far.
struct UvsInvoice {
    bool confirmed = false;
    qint64 supplier = 0;
    QString supplierNumber;
    int lastLine = 0;
    bool isNew = false;
    QString date;
};

// A goods item to be created: the fields of the first line that names it, and the VAT code settled
// for it.
struct UvsGoods {
    QStringList f;
    QString vat;
};

// An accepted goods line, with its invoice and line number already fixed, so writing needs no more
// decisions.
struct UvsLine {
    qint64 invoice = 0;
    int line = 0;
    QStringList f;
    QString vat;
};

}  // namespace

// Works as a single scan where each round takes one field and then steps over its comma. The bound
// is i <= n, so a line ending in a comma still gives its last empty field: "a," yields "a" and "".
QStringList splitUvsLine(const QString &line) {
    QStringList fields;
    QString cur;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i <= n) {
        cur.clear();
        if (i < n && line.at(i) == QLatin1Char('"')) {
            // Quoted: up to a quote followed by a comma, or the line's end.
            ++i;
            while (i < n) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('"')) {
                    // The doubled quote must be tested before the closing one, otherwise "a"",b"
                    // would end at its first inner quote. As it stands, that field reads a",b.
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        cur += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    // A lone quote followed by anything else is kept as text: "ab"c" gives ab"c.
                    // Without a closing quote the field runs to the end of the line.
                    if (i + 1 >= n || line.at(i + 1) == QLatin1Char(',')) {
                        ++i;
                        break;
                    }
                }
                cur += c;
                ++i;
            }
        } else {
            while (i < n && line.at(i) != QLatin1Char(',')) {
                // Doubled quotes shrink to one in unquoted fields too: a""b gives a"b.
                if (line.at(i) == QLatin1Char('"') && i + 1 < n && line.at(i + 1) == QLatin1Char('"')) ++i;
                cur += line.at(i);
                ++i;
            }
        }
        fields << cur;
        ++i;  // the comma
    }
    // Cutting and padding to exactly kUvsFields is what lets the import index f[0] to f[21]
    // directly.
    if (fields.size() > kUvsFields) fields.erase(fields.begin() + kUvsFields, fields.end());
    while (fields.size() < kUvsFields) fields << QString();
    return fields;
}

// A field that starts with a blank gives an empty date, as nothing stands before that blank.
QString uvsDate(const QString &field) {
    const qsizetype blank = field.indexOf(QLatin1Char(' '));
    return blank < 0 ? field : field.left(blank);
}

// On failure error is set and the counts stay 0. The asks run before the transaction opens, so no
// transaction waits on the user's answers.
UvsImportResult ImportUvsPurchases(const QString &dataFolder, const QString &path, const UvsImportAsks &asks,
                                   const std::function<void()> &beforeCommit) {
    UvsImportResult out;
    const TextFile file = readImportText(path);
    if (!file.error.isEmpty()) {
        out.error = file.error;
        return out;
    }
    // Set before the checks, so the window can show the lines even of a file refused for a bad
    // code.
    out.lines = file.lines;

    // The whole file read and its codes checked before anything is asked.
    std::vector<UvsRecord> records;
    QSet<qint64> groupKeys, goodsKeys, supplierKeys, invoiceKeys;
    try {
        for (int i = 0; i < file.lines.size(); ++i) {
            const QString &line = file.lines.at(i);
            // Blank lines are skipped, but i still counts them, so messages name the line as it
            // stands in the file.
            if (line.trimmed().isEmpty()) continue;
            UvsRecord r;
            r.f = splitUvsLine(line);
            r.f[9] = uvsDate(r.f[9]);
            // The prices, quantity and sum (fields 6, 7, 9, 20) through the file-number
            // reader, written as it read them; one refused refuses the file.
            core::FileLineNumbers numbers(i + 1);
            // These indexes count from 0, hence k + 1 for the reader. A blank number is left as it
            // is and is not an error; 17 significant digits keep the double exact.
            for (const int k : {5, 6, 8, 19}) {
                if (r.f[k].trimmed().isEmpty()) continue;
                const double v = numbers.read(k + 1, r.f[k]);
                if (!numbers.refused()) r.f[k] = QString::number(v, 'g', 17);
            }
            if (numbers.refused()) throw std::runtime_error(numbers.refusal().toStdString());
            // Group, goods and supplier codes are needed on every non-blank line, even one whose
            // document kind is wrong; a bad code there refuses the whole file.
            r.group = uvsWhole(r.f, 21, i + 1);
            r.goods = uvsWhole(r.f, 4, i + 1);
            r.supplier = uvsWhole(r.f, 13, i + 1);
            // An exact text comparison: "00" or " 0" does not pass.
            r.kindOk = r.f[10] == QLatin1String("0");
            // Invoice 123 of the file becomes 1000123. The number is read only for kind 0, so
            // other lines may hold anything there.
            if (r.kindOk) r.invoice = uvsWhole(r.f, 1, i + 1) + kUvsInvoiceOffset;
            groupKeys.insert(r.group);
            goodsKeys.insert(r.goods);
            supplierKeys.insert(r.supplier);
            if (r.kindOk) invoiceKeys.insert(r.invoice);
            records.push_back(std::move(r));
        }
    } catch (const std::exception &e) {
        out.error = core::translatedExceptionText(e);
        return out;
    }

    QSet<qint64> groups, suppliers;
    // Holds the VAT code of existing goods and, later, of new ones, so an invoice line finds its
    // code here either way.
    QHash<qint64, QString> goodsVat;
    std::map<qint64, UvsInvoice> invoices;
    rowsByKeys(dataFolder, QStringLiteral("lentyna.db"), QStringLiteral("Lnr"), {QStringLiteral("Lnr")},
                  uvsKeys(groupKeys),
                  [&](const db::Query &q) { groups.insert(q.value(0).toLongLong()); });
    rowsByKeys(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("PrKodas"),
                  {QStringLiteral("PrKodas"), QStringLiteral("PVMKodas")}, uvsKeys(goodsKeys),
                  [&](const db::Query &q) { goodsVat.insert(q.value(0).toLongLong(), q.value(1).toString()); });
    rowsByKeys(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("Tpkodas"), {QStringLiteral("Tpkodas")},
                  uvsKeys(supplierKeys),
                  [&](const db::Query &q) { suppliers.insert(q.value(0).toLongLong()); });
    const QVariantList invoiceList = uvsKeys(invoiceKeys);
    // An entry appears in invoices only for a number that has a row in pirkim1.db; absence from
    // the map is what marks an invoice as new below.
    rowsByKeys(dataFolder, QStringLiteral("pirkim1.db"), QStringLiteral("FaktNr"),
                  {QStringLiteral("FaktNr"), QStringLiteral("TPoz"), QStringLiteral("TpKodas"), QStringLiteral("TFaktNr")},
                  invoiceList, [&](const db::Query &q) {
                      UvsInvoice &i = invoices[q.value(0).toLongLong()];
                      i.confirmed = q.value(1).toString() == QLatin1String("T");
                      i.supplier = q.value(2).toLongLong();
                      i.supplierNumber = q.value(3).toString();
                  });
    rowsByKeys(dataFolder, QStringLiteral("pirkim2.db"), QStringLiteral("FaktNr"),
               {QStringLiteral("FaktNr"), QStringLiteral("MAX:EilNr")}, invoiceList,
               [&](const db::Query &q) {
                   // Uses find, not [], so that line rows without an invoice head don't make the
                   // invoice look existing.
                   auto it = invoices.find(q.value(0).toLongLong());
                   if (it != invoices.end()) it->second.lastLine = int(q.value(1).toLongLong());
               },
               QStringLiteral("FaktNr"));

    // The messages and asks in the file's order, over what the file has made so far.
    const auto tell = [&](const QString &text, bool error = false) {
        asks.answers.show(error ? core::Ask::refusal(0, text) : core::Ask::notice(0, text));
    };
    const QString later = QStringLiteral("\nVėliau patikslinkite duomenis.");
    QList<std::pair<qint64, QString>> newGroups;
    std::vector<UvsGoods> newGoods;
    std::vector<QStringList> newSuppliers;
    std::vector<UvsLine> lines;
    QList<qint64> newInvoices;
    // The group, goods and supplier are handled before the document kind, so a line skipped
    // further down still adds the new ones it names.
    for (const UvsRecord &r : records) {
        // Adding the code to the set at once means that each new group is announced and created
        // once, however many lines name it.
        if (!groups.contains(r.group)) {
            tell(QStringLiteral("Nauja prekių grupė: [") + r.f[20] + QLatin1Char(']') + later);
            groups.insert(r.group);
            newGroups << std::pair{r.group, r.f[20]};
        }
        if (!goodsVat.contains(r.goods)) {
            tell(QStringLiteral("Nauja prekė: [") + r.f[3] + QStringLiteral(": ") + r.f[4] + QLatin1Char(']') + later);
            // "0" stays when there is no callback or it returns nothing.
            QString vat = QStringLiteral("0");
            if (asks.vatCode)
                if (const std::optional<QString> typed = asks.vatCode(vat)) vat = *typed;
            goodsVat.insert(r.goods, vat);
            newGoods.push_back({r.f, vat});
        }
        if (!suppliers.contains(r.supplier)) {
            tell(QStringLiteral("Naujas tiekėjas: [") + r.f[12] + QStringLiteral(": ") + r.f[13] + QLatin1Char(']') + later);
            suppliers.insert(r.supplier);
            newSuppliers.push_back(r.f);
        }
        if (!r.kindOk) {
            tell(QStringLiteral("Neteisingas dokumento tipas: [") + r.f[10] +
                     QStringLiteral("], o turi būti [0] !!!\nŠi eilutė nebus importuota."),
                 true);
            continue;
        }
        auto it = invoices.find(r.invoice);
        // The first line of a new invoice sets its supplier, supplier's number and date; later
        // lines are compared with the first two, even within the same file.
        if (it == invoices.end()) {
            UvsInvoice i;
            i.isNew = true;
            i.supplier = r.supplier;
            i.supplierNumber = r.f[1];
            i.date = r.f[9];
            it = invoices.emplace(r.invoice, i).first;
            newInvoices << r.invoice;
        } else if (it->second.confirmed) {
            tell(QStringLiteral("Faktūra Nr.") + QString::number(r.invoice) + QStringLiteral(" patvirtinta.\nPrekės [") +
                 r.f[3] + QStringLiteral("] eilutė nebus įtraukta."));
            continue;
        } else if (it->second.supplier != r.supplier || it->second.supplierNumber != r.f[1]) {
            // Another supplier's invoice, or another of its invoices, holds the number.
            tell(QStringLiteral("Pirkimo faktūra jau yra: ") + QString::number(r.invoice), true);
            continue;
        }
        // Continues after the highest existing number: an invoice ending at 7 gets 8, a new one
        // starts at 1. Skipped lines never reach this, so they use up no number.
        lines.push_back({r.invoice, ++it->second.lastLine, r.f, goodsVat.value(r.goods)});
    }

    try {
        db::Transaction tx;
        std::map<QString, std::unique_ptr<db::Table>> open;
        const auto insert = [&](const QString &table, const QList<std::pair<const char *, QString>> &values) {
            // A reference to the map's slot, so each table is opened at its first row and reused
            // for the rest; a table with nothing to add is not opened.
            std::unique_ptr<db::Table> &t = open[table];
            if (!t) {
                t = std::make_unique<db::Table>(dataFolder, table);
                t->open();
            }
            db::EditGuard row(*t, db::EditGuard::Start::Insert);
            for (const auto &[field, value] : values) t->field(QString::fromLatin1(field)).setAsString(value);
            row.post();
        };
        // Dictionary rows go in before the invoices, and invoice heads before their lines, so each
        // row follows those it refers to. A group gets only its number.
        for (const auto &group : newGroups) insert(QStringLiteral("lentyna.db"), {{"Lnr", QString::number(group.first)}});
        for (const UvsGoods &g : newGoods)
            insert(QStringLiteral("prekes.db"), {{"PrKodas", g.f[3]}, {"PrPav", g.f[4]}, {"LNr", g.f[20]}, {"PVMKodas", g.vat},
                                                 {"Kaina", g.f[6]}, {"KainaSuPVM", g.f[8]}});
        for (const QStringList &s : newSuppliers) insert(QStringLiteral("pirktiek.db"), {{"Tpkodas", s[12]}, {"TPav", s[13]}});
        // Follows the list, which keeps file order, where the map would go by number. Lines added
        // to an existing invoice write no head.
        for (qint64 n : newInvoices) {
            const UvsInvoice &i = invoices.at(n);
            insert(QStringLiteral("pirkim1.db"), {{"FaktNr", QString::number(n)}, {"TFaktNr", i.supplierNumber},
                                                  {"FaktD", i.date}, {"TpKodas", QString::number(i.supplier)}});
        }
        for (const UvsLine &l : lines)
            insert(QStringLiteral("pirkim2.db"), {{"FaktNr", QString::number(l.invoice)}, {"EilNr", QString::number(l.line)},
                                                  {"PrKodas", l.f[3]}, {"PVM", l.vat}, {"FaktD", l.f[9]},
                                                  {"PrKaina", l.f[6]}, {"PrKiekis", l.f[5]}, {"PrSuma", l.f[19]}});
        // Runs with all rows posted but not committed; a std::exception thrown here ends in the
        // catch below and the commit is not reached.
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const std::exception &e) {
        out.error = core::translatedExceptionText(e);
        return out;
    }
    // Counted only after the commit, so a failed write reports zeros.
    out.groups = int(newGroups.size());
    out.goods = int(newGoods.size());
    out.suppliers = int(newSuppliers.size());
    out.invoices = int(newInvoices.size());
    out.linesWritten = int(lines.size());
    // All five tables are noted, also those that got no row this time.
    for (const char *t : {"lentyna.db", "prekes.db", "pirktiek.db", "pirkim1.db", "pirkim2.db"})
        core::noteTableWritten(QString::fromLatin1(t));
    return out;
}

}  // namespace exchange
