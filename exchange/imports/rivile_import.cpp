/*
 * Turns semicolon-separated department files into purchase and sales documents in two stages.
 * ReadRivileFiles walks the settings rows, parses and checks the file of each one and stages the
 * result as rows of text, with the refusals of a row collected in its RvKlaida.
 * WriteRivileDocuments takes such rows, leaves out those with a refusal and books the rest, with
 * their ledger operations, in a single transaction. The two stages share nothing but the row
 * layout: the writer parses amounts, dates and codes from the text again, so a change to how the
 * reader formats a value must be matched there. The order of the fields, and the order of the
 * written tables, are relied on by index.
 */
#include "exchange/imports/rivile_import.h"

#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/posting_batch.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/work_table.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>

namespace exchange {

namespace {

QString rvL1(const char *s) { return QString::fromLatin1(s); }

// A stop of the reading: the text names the file and the line.
struct RivileStop {
    // Becomes the message of the RivileReadResult; ReadRivileFiles catches the stop outside its
    // loop, so no later department is read.
    QString message;
};

// One width per field in the order of the Rv indexes and of rivileFieldNames; rvStagingDef pairs
// the two lists by position. A field added to one must be added to the other at the same place, as
// a missing width would silently be 0.
constexpr int kRivileWidths[RvFieldCount] = {10, 20, 1,  1,  20, 20, 3,  10, 10, 10, 10, 10, 10, 10,
                                             10, 10, 4,  10, 10, 10, 10, 10, 10, 255, 255, 255, 20};

// A value of the file: blanks and control characters off both ends, at most 255 characters.
QString rvFileValue(const QString &raw) {
    // Only the ends are cut: a tab, a blank and "AB 1" followed by a carriage return give "AB 1",
    // the inner blank kept. For a value of blanks alone b reaches e, the second loop does not run
    // and the result is empty.
    qsizetype b = 0, e = raw.size();
    while (b < e && raw.at(b).unicode() <= ' ') ++b;
    while (e > b && raw.at(e - 1).unicode() <= ' ') --e;
    return raw.mid(b, std::min<qsizetype>(e - b, 255));
}

// The values of a line: each one ends at its ";"; text after the last ";" is no value.
QStringList rvLineValues(const QString &line) {
    // "230115;F1;2" gives the two values "230115" and "F1", because the "2" has no ";" after it.
    // Reading also ends after kRivileFileValues values, so a longer line cannot reach the fields
    // the program fills itself.
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size() && out.size() < kRivileFileValues; ++i)
        if (line.at(i) == QLatin1Char(';')) {
            out << rvFileValue(line.mid(start, i - start));
            start = i + 1;
        }
    return out;
}

QString rvConvertStop(const QString &file, int line, const QString &value) {
    return QStringLiteral("Neteisinga reikšmė \"%1\": failas %2, eilutė %3.").arg(value, file).arg(line);
}

// A number the reading refused: the file, its line and field.
QString rvNumberStop(const QString &file, int line, int field, const QString &value) {
    return QStringLiteral("Failas %1: ").arg(file) + core::FileNumberRefusal(line, QString::number(field), value);
}

// An amount after KablelisTaskas (field = its index + 1), read with "." whatever
// the locale; none when empty.
std::optional<double> rvAmountOf(const QString &text, const QString &file, int line, int field) {
    // None is kept apart from 0 so that the caller leaves an empty amount empty, and the
    // completeness check of rvReadDepartment can still report it on the row. Text that is no
    // number ends the whole reading instead.
    if (text.trimmed().isEmpty()) return std::nullopt;
    double v = 0;
    if (!core::ReadFileField(text, core::FileNumberRule(core::FileNumberForm::Point).keep(4), &v))
        throw RivileStop{rvNumberStop(file, line, field, text)};
    return v;
}

// An amount of a row read (its text checked by the reading); empty: 0.
double rvRowAmount(const QString &text) {
    double v = 0;
    core::ReadFileField(text, core::FileNumberRule(core::FileNumberForm::Point).zeroWhenEmpty(), &v);
    return v;
}

// The shortest decimal text of an amount (no trailing zeros).
QString rvShortAmount(double v) {
    // The four fixed decimals make sure there is a point, so the loop stops there and the zeros of
    // a whole number survive: 100 becomes "100.0000", then "100.", then "100". A tiny negative
    // rest such as -0.00001 rounds to "-0.0000" and would end as "-0", hence the last test.
    QString s = QString::number(std::round(v * 10000.0) / 10000.0, 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Amounts are compared as text of two decimals, so a stored 121 and a sum computed as 100 + 21
// give the same "121.00" whatever their binary rest.
QString rvAmountKey(double v) { return QString::number(documents::round2(v), 'f', 2); }

// Brings a stored date, whether it arrives as a date or as text, to the yyyy.MM.dd form that the
// reader gives RvDokData; the duplicate check compares the two as strings.
QString rvDateText(const QVariant &v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString().left(10);
}

bool rvPurchaseKind(const QStringList &r) { return r[RvRegTipas] == QLatin1String("1"); }

enum class RvKind { PurchaseInvoice, SalesInvoice, PurchaseReturn, SalesReturn, None };

// The document type chooses invoice (2) or return (3) and the registration type purchase (1) or
// sale (2). Any other pair gives None, which later refuses the row and keeps it out of the
// duplicate check.
RvKind rvKindOf(const QStringList &r) {
    const QString d = r[RvDokTipas].trimmed(), g = r[RvRegTipas].trimmed();
    if (d == QLatin1String("2") && g == QLatin1String("1")) return RvKind::PurchaseInvoice;
    if (d == QLatin1String("2") && g == QLatin1String("2")) return RvKind::SalesInvoice;
    if (d == QLatin1String("3") && g == QLatin1String("1")) return RvKind::PurchaseReturn;
    if (d == QLatin1String("3") && g == QLatin1String("2")) return RvKind::SalesReturn;
    return RvKind::None;
}

// The automatic number stands first, so the field with index i is column i + 1 of the work table;
// RivileStaging::rows and RivileStaging::replace both depend on that shift.
db::TableDef rvStagingDef() {
    db::TableDef d;
    d.fields << documents::WorkField("Nr", db::FieldType::AutoInc);
    const QStringList &names = rivileFieldNames();
    for (int i = 0; i < RvFieldCount; ++i)
        d.fields << db::FieldDef{names.at(i), db::FieldType::Alpha, kRivileWidths[i], false};
    d.indexes = {documents::WorkKey()};
    return d;
}

using RvSetting = QHash<QString, QString>;

// Each settings row becomes a map from field name to text and stands for one department and its
// file. The order of the table is the order in which the files are read.
QList<RvSetting> rvReadSettings(const QString &dataFolder) {
    namespace K = ddf::KelbPVM;
    QList<RvSetting> out;
    db::Table t(dataFolder, rvL1(K::table_));
    t.open(db::OpenMode::ReadOnly);
    const QStringList fields = {rvL1(K::PKodas),        rvL1(K::GrazTermKodas),   rvL1(K::PvmKodas0),     rvL1(K::PvmKodas5),
                                rvL1(K::PvmKodas18),    rvL1(K::PrekesKodas0),    rvL1(K::PrekesKodas5),  rvL1(K::PrekesKodas18),
                                rvL1(K::Pa_PirkSkolSask), rvL1(K::Pa_PajamuSask), rvL1(K::Pa_PvmSask5),   rvL1(K::Pa_PvmSask18),
                                rvL1(K::Pi_TiekSkolSask), rvL1(K::Pi_PvmSask5),   rvL1(K::Pi_PvmSask18),  rvL1(K::Pi_PajamuSask),
                                rvL1(K::Failas)};
    for (t.first(); !t.eof(); t.next()) {
        RvSetting s;
        for (const QString &f : fields) s.insert(f, t.field(f).asString());
        out << s;
    }
    return out;
}

struct RvClient {
    int code = 0;
    QString name, term;
};

// The goods codes of the settings row that stand in a stocked group.
QSet<QString> rvStockedCodes(const QString &dataFolder, const QStringList &codes) {
    // Goes in two steps, from goods code to its group and from group to its Poz, where "S" marks a
    // stocked group. Codes that are not whole numbers are skipped, and with none left no table is
    // queried.
    QSet<QString> out;
    QVariantList keys;
    for (const QString &c : codes) {
        bool ok = false;
        const int code = c.trimmed().toInt(&ok);
        if (ok) keys << code;
    }
    if (keys.isEmpty()) return out;
    QHash<int, int> groupOf;
    rowsByKeys(dataFolder, rvL1(ddf::prekes::table_), rvL1(ddf::prekes::PrKodas),
               {rvL1(ddf::prekes::PrKodas), rvL1(ddf::prekes::LNr)}, keys,
               [&](const db::Query &q) { groupOf.insert(q.value(0).toInt(), q.value(1).toInt()); });
    QVariantList groups;
    for (int g : groupOf) groups << g;
    QSet<int> stockedGroups;
    if (!groups.isEmpty())
        rowsByKeys(dataFolder, rvL1(ddf::Lentyna::table_), rvL1(ddf::Lentyna::Lnr),
                   {rvL1(ddf::Lentyna::Lnr), rvL1(ddf::Lentyna::Poz)}, groups, [&](const db::Query &q) {
                       if (q.value(1).toString().trimmed() == QLatin1String("S")) stockedGroups.insert(q.value(0).toInt());
                   });
    for (auto it = groupOf.cbegin(); it != groupOf.cend(); ++it)
        if (stockedGroups.contains(it.value())) out.insert(QString::number(it.key()));
    return out;
}

// Reads one department's file into rows (appended to out).
void rvReadDepartment(const QString &dataFolder, const RvSetting &s, QList<QStringList> &out,
                    const std::function<void(int)> &lineRead) {
    namespace K = ddf::KelbPVM;
    // Works in passes: each line is parsed and checked by itself, then clients, goods groups and
    // existing documents are fetched once for the whole file, and the last loop builds the
    // verdicts. A RivileStop is thrown only before the look-ups, while out is appended only in the
    // last loop, so a stopped file leaves none of its rows behind.
    const QString path = s.value(rvL1(K::Failas)).trimmed();
    const QString department = s.value(rvL1(K::PKodas)).trimmed();
    bool depOk = false;
    const int depCode = department.toInt(&depOk);
    // The code has to be a whole number because the duplicate key compares it with the integer
    // department of the stored documents.
    if (!depOk) throw RivileStop{QStringLiteral("Neteisingas padalinio kodas: \"%1\".").arg(department)};
    const TextFile file = readImportText(path);
    if (!file.error.isEmpty()) throw RivileStop{file.error};

    // The lines' own values and checks first; the look-ups after, once for the file.
    QList<QStringList> rows;
    // Runs in step with rows: both get one entry for each line that is not blank, and the later
    // loops use one index for both.
    QList<RvKind> kinds;
    QVariantList companyCodes;
    QSet<QString> seenCodes;
    int lineNo = 0;
    for (const QString &line : file.lines) {
        // Counted before blank lines are skipped, so the number in a message or in RvIrasoNr is
        // the position among all lines of the file.
        ++lineNo;
        if (lineRead) lineRead(lineNo);
        if (line.trimmed().isEmpty()) continue;  // an empty line adds no row
        // Every line starts from empty values: nothing is carried from the line before.
        QStringList r(RvFieldCount);
        const QStringList values = rvLineValues(line);
        for (int i = 0; i < values.size(); ++i) r[i] = values.at(i);
        // The department comes from the settings row and replaces whatever the line held in that
        // field.
        r[RvPKodas] = department;
        // Has to run before the rate is compared, since the rate is matched as text: "18,00" is
        // recognised only once it reads "18.00".
        for (int f : {RvDSuma, RvKSuma, RvPvmProc, RvPvmSuma, RvVKursas, RvPardSavik}) r[f] = KablelisTaskas(r[f]);
        const bool isReturn = r[RvDokTipas].trimmed() == QLatin1String("3");
        if (isReturn) r[RvGrazinimas] = s.value(rvL1(K::GrazTermKodas));
        const QString rate = r[RvPvmProc].trimmed();
        const QString reg = r[RvRegTipas].trimmed();
        bool rateOk = true;
        // Picks the VAT code, the goods code and the VAT account that the settings give for one
        // rate, the account also by registration type: pi for purchases, pa for sales. Null
        // accounts, as for the zero rate, leave RvPvmSask empty, and the writer then makes no VAT
        // line.
        const auto byRate = [&](const char *vat, const char *goods, const char *pi, const char *pa) {
            r[RvPvmKodas] = s.value(rvL1(vat));
            r[RvPrekesKodas] = s.value(rvL1(goods));
            r[RvPvmSask] = !pi ? QString()
                          : reg == QLatin1String("1") ? s.value(rvL1(pi))
                          : reg == QLatin1String("2") ? s.value(rvL1(pa))
                                                      : QString();
        };
        // The comparison is of text, so "18.00" matches but "18" or "18.0" is a wrong rate. An
        // empty rate takes the codes of the zero rate here, yet the row is still refused later
        // because RvPvmProc must be filled.
        if (rate == QLatin1String("18.00")) byRate(K::PvmKodas18, K::PrekesKodas18, K::Pi_PvmSask18, K::Pa_PvmSask18);
        else if (rate == QLatin1String("5.00")) byRate(K::PvmKodas5, K::PrekesKodas5, K::Pi_PvmSask5, K::Pa_PvmSask5);
        else if (rate.isEmpty() || rate == QLatin1String("0.00")) byRate(K::PvmKodas0, K::PrekesKodas0, nullptr, nullptr);
        else rateOk = false;
        if (reg == QLatin1String("1")) {
            // The same two fields carry the debt account and the income or cost account for both
            // directions, so the writer can build the ledger lines of purchases and sales with one
            // linesOf.
            r[RvTiekSkolSask] = s.value(rvL1(K::Pi_TiekSkolSask));
            r[RvPajamuSask] = s.value(rvL1(K::Pi_PajamuSask));
        } else if (reg == QLatin1String("2")) {
            r[RvTiekSkolSask] = s.value(rvL1(K::Pa_PirkSkolSask));
            r[RvPajamuSask] = s.value(rvL1(K::Pa_PajamuSask));
        }
        r[RvIrasoNr] = QString::number(lineNo);
        r[RvFailas] = path;
        // The date: yymmdd of the years 2000 to 2099.
        const QString d = r[RvDokData];
        // "230115" becomes "2023.01.15". "230231" has six digits but names no calendar day, so it
        // stops the whole reading; an empty date passes here and is reported on its own row as an
        // unfilled field.
        if (!d.isEmpty()) {
            bool digits = d.size() == 6;
            for (QChar c : d) digits = digits && c.isDigit();
            const QString full = QStringLiteral("20") + d.left(2) + QLatin1Char('.') + d.mid(2, 2) + QLatin1Char('.') + d.mid(4, 2);
            if (!digits || !QDate::fromString(full, QStringLiteral("yyyy.MM.dd")).isValid())
                throw RivileStop{rvConvertStop(path, lineNo, d)};
            r[RvDokData] = full;
        }
        // The amounts without VAT; the VAT is taken off an amount that is not zero.
        const std::optional<double> vat = rvAmountOf(r[RvPvmSuma], path, lineNo, RvPvmSuma + 1);
        for (int f : {RvDSuma, RvKSuma}) {
            const std::optional<double> a = rvAmountOf(r[f], path, lineNo, f + 1);
            // A sales invoice with RvKSuma 121.00 and RvPvmSuma 21.00 gets "100". Its other side,
            // 0.00, is left alone, as subtracting there would give -21. From here on both sums of
            // the row are net, which the duplicate key and the writer count on.
            if (a && *a != 0) r[f] = rvShortAmount(*a - vat.value_or(0));
        }
        const RvKind kind = rvKindOf(r);
        // A company code with anything but digits stops the reading, though only on a row whose
        // types name a document. On other rows, and when the code is empty, the row itself is
        // refused later.
        if (kind != RvKind::None && !r[RvTpKodas].isEmpty()) {
            bool digits = true;
            for (QChar c : r[RvTpKodas]) digits = digits && c.isDigit();
            if (!digits) throw RivileStop{rvNumberStop(path, lineNo, RvTpKodas + 1, r[RvTpKodas])};
            // A code of more digits than a client code has is refused below.
            double code = 0;
            if (!core::ReadFileField(r[RvTpKodas], core::FileNumberRule::whole().upTo(21474836000000.0), &code))
                r[RvKlientas] = QStringLiteral("-");
        }
        // Klaida is built in the checks' order once the client is known; the
        // rate's verdict is kept for then.
        if (!rateOk) r[RvKlaida] = QStringLiteral("R");
        // Each company code is looked up once, however many lines of the file carry it.
        if (!seenCodes.contains(r[RvTpKodas])) {
            seenCodes.insert(r[RvTpKodas]);
            companyCodes << r[RvTpKodas];
        }
        rows << r;
        kinds << kind;
    }

    // The clients by company code; of two with one code the lower code.
    QHash<QString, RvClient> clients;
    rowsByKeys(dataFolder, rvL1(ddf::Pirktiek::table_), rvL1(ddf::Pirktiek::Ikodas),
               {rvL1(ddf::Pirktiek::Ikodas), rvL1(ddf::Pirktiek::Tpkodas), rvL1(ddf::Pirktiek::TPav), rvL1(ddf::Pirktiek::Mterm)},
               companyCodes, [&](const db::Query &q) {
                   const QString ik = q.value(0).toString();
                   const int code = q.value(1).toInt();
                   auto it = clients.find(ik);
                   // With codes 3 and 7 for one company code the result is 3 in either order: a
                   // later 7 returns here, and a later 3 replaces the 7.
                   if (it != clients.end() && it->code < code) return;
                   clients.insert(ik, RvClient{code, q.value(2).toString().trimmed(), q.value(3).toString().trimmed()});
               });
    const QSet<QString> stocked = rvStockedCodes(
        dataFolder, {s.value(rvL1(K::PrekesKodas0)), s.value(rvL1(K::PrekesKodas5)), s.value(rvL1(K::PrekesKodas18))});

    // The documents already there, by client (purchases) and by number (sales).
    QVariantList purchaseClients, salesNumbers;
    QSet<int> seenClients;
    QSet<QString> seenNumbers;
    for (int i = 0; i < rows.size(); ++i) {
        const auto c = clients.constFind(rows[i][RvTpKodas]);
        // A row without a known client is refused anyway, so it needs no search for an earlier
        // document.
        if (c == clients.cend()) continue;
        if (kinds[i] == RvKind::PurchaseInvoice || kinds[i] == RvKind::PurchaseReturn) {
            if (!seenClients.contains(c->code)) purchaseClients << c->code;
            seenClients.insert(c->code);
        } else if (kinds[i] == RvKind::SalesInvoice || kinds[i] == RvKind::SalesReturn) {
            // The number is cut to 15 characters here and again when the key of the row is built;
            // the two cuts must stay equal, or an existing sale would not be fetched or not be
            // matched.
            const QString n = rows[i][RvDokNr].left(15);
            if (!seenNumbers.contains(n)) salesNumbers << n;
            seenNumbers.insert(n);
        }
    }
    QSet<QString> existing;
    // The parts are joined with a control character so that they cannot run together: number "1"
    // with client 23 and number "12" with client 3 give different keys. A leading "P" or "S" keeps
    // purchases and sales apart in the one set.
    const auto keyOf = [](const QString &number, int client, const QString &date, double amount, int dep) {
        return number + QChar(0x1f) + QString::number(client) + QChar(0x1f) + date + QChar(0x1f) + rvAmountKey(amount) +
               QChar(0x1f) + QString::number(dep);
    };
    {
        namespace P = ddf::pirkim1;
        rowsByKeys(dataFolder, rvL1(P::table_), rvL1(P::TpKodas),
                   {rvL1(P::TFaktNr), rvL1(P::TpKodas), rvL1(P::FaktD), rvL1(P::Suma), rvL1(P::PKodas)}, purchaseClients,
                   [&](const db::Query &q) {
                       // The Suma of pirkim1 is the net sum, while the Suma of pard1 read below
                       // includes VAT, just as WriteRivileDocuments fills them. The keys of the
                       // rows must follow the same difference.
                       existing.insert(QStringLiteral("P") + keyOf(q.value(0).toString(), q.value(1).toInt(),
                                                                   rvDateText(q.value(2)), q.value(3).toDouble(),
                                                                   q.value(4).toInt()));
                   });
        namespace S = ddf::pard1;
        rowsByKeys(dataFolder, rvL1(S::table_), rvL1(S::DokumentoNr),
                   {rvL1(S::DokumentoNr), rvL1(S::TpKodas), rvL1(S::FaktD), rvL1(S::Suma), rvL1(S::PKodas)}, salesNumbers,
                   [&](const db::Query &q) {
                       existing.insert(QStringLiteral("S") + keyOf(q.value(0).toString(), q.value(1).toInt(),
                                                                   rvDateText(q.value(2)), q.value(3).toDouble(),
                                                                   q.value(4).toInt()));
                   });
    }

    for (int i = 0; i < rows.size(); ++i) {
        QStringList &r = rows[i];
        const RvKind kind = kinds[i];
        // Both marks of the first loop are read before their fields are cleared or filled anew.
        const bool badRate = r[RvKlaida] == QLatin1String("R");
        const bool codeTooLarge = r[RvKlientas] == QLatin1String("-");
        r[RvKlientas].clear();
        QString klaida;
        const auto c = clients.constFind(r[RvTpKodas].trimmed());
        const bool found = !r[RvTpKodas].trimmed().isEmpty() && c != clients.cend() && !codeTooLarge;
        if (!found) klaida += QStringLiteral("Nerastas tiekėjas/pirkėjas.");
        if (r[RvDokTipas].trimmed() == QLatin1String("2") && found) {
            // An invoice takes its payment term from the client and is refused without one; a
            // return already got the term of the settings row in RvGrazinimas.
            if (c->term.isEmpty()) klaida += QStringLiteral("Nėra mokėjimo termino.");
            else r[RvGrazinimas] = c->term;
        }
        if (kind == RvKind::None) klaida += QStringLiteral("Blogas dokumento/registracijos tipas.");
        if (badRate) klaida += QStringLiteral("Neteisingas PVM tarifas.");
        bool complete = true;
        // Covers the fields from RvDokData to RvVKursas without a gap, so their order matters
        // here. Only RvVKodas may be empty; a sum of "0.00" counts as filled.
        for (int f = RvDokData; f <= RvVKursas; ++f)
            if (f != RvVKodas && r[f].trimmed().isEmpty()) complete = false;
        if (!complete) klaida += QStringLiteral("Nevisi laukai užpildyti.");
        // With a wrong rate no goods code was chosen, so there is nothing to test for stock.
        if (!badRate && stocked.contains(r[RvPrekesKodas].trimmed()))
            klaida += QStringLiteral("Galima importuoti tik paslaugas. Prekė yra sandėliuojama: ") + r[RvPrekesKodas].trimmed();
        if (found) {
            r[RvTPav] = c->name;
            r[RvKlientas] = QString::number(c->code);
        }
        if (kind != RvKind::None && codeTooLarge)
            klaida += rvPurchaseKind(r) ? QStringLiteral("Neteisingas tiekėjo kodas.") : QStringLiteral("Neteisingas pirkėjo kodas.");
        else if (kind != RvKind::None && found && complete) {
            // The sums are already net. For the sales invoice of 121.00 with 21.00 VAT, kNet is
            // 100 and the key holds 100 + 21, "121.00"; a purchase invoice of the same size is
            // looked up with its net "100.00". Returns take the opposite side of the row.
            const double dNet = rvRowAmount(r[RvDSuma]), kNet = rvRowAmount(r[RvKSuma]), vat = rvRowAmount(r[RvPvmSuma]);
            QString key;
            switch (kind) {
            case RvKind::PurchaseInvoice: key = QStringLiteral("P") + keyOf(r[RvDokNr], c->code, r[RvDokData], dNet, depCode); break;
            case RvKind::PurchaseReturn: key = QStringLiteral("P") + keyOf(r[RvDokNr], c->code, r[RvDokData], kNet, depCode); break;
            case RvKind::SalesInvoice:
                key = QStringLiteral("S") + keyOf(r[RvDokNr].left(15), c->code, r[RvDokData], kNet + vat, depCode);
                break;
            case RvKind::SalesReturn:
                key = QStringLiteral("S") + keyOf(r[RvDokNr].left(15), c->code, r[RvDokData], dNet + vat, depCode);
                break;
            case RvKind::None: break;
            }
            if (existing.contains(key)) klaida += QStringLiteral("Jau prijungtas.");
        }
        // Cut to the width of the staging column. Any text left here moves the row to the Errors
        // view and out of the writing.
        r[RvKlaida] = klaida.left(255);
        out << r;
    }
}

}  // namespace

// The position in this list is the Rv index of the field, and the names become the columns of the
// staging table.
const QStringList &rivileFieldNames() {
    static const QStringList names = {
        QStringLiteral("DokData"),    QStringLiteral("DokNr"),       QStringLiteral("DokTipas"),   QStringLiteral("RegTipas"),
        QStringLiteral("TpKodas"),    QStringLiteral("PKodas"),      QStringLiteral("VKodas"),     QStringLiteral("DSuma"),
        QStringLiteral("KSuma"),      QStringLiteral("PvmProc"),     QStringLiteral("PvmSuma"),    QStringLiteral("MTerm"),
        QStringLiteral("PrekePasl"),  QStringLiteral("VKursas"),     QStringLiteral("PardSavik"),  QStringLiteral("KasosKort"),
        QStringLiteral("Grazinimas"), QStringLiteral("PvmKodas"),    QStringLiteral("PrekesKodas"), QStringLiteral("TiekSkolSask"),
        QStringLiteral("PvmSask"),    QStringLiteral("PajamuSask"),  QStringLiteral("IrasoNr"),    QStringLiteral("TPav"),
        QStringLiteral("Klaida"),     QStringLiteral("Failas"),      QStringLiteral("Klientas")};
    return names;
}

// Only the first comma is changed: "12,50" becomes "12.50", while "1,234,5" becomes "1.234,5" and
// is left to the number reading to judge.
QString KablelisTaskas(const QString &text) {
    QString out = text;
    const qsizetype comma = out.indexOf(QLatin1Char(','));
    if (comma >= 0) out[comma] = QLatin1Char('.');
    return out;
}

// A row with a message belongs to Errors alone, and a row without one to at most one of the other
// four views, so the writer can gather rows view by view without taking one twice. Missing fields
// of a short row count as empty.
bool rivileRowInView(const QStringList &row, RivileView view) {
    const bool clean = row.value(RvKlaida).isEmpty();
    const QString d = row.value(RvDokTipas), g = row.value(RvRegTipas);
    switch (view) {
    case RivileView::Purchases: return clean && d == QLatin1String("2") && g == QLatin1String("1");
    case RivileView::Sales: return clean && d == QLatin1String("2") && g == QLatin1String("2");
    case RivileView::PurchaseReturns: return clean && d == QLatin1String("3") && g == QLatin1String("1");
    case RivileView::SalesReturns: return clean && d == QLatin1String("3") && g == QLatin1String("2");
    case RivileView::Errors: return !clean;
    }
    return false;
}

RivileStaging::RivileStaging(const QString &workFolder)
    : table_(std::make_unique<documents::WorkTable>(workFolder, QStringLiteral("KelbImportas"), rvStagingDef())) {}

// Defined here, where WorkTable is a complete type, as the unique_ptr needs for deleting it.
RivileStaging::~RivileStaging() = default;

void RivileStaging::SukurtiKelbImportas() { table_->clear(); }

QList<QStringList> RivileStaging::rows() const {
    QList<QStringList> out;
    for (const QVariantList &v : table_->rows()) {
        QStringList r;
        // Starts at 1 to pass over the automatic number in column 0.
        for (int i = 1; i <= RvFieldCount; ++i) r << v.value(i).toString();
        out << r;
    }
    return out;
}

void RivileStaging::replace(const QList<QStringList> &rows) {
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const QStringList &r : rows) {
        // The empty first value holds the place of the automatic number, so that every field lands
        // in its own column.
        QVariantList v{QVariant()};
        for (int i = 0; i < RvFieldCount; ++i) v << r.value(i);
        values << v;
    }
    table_->replace(values);
}

QString RivileStaging::tableName() const { return table_->name(); }

RivileReadResult ReadRivileFiles(const QString &dataFolder, RivileStaging &staging, const QString &onlyDepartment,
                                 const std::function<void(int)> &progress) {
    // A null onlyDepartment reads all departments, while an empty string that is not null selects
    // only settings rows with an empty department. When no settings row matches, the result is
    // complete with no rows.
    RivileReadResult out;
    QList<RvSetting> settings = rvReadSettings(dataFolder);
    if (settings.isEmpty()) {
        out.message = QString::fromUtf8(kRivileNoSettings);
        return out;
    }
    if (!onlyDepartment.isNull()) {
        QList<RvSetting> one;
        for (const RvSetting &s : settings)
            if (s.value(rvL1(ddf::KelbPVM::PKodas)) == onlyDepartment) one << s;
        settings = one;
    }
    // Runs only after the settings were found; without any settings the rows staged earlier stay
    // as they are.
    staging.SukurtiKelbImportas();
    QList<QStringList> rows;
    if (progress) progress(1);
    try {
        for (int i = 0; i < settings.size(); ++i) {
            const QString path = settings.at(i).value(rvL1(ddf::KelbPVM::Failas)).trimmed();
            if (path.isEmpty() || !QFileInfo(path).isFile()) {
                out.message = QString::fromUtf8(kRivileNoFile);
                // The first missing file ends the reading: later departments are not tried, and
                // the message keeps the result from being complete.
                break;
            }
            rvReadDepartment(dataFolder, settings.at(i), rows, [&](int) {});
            // For four departments this reports 25, 50, 74 and 99; 100 is kept for after the
            // staging, and only when nothing stopped the reading.
            if (progress) progress(1 + int(98.0 * (i + 1) / settings.size()));
        }
    } catch (const RivileStop &stop) {
        out.message = stop.message;
    }
    // The rows of the files read before a stop stay staged; the views stay closed.
    staging.replace(rows);
    out.rows = int(rows.size());
    out.complete = out.message.isEmpty();
    if (out.complete && progress) progress(100);
    return out;
}

// Removes at most one row, the first whose department is blank, and tells whether there was one.
// To clear several, call it until it returns false.
bool RemoveBlankRivileSetting(const QString &dataFolder) {
    db::Table t(dataFolder, rvL1(ddf::KelbPVM::table_));
    t.open();
    for (t.first(); !t.eof(); t.next())
        if (t.field(rvL1(ddf::KelbPVM::PKodas)).asString().trimmed().isEmpty()) {
            t.remove();
            return true;
        }
    return false;
}

// The order is part of the contract: WriteRivileDocuments reaches its open tables by index, with
// the ledger's three at 5 to 7. A table inserted or moved here shifts those indexes.
const QStringList &rivileWrittenTables() {
    static const QStringList names = {rvL1(ddf::pirkim1::table_),  rvL1(ddf::pirkim2::table_),  rvL1(ddf::pirkim3::table_),
                                      rvL1(ddf::pirknyg1::table_), rvL1(ddf::pirknyg2::table_), rvL1(ddf::Buh1::table_),
                                      rvL1(ddf::buh2::table_),     rvL1(ddf::dkapm::table_),    rvL1(ddf::pard1::table_),
                                      rvL1(ddf::pard2::table_),    rvL1(ddf::pard3::table_)};
    return names;
}

namespace {

struct RvLine {
    QString account;
    // 1 is debit and 2 is credit.
    int side = 1;
    double amount = 0;
};

// On an empty table the maximum is null and reads as 0, so the first number given out is 1.
qint64 rvHighest(const QString &folder, const char *table, const char *field) {
    db::Query q(folder);
    const db::SqlTable t(folder, rvL1(table), QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT MAX(%1) FROM %2").arg(t.field(rvL1(field)), t.from()));
    q.exec();
    return q.eof() ? 0 : q.value(0).toLongLong();
}

// The ledger operations of the type numbered from the given one on.
QSet<qint64> rvOperationsFrom(const QString &folder, int type, qint64 from) {
    // Numbers only grow during the writing, so operations below the starting number need not be
    // loaded. One set in memory replaces a query for each document.
    QSet<qint64> out;
    db::Query q(folder);
    const db::SqlTable t(folder, rvL1(ddf::Buh1::table_), QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 AND %1 >= ?2")
                  .arg(t.key(rvL1(ddf::Buh1::Dnum)), t.from(), t.key(rvL1(ddf::Buh1::Dtip))));
    q.bind(1, type);
    q.bind(2, from);
    q.exec();
    for (; !q.eof(); q.next()) out.insert(q.value(0).toLongLong());
    return out;
}

// A whole number of a row read (empty: 0); the reading checked it.
int rvWholeOf(const QString &text) {
    double v = 0;
    // Text that is no whole number throws inside the transaction, and so none of the documents is
    // written.
    if (!core::ReadFileField(text, core::FileNumberRule::whole().zeroWhenEmpty(), &v))
        throw core::ConvertError(text.toStdString());
    return int(v);
}

void rvAppendRow(db::Table &t, const QList<QPair<const char *, QVariant>> &values) { appendRow(t, values); }

}  // namespace

RivileWriteResult WriteRivileDocuments(const QString &dataFolder, const QString &workFolder,
                                       const QList<QStringList> &rows, const QDate &today,
                                       const std::function<void(int)> &progress,
                                       const std::function<void()> &beforeCommit) {
    RivileWriteResult out;
    // The lists point into rows and copy nothing. Invoices are gathered before returns, so within
    // purchases and within sales the invoices get the lower numbers.
    QList<const QStringList *> purchases, sales;
    for (RivileView v : {RivileView::Purchases, RivileView::PurchaseReturns})
        for (const QStringList &r : rows)
            if (rivileRowInView(r, v)) purchases << &r;
    for (RivileView v : {RivileView::Sales, RivileView::SalesReturns})
        for (const QStringList &r : rows)
            if (rivileRowInView(r, v)) sales << &r;
    if (purchases.isEmpty() && sales.isEmpty()) {
        out.error = QString::fromUtf8(kRivileNothing);
        return out;
    }

    // Held: nobody else may have one of the eleven open, for the whole writing.
    const QStringList &names = rivileWrittenTables();
    // The program's posting service keeps the ledger's cursors open between
    // postings: closed first, they are no other user's open.
    core::ledgerPosting().CloseLookupTables();
    // Declared before the locks on purpose: locals are destroyed in reverse order, so on every
    // return the guards go while the tables they refer to still exist.
    std::vector<std::unique_ptr<db::Table>> held;
    std::vector<std::unique_ptr<db::TableLockGuard>> locks;
    try {
        for (const QString &n : names) {
            held.push_back(std::make_unique<db::Table>(dataFolder, n));
            held.back()->open();
            locks.push_back(std::make_unique<db::TableLockGuard>(*held.back(), true));
            if (!locks.back()->locked()) {
                out.error = QString::fromUtf8(kRivileBusy);
                return out;
            }
        }
    } catch (const db::DbError &) {
        out.error = QString::fromUtf8(kRivileBusy);
        return out;
    }
    if (progress) progress(5);

    // The state before the writing, kept in the work folder's "1".
    const QString spare = QDir(workFolder).filePath(QStringLiteral("1"));
    // The copies are made before the first change, so a failure here only has to report and leave.
    // Progress moves from 5 to 45 over the eleven tables.
    try {
        if (!QDir().mkpath(spare)) throw core::InOutError("mkpath");
        for (int i = 0; i < names.size(); ++i) {
            db::Folder::copyTable(dataFolder, names.at(i), spare);
            if (!db::Folder::tableExists(spare, names.at(i))) throw core::InOutError("copy");
            if (progress) progress(5 + 40 * (i + 1) / int(names.size()));
        }
    } catch (const std::exception &) {
        out.error = QString::fromUtf8(kRivileCopyFailed);
        return out;
    }

    // The ledger's three tables go through the posting service, which opens
    // them itself: they were held to know nobody had them open; the write
    // transaction keeps other writers out from here on.
    for (int i = 5; i <= 7; ++i) {
        // Positions 5 to 7 are Buh1, buh2 and dkapm. The lock is released first, while its table
        // is still open.
        locks[i]->unlock();
        held[i]->close();
    }
    db::Table &pirkim1 = *held[0], &pirkim2 = *held[1], &pirkim3 = *held[2], &pirknyg1 = *held[3],
              &pirknyg2 = *held[4], &pard1 = *held[8], &pard2 = *held[9], &pard3 = *held[10];

    // Not zero, since the case of no documents has returned above; the progress divides by it.
    const int total = int(purchases.size() + sales.size());
    int done = 0;
    try {
        // One transaction covers all documents: an exception at any of them skips the commit, so
        // no part of the import remains.
        db::Transaction tx;
        core::PostingBatch posting(dataFolder);
        // The document tables are held open and locked: their account rows go through them.
        AccountRowTables heldRows(dataFolder);  // none opened: every row goes to a held table
        AccountRowBatch accountRows(heldRows);
        const auto rvAddLine = [&](db::Table &t, const QList<QPair<QString, QVariant>> &key,
                                   const QList<QPair<QString, QVariant>> &more, double amount) {
            accountRows.add(t, key, more, amount, true);
        };
        // Numbers after the rvHighest there: an invoice's journal number also
        // after the journal's own entries, and no ledger operation replaced.
        qint64 F = rvHighest(dataFolder, ddf::pirkim1::table_, ddf::pirkim1::FaktNr) + 1;
        // A purchase has two numbers: F for the invoice and J for the purchase journal and the
        // ledger operation. If the highest PKnyga is 40 and the highest FaktNr of the journal 44,
        // J starts at 45.
        qint64 J = std::max(rvHighest(dataFolder, ddf::pirkim1::table_, ddf::pirkim1::PKnyga),
                            rvHighest(dataFolder, ddf::pirknyg1::table_, ddf::pirknyg1::FaktNr)) + 1;
        qint64 S = rvHighest(dataFolder, ddf::pard1::table_, ddf::pard1::FaktNr) + 1;
        // Type 4 holds the operations of purchases, type 2 those of sales. If J is 45 and
        // operations 45 and 46 exist, the loop below moves on to 47, because posting replaces an
        // operation of the same number.
        const QSet<qint64> purchaseOps = rvOperationsFrom(dataFolder, 4, J);
        const QSet<qint64> salesOps = rvOperationsFrom(dataFolder, 2, S);

        // The net and VAT lines share one side and the gross debt line takes the other, so they
        // balance: net 100 and VAT 21 in debit against 121 in credit. Without a VAT account the
        // VAT line is left out.
        const auto linesOf = [](const QStringList &r, bool netDebit, double n, double v, double g) {
            QList<RvLine> lines;
            lines << RvLine{r[RvPajamuSask], netDebit ? 1 : 2, n};
            if (!r[RvPvmSask].trimmed().isEmpty()) lines << RvLine{r[RvPvmSask], netDebit ? 1 : 2, v};
            lines << RvLine{r[RvTiekSkolSask], netDebit ? 2 : 1, g};
            return lines;
        };
        const auto postOperation = [&](int type, qint64 number, const QStringList &r, const QDate &date,
                                       const QList<RvLine> &lines, int dep) {
            core::OperationHeader h;
            h.Dtip = type;
            h.Dnum = int(number);
            h.Odata = h.Rdata = date.toString(QStringLiteral("yyyy.MM.dd"));
            h.Koment = r[RvTpKodas].trimmed() + QLatin1Char(' ') + r[RvTPav].trimmed();
            h.Dokumentas = r[RvDokNr];
            QList<core::OperationLine> ops;
            for (const RvLine &l : lines) ops << postingLine(l.account, l.side, l.amount, QString(), dep);
            // The account rows of the document are sent on before its operation is posted. Each
            // document calls this step last, after adding all its account rows, so none are still
            // waiting at the commit.
            accountRows.flush();
            posting.ReplaceOperation(h, ops);
        };
        // The row holds text only, so the date is parsed again; one that does not parse cancels
        // the whole writing.
        const auto dateOf = [](const QStringList &r) {
            const QDate d = QDate::fromString(r[RvDokData], QStringLiteral("yyyy.MM.dd"));
            if (!d.isValid()) throw core::ConvertError(r[RvDokData].toStdString());
            return d;
        };
        const auto amountOfRow = [](const QString &text) {
            double v = 0;
            if (!core::ReadFileField(text, core::FileNumberRule(core::FileNumberForm::Point), &v))
                throw core::ConvertError(text.toStdString());
            return v;
        };

        for (const QStringList *row : purchases) {
            const QStringList &r = *row;
            while (purchaseOps.contains(J)) ++J;
            const bool isReturn = r[RvDokTipas] == QLatin1String("3");
            // A purchase invoice has its net sum on the debit side and a return on the credit
            // side. Both are already without VAT, so the gross is rebuilt here: "100" and 21 give
            // 121.
            const double n = amountOfRow(isReturn ? r[RvKSuma] : r[RvDSuma]), v = amountOfRow(r[RvPvmSuma]), g = n + v;
            const QDate date = dateOf(r);
            const int client = rvWholeOf(r[RvKlientas]), dep = rvWholeOf(r[RvPKodas]), goods = rvWholeOf(r[RvPrekesKodas]);
            const int vatCode = rvWholeOf(r[RvPvmKodas]);
            // For an invoice this is the term of the client, for a return the one from the
            // settings; the reader has already chosen.
            const QString term = r[RvGrazinimas].trimmed();
            {
                namespace P = ddf::pirkim1;
                // PKnyga carries J and so ties the invoice to its journal entry and ledger
                // operation. Suma is the net sum; the duplicate check of the next reading compares
                // exactly this value.
                rvAppendRow(pirkim1, {{P::FaktNr, F}, {P::PKnyga, J}, {P::TPoz, QStringLiteral("T")},
                                    {P::PKnyg, QStringLiteral("T")}, {P::TpKodas, client}, {P::TPav, r[RvTPav]},
                                    {P::PKodas, dep}, {P::TFaktNr, r[RvDokNr]}, {P::Suma, n}, {P::PVMsu, v},
                                    {P::VKodas, 0}, {P::FaktD, date}, {P::Odata, date}, {P::BSask, r[RvTiekSkolSask]},
                                    {P::KData, today}, {P::Vsuma, n}, {P::Vkursas, 1}, {P::Vkiekis, 1},
                                    {P::BuhPoz, true}, {P::MTerm, term}});
            }
            {
                namespace P = ddf::pirkim2;
                // The document has a single line of quantity 1, so price and sum are both the net
                // amount.
                rvAppendRow(pirkim2, {{P::FaktNr, F}, {P::EilNr, 1}, {P::PrKodas, goods}, {P::FaktD, date},
                                    {P::TPoz, QStringLiteral("T")}, {P::PrKaina, n}, {P::PirkKaina, n}, {P::PrSuma, n},
                                    {P::Vsuma, n}, {P::PrKiekis, 1}, {P::Pkodas, dep}, {P::PVMsuma, v}, {P::PVM, vatCode}});
            }
            // An invoice debits cost and VAT and credits the supplier; for a return the sides are
            // swapped.
            const QList<RvLine> lines = linesOf(r, !isReturn, n, v, g);
            for (const RvLine &l : lines) {
                namespace P = ddf::pirkim3;
                rvAddLine(pirkim3, {{rvL1(P::Faktnr), F}, {rvL1(P::Bsask), l.account}, {rvL1(P::Sapoz), l.side}, {rvL1(P::Pkodas), dep}},
                        {{rvL1(P::Faktd), date}}, l.amount);
            }
            {
                namespace P = ddf::pirknyg1;
                // The journal entry is numbered J, not F, and its Suma includes VAT, unlike that
                // of the invoice.
                rvAppendRow(pirknyg1, {{P::FaktNr, J}, {P::TPoz, QStringLiteral("T")}, {P::TpKodas, client},
                                     {P::TPav, r[RvTPav]}, {P::PKodas, dep}, {P::TFaktNr, r[RvDokNr]}, {P::PVMSu, v},
                                     {P::VKodas, 0}, {P::Vkursas, 1}, {P::Vkiekis, 1}, {P::Suma, g}, {P::Vsuma, g},
                                     {P::FaktD, date}, {P::OData, date}, {P::BSask, r[RvTiekSkolSask]},
                                     {P::KData, today}, {P::BuhPoz, true}, {P::MTerm, term}});
            }
            {
                // Both journal lines are debit lines, for returns too.
                namespace P = ddf::pirknyg2;
                rvAddLine(pirknyg2, {{rvL1(P::Faktnr), J}, {rvL1(P::Bsask), r[RvPajamuSask]}, {rvL1(P::Pkodas), dep}},
                        {{rvL1(P::Sapoz), 1}, {rvL1(P::Pvm), vatCode}}, n);
                // The same condition as in linesOf: no VAT account, no VAT line, so that journal
                // and ledger agree.
                if (!r[RvPvmSask].trimmed().isEmpty())
                    rvAddLine(pirknyg2, {{rvL1(P::Faktnr), J}, {rvL1(P::Bsask), r[RvPvmSask]}, {rvL1(P::Pkodas), dep}},
                            {{rvL1(P::Sapoz), 1}, {rvL1(P::Pvm), vatCode}}, v);
            }
            postOperation(4, J, r, date, lines, dep);
            ++F;
            ++J;
            ++out.purchases;
            // Runs from 45 to 95 over both loops, which share done: three documents give 61, 78
            // and 95.
            if (progress) progress(45 + 50 * ++done / total);
        }

        for (const QStringList *row : sales) {
            const QStringList &r = *row;
            while (salesOps.contains(S)) ++S;
            const bool isReturn = r[RvDokTipas] == QLatin1String("3");
            // The sides are the reverse of a purchase: a sales invoice has its net sum in credit,
            // a return in debit.
            const double n = amountOfRow(isReturn ? r[RvDSuma] : r[RvKSuma]), v = amountOfRow(r[RvPvmSuma]), g = n + v;
            const QDate date = dateOf(r);
            const int client = rvWholeOf(r[RvKlientas]), dep = rvWholeOf(r[RvPKodas]), goods = rvWholeOf(r[RvPrekesKodas]);
            const int vatCode = rvWholeOf(r[RvPvmKodas]);
            {
                namespace P = ddf::pard1;
                // Here Suma includes VAT, and the duplicate check builds the key of a sale to
                // match. RvGrazinimas again holds the term chosen by the reader.
                rvAppendRow(pard1, {{P::FaktNr, S}, {P::FaktD, date}, {P::TPoz, QStringLiteral("T")}, {P::TpKodas, client},
                                  {P::TPav, r[RvTPav]}, {P::PKodas, dep}, {P::MTerm, r[RvGrazinimas].trimmed()},
                                  {P::OData, date}, {P::Suma, g}, {P::PVMSu, v}, {P::VKodas, 0},
                                  {P::BSask, r[RvTiekSkolSask]}, {P::KData, today}, {P::Vsuma, g}, {P::Vkursas, 1},
                                  {P::Vkiekis, 1}, {P::BuhPoz, true}, {P::DokumentoNr, r[RvDokNr]}});
            }
            {
                namespace P = ddf::pard2;
                rvAppendRow(pard2, {{P::FaktNr, S}, {P::EilNr, 1}, {P::PrKodas, goods}, {P::FaktD, date},
                                  {P::TPoz, QStringLiteral("T")}, {P::Kaina, n}, {P::PrSuma, n}, {P::Vkaina, n},
                                  {P::Vsuma, n}, {P::PrKiekis, 1}, {P::PVM, vatCode}, {P::PKodas, dep}, {P::PVMsuma, v}});
            }
            // A sale credits income and VAT; its return debits them.
            const QList<RvLine> lines = linesOf(r, isReturn, n, v, g);
            for (const RvLine &l : lines) {
                namespace P = ddf::pard3;
                rvAddLine(pard3, {{rvL1(P::FaktNr), S}, {rvL1(P::Bsask), l.account}, {rvL1(P::Sapoz), l.side}, {rvL1(P::Pkodas), dep}},
                        {{rvL1(P::FaktD), date}}, l.amount);
            }
            // A sale has no journal number: S is both the invoice number and the number of its
            // ledger operation, hence the skipping of used operation numbers above.
            postOperation(2, S, r, date, lines, dep);
            ++S;
            ++out.sales;
            if (progress) progress(45 + 50 * ++done / total);
        }
        // Sends the operations still waiting in the batch; it has to come before the commit to be
        // part of the transaction. The hook runs after all writes, so an exception thrown from it
        // cancels them too.
        posting.flush();
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const std::exception &e) {
        out.error = core::translatedExceptionText(e);
        // The counters grew while documents were being written; nothing was committed, so they go
        // back to 0.
        out.purchases = out.sales = 0;
        return out;
    }
    // Told only after the commit, and for all eleven tables, even when just purchases or just
    // sales were written.
    for (const QString &n : names) core::noteTableWritten(n);
    if (progress) progress(100);
    return out;
}

}  // namespace exchange
