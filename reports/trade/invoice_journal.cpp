/*
 * Lists a period's sales or purchase invoices as report rows with totals and, in the detailed
 * form, each invoice's ledger account lines. JournalBuild::run settles the grouping, writes the
 * labels, checks the filters, builds the SQL and hands the rows to one of three layouts. SrcRows
 * supplies them with one row looked ahead; the layouts fold a document's rows and write through
 * GridWriter, while addInvoiceRow feeds the shared totals. Labels come before the walk because
 * they also parse range filters, and buildSql before the listed amounts because it sets the
 * columns used there.
 */
#include "reports/trade/invoice_journal.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "reports/trade/journal_sql.h"

#include <QHash>

#include <cmath>
#include <map>

namespace trade {

// The first entry is the empty grouping. run() also uses this list, with expenseItems true, to
// drop a grouping the mode does not have: project alone and object belong to purchases, while
// agent, driver, contract kind, order kind and client department belong to sales.
QStringList invoiceJournalGroupings(int mode, bool expenseItems) {
    QStringList list;
    if (mode == 2)
        list = {QString(),
                QString::fromUtf8(kGroupKlientas),
                QString::fromUtf8(kGroupKategorija),
                QString::fromUtf8(kGroupPadalinys),
                QString::fromUtf8(kGroupSkolosSask),
                QString::fromUtf8(kGroupMarsrutas),
                QString::fromUtf8(kGroupProjektasIstraipsnis),
                QString::fromUtf8(kGroupValiuta),
                QString::fromUtf8(kGroupProjektas),
                QString::fromUtf8(kGroupObjektas)};
    else
        list = {QString(),
                QString::fromUtf8(kGroupKlientas),
                QString::fromUtf8(kGroupKategorija),
                QString::fromUtf8(kGroupKlientoPadalinys),
                QString::fromUtf8(kGroupSkolosSask),
                QString::fromUtf8(kGroupPadalinys),
                QString::fromUtf8(kGroupAgentas),
                QString::fromUtf8(kGroupVairuotojas),
                QString::fromUtf8(kGroupSutartRusis),
                QString::fromUtf8(kGroupUzsakRusis),
                QString::fromUtf8(kGroupMarsrutas),
                QString::fromUtf8(kGroupProjektasIstraipsnis),
                QString::fromUtf8(kGroupValiuta),
                QString::fromUtf8(kGroupPadalMarsrutas)};
    if (expenseItems) list << QString::fromUtf8(kGroupIstraipsnis);
    return list;
}

QString invoiceJournalCaption(int mode) {
    return mode == 2 ? QStringLiteral("Pirkimo sąskaitų žurnalas") : QStringLiteral("Pardavimo faktūrų žurnalas");
}

// Some parameters change meaning with the mode: for purchases agent holds a project, driver an
// object and clientDepartment an expense item. That is why driver is tested as a number for
// purchases and clientDepartment for sales; in the other mode they are compared as quoted text.
// The result is the first bad item, or an empty string.
QString invoiceJournalBadItem(const InvoiceJournalParams &p) {
    const bool sales = p.mode != 2;
    QStringList numeric{p.client, p.category, p.department, p.agent, p.currency};
    if (sales) numeric << p.clientDepartment << p.contractKind << p.contractNumber << p.orderKind << p.cashRegister;
    else numeric << p.driver;
    for (const QString &list : numeric) {
        const QString bad = badNumericItem(list);
        if (!bad.isEmpty()) return bad;
    }
    return QString();
}

namespace {

// Positions in the select list. buildSql fills the columns by these names and readSrc reads by
// them, so the order may change freely, but an entry before cCount without a column would leave a
// gap in the SELECT.
enum Col {
    cFaktNr,
    cFaktD,
    cTpkodas,
    cTpav,
    cTermType,
    cSuma,
    cPvmSu,
    cAsuma,
    cTpPadalinys,
    cPozTp,
    cCekisData,
    cVsuma,
    cVkursas,
    cVkiekis,
    cNumber,  // DokumentoNr (sales), TFaktNr (purchases)
    cSutartis,
    cGroup,
    cSub,
    cCount
};

// One row of the journal's query.
struct Src {
    int faktNr = 0;
    QString faktD;
    std::optional<int> client;
    QString tpav;
    bool isReturn = false;
    // With the lines joined, suma is the amount of one line, while pvmSu and asuma are the
    // header's and repeat on each row of the document.
    double suma = 0, pvmSu = 0, asuma = 0;
    QString tpPadalinys;
    int pozTp = 0;
    QString cekisData;
    double vsuma = 0, vkursas = 0, vkiekis = 0;
    QString number;
    int sutartis = 0;
    QString group, sub;
};

// Copies the columns out of the query, so that a row stays usable after the query moves on. The
// layouts depend on this: they write a document after stepping past its last row.
Src readSrc(const db::Query &q) {
    Src s;
    s.faktNr = q.value(cFaktNr).toInt();
    s.faktD = q.value(cFaktD).toString();
    if (!q.value(cTpkodas).isNull()) s.client = q.value(cTpkodas).toInt();
    s.tpav = q.value(cTpav).toString();
    s.isReturn = q.value(cTermType).toString().trimmed() == QLatin1String("G");
    s.suma = q.value(cSuma).toDouble();
    s.pvmSu = q.value(cPvmSu).toDouble();
    s.asuma = q.value(cAsuma).toDouble();
    s.tpPadalinys = q.value(cTpPadalinys).toString();
    s.pozTp = q.value(cPozTp).toInt();
    s.cekisData = q.value(cCekisData).toString();
    s.vsuma = q.value(cVsuma).toDouble();
    s.vkursas = q.value(cVkursas).toDouble();
    s.vkiekis = q.value(cVkiekis).toDouble();
    s.number = q.value(cNumber).toString();
    s.sutartis = q.value(cSutartis).toInt();
    s.group = q.value(cGroup).toString();
    s.sub = q.value(cSub).toString();
    return s;
}

// The query's rows with one row looked ahead.
class SrcRows {
public:
    // Reads the first row at once, so the query must already be open.
    explicit SrcRows(db::Query &q) : q_(q) { fetch(); }
    bool atEnd() const { return !has_; }
    const Src &cur() const { return cur_; }
    qint64 position() const { return pos_; }
    void next() {
        q_.next();
        ++pos_;
        fetch();
    }

private:
    // At the end cur_ keeps the last row, so atEnd() has to be tested before cur() is used.
    void fetch() {
        has_ = !q_.eof();
        if (has_) cur_ = readSrc(q_);
    }
    db::Query &q_;
    Src cur_;
    bool has_ = false;
    // Number of the current row, counted from 1, for the progress.
    qint64 pos_ = 1;
};

struct Totals {
    double amount = 0, vat = 0;
    void add(double a, double v) {
        amount += a;
        vat += v;
    }
};

// An account line of a document (pard3.db, pirknyg2.db, buh2.db).
struct AccountLine {
    QString account;
    // 1 is reported in the amount column, another value in the VAT column.
    int side = 0;
    double amount = 0;
    // Filled for purchases; the sales query selects NULL in their place.
    QString projekt, objekt;
};

// The grid as the journal writes it: a current row, written and advanced.
class GridWriter {
public:
    explicit GridWriter(std::vector<JournalRow> &rows) : rows_(rows) {}
    // Creates rows on demand up to the current one. Rows passed over by advance() therefore turn
    // up blank once a later row is written, and a trailing advance() adds nothing. A call that
    // grows the vector invalidates earlier references, so a row must be finished before the next
    // one is asked for.
    JournalRow &row() {
        if (rows_.size() <= cur_) rows_.resize(cur_ + 1);
        return rows_[cur_];
    }
    void advance(int n = 1) { cur_ += size_t(n); }
    // The totals on the current row; a row not written yet becomes a total row.
    void totals(const Totals &t) {
        JournalRow &r = row();
        // A heading that was not advanced past keeps its kind. This is how the totals-only form
        // shows a group's name and its sums on one row.
        if (r.kind == JournalRow::Empty) r.kind = JournalRow::Total;
        r.amount = t.amount;
        r.vat = t.vat;
    }
    // A subtotal row "Iš viso pagal …" (its name left out where only the
    // sums are shown), then the next row.
    void namedTotals(const QString &name, const Totals &t, bool named = true) {
        // Unnamed totals land on the subheading that the layout left as the current row, with its
        // code and name already in place.
        if (named) {
            JournalRow &r = row();
            r.kind = JournalRow::Total;
            r.name = name;
        }
        totals(t);
        advance();
    }

private:
    std::vector<JournalRow> &rows_;
    size_t cur_ = 0;
};

// Serves one report: totals, opened tables and shared VAT collect in the members and are not
// cleared between runs. grid_ writes straight into the result's rows.
class JournalBuild {
public:
    JournalBuild(const InvoiceJournalParams &p, JournalResult &r, core::WorkProgress *progress)
        : p_(p), r_(r), grid_(r.rows), progress_(progress), sales_(p.mode != 2),
          folder_(p.dataFolder) {}

    void run();

private:
    // General has one level of groups or none; the other two have a heading, subheadings below it
    // and totals for the subgroups.
    enum class Layout { General, ClientDepartment, ProjectItem };

    void labels();
    void buildSql(journalsql::Statement &st);
    bool linesJoined() const;
    bool passes(const Src &s, bool contracts);
    int contractKindOf(int contract, const std::optional<int> &client);
    double vatOf(const Src &s);
    double vatLines(int faktNr);
    // A document whose lines fall in several groups is listed in each with
    // the amount of its lines there: its VAT is shared out over them by those
    // amounts, the parts adding up to the whole, so that the totals count
    // it once. Listed in one group, it keeps its VAT. The lines listed are
    // counted in the same pass: the count the progress walks.
    qint64 readListedAmounts(const journalsql::Statement &st);
    double vatPart(int faktNr, double vat, double amount);
    QString groupName(const QString &value);
    void addInvoiceRow(const Src &s, double amount, double vat);
    void addInvoiceAccounts(int faktNr);
    void loadAccountLines(const journalsql::Statement &dates);
    void general(SrcRows &rows, core::WorkProgressScope &progress);
    void clientDepartments(SrcRows &rows, core::WorkProgressScope &progress);
    void projectItems(SrcRows &rows, core::WorkProgressScope &progress);
    // Sums the amount field over the document's consecutive rows while
    // `same` holds; leaves the rows on the next document.
    template <class Same>
    double sumDocument(SrcRows &rows, bool currency, Same same);

    const InvoiceJournalParams &p_;
    JournalResult &r_;
    GridWriter grid_;
    core::WorkProgress *progress_;
    bool sales_;
    QString folder_;
    // Trimmed, and emptied when the mode does not offer it. linesJoined() and buildSql() read it,
    // so run() settles it first.
    QString grouping_;
    // Currency grouping: the amounts are in the documents' own currency and no grand total row is
    // written.
    bool valiuta_ = false;
    // Form 1: account lines under the invoices and a summary by account at the end.
    bool detailed_ = false;
    // Form 2: group names with their totals, without invoice rows.
    bool totalsOnly_ = false;
    bool clientGrouping_ = false;
    Layout layout_ = Layout::General;
    // The dictionary of the grouping: table, name field and key kind.
    std::unique_ptr<KeyedNames> dictionary_;
    int dictionaryKey_ = 0;  // 0 a whole number, 1 a text, 2 SutRusys by kind, 3 SutRusys by order kind
    std::unique_ptr<KeyedNames> clients_, departments_, clientDepartments_, accounts_, projects_;
    // The filters kept as ranges.
    IntRange contractKind_, contractNumber_, project_;
    QString objectFrom_, objectTo_;
    // Tells whether an object filter was given, since the bounds themselves are empty until one is
    // parsed.
    bool objectSet_ = false;
    bool summing_ = false;
    // The account whose lines supply the VAT when the header has none; an empty one switches that
    // off.
    QString vatAccount_;
    // Opened on first use and then kept open, because they may be consulted for one document after
    // another.
    std::unique_ptr<db::Table> vatLines_, contracts_, invoices_;
    // By document number, the lines in account order.
    QHash<int, std::vector<AccountLine>> accountLines_;
    QHash<QString, QString> accountTexts_;  // each account's text kept once
    // Sums by account, side 1 first and side 2 second. The map keeps the accounts sorted for the
    // closing summary.
    std::map<QString, std::pair<double, double>> faktSask_;
    Totals grand_, group_, sub_;
    // The VAT shared out: a document's lines listed (all its groups), and
    // the amount and VAT given to its groups so far.
    bool sharing_ = false;
    QString faktNrColumn_, amountColumn_;
    QHash<int, double> listedAmounts_;
    struct Shared {
        double amount = 0, vat = 0;
        // Set once a group has received its part; it decides who gets the VAT when the document's
        // lines add up to nothing.
        bool any = false;
    };
    QHash<int, Shared> shared_;
};

// Besides writing the texts it parses the contract, project and object filters into members that
// passes() and addInvoiceAccounts() test later. Without this call those filters would count as not
// set.
void JournalBuild::labels() {
    const InvoiceJournalParams &p = p_;
    r_.caption = invoiceJournalCaption(p.mode);
    // Indexed by status: 0 confirmed, 1 not confirmed, 2 no suffix, 3 paid, 4 returns. The range
    // check below leaves the caption as it is for other values.
    const char *const statusSuffix[] = {" - (patvirtintos)", " - (nepatvirtintos)", "", " - (apmokėtos)",
                                        " - (grąžinimai)"};
    if (p.status >= 0 && p.status <= 4) r_.caption += QString::fromUtf8(statusSuffix[p.status]);
    if (p.vatPayer == 1) r_.caption += QStringLiteral(" - (PVM sumoka įmonė)");
    if (p.vatPayer == 2) r_.caption += QStringLiteral(" - (PVM sumoka klientas)");
    r_.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ");
    r_.labelKlientas = QStringLiteral("Klientas: ");
    r_.labelPadalinys = QStringLiteral("Padalinys: ");
    r_.labelAgentas = sales_ ? QStringLiteral("Agentas:  ") : QStringLiteral("Projektas: ");
    r_.labelVairuot = sales_ ? QStringLiteral("Vairuotojas: ") : QStringLiteral("Objektas: ");
    r_.labelRusis = QStringLiteral("Rūšis: ");
    r_.labelLaikotarpis += p.periodText;
    const auto t = [](const QString &s) { return s.trimmed(); };
    r_.labelKlientas += t(p.client).isEmpty() ? QStringLiteral("Visi;") : t(p.client);
    if (!t(p.category).isEmpty()) r_.labelKlientas += QStringLiteral("  Kateg.:") + t(p.category);
    if (!t(p.clientDepartment).isEmpty()) r_.labelKlientas += QStringLiteral("  Padal.:") + t(p.clientDepartment);
    if (!t(p.department).isEmpty()) {
        r_.labelPadalinys += t(p.department);
        r_.departmentText = t(p.department);
        const IntRange d = parseIntRange(p.department, 32760);
        if (d.single()) {
            r_.departmentName = dictionaryName(folder_, QLatin1String(ddf::Padal::table_), d.from);
            r_.labelPadalinys += QStringLiteral("  ") + r_.departmentName;
        }
    }
    if (!t(p.debtAccount).isEmpty()) r_.caption += QStringLiteral(" - sąskaita: ") + t(p.debtAccount);
    r_.labelAgentas += t(p.agent).isEmpty() ? QStringLiteral("Visi;") : t(p.agent);
    // For purchases this parameter is the project filter. Its range is kept for choosing account
    // lines, and a single project is also named on the label.
    if (!sales_ && !t(p.agent).isEmpty()) {
        project_ = parseIntRange(p.agent, 2147483640);
        if (project_.single())
            r_.labelAgentas += QStringLiteral("  ") +
                               dictionaryName(folder_, QLatin1String(ddf::projekt::table_), project_.from);
    }
    r_.labelVairuot += t(p.driver).isEmpty() ? QStringLiteral("Visi;") : t(p.driver);
    if (!sales_ && !t(p.driver).isEmpty()) {
        QString range = t(p.driver);
        core::SplitCodeRange(&range, 255, &objectFrom_, 255, &objectTo_, 255);
        objectSet_ = true;
        bool ok = false;
        const int one = objectFrom_.toInt(&ok);
        // A name is added when both ends are the same whole number, as with a filter of one
        // object.
        if (ok && objectFrom_ == objectTo_)
            r_.labelVairuot += QStringLiteral("  ") + dictionaryName(folder_, QLatin1String(ddf::objekt::table_), one);
    }
    if (!t(p.contractKind).isEmpty()) {
        r_.labelRusis = QStringLiteral("Sutarties rūšis:") + t(p.contractKind);
        contractKind_ = parseIntRange(p.contractKind, 32760);
    }
    if (!t(p.contractNumber).isEmpty()) {
        r_.labelRusis = QStringLiteral("Sutartis:") + t(p.contractNumber);
        contractNumber_ = parseIntRange(p.contractNumber, 32760);
    }
    if (sales_ && !t(p.orderKind).isEmpty()) r_.labelRusis = QStringLiteral("  Užsakymo rūšis:") + t(p.orderKind);
    if (sales_ && !t(p.cashRegister).isEmpty())
        r_.caption += QStringLiteral("  -  Kasos aparatas Nr.") + t(p.cashRegister);
    if (!t(p.currency).isEmpty()) r_.labelRusis = QStringLiteral("  Valiuta:") + t(p.currency);
    // A different date basis replaces the whole period label, so this comes after the normal text.
    // The receipt date counts for purchases and goes before the entry date.
    if (!sales_ && p.receiptDateBasis)
        r_.labelLaikotarpis = QStringLiteral("Faktūrų gavimo data:") + p.periodText;
    else if (p.entryDateBasis)
        r_.labelLaikotarpis = QStringLiteral("Faktūrų įvedimo(koregavimo) data:") + p.periodText;
}

// Decides whether the query joins the lines, after which a document has a row for each matching
// line. It is true when the grouping or a filter needs a line column; for purchases
// clientDepartment, agent and driver are such filters. The SQL, the summing and the sharing of VAT
// all go by this answer, so a new filter on the lines has to be added here as well.
bool JournalBuild::linesJoined() const {
    const auto is = [this](const char *g) { return grouping_ == QString::fromUtf8(g); };
    if (sales_)
        return is(kGroupIstraipsnis) || is(kGroupProjektasIstraipsnis) || !p_.expenseItem.trimmed().isEmpty();
    return is(kGroupIstraipsnis) || is(kGroupProjektas) || is(kGroupProjektasIstraipsnis) || is(kGroupObjektas) ||
           !p_.clientDepartment.trimmed().isEmpty() || !p_.agent.trimmed().isEmpty() ||
           !p_.driver.trimmed().isEmpty();
}

// Fills the journal's statement. One query serves both modes because the header keeps the alias
// pard1, which the conditions below spell out, whichever table stands behind it.
void JournalBuild::buildSql(journalsql::Statement &st) {
    using namespace ddf;
    const bool lines = linesJoined();
    const QString headerTable = QLatin1String(sales_ ? pard1::table_ : pirknyg1::table_);
    const db::SqlTable h(folder_, headerTable, QStringLiteral("pard1"));
    const db::SqlTable m(folder_, QLatin1String(Mter::table_), QStringLiteral("mter"));
    const db::SqlTable k(folder_, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const QString lineTable = QLatin1String(sales_ ? pard3::table_ : pirknyg2::table_);
    const db::SqlTable l(folder_, lineTable, sales_ ? QStringLiteral("pard3") : QStringLiteral("pirknyg2"));
    const db::SqlTable tp(folder_, QLatin1String(tiekpadal::table_), QStringLiteral("tiekpadal"));
    const db::SqlTable d(folder_, QLatin1String(Padal::table_), QStringLiteral("padal"));
    const auto hf = [&](const char *f) { return h.field(QLatin1String(f)); };
    const QString null = QStringLiteral("NULL");
    const auto is = [this](const char *g) { return grouping_ == QString::fromUtf8(g); };
    const bool padalMarsrutas = sales_ && is(kGroupPadalMarsrutas);
    const bool parents = !p_.department.trimmed().isEmpty() && p_.subDepartments;

    // The group and subgroup columns.
    QString group = null, sub = null;
    // One column at most becomes the group. If nothing matches it stays NULL, and the whole
    // journal then counts as one group. The client department grouping takes the client here and
    // the department as its subgroup below.
    if (is(kGroupKlientas) || is(kGroupKlientoPadalinys)) group = hf("TpKodas");
    else if (is(kGroupKategorija)) group = k.field(QLatin1String(Pirktiek::PTKat));
    else if (is(kGroupSkolosSask)) group = hf("BSask");
    else if (is(kGroupPadalinys)) group = hf("PKodas");
    else if (sales_ && is(kGroupAgentas)) group = hf("Agentas");
    else if (sales_ && is(kGroupVairuotojas)) group = hf("Vairuotojas");
    else if (sales_ && is(kGroupSutartRusis)) group = hf("SutartRusis");
    else if (sales_ && is(kGroupUzsakRusis)) group = hf("UzsakRusis");
    else if (is(kGroupMarsrutas)) group = k.field(QLatin1String(Pirktiek::Marsrutas));
    else if (is(kGroupValiuta)) group = hf("VKodas");
    else if (padalMarsrutas) group = tp.field(QLatin1String(tiekpadal::Marsrutas));
    else if (lines && is(kGroupIstraipsnis)) group = l.field(QStringLiteral("Istraipsnis"));
    else if (lines && is(kGroupProjektasIstraipsnis)) group = l.field(QStringLiteral("Projekt"));
    else if (!sales_ && lines && is(kGroupProjektas)) group = l.field(QStringLiteral("Projekt"));
    else if (!sales_ && lines && is(kGroupObjektas)) group = l.field(QStringLiteral("Objekt"));
    if (is(kGroupKlientoPadalinys) && sales_) sub = hf("TpPadalinys");
    if (is(kGroupProjektasIstraipsnis) && lines) sub = l.field(QStringLiteral("Istraipsnis"));

    QStringList cols(cCount);
    cols[cFaktNr] = hf("FaktNr");
    cols[cFaktD] = hf("FaktD");
    cols[cTpkodas] = hf("TpKodas");
    cols[cTpav] = hf("TPav");
    cols[cTermType] = m.field(QLatin1String(Mter::Tipas));
    // With the lines joined, the amount has to be the line's: sumDocument adds up the rows, and
    // the header's amount would be counted once for each line.
    cols[cSuma] = lines ? l.field(QStringLiteral("Suma")) : hf("Suma");
    cols[cPvmSu] = hf("PVMSu");
    cols[cAsuma] = hf("ASuma");
    cols[cTpPadalinys] = sales_ ? hf("TpPadalinys") : null;
    cols[cPozTp] = k.field(QLatin1String(Pirktiek::Poztp));
    cols[cCekisData] = sales_ ? hf("CekisData") : null;
    cols[cVsuma] = hf("Vsuma");
    cols[cVkursas] = hf("Vkursas");
    cols[cVkiekis] = hf("Vkiekis");
    cols[cNumber] = sales_ ? hf("DokumentoNr") : hf("TFaktNr");
    cols[cSutartis] = sales_ ? hf("Sutartis") : null;
    cols[cGroup] = group;
    cols[cSub] = sub;
    // Kept for readListedAmounts, which must group by the same number and sum the same amount as
    // this query.
    faktNrColumn_ = cols[cFaktNr];
    amountColumn_ = cols[cSuma];

    // Payment term and client are LEFT joins, so a document without a match in either is still
    // listed.
    st.from = h.from() + QStringLiteral(" LEFT JOIN ") +
              core::PaymentTermJoin(folder_, m.alias(), hf("MTerm")) +
              QStringLiteral(" LEFT JOIN ") + k.from() + QStringLiteral(" ON ") +
              k.where(QLatin1String(Pirktiek::Tpkodas), QStringLiteral("="), hf("TpKodas"));
    // The route belongs to a client's department, so both the client and the department code take
    // part in the join.
    if (padalMarsrutas)
        st.from += QStringLiteral(" LEFT JOIN ") + tp.from() + QStringLiteral(" ON ") +
                   tp.where(QLatin1String(tiekpadal::TpKodas), QStringLiteral("="), hf("TpKodas")) +
                   QStringLiteral(" AND ") +
                   tp.where(QLatin1String(tiekpadal::PadalKodas), QStringLiteral("="), hf("TpPadalinys"));
    if (parents)
        st.from += QStringLiteral(" LEFT JOIN ") + d.from() + QStringLiteral(" ON ") +
                   d.where(QLatin1String(Padal::Kodas), QStringLiteral("="), hf("PKodas"));
    if (lines) {
        // The lines of the document: the sales lines of the revenue, the
        // purchase book's lines but those of its advances (an ordinary
        // line has no kind).
        st.from += QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
                   l.where(QStringLiteral("FaktNr"), QStringLiteral("="), hf("FaktNr"));
        // IS NOT also holds for a NULL kind, where a plain <> would yield NULL and drop the line.
        st.from += sales_ ? QStringLiteral(" AND %1 = 'v'").arg(l.field(QStringLiteral("Otipas")))
                          : QStringLiteral(" AND %1 IS NOT 'a'").arg(l.field(QStringLiteral("Otipas")));
    }

    // The period on the date the journal goes by.
    st.where = journalsql::periodCondition(h, sales_ ? QString() : QStringLiteral("Fondas"), p_);
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);
    // Status 0, 1 and 4 become conditions here. Status 3 is tested in the layouts on the row's
    // asuma, and status 2 adds nothing.
    if (p_.status == 0) st.where += QStringLiteral(" AND %1 = 'T'").arg(hf("TPoz"));
    if (p_.status == 1) st.where += QStringLiteral(" AND %1 IS NULL").arg(hf("TPoz"));
    if (p_.status == 4) st.where += QStringLiteral(" AND %1 = 'G'").arg(m.field(QLatin1String(Mter::Tipas)));
    if (p_.vatPayer == 1) st.where += QStringLiteral(" AND %1 IS NULL").arg(hf("IsKur"));
    if (p_.vatPayer == 2) st.where += QStringLiteral(" AND %1 = 1").arg(hf("IsKur"));
    if (sales_ && !p_.series.trimmed().isEmpty()) {
        st.where += QStringLiteral(" AND %1 LIKE :series ESCAPE '\\'").arg(hf("DokumentoNr"));
        st.bind(QStringLiteral("series"), likePrefix(p_.series.trimmed()));
    }
    // The brackets keep the OR from reaching the AND conditions around it.
    if (parents) {
        // Each item of the list names a department or a parent department.
        st.where += QStringLiteral(" AND (");
        st.addList(core::BuildValueListCondition(QStringLiteral("pard1.PKodas"), p_.department, QString()));
        st.where += QStringLiteral(" OR ");
        st.addList(core::BuildValueListCondition(QStringLiteral("padal.PagrPadalinys"), p_.department, QString()));
        st.where += QStringLiteral(")");
    }
    const QString quote = QStringLiteral("\"");
    st.addCondition(QStringLiteral("pard1.TpKodas"), p_.client, QString());
    st.addCondition(QStringLiteral("pirktiek.PTKat"), p_.category, QString());
    // The same parameter is a client department for sales and an expense item, compared as text,
    // for purchases.
    if (sales_) st.addCondition(QStringLiteral("pard1.TpPadalinys"), p_.clientDepartment, QString());
    else st.addCondition(QStringLiteral("pirknyg2.Istraipsnis"), p_.clientDepartment, quote);
    // Left out with sub-departments: it would demand that the document's own department be in the
    // list and so drop the documents matched through the parent.
    if (!parents) st.addCondition(QStringLiteral("pard1.PKodas"), p_.department, QString());
    st.addCondition(QStringLiteral("pard1.BSask"), p_.debtAccount, quote);
    if (sales_) {
        st.addCondition(QStringLiteral("pard1.Agentas"), p_.agent, QString());
        st.addCondition(QStringLiteral("pard1.Vairuotojas"), p_.driver, quote);
        st.addCondition(QStringLiteral("pard1.SutartRusis"), p_.contractKind, QString());
        st.addCondition(QStringLiteral("pard1.Sutartis"), p_.contractNumber, QString());
        st.addCondition(QStringLiteral("pard1.UzsakRusis"), p_.orderKind, QString());
        st.addCondition(QStringLiteral("pard1.KasosNr"), p_.cashRegister, QString());
    } else {
        st.addCondition(QStringLiteral("pirknyg2.Projekt"), p_.agent, QString());
        st.addCondition(QStringLiteral("pirknyg2.Objekt"), p_.driver, QString());
    }
    st.addCondition(QStringLiteral("pard1.VKodas"), p_.currency, QString());
    // This condition names pard3, which is in the query when the lines are joined; linesJoined()
    // sees to that whenever the filter is not blank.
    if (sales_ && lines) st.addCondition(QStringLiteral("pard3.Istraipsnis"), p_.expenseItem, quote);

    // The order: the groups, then by date or number.
    QString prefix;
    // A group or subgroup that stayed NULL has nothing to sort by.
    if (group != null) prefix = group + QStringLiteral(", ");
    if (sub != null) prefix += sub + QStringLiteral(", ");
    const QString faktNr = hf("FaktNr"), faktD = hf("FaktD");
    // The groups come first under each sort order because the layouts begin a new group at a
    // change of value; rows of one group standing apart would repeat its heading. Sort order 1
    // goes by FaktNr and 2, for sales, by DokumentoNr; the rest go by date, with purchases by
    // project and item as the exception, which put FaktNr first.
    if (p_.sortOrder == 1) st.order = prefix + faktNr + QStringLiteral(", ") + faktD;
    else if (p_.sortOrder == 2 && sales_) st.order = prefix + hf("DokumentoNr");
    else if (sales_) st.order = prefix + faktD + QStringLiteral(", ") + faktNr;
    else if (is(kGroupProjektasIstraipsnis))
        st.order = prefix + faktNr + QStringLiteral(", ") + faktD + QStringLiteral(", ") + hf("TFaktNr");
    else st.order = prefix + faktD + QStringLiteral(", ") + hf("TFaktNr");
    // Rows of one document stay together under each order.
    st.order += QStringLiteral(", ") + faktNr;
    st.select = cols.join(QStringLiteral(", "));
}

// Tests made on the rows after the query, the contract ones when the caller asks for them. They
// look at header values, the same on all rows of a document, so a document passes or fails as a
// whole. The sharing of VAT depends on this: its listed amounts count all the document's lines
// that the query returns.
bool JournalBuild::passes(const Src &s, bool contracts) {
    // The dates are compared as text, so they need a form that sorts by time. An empty date sorts
    // before cashDateFrom and is dropped.
    if (sales_ && !p_.cashDateFrom.isEmpty() && (s.cekisData < p_.cashDateFrom || s.cekisData > p_.cashDateTo))
        return false;
    if (contracts && (contractKind_.set || contractNumber_.set)) {
        int contract = s.sutartis;
        if (!sales_) {
            // The purchase row carries no contract, so it is looked up in pirkim1 by the document
            // number, through the PKnyga index. A document not found there is tested with contract
            // -9.
            if (!invoices_) {
                invoices_ = std::make_unique<db::Table>(folder_, QLatin1String(ddf::pirkim1::table_));
                invoices_->open();
                invoices_->setIndex(QStringLiteral("PKnyga"));
            }
            contract = invoices_->findKey({s.faktNr}) ? int(invoices_->field(QLatin1String(ddf::pirkim1::Sutartis)).asInteger())
                                                       : -9;
        }
        if (contractKind_.set && !contractKind_.contains(contractKindOf(contract, s.client))) return false;
        if (contractNumber_.set && !contractNumber_.contains(contract)) return false;
    }
    return true;
}

// Walks the contracts with this number and takes the kind of the first one that belongs to the
// client and to the journal's side of trade. The number alone does not settle it, since the range
// may hold several contracts. The result is -1 when none fits or the document has no client.
int JournalBuild::contractKindOf(int contract, const std::optional<int> &client) {
    if (!contracts_) {
        contracts_ = std::make_unique<db::Table>(folder_, QLatin1String(ddf::sutart1::table_));
        contracts_->open();
        contracts_->setIndex(QStringLiteral("NumerisPaskutinis"));
    }
    using namespace ddf;
    contracts_->setRange({contract}, {contract});
    int kind = -1;
    for (contracts_->first(); !contracts_->eof(); contracts_->next()) {
        // PirkPard is one less than the mode, 0 for sales and 1 for purchases; a contract with
        // PozymisBendra set counts in both.
        const bool counts = contracts_->field(QLatin1String(sutart1::PirkPard)).asInteger() + 1 == p_.mode ||
                            contracts_->field(QLatin1String(sutart1::PozymisBendra)).asBoolean();
        if (counts && client && contracts_->field(QLatin1String(sutart1::Klientas)).asInteger() == *client) {
            kind = int(contracts_->field(QLatin1String(sutart1::Rusis)).asInteger());
            break;
        }
    }
    contracts_->cancelRange();
    return kind;
}

// Adds up the document's lines on the VAT account. No index is chosen, so the range works on the
// one the table opens with, and its key must begin with the document number and the account.
double JournalBuild::vatLines(int faktNr) {
    if (vatAccount_.isEmpty()) return 0;
    if (!vatLines_) {
        vatLines_ = std::make_unique<db::Table>(folder_, QLatin1String(sales_ ? ddf::pard3::table_ : ddf::pirknyg2::table_));
        vatLines_->open();
    }
    vatLines_->setRange({faktNr, vatAccount_}, {faktNr, vatAccount_});
    double sum = 0;
    for (vatLines_->first(); !vatLines_->eof(); vatLines_->next()) sum += vatLines_->field(QStringLiteral("Suma")).asFloat();
    vatLines_->cancelRange();
    return sum;
}

// Gives the VAT of the whole document, without a sign for returns and before any sharing between
// groups; the callers see to both.
double JournalBuild::vatOf(const Src &s) {
    double vat = 0;
    // A client with pozTp 11 gets no VAT. For others the header's VAT is used, and the lines are
    // read just when it is practically zero, which spares a table search for most documents with
    // VAT.
    if (s.pozTp != 11) {
        vat = s.pvmSu;
        if (std::fabs(vat) < 0.009 && !vatAccount_.isEmpty()) vat = vatLines(s.faktNr);
    }
    if (valiuta_ && std::fabs(vat) > 0.009) {
        // The product is zero when either factor is, so one test rules out a division by zero.
        // With VAT 21, vkursas 4.2 and vkiekis 10 the result is 21 / 4.2 * 10 = 50.
        const double rate = s.vkursas * s.vkiekis;
        vat = rate != 0 ? vat / s.vkursas * s.vkiekis : 0;
    }
    return vat;
}

// Reuses the journal statement's own FROM and WHERE, so the sums cover the same lines the journal
// query will return.
qint64 JournalBuild::readListedAmounts(const journalsql::Statement &st) {
    db::Query q(folder_);
    // The texts go in through a single arg call, which does not search the inserted SQL for
    // further place markers.
    q.prepare(QStringLiteral("SELECT %1, sum(%2), count(*) FROM %3 WHERE %4 GROUP BY %1")
                  .arg(faktNrColumn_, amountColumn_, st.from, st.where));
    st.bindTo(q);
    q.exec();
    qint64 listed = 0;
    for (; !q.eof(); q.next()) {
        listedAmounts_.insert(q.value(0).toInt(), q.value(1).toDouble());
        listed += q.value(2).toLongLong();
    }
    return listed;
}

// A part is the difference between two rounded running totals, so rounding errors do not pile up.
// VAT 10 over three groups of 50 gives 10 * 50 / 150 = 3.33, then 6.67 - 3.33 = 3.34, then 10 -
// 6.67 = 3.33, together 10. The order of calls matters, and a repeated call for the same group
// would count its amount twice. Amounts come in without the minus of a return, because the listed
// sums have none.
double JournalBuild::vatPart(int faktNr, double vat, double amount) {
    if (!sharing_) return vat;
    Shared &given = shared_[faktNr];
    const double listed = listedAmounts_.value(faktNr);
    given.amount += amount;
    // The VAT due up to this group: its share of the lines listed so far,
    // to the cent; the last group brings it to the whole. Lines of nothing
    // give it all to the first group.
    double upTo = given.vat;
    if (std::fabs(listed) >= 0.005) upTo = core::RoundToDecimals(2, vat * given.amount / listed);
    else if (!given.any) upTo = vat;
    given.any = true;
    const double part = upTo - given.vat;
    given.vat = upTo;
    return part;
}

// An empty name means no dictionary, an empty value or an unknown key; the heading then shows the
// code alone.
QString JournalBuild::groupName(const QString &value) {
    if (!dictionary_ || value.isEmpty()) return QString();
    std::optional<QString> name;
    if (dictionaryKey_ == 0) {
        const auto key = KeyedNames::number(value);
        if (key) name = dictionary_->find({*key});
    } else if (dictionaryKey_ == 1) {
        name = dictionary_->find({value});
    } else {
        // Contract kinds and order kinds share one dictionary. The first part of the key tells
        // them apart: null for contract kinds, 2 for order kinds.
        name = dictionary_->find({dictionaryKey_ == 2 ? QVariant() : QVariant(2), value});
    }
    return name.value_or(QString());
}

// Expects amounts that already have the sign of a return. In the totals-only form no row is
// written, but the totals and the count still grow, because the group totals come from here.
void JournalBuild::addInvoiceRow(const Src &s, double amount, double vat) {
    if (!totalsOnly_) {
        JournalRow &r = grid_.row();
        r.kind = JournalRow::Document;
        r.date = s.faktD;
        r.number = p_.numberChoice ? s.number : QString::number(s.faktNr);
        // This layout names the client in the heading, so the row shows the department instead. A
        // document without one falls back to the client's code and name.
        if (layout_ == Layout::ClientDepartment && !s.tpPadalinys.isEmpty()) {
            r.code = s.tpPadalinys;
            const auto dept = KeyedNames::number(s.tpPadalinys);
            if (s.client && dept) r.name = clientDepartments_->find({*s.client, *dept}).value_or(QString());
        } else {
            r.code = s.client ? QString::number(*s.client) : QString();
            r.name = s.tpav;
        }
        r.amount = amount;
        r.vat = vat;
        r.faktNr = s.faktNr;
        r.client = s.client;
        grid_.advance();
    }
    // The three totals grow together in each layout. The layouts clear group_ when a group starts
    // and, where there are subgroups, sub_ as well; grand_ runs to the end.
    grand_.add(amount, vat);
    group_.add(amount, vat);
    sub_.add(amount, vat);
    ++r_.count;
}

// Writes the account lines right under the invoice row just added. loadAccountLines must have run
// before; a document without lines there adds nothing.
void JournalBuild::addInvoiceAccounts(int faktNr) {
    const auto it = accountLines_.constFind(faktNr);
    if (it == accountLines_.constEnd()) return;
    for (const AccountLine &line : *it) {
        // Purchase lines come from the whole ledger operation, not from the lines the journal's
        // query selected, so the project and object filters are applied again here. A line whose
        // project is not a number is tested as project 0.
        if (!sales_) {
            if (project_.set && !project_.contains(KeyedNames::number(line.projekt).value_or(QVariant(0)).toInt()))
                continue;
            if (objectSet_ && (line.objekt < objectFrom_ || line.objekt > objectTo_)) continue;
        }
        JournalRow &r = grid_.row();
        r.kind = JournalRow::Account;
        r.code = line.account;
        r.name = accounts_->find({line.account}).value_or(QString());
        // The amount and VAT columns are reused for the two sides of the account.
        if (line.side == 1) r.amount = line.amount;
        else r.vat = line.amount;
        grid_.advance();
        // A new account starts here with zero sums. As the filtered lines were skipped above, the
        // summary at the end adds up what was shown.
        auto &sums = faktSask_[line.account];
        if (line.side == 1) sums.first += line.amount;
        if (line.side == 2) sums.second += line.amount;
    }
}

// One query for the period replaces a search for each document. It goes by the dates alone, so it
// can also bring lines of documents that the other filters drop; nobody asks for those.
void JournalBuild::loadAccountLines(const journalsql::Statement &dates) {
    using namespace ddf;
    // Every account line of the period's documents, read once: the sales
    // invoice's own lines, the purchase's ledger operation of type 4.
    const db::SqlTable h(folder_, QLatin1String(sales_ ? pard1::table_ : pirknyg1::table_), QStringLiteral("pard1"));
    db::Query q(folder_);
    QString sql;
    if (sales_) {
        const db::SqlTable l(folder_, QLatin1String(pard3::table_), QStringLiteral("l"));
        // The two NULLs stand in for project and object, so the reading loop below takes the same
        // six columns in both modes.
        sql = QStringLiteral("SELECT %1, %2, %3, %4, NULL, NULL FROM %5 JOIN %6 ON %7 WHERE %8")
                  .arg(l.field(QLatin1String(pard3::FaktNr)), l.field(QLatin1String(pard3::Bsask)),
                       l.field(QLatin1String(pard3::Sapoz)), l.field(QLatin1String(pard3::Suma)), h.from(), l.from(),
                       l.where(QLatin1String(pard3::FaktNr), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                       dates.where);
    } else {
        const db::SqlTable l(folder_, QLatin1String(buh2::table_), QStringLiteral("l"));
        sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 JOIN %8 ON %9 AND %10 WHERE %11")
                  .arg(l.field(QLatin1String(buh2::Dnum)), l.field(QLatin1String(buh2::Bsask)),
                       l.field(QLatin1String(buh2::Sapoz)), l.field(QLatin1String(buh2::Suma)),
                       l.field(QLatin1String(buh2::Projekt)), l.field(QLatin1String(buh2::Objekt)), h.from(), l.from(),
                       l.where(QLatin1String(buh2::Dtip), QStringLiteral("="), QStringLiteral("4")),
                       l.where(QLatin1String(buh2::Dnum), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                       dates.where);
    }
    q.prepare(sql);
    dates.bindTo(q);
    q.exec();
    for (; !q.eof(); q.next()) {
        AccountLine line;
        const QString account = q.value(1).toString();
        // Copies of a QString share their data, so the many lines on one account point at a single
        // stored text.
        auto kept = accountTexts_.constFind(account);
        if (kept == accountTexts_.constEnd()) kept = accountTexts_.insert(account, account);
        line.account = *kept;
        line.side = q.value(2).toInt();
        line.amount = q.value(3).toDouble();
        line.projekt = q.value(4).toString();
        line.objekt = q.value(5).toString();
        accountLines_[q.value(0).toInt()].push_back(std::move(line));
    }
    // In account order, as the lines' keys list them.
    for (auto &lines : accountLines_)
        std::stable_sort(lines.begin(), lines.end(),
                         [](const AccountLine &a, const AccountLine &b) { return a.account < b.account; });
}

// Returns the amount without a sign and leaves the rows past the document, so the caller must hold
// its own copy of the first row. The test receives that first row and the one being looked at, and
// limits the sum to one group.
template <class Same>
double JournalBuild::sumDocument(SrcRows &rows, bool currency, Same same) {
    // The amount in the document's currency is the header's, once.
    const Src head = rows.cur();
    // Line amounts of 200, 200 and 100 add up to 500. In the currency case the header's vsuma of
    // 500 is taken from the first row, and the other rows are stepped over without adding.
    double sum = currency ? head.vsuma : head.suma;
    rows.next();
    while (!rows.atEnd() && rows.cur().faktNr == head.faktNr && same(head, rows.cur())) {
        if (!currency) sum += rows.cur().suma;
        rows.next();
    }
    return sum;
}

// One level of groups, or none. A heading waits for the first document of its group that passes
// the filters, so a group in which nothing passes leaves no heading and no total.
void JournalBuild::general(SrcRows &rows, core::WorkProgressScope &progress) {
    const bool grouped = !grouping_.isEmpty();
    bool started = false, headingDue = true;
    QString current;
    const auto sameGroup = [](const Src &a, const Src &b) { return a.group == b.group; };
    while (!rows.atEnd()) {
        // Checked before anything is written for the document, so a cancel does not leave one half
        // listed.
        if (progress.stepAndCancelled(rows.position())) {
            r_.cancelled = true;
            return;
        }
        // A copy, because the steps below move the rows on before the document is written.
        const Src s = rows.cur();
        if (!passes(s, true) || (p_.status == 3 && std::fabs(s.asuma) < 0.001)) {
            rows.next();
            continue;
        }
        if (grouped) {
            // The first group begins with the first document listed.
            if (!started) {
                current = s.group;
                started = true;
            } else if (s.group != current) {
                // The sums go on a fresh row in the normal forms and on the heading, still the
                // current row, in the totals-only form.
                grid_.totals(group_);
                grid_.advance();
                current = s.group;
                group_ = {};
                headingDue = true;
            }
            if (headingDue) {
                JournalRow &h = grid_.row();
                h.kind = JournalRow::Heading;
                h.code = s.group;
                h.name = groupName(s.group);
                // A heading can stand for a single client just when the groups are clients.
                if (clientGrouping_) h.client = s.client;
                // Staying on the heading in the totals-only form lets the group's totals fill the
                // same row.
                if (!totalsOnly_) grid_.advance();
                headingDue = false;
            }
        }
        double amount = valiuta_ ? s.vsuma : s.suma;
        // The detailed form takes each amount through sumDocument, which for a document of one row
        // returns that row's amount. The account lines must follow directly after the invoice row.
        if (detailed_) {
            amount = sumDocument(rows, valiuta_, sameGroup);
            const double vat = vatPart(s.faktNr, vatOf(s), amount);
            addInvoiceRow(s, s.isReturn ? -amount : amount, s.isReturn ? -vat : vat);
            addInvoiceAccounts(s.faktNr);
        } else if (!summing_) {
            // No lines are joined in this branch, so a document is one row: there is nothing to
            // add up and no VAT to share out.
            double vat = vatOf(s);
            if (s.isReturn) {
                amount = -amount;
                vat = -vat;
            }
            if (p_.status == 3) amount = s.asuma;
            rows.next();
            addInvoiceRow(s, amount, vat);
        } else {
            amount = sumDocument(rows, false, sameGroup);
            const double vat = vatPart(s.faktNr, s.pvmSu, amount);
            addInvoiceRow(s, s.isReturn ? -amount : amount, s.isReturn ? -vat : vat);
        }
    }
    // The last group has no later document to close it. Without a listed document there is no
    // heading to complete.
    if (grouped && started) grid_.totals(group_);
}

// Three nested loops over client, department and document, each ending when its value changes,
// which needs rows sorted by client and then department. The rows move in the innermost loop
// alone, either through sumDocument or by skipping a document, so the outer loops see the first
// row of the next group.
void JournalBuild::clientDepartments(SrcRows &rows, core::WorkProgressScope &progress) {
    while (!rows.atEnd()) {
        const std::optional<int> client = rows.cur().client;
        const QString clientCode = rows.cur().group;
        {
            JournalRow &h = grid_.row();
            h.kind = JournalRow::Heading;
            h.code = clientCode;
            h.name = client ? clients_->find({*client}).value_or(QString()) : QString();
            h.client = client;
            grid_.advance();
        }
        group_ = {};
        int departmentCount = 0;
        while (!rows.atEnd() && rows.cur().group == clientCode) {
            const QString dept = rows.cur().sub;
            {
                JournalRow &h = grid_.row();
                h.kind = JournalRow::SubHeading;
                h.code = dept;
                const auto deptKey = KeyedNames::number(dept);
                std::optional<QString> name;
                if (client && deptKey) name = clientDepartments_->find({*client, *deptKey});
                // Stands both for an empty code and for one that the dictionary does not have.
                h.name = name.value_or(QStringLiteral("***Kliento padalinys nenurodytas***"));
                if (!totalsOnly_) grid_.advance();
            }
            sub_ = {};
            ++departmentCount;
            const auto same = [](const Src &a, const Src &b) { return a.group == b.group && a.sub == b.sub; };
            while (!rows.atEnd() && rows.cur().group == clientCode && rows.cur().sub == dept) {
                if (progress.stepAndCancelled(rows.position())) {
                    r_.cancelled = true;
                    return;
                }
                const Src s = rows.cur();
                // A document that fails has to be stepped over here, or the loop would stay on it.
                if (!passes(s, false) || (p_.status == 3 && std::fabs(s.asuma) < 0.001)) {
                    rows.next();
                    continue;
                }
                const double vat = vatOf(s);
                const double amount = sumDocument(rows, valiuta_, same);
                addInvoiceRow(s, s.isReturn ? -amount : amount, s.isReturn ? -vat : vat);
                if (detailed_) addInvoiceAccounts(s.faktNr);
            }
            grid_.namedTotals(QStringLiteral("    Iš viso pagal padalinį:  ") + dept, sub_, !totalsOnly_);
        }
        // With a single department the client's total would repeat the one just written, so it is
        // added from two departments on.
        if (departmentCount >= 2) {
            grid_.namedTotals(QStringLiteral("    Iš viso pagal klientą:  ") + clientCode, group_);
        }
    }
}

// Built like clientDepartments, with the project as the group and the expense item as the
// subgroup. These are values of the lines, so one document can stand under several items; vatPart
// then gives each listing its share of the document's VAT.
void JournalBuild::projectItems(SrcRows &rows, core::WorkProgressScope &progress) {
    while (!rows.atEnd()) {
        const QString project = rows.cur().group;
        {
            JournalRow &h = grid_.row();
            h.kind = JournalRow::Heading;
            h.code = project;
            if (project.isEmpty()) h.name = QStringLiteral("***Projektas nenurodytas***");
            else if (const auto key = KeyedNames::number(project)) h.name = projects_->find({*key}).value_or(QString());
            // Advances in the totals-only form as well: there the sums belong on the items'
            // subheadings, and the project's name keeps a row of its own.
            grid_.advance();
        }
        group_ = {};
        while (!rows.atEnd() && rows.cur().group == project) {
            const QString item = rows.cur().sub;
            {
                JournalRow &h = grid_.row();
                h.kind = JournalRow::SubHeading;
                h.code = item;
                std::optional<QString> name;
                if (!item.isEmpty()) name = accounts_->find({item});
                h.name = name.value_or(QStringLiteral("***Straipsnis nenurodytas***"));
                if (!totalsOnly_) grid_.advance();
            }
            sub_ = {};
            const auto same = [](const Src &a, const Src &b) { return a.group == b.group && a.sub == b.sub; };
            while (!rows.atEnd() && rows.cur().group == project && rows.cur().sub == item) {
                if (progress.stepAndCancelled(rows.position())) {
                    r_.cancelled = true;
                    return;
                }
                const Src s = rows.cur();
                if (!passes(s, false) || (p_.status == 3 && std::fabs(s.asuma) < 0.001)) {
                    rows.next();
                    continue;
                }
                // The amount comes before the VAT because the share is worked out from the amount
                // listed under this item.
                const double amount = sumDocument(rows, valiuta_, same);
                const double vat = vatPart(s.faktNr, s.pozTp == 11 ? 0 : s.pvmSu, amount);
                addInvoiceRow(s, s.isReturn ? -amount : amount, s.isReturn ? -vat : vat);
                if (detailed_) addInvoiceAccounts(s.faktNr);
            }
            grid_.namedTotals(QStringLiteral("    Iš viso pagal išl. straipsnį:  ") + item, sub_, !totalsOnly_);
        }
        // Written for a project with a single item too, unlike the client total in the other
        // layout.
        grid_.namedTotals(QStringLiteral("    Iš viso pagal projektą:  ") + project, group_);
    }
}

// Returns early in two cases: a bad filter item leaves labels but no rows, and a cancel leaves the
// rows written so far, without the grand total, the account summary or the count label.
void JournalBuild::run() {
    using namespace ddf;
    r_.kind = JournalKind::Invoices;
    r_.mode = p_.mode;
    r_.form = p_.form;
    r_.numberChoice = p_.numberChoice;
    r_.dataFolder = folder_;
    r_.titles = journalTitles(p_.mode);
    grouping_ = p_.grouping.trimmed();
    const auto is = [this](const char *g) { return grouping_ == QString::fromUtf8(g); };
    // A grouping the mode does not offer groups nothing.
    if (!grouping_.isEmpty() && !invoiceJournalGroupings(p_.mode, true).contains(grouping_)) grouping_.clear();
    valiuta_ = is(kGroupValiuta);
    detailed_ = p_.form == 1;
    totalsOnly_ = p_.form == 2;
    r_.totalsOnly = totalsOnly_;
    r_.valiuta = valiuta_;
    clientGrouping_ = is(kGroupKlientas);
    labels();
    r_.badItem = invoiceJournalBadItem(p_);
    if (!r_.badItem.isEmpty()) return;
    // These two groupings have subgroups and a layout of their own; the rest go through general().
    if (is(kGroupKlientoPadalinys) && sales_) layout_ = Layout::ClientDepartment;
    else if (is(kGroupProjektasIstraipsnis)) layout_ = Layout::ProjectItem;
    // A document of several rows (a line-level grouping or a filter on the
    // lines) is summed; so is one whose query joins its lines for the sales
    // expense-item filter, which would otherwise be listed once a line.
    summing_ = is(kGroupIstraipsnis) || is(kGroupProjektas) || is(kGroupObjektas) ||
               !p_.clientDepartment.trimmed().isEmpty() || !p_.agent.trimmed().isEmpty() ||
               !p_.driver.trimmed().isEmpty() || linesJoined();
    vatAccount_ = sales_ ? core::companySettings().salesAccount(2) : core::companySettings().purchaseAccount(2);
    // Trimmed because an empty text is the sign that there is no VAT account to search.
    vatAccount_ = vatAccount_.trimmed();
    clients_ = std::make_unique<KeyedNames>(folder_, QLatin1String(Pirktiek::table_), QLatin1String(Pirktiek::TPav));
    clientDepartments_ =
        std::make_unique<KeyedNames>(folder_, QLatin1String(tiekpadal::table_), QLatin1String(tiekpadal::Pavadinimas));
    accounts_ = std::make_unique<KeyedNames>(folder_, QLatin1String(SASK::table_), QLatin1String(SASK::SAPAV));
    projects_ = std::make_unique<KeyedNames>(folder_, QLatin1String(projekt::table_), QLatin1String(projekt::Pavadinimas));
    // The dictionary that names the groups.
    const auto dict = [this](const char *table, const char *field, int key) {
        dictionary_ = std::make_unique<KeyedNames>(folder_, QLatin1String(table), QLatin1String(field));
        dictionaryKey_ = key;
    };
    // The two groupings with subgroups have no entry here, because their layouts look names up in
    // dictionaries of their own. Without an entry groupName() returns nothing.
    if (is(kGroupKlientas)) dict(Pirktiek::table_, Pirktiek::TPav, 0);
    else if (is(kGroupKategorija)) dict(pirktiekkat::table_, pirktiekkat::Pavadinimas, 0);
    else if (is(kGroupSkolosSask) || is(kGroupIstraipsnis)) dict(SASK::table_, SASK::SAPAV, 1);
    else if (is(kGroupPadalinys)) dict(Padal::table_, Padal::Pava, 0);
    else if (is(kGroupAgentas)) dict(asmenys::table_, asmenys::Pava, 0);
    else if (is(kGroupVairuotojas)) dict(Vairuotojai::table_, Vairuotojai::Pavarde, 0);
    else if (is(kGroupSutartRusis)) dict(sutrusys::table_, sutrusys::Pavadinimas, 2);
    else if (is(kGroupUzsakRusis)) dict(sutrusys::table_, sutrusys::Pavadinimas, 3);
    else if (is(kGroupMarsrutas) || is(kGroupPadalMarsrutas)) dict(Marsrutai::table_, Marsrutai::turinys, 1);
    else if (is(kGroupValiuta)) dict(valiuta::table_, valiuta::Pavadinimas, 0);
    else if (is(kGroupProjektas)) dict(projekt::table_, projekt::Pavadinimas, 0);
    else if (is(kGroupObjektas)) dict(objekt::table_, objekt::Pavadinimas, 0);

    journalsql::Statement st;
    buildSql(st);
    // Lines listed by the groups they fall in; in the documents' currency
    // the amount is the header's, listed once.
    sharing_ = linesJoined() && !valiuta_;
    const qint64 listed = sharing_ ? readListedAmounts(st) : 0;
    if (detailed_) {
        // The account lines need a statement of their own with just the period: the journal's
        // conditions can name tables that the query for these lines does not join.
        journalsql::Statement dates;
        const db::SqlTable h(folder_, QLatin1String(sales_ ? pard1::table_ : pirknyg1::table_), QStringLiteral("pard1"));
        dates.where = journalsql::periodCondition(h, sales_ ? QString() : QStringLiteral("Fondas"), p_);
        dates.bind(QStringLiteral("datap"), p_.dateFrom);
        dates.bind(QStringLiteral("datag"), p_.dateTo);
        loadAccountLines(dates);
    }
    db::Query q(folder_);
    // Reading the listed amounts has already counted the rows, so the separate count is made when
    // that pass was left out. Both count query rows, the unit in which SrcRows moves.
    const qint64 total = sharing_ ? listed : st.count(q);
    core::WorkProgressScope progress(progress_, QString::fromUtf8(kBusyCaption), total);
    st.open(q);
    SrcRows rows(q);
    if (layout_ == Layout::ClientDepartment) clientDepartments(rows, progress);
    else if (layout_ == Layout::ProjectItem) projectItems(rows, progress);
    else general(rows, progress);
    if (r_.cancelled) return;
    // general() ends on the last group's total, so two steps leave one blank row before what
    // follows. The other layouts have already moved past their last total and leave two.
    if (!grouping_.isEmpty()) grid_.advance(2);
    // With currency groups the sum would mix amounts in different currencies, so the row is left
    // out.
    if (!valiuta_) {
        JournalRow &t = grid_.row();
        t.kind = JournalRow::GrandTotal;
        t.name = QStringLiteral("Iš viso:");
        t.amount = grand_.amount;
        t.vat = grand_.vat;
        grid_.advance();
    }
    r_.totalAmount = grand_.amount;
    r_.totalVat = grand_.vat;
    if (detailed_) {
        // Leaves a blank row before the account summary.
        grid_.advance();
        for (const auto &[account, sums] : faktSask_) {
            JournalRow &a = grid_.row();
            a.kind = JournalRow::AccountSummary;
            a.code = account;
            a.name = accounts_->find({account}).value_or(QString());
            // A side within 0.001 of zero is not assigned, and the row keeps its default there.
            if (std::fabs(sums.first) > 0.001) a.amount = sums.first;
            if (std::fabs(sums.second) > 0.001) a.vat = sums.second;
            grid_.advance();
        }
    }
    r_.labelVisoSk = QStringLiteral("Iš viso  ") + QString::number(r_.count) + QStringLiteral("  faktūrų.");
}

}  // namespace

// The builder refers to both p and r, so it lives for this one statement, and the finished result
// is returned after it is gone.
JournalResult BuildJournal(const InvoiceJournalParams &p, core::WorkProgress *progress) {
    JournalResult r;
    JournalBuild(p, r, progress).run();
    return r;
}

}  // namespace trade
