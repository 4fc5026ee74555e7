/*
 * Turns the invoices of a period into report rows grouped by the chosen fields. BuildGroupJournal
 * runs a short-lived GroupBuild that fills the labels, stops on an unusable filter item, then
 * composes one SQL query over invoice headers and their lines. The query is sorted by the grouping
 * columns and then by invoice number, and the single pass over it relies on that order:
 * neighbouring lines fold into one invoice row, and a changed value closes a level. Running sums
 * live in the levels and the grand totals. Separate helpers map captions to field names and keep
 * caption lists in text files.
 */
#include "reports/trade/group_journal.h"

#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"
#include "reports/trade/journal_sql.h"

#include <QFile>
#include <QHash>

#include <cmath>

namespace trade {

// A caption offered here must be spelled like a key of GroupCaptionToField: one not found there
// maps to an empty name, and the build skips such a field. A mode other than 2 counts as sales,
// here and in the rest of the code.
QStringList groupJournalFieldCaptions(int mode) {
    QStringList list{QStringLiteral("Klientas"),    QStringLiteral("Kliento kategorija"),
                     QStringLiteral("Skolos sąskaita"), QStringLiteral("Padalinys"),
                     QStringLiteral("Valiuta"),     QStringLiteral("Išlaidų straipsniai"),
                     QStringLiteral("Projektas"),   QStringLiteral("Objektas")};
    if (mode != 2) list << QStringLiteral("Kliento padalinys") << QStringLiteral("Agentas") << QStringLiteral("Vairuotojas");
    return list;
}

// The names returned are also the keys of two tables in GroupBuild, the SQL columns in run() and
// the dictionaries in name(), so a new grouping needs an entry in all three.
QString GroupCaptionToField(const QString &caption) {
    static const QHash<QString, QString> map{
        {QStringLiteral("Klientas"), QStringLiteral("klientas")},
        {QStringLiteral("Kliento kategorija"), QStringLiteral("ptkat")},
        {QStringLiteral("Kliento padalinys"), QStringLiteral("tppadalinys")},
        {QStringLiteral("Skolos sąskaita"), QStringLiteral("skolsask")},
        {QStringLiteral("Padalinys"), QStringLiteral("pkodas")},
        {QStringLiteral("Išlaidų straipsniai"), QStringLiteral("istraipsnis")},
        {QStringLiteral("Agentas"), QStringLiteral("agentas")},
        {QStringLiteral("Projektas"), QStringLiteral("projekt")},
        {QStringLiteral("Objektas"), QStringLiteral("objekt")},
        {QStringLiteral("Vairuotojas"), QStringLiteral("vairuotojas")},
        // The list offers the currency as "Valiuta".
        {QStringLiteral("Valiuta"), QStringLiteral("vkodas")},
    };
    return map.value(caption);
}

QString groupJournalCaption(int mode) {
    return (mode == 2 ? QStringLiteral("Pirkimo ") : QStringLiteral("Pardavimo ")) + QStringLiteral(" faktūrų žurnalas");
}

// Returns the first item that badNumericItem objects to, or an empty string when there is none. It
// covers the lists that go into the SQL without quotes. Debt account, expense item and driver are
// compared as quoted text and are therefore not tested, and the sales filters are skipped for
// purchases, whose query does not use them.
QString groupJournalBadItem(const GroupJournalParams &p) {
    QStringList numeric{p.client, p.category, p.department, p.project, p.object, p.currency};
    if (p.mode != 2) numeric << p.clientDepartment << p.agent << p.cashRegister << p.contractKind << p.orderKind;
    for (const QString &list : numeric) {
        const QString bad = badNumericItem(list);
        if (!bad.isEmpty()) return bad;
    }
    return QString();
}

namespace {

// A level of the grouping: its field, current value, the client the value
// was taken with (names a client department), its subtotals.
struct GroupLevel {
    QString field;
    // Index in the select list, past the fixed GroupCol columns.
    int column = 0;
    QString value;
    std::optional<int> client;
    // Sums since this level's last subtotal.
    double amount = 0, vat = 0;
};

// Positions in the select list that run() builds. The two must keep the same order, since values
// are read by index; the grouping columns follow after gNumber.
enum GroupCol { gFaktNr, gFaktD, gClient, gTpav, gTermType, gPrSuma, gPiSuma, gPvmSuma, gPvmPr2, gNumber };

// Serves one report: run() appends to levels_ and adds to the grand totals without clearing them
// first. The parameters and the result are held by reference and must outlive the object.
class GroupBuild {
public:
    GroupBuild(const GroupJournalParams &p, JournalResult &r, core::WorkProgress *progress)
        : p_(p), r_(r), progress_(progress), sales_(p.mode != 2), folder_(p.dataFolder) {}
    void run();

private:
    void labels();
    QString name(const GroupLevel &level);
    void heading(const GroupLevel &level);
    void subtotal(GroupLevel &level);
    void oneInvoice(db::Query &q, qint64 *position);
    bool sameGroups(const db::Query &q) const;
    void takeValues(const db::Query &q);

    const GroupJournalParams &p_;
    JournalResult &r_;
    core::WorkProgress *progress_;
    bool sales_;
    QString folder_;
    std::vector<GroupLevel> levels_;
    // Name dictionaries by grouping field, made when name() first needs them and kept for the run.
    QHash<QString, std::shared_ptr<KeyedNames>> dictionaries_;
    double grandAmount_ = 0, grandVat_ = 0;
};

// Repeats the chosen filters in the heading texts. It runs before the filters are checked, so a
// result refused for a bad item still has its labels.
void GroupBuild::labels() {
    const auto t = [](const QString &s) { return s.trimmed(); };
    r_.caption = p_.caption.isEmpty() ? groupJournalCaption(p_.mode) : p_.caption;
    r_.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
    r_.labelKlientas = QStringLiteral("Klientas: ") + (t(p_.client).isEmpty() ? QStringLiteral("Visi;") : t(p_.client));
    if (!t(p_.category).isEmpty()) r_.labelKlientas += QStringLiteral("  Kateg.:") + t(p_.category);
    if (!t(p_.debtAccount).isEmpty()) r_.caption += QStringLiteral(" - sąskaita: ") + t(p_.debtAccount);
    r_.labelPadalinys = QStringLiteral("Padalinys: ");
    if (!t(p_.department).isEmpty()) r_.labelPadalinys += QStringLiteral("  Padal.:") + t(p_.department);
    if (!t(p_.expenseItem).isEmpty()) r_.label1 = QStringLiteral("Išl.str.: ") + t(p_.expenseItem) + QStringLiteral(";  ");
    if (!t(p_.project).isEmpty()) {
        r_.label1 += QStringLiteral("Projektas:") + t(p_.project) + QStringLiteral(";  ");
        // The project's name is added when the filter comes down to a single code; a list or a
        // span has no one name to show. The object filter below works the same way.
        const IntRange one = parseIntRange(p_.project, 32760);
        if (one.single())
            r_.label1 += QStringLiteral("  ") + dictionaryName(folder_, QLatin1String(ddf::projekt::table_), one.from) +
                         QStringLiteral(";  ");
    }
    if (!t(p_.object).isEmpty()) {
        r_.label1 += QStringLiteral("Objektas:") + t(p_.object);
        const IntRange one = parseIntRange(p_.object, 32760);
        if (one.single())
            r_.label1 += QStringLiteral("  ") + dictionaryName(folder_, QLatin1String(ddf::objekt::table_), one.from) +
                         QStringLiteral(";  ");
    }
    r_.labelAgentas = QStringLiteral("Agentas:  ");
    r_.labelVairuot = QStringLiteral("Vairuotojas: ");
    r_.labelRusis = QStringLiteral("Rūšis: ");
    // The mode check keeps sales filters left in the parameters out of a purchase heading.
    if (sales_) {
        if (!t(p_.clientDepartment).isEmpty()) r_.labelKlientas += QStringLiteral("  Padal.:") + t(p_.clientDepartment);
        r_.labelAgentas += t(p_.agent).isEmpty() ? QStringLiteral("Visi;") : t(p_.agent);
        r_.labelVairuot += t(p_.driver).isEmpty() ? QStringLiteral("Visi;") : t(p_.driver);
        if (!t(p_.cashRegister).isEmpty()) r_.caption += QStringLiteral("  -  Kasos aparatas Nr.") + t(p_.cashRegister);
        // This label holds one filter at a time: contract kind, order kind and currency replace
        // one another, so the last one set is shown.
        if (!t(p_.contractKind).isEmpty()) r_.labelRusis = QStringLiteral("Sutarties rūšis:") + t(p_.contractKind);
        if (!t(p_.orderKind).isEmpty()) r_.labelRusis = QStringLiteral("  Užsakymo rūšis:") + t(p_.orderKind);
    }
    if (!t(p_.currency).isEmpty()) r_.labelRusis = QStringLiteral("  Valiuta:") + t(p_.currency);
}

// Finds the display name of a level's value. The "not given" text comes back when the field has no
// dictionary, when the value is empty or not a number where one is needed, and when the key is
// unknown.
QString GroupBuild::name(const GroupLevel &level) {
    using namespace ddf;
    struct Dict {
        const char *table, *nameField;
        // True when the key is text, such as an account; otherwise the value is first turned into
        // a number.
        bool text;
    };
    static const QHash<QString, Dict> dicts{
        {QStringLiteral("klientas"), {Pirktiek::table_, Pirktiek::TPav, false}},
        {QStringLiteral("ptkat"), {pirktiekkat::table_, pirktiekkat::Pavadinimas, false}},
        {QStringLiteral("tppadalinys"), {tiekpadal::table_, tiekpadal::Pavadinimas, false}},
        {QStringLiteral("skolsask"), {SASK::table_, SASK::SAPAV, true}},
        {QStringLiteral("istraipsnis"), {SASK::table_, SASK::SAPAV, true}},
        {QStringLiteral("vkodas"), {valiuta::table_, valiuta::Pavadinimas, false}},
        {QStringLiteral("pkodas"), {Padal::table_, Padal::Pava, false}},
        {QStringLiteral("projekt"), {projekt::table_, projekt::Pavadinimas, false}},
        {QStringLiteral("objekt"), {objekt::table_, objekt::Pavadinimas, false}},
        {QStringLiteral("agentas"), {asmenys::table_, asmenys::Pava, false}},
        {QStringLiteral("vairuotojas"), {Vairuotojai::table_, Vairuotojai::Pavarde, false}},
    };
    const QString missing = QStringLiteral("*** Nenurodyta ***");
    const auto d = dicts.constFind(level.field);
    if (d == dicts.constEnd()) return missing;
    // For a new field operator[] adds an empty pointer, which the next line fills, so a dictionary
    // is built once a report and not once a row.
    auto &dict = dictionaries_[level.field];
    if (!dict) dict = std::make_shared<KeyedNames>(folder_, QLatin1String(d->table), QLatin1String(d->nameField));
    std::optional<QString> found;
    if (d->text) {
        if (!level.value.isEmpty()) found = dict->find({level.value});
    } else if (const auto key = KeyedNames::number(level.value)) {
        // A client department is looked up by client and code together. Without a client there is
        // no full key and the name stays missing.
        if (level.field == QLatin1String("tppadalinys")) {
            if (level.client) found = dict->find({*level.client, *key});
        } else {
            found = dict->find({*key});
        }
    }
    return found.value_or(missing);
}

// Written for the outermost level. The row carries a client number when the groups themselves are
// clients, since a group of another field can span several.
void GroupBuild::heading(const GroupLevel &level) {
    JournalRow row;
    row.kind = JournalRow::Heading;
    row.number = level.value;
    row.name = name(level);
    if (level.field == QLatin1String("klientas")) {
        if (const auto key = KeyedNames::number(level.value)) row.client = key->toInt();
    }
    r_.rows.push_back(row);
}

// Labels the row with the value being closed, so it must be called before level.value takes the
// next one. Clearing the sums lets that next value start from zero.
void GroupBuild::subtotal(GroupLevel &level) {
    JournalRow row;
    row.kind = JournalRow::Total;
    row.name = QStringLiteral("Iš viso: ") + level.value + QStringLiteral("  ") + name(level);
    row.amount = level.amount;
    row.vat = level.vat;
    r_.rows.push_back(row);
    level.amount = level.vat = 0;
}

// Loads the levels from the current row when an outermost group starts. The client is stored
// beside the value because a subtotal is written after the query has moved on, perhaps to another
// client, and name() still needs the old one for a department.
void GroupBuild::takeValues(const db::Query &q) {
    for (GroupLevel &l : levels_) {
        l.value = q.value(l.column).toString();
        l.client = q.value(gClient).isNull() ? std::nullopt : std::optional<int>(q.value(gClient).toInt());
    }
}

// Part of the stop condition in oneInvoice. Without levels it is true, so an ungrouped journal
// folds lines by invoice number alone.
bool GroupBuild::sameGroups(const db::Query &q) const {
    for (const GroupLevel &l : levels_)
        if (q.value(l.column).toString() != l.value) return false;
    return true;
}

// Folds an invoice's neighbouring lines within the current groups into one row and adds it to the
// levels and grand totals. The levels must already hold the current row's values: otherwise the
// loop takes no line, a zero row is written and the query does not move. An invoice with lines in
// two groups gives a row in both, with the sums of the lines there.
void GroupBuild::oneInvoice(db::Query &q, qint64 *position) {
    JournalRow row;
    row.kind = JournalRow::Document;
    const int faktNr = q.value(gFaktNr).toInt();
    row.faktNr = faktNr;
    row.date = q.value(gFaktD).toString();
    if (!q.value(gClient).isNull()) row.client = q.value(gClient).toInt();
    row.code = q.value(gClient).toString();
    row.name = q.value(gTpav).toString();
    row.number = p_.numberChoice ? q.value(gNumber).toString() : QString::number(faktNr);
    // Like the fields above, this is read before the loop, which leaves the query on the next
    // invoice or at the end.
    const bool isReturn = q.value(gTermType).toString().trimmed() == QLatin1String("G");
    double amount = 0, vat = 0;
    while (!q.eof() && q.value(gFaktNr).toInt() == faktNr && sameGroups(q)) {
        const double lineVat = q.value(gPvmSuma).toDouble();
        amount += q.value(gPrSuma).toDouble();
        if (!sales_) amount += q.value(gPiSuma).toDouble();
        // VAT joins the amount where PVMPr2 is below 0.009. A sales line of 100 with VAT 21 then
        // gives an amount of 121, and otherwise 100; the VAT column gets 21 both times.
        if (q.value(gPvmPr2).toDouble() < 0.009) amount += lineVat;
        vat += lineVat;
        q.next();
        ++*position;
    }
    // The sign is turned once, after summing, so that the row, the subtotals and the grand totals
    // agree.
    if (isReturn) {
        amount = -amount;
        vat = -vat;
    }
    row.amount = amount;
    row.vat = vat;
    r_.rows.push_back(row);
    grandAmount_ += amount;
    grandVat_ += vat;
    for (GroupLevel &l : levels_) {
        l.amount += amount;
        l.vat += vat;
    }
    ++r_.count;
}

// Returns early in two cases: a bad filter item leaves labels but no rows, and a cancel leaves the
// rows written so far, without the grand total.
void GroupBuild::run() {
    using namespace ddf;
    r_.kind = JournalKind::ByGroups;
    r_.mode = p_.mode;
    r_.numberChoice = p_.numberChoice;
    r_.dataFolder = folder_;
    r_.titles = groupJournalTitles();
    labels();
    r_.badItem = groupJournalBadItem(p_);
    if (!r_.badItem.isEmpty()) return;

    // The header alias is pard1 in both modes, so the conditions below that spell out pard1 hold
    // for purchases too; the line alias differs.
    const db::SqlTable h(folder_, QLatin1String(sales_ ? pard1::table_ : pirkim1::table_), QStringLiteral("pard1"));
    const db::SqlTable l(folder_, QLatin1String(sales_ ? pard2::table_ : pirkim2::table_),
                         sales_ ? QStringLiteral("pard2") : QStringLiteral("pirkim2"));
    const db::SqlTable m(folder_, QLatin1String(Mter::table_), QStringLiteral("mter"));
    const db::SqlTable k(folder_, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const db::SqlTable v(folder_, QLatin1String(pvm::table_), QStringLiteral("pvm"));
    const db::SqlTable d(folder_, QLatin1String(Padal::table_), QStringLiteral("padal"));
    const auto hf = [&](const char *f) { return h.field(QLatin1String(f)); };
    const auto lf = [&](const char *f) { return l.field(QLatin1String(f)); };
    const QString null = QStringLiteral("NULL");
    // A sales field chosen for purchases becomes a constant NULL, so its level stays in place with
    // one value throughout and the query names no sales column.
    const QHash<QString, QString> columns{
        {QStringLiteral("klientas"), hf("TpKodas")},
        {QStringLiteral("ptkat"), k.field(QLatin1String(Pirktiek::PTKat))},
        {QStringLiteral("tppadalinys"), sales_ ? hf("TpPadalinys") : null},
        {QStringLiteral("skolsask"), hf("BSask")},
        {QStringLiteral("pkodas"), hf("PKodas")},
        {QStringLiteral("istraipsnis"), lf("Istraipsnis")},
        {QStringLiteral("agentas"), sales_ ? hf("Agentas") : null},
        {QStringLiteral("projekt"), lf("Projekt")},
        {QStringLiteral("objekt"), lf("Objekt")},
        {QStringLiteral("vairuotojas"), sales_ ? hf("Vairuotojas") : null},
        {QStringLiteral("vkodas"), hf("VKodas")},
    };
    // Same order as GroupCol. A purchase is identified by PKnyga, which is also the number shown
    // unless numberChoice asks for TFaktNr.
    QStringList cols{sales_ ? hf("FaktNr") : hf("PKnyga"),
                     hf("FaktD"),
                     hf("TpKodas"),
                     hf("TPav"),
                     m.field(QLatin1String(Mter::Tipas)),
                     lf("PrSuma"),
                     sales_ ? null : lf("PiSuma"),
                     lf("PVMsuma"),
                     v.field(QLatin1String(pvm::PVMPr2)),
                     sales_ ? hf("DokumentoNr") : hf("TFaktNr")};
    QString order;
    for (const QString &field : p_.fields) {
        const QString column = columns.value(field);
        // An unknown field is dropped; if none remain, the report is ungrouped.
        if (column.isEmpty()) continue;
        GroupLevel level;
        level.field = field;
        // The size before the column is added is its index: 10 for the first level, 11 for the
        // second.
        level.column = int(cols.size());
        cols << column;
        levels_.push_back(level);
        order += column + QStringLiteral(", ");
    }
    journalsql::Statement st;
    st.select = cols.join(QStringLiteral(", "));
    const bool parents = !p_.department.trimmed().isEmpty() && p_.subDepartments;
    // The lookups are LEFT joins, so an invoice without a match in them is still listed. The lines
    // are an inner join, so an invoice without lines gives no row.
    st.from = h.from() + QStringLiteral(" LEFT JOIN ") +
              core::PaymentTermJoin(folder_, m.alias(), hf("MTerm")) +
              QStringLiteral(" LEFT JOIN ") + k.from() + QStringLiteral(" ON ") +
              k.where(QLatin1String(Pirktiek::Tpkodas), QStringLiteral("="), hf("TpKodas")) +
              QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
              l.where(QStringLiteral("FaktNr"), QStringLiteral("="), hf("FaktNr")) +
              QStringLiteral(" LEFT JOIN ") + v.from() + QStringLiteral(" ON ") +
              v.where(QLatin1String(pvm::PVMKod), QStringLiteral("="), lf("PVM"));
    if (parents)
        st.from += QStringLiteral(" LEFT JOIN ") + d.from() + QStringLiteral(" ON ") +
                   d.where(QLatin1String(Padal::Kodas), QStringLiteral("="), lf("Pkodas"));
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag"));
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);
    if (!sales_) st.where += QStringLiteral(" AND %1 = 'T'").arg(hf("PKnyg"));
    if (sales_ && !p_.series.trimmed().isEmpty()) {
        st.where += QStringLiteral(" AND %1 LIKE :series ESCAPE '\\'").arg(hf("DokumentoNr"));
        st.bind(QStringLiteral("series"), likePrefix(p_.series.trimmed()));
    }
    st.where += QStringLiteral(" AND %1 = 'T'").arg(hf("TPoz"));
    const QString lines = sales_ ? QStringLiteral("pard2") : QStringLiteral("pirkim2");
    // Both tests use the same list, and the brackets keep the OR apart from the AND conditions
    // around it. The padal alias exists because the join above goes by the same flag.
    if (parents) {
        // Each item names a line's department or its parent department.
        st.where += QStringLiteral(" AND (");
        st.addList(core::BuildValueListCondition(lines + QStringLiteral(".Pkodas"), p_.department, QString()));
        st.where += QStringLiteral(" OR ");
        st.addList(core::BuildValueListCondition(QStringLiteral("padal.PagrPadalinys"), p_.department, QString()));
        st.where += QStringLiteral(")");
    }
    const QString quote = QStringLiteral("'");
    st.addCondition(QStringLiteral("pard1.TpKodas"), p_.client, QString());
    st.addCondition(QStringLiteral("pirktiek.PTKat"), p_.category, QString());
    st.addCondition(QStringLiteral("pard1.BSask"), p_.debtAccount, quote);
    if (!parents) st.addCondition(QStringLiteral("pard1.PKodas"), p_.department, QString());
    st.addCondition(lines + QStringLiteral(".Istraipsnis"), p_.expenseItem, quote);
    st.addCondition(lines + QStringLiteral(".Projekt"), p_.project, QString());
    st.addCondition(lines + QStringLiteral(".Objekt"), p_.object, QString());
    if (sales_) {
        st.addCondition(QStringLiteral("pard1.TpPadalinys"), p_.clientDepartment, QString());
        st.addCondition(QStringLiteral("pard1.Agentas"), p_.agent, QString());
        st.addCondition(QStringLiteral("pard1.Vairuotojas"), p_.driver, quote);
        st.addCondition(QStringLiteral("pard1.KasosNr"), p_.cashRegister, QString());
        st.addCondition(QStringLiteral("pard1.SutartRusis"), p_.contractKind, QString());
        st.addCondition(QStringLiteral("pard1.UzsakRusis"), p_.orderKind, QString());
    }
    st.addCondition(QStringLiteral("pard1.VKodas"), p_.currency, QString());
    // Sorting by invoice number after the groups keeps the lines of an invoice together, as
    // oneInvoice needs.
    st.order = order + cols.at(gFaktNr) + QStringLiteral(", ") + cols.at(gFaktD);

    db::Query q(folder_);
    // The total is a count of query rows, and position moves once a line, so the two measure the
    // same thing.
    core::WorkProgressScope progress(progress_, QString::fromUtf8(kBusyCaption), st.count(q));
    st.open(q);
    qint64 position = 1;
    const auto cancelled = [&] {
        if (!progress.stepAndCancelled(position)) return false;
        r_.cancelled = true;
        return true;
    };
    if (levels_.empty()) {
        while (!q.eof()) {
            if (cancelled()) return;
            oneInvoice(q, &position);
        }
    } else {
        while (!q.eof()) {
            takeValues(q);
            // The closing loop below leaves out sums too small to print and does not clear them;
            // without this reset they would run into the next group.
            for (GroupLevel &level : levels_) level.amount = level.vat = 0;
            heading(levels_.front());
            GroupLevel &outer = levels_.front();
            while (!q.eof() && q.value(outer.column).toString() == outer.value) {
                if (cancelled()) return;
                // Going from the innermost level outwards puts a nested subtotal above that of the
                // level around it. Level 0 is left to the enclosing loop, and with a single level
                // this loop does not run.
                for (size_t i = levels_.size() - 1; i >= 1; --i) {
                    GroupLevel &level = levels_[i];
                    const QString value = q.value(level.column).toString();
                    if (value == level.value) continue;
                    subtotal(level);
                    level.value = value;
                    level.client = q.value(gClient).isNull() ? std::nullopt
                                                             : std::optional<int>(q.value(gClient).toInt());
                }
                oneInvoice(q, &position);
            }
            // The end of the group closes the inner levels still open, except those whose sums are
            // both within 0.009 of zero.
            for (size_t i = levels_.size() - 1; i >= 1; --i)
                if (std::fabs(levels_[i].amount) > 0.009 || std::fabs(levels_[i].vat) > 0.009) subtotal(levels_[i]);
            subtotal(outer);
            r_.rows.emplace_back();
        }
    }
    // Written with zeros when no invoice was found.
    JournalRow total;
    total.kind = JournalRow::GrandTotal;
    total.name = QStringLiteral("Iš viso:");
    total.amount = grandAmount_;
    total.vat = grandVat_;
    r_.rows.push_back(total);
    r_.totalAmount = grandAmount_;
    r_.totalVat = grandVat_;
}

}  // namespace

JournalResult BuildGroupJournal(const GroupJournalParams &p, core::WorkProgress *progress) {
    JournalResult r;
    GroupBuild(p, r, progress).run();
    return r;
}

// ---------------------------------------------------------------- layout files

QString groupLayoutFileName(int mode, int file) {
    return QStringLiteral("Fakt%1Ataskaita%2.txt").arg(mode == 2 ? QStringLiteral("Pirk") : QStringLiteral("Pard")).arg(file);
}

// A file that cannot be opened gives nullopt too, while an empty file gives an empty list, so the
// caller can tell them apart.
std::optional<QStringList> readGroupLayoutFile(const QString &path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = text::decodeUtf8OrCp1257(f.readAll());
    QStringList captions;
    for (QString line : text.split(u'\n')) {
        // Splitting at LF leaves the CR of a CR LF ending on the line, and a caption with it would
        // not match a known one. The empty part after a final line break is dropped below.
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) captions << line;
    }
    return captions;
}

// The bytes are ready before the file is opened, and the chain stops at the first failing step, so
// commit runs only after a successful write.
bool writeGroupLayoutFile(const QString &path, const QStringList &captions) {
    QByteArray bytes;
    for (const QString &c : captions) bytes += text::toCp1257(c) + "\r\n";
    output::OutputFile file(path);
    return file.open() && file.write(bytes) && file.commit();
}

}  // namespace trade
