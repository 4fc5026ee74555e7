/*
 * Builds the sales or purchase analysis, a table of invoice line values summed by a chosen
 * grouping down the rows and by day, month or quarter across the columns. BuildAnalysis runs one
 * AnalysisBuild, which composes the SQL from the parameters, loads invoices and lines into memory,
 * sorts the lines into the report's order and then walks them once. The walk adds each line to
 * running sums and writes a row when the group changes, so lines of one group have to stand next
 * to each other. The finished AnalysisResult is read by the grid model, the CSV writer and the
 * Excel export, which take their cell texts from analysisCell.
 */
#include "reports/trade/sales_analysis.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"
#include "reports/trade/engine_order.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace trade {

namespace {

inline constexpr char kAnPreke[] = "Prekė";
inline constexpr char kAnGrupe[] = "Grupė";
inline constexpr char kAnPadalinys[] = "Padalinys";
inline constexpr char kAnKlientas[] = "Klientas";
inline constexpr char kAnKlientoPadalinys[] = "Kliento padalinys";
inline constexpr char kAnMiestas[] = "Miestas";
inline constexpr char kAnAgentas[] = "Agentas";
inline constexpr char kAnVairuotojas[] = "Vairuotojas";
inline constexpr char kAnKlientasPreke[] = "Klientas,prekė";
inline constexpr char kAnMarsrutas[] = "Maršrutas";
inline constexpr char kAnVadybininkas[] = "Vadybininkas";
inline constexpr char kAnMusuAsmuo[] = "Mūsų asmuo";
inline constexpr char kAnArtikulas[] = "Artikulas";

// The upper limits handed to parseIntRange with a typed range: the first for client, person and
// goods codes, the second for department, group, city and category numbers.
constexpr int kAnCodeUpper = 2147483640;
constexpr int kAnSmallUpper = 32760;

}  // namespace

// The list opens with a blank entry and leaves out the goods grouping, because run() reads a blank
// grouping as goods.
QStringList analysisGroupings() {
    QStringList list{QString()};
    for (const char *g : {kAnGrupe, kAnPadalinys, kAnKlientas, kAnKlientoPadalinys, kAnMiestas, kAnAgentas,
                          kAnVairuotojas, kAnKlientasPreke, kAnMarsrutas, kAnVadybininkas, kAnMusuAsmuo, kAnArtikulas})
        list << QString::fromUtf8(g);
    return list;
}

// Kind 2 is purchases and any other kind counts as sales, the same test that sets sales_ in
// AnalysisBuild.
QString analysisCaption(int kind) {
    return kind == 2 ? QStringLiteral("Pirkimų analizė") : QStringLiteral("Pardavimų analizė");
}

// These texts come back as the step of analysisColumns, which compares them word for word, so a
// change here needs the same change there.
QStringList analysisColumnSteps() {
    return {QStringLiteral("Diena"), QStringLiteral("Mėnuo"), QStringLiteral("Ketvirtis")};
}

// Lays out the period columns. Mode 0 is days, 1 months, 2 quarters; the labels are the day, month
// or quarter numbers, and start is kept so that columnOf can measure a date's distance from it.
AnalysisColumns analysisColumns(const QString &step, const QDate &from, const QDate &to) {
    AnalysisColumns c;
    c.start = from;
    const QString s = step.trimmed();
    if (s == QLatin1String("Diena")) c.mode = 0;
    else if (s == QStringLiteral("Mėnuo")) c.mode = 1;
    else if (s == QLatin1String("Ketvirtis")) c.mode = 2;
    // Quarters need no dates for their four labels, so they survive an invalid date. Days and
    // months cannot be laid out without both ends, and fall back to mode -1 with no labels added.
    if (c.mode < 0 || !from.isValid() || !to.isValid()) {
        c.mode = c.mode == 2 ? 2 : -1;
        if (c.mode == 2) c.labels = {1, 2, 3, 4};
        return c;
    }
    // Both ends count, hence the + 1: 30 January to 2 February gives the labels 30, 31, 1, 2. The
    // clamp leaves one column when the end precedes the start and 31 for a longer period, whose
    // later dates columnOf places by label.
    if (c.mode == 0) {
        const qint64 days = std::clamp<qint64>(from.daysTo(to) + 1, 1, 31);
        for (qint64 i = 0; i < days; ++i) c.labels.push_back(from.addDays(i).day());
    } else if (c.mode == 1) {
        // The year difference is turned into months first: November 2023 to February 2024 is 12 +
        // 2 - 11 + 1 = 4 columns. The modulo then carries the labels over the year's end, giving
        // 11, 12, 1, 2.
        const int months = std::clamp((to.year() - from.year()) * 12 + to.month() - from.month() + 1, 1, 12);
        for (int i = 0; i < months; ++i) c.labels.push_back((from.month() - 1 + i) % 12 + 1);
    } else {
        c.labels = {1, 2, 3, 4};
    }
    return c;
}

// Finds a date's column by its distance from the start and, when that falls outside the columns,
// by its label. A result of -1 means that no column carries the date.
int AnalysisColumns::columnOf(const QDate &date) const {
    if (mode < 0 || !date.isValid()) return -1;
    const int n = int(labels.size());
    qint64 i = -1;
    int label = 0;
    if (mode == 0) {
        i = start.daysTo(date);
        label = date.day();
    } else if (mode == 1) {
        i = (date.year() - start.year()) * 12 + date.month() - start.month();
        label = date.month();
    } else {
        // The year plays no part here: May gives (5 - 1) / 3 = 1, the second quarter, so the same
        // quarters of different years add up in one column.
        return (date.month() - 1) / 3;
    }
    // The distance has to be tried before the label, since a label can occur twice. With 31 day
    // columns from 1 February 2024, 1 March is 29 days on and gets column 29, though the first
    // column is labelled 1 as well.
    if (i >= 0 && i < n) return int(i);
    // Dates past the last column fold back onto the first equal label: with columns from 1 March,
    // 5 April is 35 days on and lands in column 4, labelled 5. With columns from 1 February 2024
    // no label is 30 or 31, so 30 March finds none.
    for (int k = 0; k < n; ++k)
        if (labels[size_t(k)] == label) return k;
    return -1;
}

// One heading for each label, in the same order, so heading i names cell i of a row. The leading
// blanks are padding that the grid, the CSV and the Excel sheet trim off.
QStringList AnalysisColumns::headings() const {
    static const char *const months[] = {"Sausis", "Vasaris", "Kovas",    "Balandis", "Gegužė",  "Birželis",
                                         "Liepa",  "Rugpjūtis", "Rugsėjis", "Spalis", "Lapkritis", "Gruodis"};
    QStringList out;
    for (int label : labels) {
        if (mode == 1) out << QStringLiteral("    ") + QString::fromUtf8(months[(label - 1) % 12]);
        else if (mode == 2) out << QString::number(label) + QStringLiteral("  ketvirtis");
        else out << QString::number(label);
    }
    return out;
}

// The signed value one line adds to the report. Measure 0 is the quantity, 1 the amount without
// VAT, 2 the weight, 3 the amount with VAT; any other measure gives zero.
double analysisLineValue(int measure, int kind, double quantity, double amount, double vat, double vatRate2,
                         double weight, double extraCosts, bool isReturn) {
    double v = 0;
    switch (measure) {
    case 0: v = quantity; break;
    // A second rate above 0.01 means that the amount already contains the VAT. An amount of 121
    // with VAT 21 then gives 100 here and 121 for measure 3; without such a rate, an amount of 100
    // gives 100 here and 100 + 21 = 121 there.
    case 1: v = vatRate2 > 0.01 ? amount - vat : amount; break;
    case 2: v = quantity * weight; break;
    case 3: v = vatRate2 <= 0.01 ? amount + vat : amount; break;
    default: break;
    }
    // Extra costs raise purchase amounts, not quantities or weights, and a returned purchase is
    // taken back without them.
    if (kind == 2 && (measure == 1 || measure == 3) && !isReturn) v += extraCosts;
    // The sign is turned last, after VAT has been settled, so a return lowers every sum it enters.
    return isReturn ? -v : v;
}

// The shared text of one table cell. Columns run code, name, the periods, then the row total, so
// with four quarters there are seven headings, columns 2 to 5 read cells[0] to cells[3], and
// column 6 is the total.
QString analysisCell(const AnalysisResult &r, const AnalysisRow &row, int column) {
    const int periods = r.headings.size() - 3;
    if (column == 0) return row.code;
    if (column == 1) return row.name;
    // Heading rows stop here and show just their code and name; their cells are not filled, so
    // indexing them below would go out of bounds.
    if (!row.hasValues || column < 2) return QString();
    if (column - 2 < periods) return core::PadNumberLeft(fixedNumber(row.cells[size_t(column - 2)], r.decimals), 9);
    if (column - 2 == periods) return core::PadNumberLeft(fixedNumber(row.total, r.decimals), 10);
    return QString();
}

namespace {

// These numbers serve as the position in the select list, the column read from the query, the
// index into ranks_ and the index into AnHead::id. A new column goes before cColCount and needs
// its text in statement().
enum Col { cDate, cKey, cCity, cClient, cDept, cDeptName, cDeptFound, cGoods, cGoodsName, cTerm, cQty, cAmount,
           cVat, cWeight, cRate2, cExtra, cFaktNr, cEilNr, cColCount };

// The columns of the lines read apart from their invoices.
enum AnLineCol { alFaktNr, alEilNr, alGoods, alDept, alQty, alAmount, alVat, alPvm, alExtra, alColCount };

// Where the grouping's value comes from.
enum class AnKeyFrom { Invoice, Line, Goods };

// An invoice of the period that passed the conditions: what its lines share,
// read once.
struct AnHead {
    // Invoices are kept in ascending order of this number, which the merge in readApart depends
    // on.
    int faktNr = 0;
    QDate date;
    int column = -1;  // the period column of the date
    QString city, department, departmentName;
    // Whether the department join met a record, kept apart from the name because a department that
    // was found may still have an empty one.
    bool departmentFound = false, isReturn = false;
    int client = 0;
    // An index into keyTexts_, filled when the grouping's value belongs to the invoice; otherwise
    // the lines carry their own.
    int keyId = 0;
    // The ids (engineorder::OrderRanks) of the invoice's order columns.
    int id[cColCount] = {};
};

// A goods item the lines name: a line without code or with a code missing
// from prekes.db has none of these.
struct AnGoods {
    // The weight and key id are filled by readApart, which reads goods separately; readJoined
    // takes both from the joined row and stores the name alone.
    QString name;
    double weight = 0;
    int keyId = -1;
};

// One invoice line reduced to indexes and a number, as a period may hold very many: head points
// into heads_, goodsInfo into goods_, keyId into keyTexts_, and goodsId and lineId are ids within
// ranks_.
struct Line {
    int head = 0, goodsInfo = 0, goods = 0;
    int keyId = 0, goodsId = 0, lineId = 0;
    // Already signed for returns. When readApart works by weight, it holds the plain quantity
    // until the goods items have been read.
    double value = 0;
};

// The state of one report run. It is meant for a single run(), since the vectors and sums start
// empty and are not reset, and it keeps references to the parameters and the result, which have to
// outlive it.
class AnalysisBuild {
public:
    AnalysisBuild(const AnalysisParams &p, AnalysisResult &r, core::WorkProgress *progress)
        : p_(p), r_(r), progress_(progress), sales_(p.kind != 2) {}
    void run();

private:
    // An exact comparison with the grouping run() settled on, so it gives no useful answer before
    // grouping_ is set.
    bool is(const char *g) const { return grouping_ == QString::fromUtf8(g); }
    void labels();
    void statement(journalsql::Statement &st);
    std::vector<int> orderColumns() const;
    // No condition on the lines or their goods: the invoices and the lines
    // can be read apart.
    bool linesFree() const;
    bool readJoined(db::Query &q, core::WorkProgressScope &progress, qint64 invoices);
    bool readApart(db::Query &heads, db::Query &lines, core::WorkProgressScope &progress, qint64 invoices);
    void addHead(const db::Query &q);
    int keyId(const db::Query &q, int column);
    void arrange();
    bool fetch();
    const AnHead &headOf(const Line &l) const { return heads_[size_t(l.head)]; }
    const QString &key(const Line &l) const { return keyTexts_[size_t(l.keyId)]; }
    void accumulate(const Line &l, bool sub);
    // The row buckets (or the sub-row's) into a row, cleared.
    void write(AnalysisRow row, std::vector<double> &buckets, bool columnTotals);
    QString dictionaryName(const QString &key);

    const AnalysisParams &p_;
    AnalysisResult &r_;
    core::WorkProgress *progress_;
    bool sales_;
    QString grouping_;
    AnalysisColumns columns_;
    QStringList cols_;                // the joined statement's columns
    QString headsFrom_;               // the invoices with their dictionaries, no lines
    AnKeyFrom keyFrom_ = AnKeyFrom::Invoice;
    std::vector<int> orderColumns_;
    bool orderGoods_ = false;         // the goods code is an order column
    // One set of ids and sorted places for each Col value; the order columns and the key column
    // are the ones that get used.
    std::vector<engineorder::OrderRanks> ranks_{size_t(cColCount)};
    engineorder::TextPool pool_;
    std::vector<QString> keyTexts_;   // by the key's id
    std::vector<QDate> dates_;        // by the date's id
    std::vector<int> dateColumns_;    // by the date's id
    std::vector<AnHead> heads_;
    std::vector<AnGoods> goods_;
    core::BigVector<Line> lines_;
    // Indexes into lines_ in the report's order. The lines themselves stay where they were read,
    // which keeps cur_ valid during the walk.
    std::vector<unsigned> order_;
    const Line *cur_ = nullptr;  // the line walked, in lines_
    bool has_ = false;
    qint64 pos_ = 0;
    // Running sums with one place per period column: the open row, the open sub-row and the whole
    // report. The three have equal length, so one column index fits them all.
    std::vector<double> row_, sub_, totals_;
    // The same three sums for dates that no column carries; they enter the row totals without
    // showing in a cell.
    double rowNoColumn_ = 0, subNoColumn_ = 0, totalNoColumn_ = 0;
    std::unique_ptr<KeyedNames> dictionary_, cities_;
    // Set together with dictionary_ when that is first opened, so it is to be read after the
    // opening.
    bool dictionaryNumeric_ = true;
};

// Writes the caption and the filter texts above the table. A blank filter reads "Visi" in the main
// labels, while the less common filters are appended to them just when filled in.
void AnalysisBuild::labels() {
    const auto t = [](const QString &s) { return s.trimmed(); };
    const char *const words[] = {"kiekius)", "sumas)", "svorius)", "sumas su PVM)"};
    // The clamp keeps the index within the four words whatever measure comes in.
    r_.caption = analysisCaption(p_.kind) + QStringLiteral(" - (pagal ") +
                 QString::fromUtf8(words[std::clamp(p_.measure, 0, 3)]);
    r_.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
    r_.labelKlientas = QStringLiteral("Klientas: ") + (t(p_.client).isEmpty() ? QStringLiteral("Visi") : t(p_.client));
    r_.labelPadalinys =
        QStringLiteral("Padalinys: ") + (t(p_.department).isEmpty() ? QStringLiteral("Visi") : t(p_.department));
    r_.labelMiestas = QStringLiteral("Miestas: ") + (t(p_.city).isEmpty() ? QStringLiteral("Visi") : t(p_.city)) +
                      QStringLiteral("    ");
    r_.labelAgentas = QStringLiteral("Agentas:  ") + (t(p_.agent).isEmpty() ? QStringLiteral("Visi") : t(p_.agent)) +
                      QStringLiteral("    ");
    r_.labelVairuot = QStringLiteral("Vairuotojas: ") + (t(p_.driver).isEmpty() ? QStringLiteral("Visi") : t(p_.driver));
    if (!t(p_.route).isEmpty()) r_.labelMiestas += QStringLiteral("Maršrutas:") + t(p_.route);
    if (!t(p_.manager).isEmpty()) r_.labelAgentas += QStringLiteral("Vadybininkas:") + t(p_.manager);
    // The person is shown for sales alone, matching statement(), which leaves that condition out
    // for purchases.
    if (sales_ && !t(p_.person).isEmpty()) r_.labelAgentas += QStringLiteral("Mūsų asmuo:") + t(p_.person);
    if (!t(p_.category).isEmpty()) r_.labelKlientas += QStringLiteral(" ; Kategorija:") + t(p_.category);
    if (!t(p_.article).isEmpty()) r_.labelMiestas += QStringLiteral("Artikulas:") + t(p_.article);
}

// Composes the joined statement, its conditions and bound values, and the invoice-only FROM that
// readApart uses. It also sets cols_ and keyFrom_, so it has to run before the lines are read.
void AnalysisBuild::statement(journalsql::Statement &st) {
    using namespace ddf;
    const QString folder = p_.dataFolder;
    // Sales and purchase tables get the same aliases, pard1 and pard2, so the column texts and
    // conditions below serve both kinds.
    const db::SqlTable h(folder, QLatin1String(sales_ ? pard1::table_ : pirkim1::table_), QStringLiteral("pard1"));
    const db::SqlTable l(folder, QLatin1String(sales_ ? pard2::table_ : pirkim2::table_), QStringLiteral("pard2"));
    const db::SqlTable tp(folder, QLatin1String(tiekpadal::table_), QStringLiteral("tiekpadal"));
    const db::SqlTable g(folder, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    const db::SqlTable v(folder, QLatin1String(pvm::table_), QStringLiteral("pvm"));
    const QString null = QStringLiteral("NULL");

    // The column whose value makes the row. The last branch, the goods code, takes the goods
    // grouping and any text that matches none of the names.
    QString key;
    if (is(kAnGrupe)) key = QStringLiteral("prekes.LNr");
    else if (is(kAnPadalinys)) key = QStringLiteral("pard2.PKodas");
    else if (is(kAnKlientas) || is(kAnKlientoPadalinys) || is(kAnKlientasPreke)) key = QStringLiteral("pard1.TpKodas");
    else if (is(kAnMiestas)) key = QStringLiteral("pirktiek.Miestas");
    else if (is(kAnAgentas)) key = QStringLiteral("pirktiek.Agentas");
    else if (is(kAnMusuAsmuo)) key = QStringLiteral("pard1.Agentas");
    else if (is(kAnVadybininkas)) key = QStringLiteral("pirktiek.Vadybininkas");
    else if (is(kAnMarsrutas)) key = QStringLiteral("pirktiek.Marsrutas");
    else if (is(kAnVairuotojas)) key = QStringLiteral("pard1.Vairuotojas");
    else if (is(kAnArtikulas)) key = QStringLiteral("prekes.Artikulas");
    else key = QStringLiteral("pard2.PrKodas");

    // A column that purchases lack is selected as NULL or 0 rather than left out, as the readers
    // address columns by their Col number and a gap would shift the later ones.
    QStringList cols(cColCount);
    cols[cDate] = QStringLiteral("pard1.FaktD");
    cols[cKey] = key;
    cols[cCity] = sales_ ? QStringLiteral("tiekpadal.Miestas") : null;
    cols[cClient] = QStringLiteral("pard1.TpKodas");
    cols[cDept] = sales_ ? QStringLiteral("pard1.TpPadalinys") : null;
    cols[cDeptName] = sales_ ? QStringLiteral("tiekpadal.Pavadinimas") : null;
    cols[cDeptFound] = sales_ ? QStringLiteral("tiekpadal.TpKodas") : null;
    cols[cGoods] = QStringLiteral("pard2.PrKodas");
    cols[cGoodsName] = QStringLiteral("prekes.PrPav");
    cols[cTerm] = QStringLiteral("mter.Tipas");
    cols[cQty] = QStringLiteral("pard2.PrKiekis");
    cols[cAmount] = QStringLiteral("pard2.PrSuma");
    cols[cVat] = QStringLiteral("pard2.PVMsuma");
    cols[cWeight] = QStringLiteral("prekes.Svoris");
    cols[cRate2] = QStringLiteral("pvm.PVMPr2");
    cols[cExtra] = sales_ ? QStringLiteral("0") : QStringLiteral("pard2.PiSuma");
    cols[cFaktNr] = QStringLiteral("pard1.FaktNr");
    cols[cEilNr] = QStringLiteral("pard2.EilNr");
    st.select = cols.join(QStringLiteral(", "));
    cols_ = cols;
    // Where the key is read from follows from its alias, so a new key has to be written with the
    // pard2. or prekes. prefix if it belongs to a line or a goods item.
    keyFrom_ = key.startsWith(QLatin1String("pard2.")) ? AnKeyFrom::Line
               : key.startsWith(QLatin1String("prekes.")) ? AnKeyFrom::Goods
                                                          : AnKeyFrom::Invoice;
    const QString terms = journalsql::termAndClientJoins(folder, h);
    // A department is found by client and department code together. The left join keeps invoices
    // that name no department.
    const QString departments =
        !sales_ ? QString()
                : QStringLiteral(" LEFT JOIN ") + tp.from() + QStringLiteral(" ON ") +
                      tp.where(QStringLiteral("TpKodas"), QStringLiteral("="), h.field(QStringLiteral("TpKodas"))) +
                      QStringLiteral(" AND ") +
                      tp.where(QStringLiteral("PadalKodas"), QStringLiteral("="), h.field(QStringLiteral("TpPadalinys")));
    // Neither lines, goods nor VAT rates are joined here, so a condition on any of them would make
    // the invoice statement fail; linesFree() guards that.
    headsFrom_ = h.from() + terms + departments;
    // The inner join drops invoices without lines, while the left joins keep lines whose goods or
    // VAT code has no record.
    st.from = h.from() + QStringLiteral(" JOIN ") + l.from() + QStringLiteral(" ON ") +
              l.where(QStringLiteral("FaktNr"), QStringLiteral("="), h.field(QStringLiteral("FaktNr"))) + terms +
              QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
              g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))) +
              QStringLiteral(" LEFT JOIN ") + v.from() + QStringLiteral(" ON ") +
              v.where(QStringLiteral("PVMKod"), QStringLiteral("="), l.field(QStringLiteral("PVM"))) + departments;
    st.where = h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
               QStringLiteral(" AND pard1.TPoz = 'T'");
    st.bind(QStringLiteral("datap"), p_.dateFrom);
    st.bind(QStringLiteral("datag"), p_.dateTo);

    // Counts the parameter names, so that each condition gets its own pair: f0 and f1, then f2 and
    // f3, and so on.
    int n = 0;
    // A range's condition on a field, its ends bound: whole numbers, or texts.
    const auto range = [&](const QString &field, const QString &typed, int upper, bool text) -> QString {
        // A blank field adds no condition at all; a condition would also shut out rows where the
        // field is NULL.
        if (typed.trimmed().isEmpty()) return QString();
        QString lo = QStringLiteral("f%1").arg(n++), hi = QStringLiteral("f%1").arg(n++);
        if (text) {
            QString t = typed.trimmed(), from, to;
            core::SplitCodeRange(&t, 255, &from, 255, &to, 255);
            st.bind(lo, from);
            st.bind(hi, to);
        } else {
            const IntRange r = parseIntRange(typed, upper);
            st.bind(lo, r.from);
            st.bind(hi, r.to);
        }
        // Both ends are included, and typed text reaches the statement as bound values, not as
        // part of the SQL.
        return QStringLiteral("%1 >= :%2 AND %1 <= :%3").arg(field, lo, hi);
    };
    const auto plain = [&](const QString &field, const QString &typed, int upper, bool text) {
        const QString c = range(field, typed, upper, text);
        if (!c.isEmpty()) st.where += QStringLiteral(" AND ") + c;
    };
    // The client card's value for a client without department, else the department's.
    const auto twoWay = [&](const char *field, const QString &typed, int upper, bool text) {
        if (typed.trimmed().isEmpty()) return;
        const QString f = QString::fromLatin1(field);
        // Purchases join no client departments, so the client card alone is tested.
        if (!sales_) return plain(QStringLiteral("pirktiek.") + f, typed, upper, text);
        // The same typed range is bound twice, once for each table. If these are the first
        // conditions, the card uses f0 and f1 and the department f2 and f3.
        const QString card = range(QStringLiteral("pirktiek.") + f, typed, upper, text);
        const QString dept = range(QStringLiteral("tiekpadal.") + f, typed, upper, text);
        // An invoice with a department is judged by the department's value even when the client
        // card would match. If that department has no record, its NULL fields fail the comparison
        // and the invoice stays out.
        st.where += QStringLiteral(" AND ((%1 AND pard1.TpPadalinys IS NULL) OR (%2))").arg(card, dept);
    };
    plain(QStringLiteral("pard1.TpKodas"), p_.client, kAnCodeUpper, false);
    plain(QStringLiteral("pard2.PKodas"), p_.department, kAnSmallUpper, false);
    twoWay("Agentas", p_.agent, kAnCodeUpper, false);
    // Driver and invoice person are conditions for sales alone; for purchases they are ignored
    // even when filled in.
    if (sales_) {
        plain(QStringLiteral("pard1.Vairuotojas"), p_.driver, 0, true);
        plain(QStringLiteral("pard1.Agentas"), p_.person, kAnCodeUpper, false);
    }
    plain(QStringLiteral("pard2.PrKodas"), p_.goods, kAnCodeUpper, false);
    plain(QStringLiteral("prekes.LNr"), p_.group, kAnSmallUpper, false);
    twoWay("Miestas", p_.city, kAnSmallUpper, false);
    twoWay("Vadybininkas", p_.manager, kAnCodeUpper, false);
    twoWay("Marsrutas", p_.route, 0, true);
    twoWay("PTKat", p_.category, kAnSmallUpper, false);
    plain(QStringLiteral("prekes.Artikulas"), p_.article, 0, true);

}

// The report's order, as columns of the statement: the grouping's, then
// date, number and line.
std::vector<int> AnalysisBuild::orderColumns() const {
    // The leading columns have to be the ones run() compares when it closes a row, in the same
    // nesting. If they differed, one group would come apart into several rows.
    std::vector<int> c;
    if (is(kAnMiestas)) {
        if (sales_) c.push_back(cCity);
        c.push_back(cKey);
    } else if (is(kAnKlientoPadalinys)) {
        c = {cClient, cDept};
    } else if (is(kAnKlientasPreke)) {
        c = {cClient, cDept, cGoods};
    } else {
        c = {cKey};
    }
    // Date, invoice number and line number settle the order of lines within a group.
    c.insert(c.end(), {cDate, cFaktNr, cEilNr});
    return c;
}

// The four filters tested are those whose conditions name pard2 or prekes. A new condition on
// lines or goods has to be added here as well, or it would reach the invoice statement, which does
// not join those tables.
bool AnalysisBuild::linesFree() const {
    return p_.goods.trimmed().isEmpty() && p_.group.trimmed().isEmpty() && p_.department.trimmed().isEmpty() &&
           p_.article.trimmed().isEmpty();
}

// Gives the key value's id and stores its text on first sight. This relies on a new value getting
// the next free number, so that keyTexts_ grows in step with the ids. The column is passed in
// because each query has the key in a different place.
int AnalysisBuild::keyId(const db::Query &q, int column) {
    const int id = ranks_[cKey].id(q, column);
    if (size_t(id) >= keyTexts_.size()) keyTexts_.push_back(engineorder::cellText(q, column, pool_));
    return id;
}

// An invoice from a row holding the joined statement's invoice columns.
void AnalysisBuild::addHead(const db::Query &q) {
    using namespace engineorder;
    AnHead h;
    h.faktNr = cellInt(q, cFaktNr);
    // The key, goods code and line number are skipped, as they can differ between the lines of an
    // invoice or come from another query; the callers fill them in for the line.
    for (int c : orderColumns_)
        if (c != cKey && c != cGoods && c != cEilNr) h.id[c] = ranks_[size_t(c)].id(q, c);
    const int dateId = h.id[cDate];
    // Each distinct date is parsed and given its column once, then shared by id with all invoices
    // of that day.
    if (size_t(dateId) >= dates_.size()) {
        dates_.resize(size_t(dateId) + 1);
        dateColumns_.resize(size_t(dateId) + 1);
        dates_[size_t(dateId)] = db::textToDate(cellText(q, cDate, pool_));
        dateColumns_[size_t(dateId)] = columns_.columnOf(dates_[size_t(dateId)]);
    }
    h.date = dates_[size_t(dateId)];
    h.column = dateColumns_[size_t(dateId)];
    if (keyFrom_ == AnKeyFrom::Invoice) h.keyId = keyId(q, cKey);
    h.city = cellText(q, cCity, pool_);
    h.client = cellInt(q, cClient);
    h.department = cellText(q, cDept, pool_);
    h.departmentName = cellText(q, cDeptName, pool_).trimmed();
    // Tested on the joined record's client code: NULL there means that the left join found no
    // department.
    h.departmentFound = q.kind(cDeptFound) != db::Query::Kind::Null;
    // Terms of type G mark a return, which turns the sign of all the invoice's lines.
    h.isReturn = cellText(q, cTerm, pool_).trimmed() == QLatin1String("G");
    heads_.push_back(std::move(h));
}

// The period's lines read once as the engine gives them (the invoices by
// number, so that their lines are read in stored order), then ordered in
// memory as the report walks them. The bar counts the invoices read; a
// cancel leaves no lines.
bool AnalysisBuild::readJoined(db::Query &q, core::WorkProgressScope &progress, qint64 invoices) {
    using namespace engineorder;
    // From goods code to its place in goods_, so that a name is stored once however many lines
    // name the item.
    QHash<int, int> goodsIndex;
    int noGoods = -1;
    for (qint64 n = 1; !q.eof(); q.next(), ++n) {
        // Progress and cancel are looked at every 4096 rows to keep the cost low. The count is
        // capped at the bar's length.
        if (n % 4096 == 0 && progress.stepAndCancelled(std::min(qint64(heads_.size()), invoices))) {
            r_.cancelled = true;
            lines_.clear();
            return false;
        }
        // A new number opens a new invoice. This works because the statement is ordered by invoice
        // number; in another order one invoice would be stored several times.
        if (heads_.empty() || heads_.back().faktNr != cellInt(q, cFaktNr)) addHead(q);
        const AnHead &h = heads_.back();
        Line l;
        l.head = int(heads_.size() - 1);
        l.goods = cellInt(q, cGoods);
        // A goods item's columns are the same on each of its lines.
        const auto add = [&] {
            AnGoods g;
            g.name = cellText(q, cGoodsName, pool_).trimmed();
            goods_.push_back(std::move(g));
            return int(goods_.size() - 1);
        };
        // Lines with a NULL code share one entry of their own, so they are not mixed with lines
        // whose code is really 0.
        if (q.kind(cGoods) == db::Query::Kind::Null) {
            if (noGoods < 0) noGoods = add();
            l.goodsInfo = noGoods;
        } else {
            const auto known = goodsIndex.constFind(l.goods);
            l.goodsInfo = known != goodsIndex.constEnd() ? *known : add();
            if (known == goodsIndex.constEnd()) goodsIndex.insert(l.goods, l.goodsInfo);
        }
        l.keyId = keyFrom_ == AnKeyFrom::Invoice ? h.keyId : keyId(q, cKey);
        // Goods codes are ranked just when the report sorts by them, which spares the work for the
        // other groupings.
        if (orderGoods_) l.goodsId = ranks_[cGoods].id(q, cGoods);
        l.lineId = ranks_[cEilNr].id(q, cEilNr);
        l.value = analysisLineValue(p_.measure, p_.kind, cellReal(q, cQty), cellReal(q, cAmount), cellReal(q, cVat),
                                    cellReal(q, cRate2), cellReal(q, cWeight), cellReal(q, cExtra), h.isReturn);
        lines_.push_back(l);
    }
    arrange();
    return true;
}

// The invoices (with their dictionaries) and the lines of their numbers'
// range walked apart, both up the numbers, and merged; VAT rates and goods
// items read once. Gives the lines the join gives, in the same order.
bool AnalysisBuild::readApart(db::Query &heads, db::Query &lines, core::WorkProgressScope &progress, qint64 invoices) {
    using namespace engineorder;
    using namespace ddf;
    // The invoice count covers the whole period, so it is enough room for those that pass the
    // conditions.
    heads_.reserve(size_t(invoices));
    for (qint64 n = 1; !heads.eof(); heads.next(), ++n) {
        if (n % 4096 == 0 && progress.stepAndCancelled(std::min(qint64(heads_.size()), invoices))) {
            r_.cancelled = true;
            return false;
        }
        if (heads.kind(cFaktNr) == db::Query::Kind::Null) continue;  // joins no line
        addHead(heads);
    }
    // The second VAT rate by VAT code, looked up in memory in place of the pvm join of the other
    // reader.
    const QHash<int, double> rates = vatSecondRates(p_.dataFolder);
    engineorder::CodesMet codes;
    const bool weights = p_.measure == 2;
    // The place reached in heads_. It moves forward only, since both queries come in ascending
    // invoice number, so the merge passes over each list once.
    size_t at = 0;
    for (qint64 n = 1; !lines.eof(); lines.next(), ++n) {
        if (n % 4096 == 0 && progress.stepAndCancelled(qint64(at))) {
            r_.cancelled = true;
            lines_.clear();
            return false;
        }
        const int faktNr = cellInt(lines, alFaktNr);
        while (at < heads_.size() && heads_[at].faktNr < faktNr) ++at;
        // The line query knows just the number range, so it also returns lines of invoices that
        // failed the conditions or lie outside the period.
        if (at >= heads_.size() || heads_[at].faktNr != faktNr) continue;  // its invoice did not pass
        const AnHead &h = heads_[at];
        Line l;
        l.head = int(at);
        l.goods = cellInt(lines, alGoods);
        // A line without code finds no goods item: its entry comes last.
        l.goodsInfo = -1;
        if (lines.kind(alGoods) != db::Query::Kind::Null) {
            // A code met for the first time gets the next number, equal to the current size of
            // goods_, and the entry is added at that place. The two have to grow together, with
            // nothing else added to goods_ during this loop.
            l.goodsInfo = codes.number(l.goods);
            if (size_t(l.goodsInfo) == goods_.size()) goods_.emplace_back();
        }
        if (keyFrom_ == AnKeyFrom::Invoice) l.keyId = h.keyId;
        else if (keyFrom_ == AnKeyFrom::Line) l.keyId = keyId(lines, is(kAnPadalinys) ? alDept : alGoods);
        if (orderGoods_) l.goodsId = ranks_[cGoods].id(lines, alGoods);
        l.lineId = ranks_[cEilNr].id(lines, alEilNr);
        // A missing or unknown VAT code counts as rate 0, the case where the amount does not
        // contain the VAT.
        const double rate2 =
            lines.kind(alPvm) == db::Query::Kind::Null ? 0.0 : rates.value(cellInt(lines, alPvm), 0.0);
        // By weight the goods item's is not known yet: the quantity is kept.
        l.value = weights ? cellReal(lines, alQty)
                          : analysisLineValue(p_.measure, p_.kind, cellReal(lines, alQty), cellReal(lines, alAmount),
                                              cellReal(lines, alVat), rate2, 0, cellReal(lines, alExtra), h.isReturn);
        lines_.push_back(l);
    }
    // The goods items named, over the range of their codes.
    const int noKey = keyFrom_ == AnKeyFrom::Goods ? [&] {
        // Goods without a record share the id of the NULL key with an empty text, so their lines
        // gather in one group, as a left join would have it.
        const int id = ranks_[cKey].nullId();
        if (size_t(id) >= keyTexts_.size()) keyTexts_.emplace_back();
        return id;
    }() : -1;
    // This has to follow the line loop: the entry must be the last one, and added earlier it would
    // take a number that belongs to a goods code.
    goods_.emplace_back();  // of the lines without code
    // Each item starts with the no-record key, and the read below overwrites it for the codes it
    // finds. With other groupings this is -1 and is not used.
    for (AnGoods &g : goods_) g.keyId = noKey;
    const db::SqlTable g(p_.dataFolder, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    codes.read(p_.dataFolder,
               QStringLiteral("SELECT prekes.PrKodas, prekes.PrPav, prekes.Svoris, %1 FROM %2 WHERE %3")
                   .arg(keyFrom_ == AnKeyFrom::Goods ? cols_[cKey] : QStringLiteral("NULL"), g.from(),
                        g.between(QStringLiteral("PrKodas"), QStringLiteral(":c1"), QStringLiteral(":c2"))),
               [&](const db::Query &q, int n) {
                   // The number handed back is the one codes.number gave for this goods code, so
                   // it is the item's place in goods_.
                   AnGoods &info = goods_[size_t(n)];
                   info.name = cellText(q, 1, pool_).trimmed();
                   info.weight = cellReal(q, 2);
                   if (keyFrom_ == AnKeyFrom::Goods) info.keyId = keyId(q, 3);
               });
    // A second pass for what depended on the goods items: the shared entry for lines without code,
    // the key taken from the goods, and the weight.
    for (Line &l : lines_) {
        if (l.goodsInfo < 0) l.goodsInfo = int(goods_.size() - 1);
        const AnGoods &g = goods_[size_t(l.goodsInfo)];
        if (keyFrom_ == AnKeyFrom::Goods) l.keyId = g.keyId;
        // Here l.value goes in as the quantity: 3 pieces of 2.5 each become 7.5, or -7.5 on a
        // return.
        if (weights) l.value = analysisLineValue(2, p_.kind, l.value, 0, 0, 0, g.weight, 0, headOf(l).isReturn);
    }
    arrange();
    return true;
}

// The lines in the report's order: the order columns' places, then the
// reading order. Packed into one number when their places fit 128 bits.
void AnalysisBuild::arrange() {
    // Sorts by whole numbers in place of texts. Ids follow the order in which values were met, and
    // ranks() turns them into sorted places: if 20 was met before 10, their ids 0 and 1 become
    // places 1 and 0.
    const std::vector<int> &columns = orderColumns_;
    std::vector<std::vector<int>> rank(columns.size());
    std::vector<size_t> places(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        rank[i] = ranks_[size_t(columns[i])].ranks();
        places[i] = rank[i].size();
    }
    order_ = engineorder::orderByPlaces(lines_.size(), places, [&](size_t n, size_t c) {
        const Line &l = lines_[n];
        int id = 0;
        // Key, goods and line number belong to the line; the other order columns were ranked once
        // for the invoice in addHead.
        switch (columns[c]) {
        case cKey: id = l.keyId; break;
        case cGoods: id = l.goodsId; break;
        case cEilNr: id = l.lineId; break;
        default: id = heads_[size_t(l.head)].id[columns[c]];
        }
        return rank[c][size_t(id)];
    });
}

// Moves to the next line in report order. At the end has_ turns false while cur_ still points at
// the last line, so has_ has to be tested before cur_ is read.
bool AnalysisBuild::fetch() {
    has_ = size_t(pos_) < order_.size();
    if (!has_) return false;
    cur_ = &lines_[order_[size_t(pos_)]];
    ++pos_;
    return true;
}

// Adds a line to the open row and, if asked, to the open sub-row too. Without a column mode
// neither branch applies and the sums stay at zero.
void AnalysisBuild::accumulate(const Line &l, bool sub) {
    const int c = headOf(l).column;
    if (c >= 0) {
        row_[size_t(c)] += l.value;
        if (sub) sub_[size_t(c)] += l.value;
    } else if (columns_.mode >= 0) {
        // A date no column carries still counts in the totals.
        rowNoColumn_ += l.value;
        if (sub) subNoColumn_ += l.value;
    }
}

// Turns the running sums into a finished row and clears them for the next one. The flag has to
// match the buckets: true with row_, false with sub_, because it also picks which sum without
// column is used.
void AnalysisBuild::write(AnalysisRow row, std::vector<double> &buckets, bool columnTotals) {
    row.cells = buckets;
    row.total = 0;
    for (size_t i = 0; i < buckets.size(); ++i) {
        row.total += buckets[i];
        // Sub-rows do not feed the report totals, as their lines are also in the enclosing row.
        // Departments with 10 and 5 give a client row of 15, and the total grows by 15, not 30.
        if (columnTotals) totals_[i] += buckets[i];
        buckets[i] = 0;
    }
    double &loose = columnTotals ? rowNoColumn_ : subNoColumn_;
    row.total += loose;
    if (columnTotals) totalNoColumn_ += loose;
    loose = 0;
    r_.rows.push_back(std::move(row));
}

// Looks up the name for a row's code. The table depends on the grouping, which is fixed for the
// run, so it is opened once, at the first call.
QString AnalysisBuild::dictionaryName(const QString &key) {
    using namespace ddf;
    if (!dictionary_) {
        QString table = QLatin1String(prekes::table_), name = QStringLiteral("PrPav");
        if (is(kAnGrupe)) table = QLatin1String(Lentyna::table_), name = QStringLiteral("LPav");
        else if (is(kAnPadalinys)) table = QLatin1String(Padal::table_), name = QStringLiteral("Pava");
        else if (is(kAnKlientas) || is(kAnKlientoPadalinys) || is(kAnKlientasPreke))
            table = QLatin1String(Pirktiek::table_), name = QStringLiteral("TPav");
        else if (is(kAnMiestas)) table = QLatin1String(miestai::table_), name = QStringLiteral("pavad");
        else if (is(kAnAgentas) || is(kAnMusuAsmuo) || is(kAnVadybininkas))
            table = QLatin1String(asmenys::table_), name = QStringLiteral("Pava");
        else if (is(kAnMarsrutas))
            table = QLatin1String(Marsrutai::table_), name = QStringLiteral("turinys"), dictionaryNumeric_ = false;
        else if (is(kAnVairuotojas)) table = QLatin1String(Vairuotojai::table_), name = QStringLiteral("Pavarde");
        else if (is(kAnArtikulas))
            table = QLatin1String(VPkodai::table_), name = QStringLiteral("pavadinimas"), dictionaryNumeric_ = false;
        dictionary_ = std::make_unique<KeyedNames>(p_.dataFolder, table, name);
    }
    if (key.trimmed().isEmpty()) return QString();
    if (dictionaryNumeric_) {
        // A key that is no number cannot be in a table with numeric codes, so it gets an empty
        // name without a search.
        const auto number = KeyedNames::number(key);
        if (!number) return QString();
        return dictionary_->find({*number}).value_or(QString());
    }
    return dictionary_->find({key}).value_or(QString());
}

// Runs the steps in the order they depend on each other: grouping, labels and columns, statement,
// reading and sorting, then the walk that writes the rows and the closing total.
void AnalysisBuild::run() {
    grouping_ = p_.grouping.trimmed().isEmpty() ? QString::fromUtf8(kAnPreke) : p_.grouping;
    // The purchase lines have no client department, driver or invoice agent.
    if (!sales_ && (is(kAnVairuotojas) || is(kAnKlientoPadalinys) || is(kAnKlientasPreke) || is(kAnMusuAsmuo)))
        grouping_ = QString::fromUtf8(kAnPreke);
    r_.kind = p_.kind;
    // Quantities and weights are shown with the company's quantity decimals, amounts with two.
    r_.decimals = (p_.measure == 0 || p_.measure == 2) ? core::companySettings().company.Pr_Kiek : 2;
    labels();
    columns_ = analysisColumns(p_.columnStep, db::textToDate(p_.dateFrom), db::textToDate(p_.dateTo));
    const size_t n = columns_.labels.size();
    row_.assign(n, 0);
    sub_.assign(n, 0);
    totals_.assign(n, 0);
    // Code, name and total surround the period headings; analysisCell relies on exactly these
    // three when it counts the periods.
    r_.headings = QStringList{QStringLiteral("Kodas"), QStringLiteral("        Pavadinimas")} + columns_.headings() +
                  QStringList{QStringLiteral("    Iš viso")};

    journalsql::Statement st;
    statement(st);
    // The bar's length: the period's invoices, counted on the date's key
    // alone; their numbers' range is the one the lines are read over.
    const db::SqlTable h(p_.dataFolder, QLatin1String(sales_ ? ddf::pard1::table_ : ddf::pirkim1::table_),
                         QStringLiteral("pard1"));
    db::Query q(p_.dataFolder);
    q.prepare(QStringLiteral("SELECT count(*), min(%3), max(%3) FROM %1 WHERE %2 >= :datap AND %2 <= :datag")
                  .arg(h.from(), h.key(QStringLiteral("FaktD")), h.key(QStringLiteral("FaktNr"))));
    q.bind(QStringLiteral("datap"), p_.dateFrom);
    q.bind(QStringLiteral("datag"), p_.dateTo);
    q.exec();
    const qint64 invoices = q.eof() ? 0 : q.value(0).toLongLong();
    // With no invoices the range becomes 0 to -1, which no number satisfies, so the reads below
    // return nothing and need no special case.
    const qint64 first = invoices > 0 ? q.integer(1) : 0, last = invoices > 0 ? q.integer(2) : -1;
    q.close();
    // The number range is added before the statement is copied for the invoice-only read, so both
    // ways of reading are limited by it.
    st.where += QStringLiteral(" AND ") + h.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2"));
    st.bind(QStringLiteral("n1"), first);
    st.bind(QStringLiteral("n2"), last);
    // Both readers need this order: readJoined to notice a new invoice, readApart to merge.
    st.order = h.key(QStringLiteral("FaktNr"));
    core::WorkProgressScope progress(progress_, QString::fromUtf8(kBusyCaption), invoices);
    const db::SqlTable l(p_.dataFolder, QLatin1String(sales_ ? ddf::pard2::table_ : ddf::pirkim2::table_),
                         QStringLiteral("pard2"));
    // The lines' vector grows as they come: counting them first would read
    // the whole index once more.
    orderColumns_ = orderColumns();
    orderGoods_ = std::find(orderColumns_.begin(), orderColumns_.end(), int(cGoods)) != orderColumns_.end();
    bool whole = false;
    if (linesFree()) {
        // The invoices with the joined statement's columns in their places,
        // those of the lines and goods blank.
        journalsql::Statement hs = st;
        // Columns without a source are blanked, not removed, which lets addHead read this query
        // and the joined one by the same Col numbers.
        QStringList heads = cols_;
        for (int c : {cGoods, cGoodsName, cQty, cAmount, cVat, cWeight, cRate2, cExtra, cEilNr})
            heads[c] = QStringLiteral("NULL");
        if (keyFrom_ != AnKeyFrom::Invoice) heads[cKey] = QStringLiteral("NULL");
        hs.select = heads.join(QStringLiteral(", "));
        hs.from = headsFrom_;
        hs.open(q);
        QStringList lineCols(alColCount);
        lineCols[alFaktNr] = QStringLiteral("pard2.FaktNr");
        lineCols[alEilNr] = QStringLiteral("pard2.EilNr");
        lineCols[alGoods] = QStringLiteral("pard2.PrKodas");
        lineCols[alDept] = QStringLiteral("pard2.PKodas");
        lineCols[alQty] = QStringLiteral("pard2.PrKiekis");
        lineCols[alAmount] = QStringLiteral("pard2.PrSuma");
        lineCols[alVat] = QStringLiteral("pard2.PVMsuma");
        lineCols[alPvm] = QStringLiteral("pard2.PVM");
        lineCols[alExtra] = cols_[cExtra];
        // On the number's key alone: the index's order, the one the join's
        // look-up per invoice gives its lines in.
        db::Query lq(p_.dataFolder);
        // The line query carries no period or client condition, just the number range; readApart
        // drops the lines whose invoice was not loaded.
        lq.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                       .arg(lineCols.join(QStringLiteral(", ")), l.from(),
                            l.between(QStringLiteral("FaktNr"), QStringLiteral(":n1"), QStringLiteral(":n2")),
                            l.key(QStringLiteral("FaktNr"))));
        lq.bind(QStringLiteral("n1"), first);
        lq.bind(QStringLiteral("n2"), last);
        lq.exec();
        whole = readApart(q, lq, progress, invoices);
    } else {
        st.open(q);
        whole = readJoined(q, progress, invoices);
    }
    q.close();
    // A cancelled read ends here with no rows, not even a total; the reader has already set the
    // cancelled flag.
    if (!whole) return;
    // The walk in memory keeps the bar full and reads the cancel.
    const auto cancelled = [&] {
        // Called for each line of the walk. A cancel at this stage leaves the rows written so far
        // and no total row, so the caller has to look at the cancelled flag.
        if (!progress.stepAndCancelled(invoices)) return false;
        r_.cancelled = true;
        return true;
    };
    // With one client chosen its code need not be repeated in front of each department.
    const bool singleClient = [&] {
        const IntRange c = parseIntRange(p_.client, kAnCodeUpper);
        return c.single();
    }();
    fetch();
    const auto label = [](const QString &code, const QString &name) {
        AnalysisRow row;
        row.code = code;
        row.name = name;
        return row;
    };
    AnalysisRow unlabelled;
    AnalysisRow heading;
    heading.kind = AnalysisRow::Heading;
    heading.hasValues = false;
    // A report without lines still gets one unlabelled row of zeros before the total.
    if (!has_) write(unlabelled, row_, true);
    while (has_) {
        if (is(kAnKlientoPadalinys)) {
            const int client = headOf(*cur_).client;
            const QString clientName = dictionaryName(QString::number(client));
            AnalysisRow head = label(QString::number(client), clientName);
            bool departments = false;
            while (has_ && headOf(*cur_).client == client) {
                // Copies are needed because fetch() moves cur_ on while the loop still compares
                // with the old department.
                const QString dept = headOf(*cur_).department;
                const QString deptName = headOf(*cur_).departmentName;
                while (has_ && headOf(*cur_).client == client && headOf(*cur_).department == dept) {
                    if (cancelled()) return;
                    accumulate(*cur_, true);
                    fetch();
                }
                // The sub sums have to be emptied here, since write(), which normally clears them,
                // is skipped and the next department would inherit the amounts.
                if (dept.isEmpty()) {
                    // Lines without a department count in the client's row only.
                    std::fill(sub_.begin(), sub_.end(), 0);
                    subNoColumn_ = 0;
                    continue;
                }
                // With several clients, department 3 of client 12 is shown as "12 (3)"; with a
                // single client it is just "3".
                AnalysisRow sub = label(singleClient ? dept : QString::number(client) + QStringLiteral(" (") + dept + u')',
                                        clientName.isEmpty() ? deptName : clientName + QStringLiteral(" (") + deptName + u')');
                sub.kind = AnalysisRow::Sub;
                write(sub, sub_, false);
                departments = true;
            }
            // After department rows this is their sum and stays unlabelled. If the client had
            // none, it is the client's one row and carries the code and name.
            write(departments ? unlabelled : head, row_, true);
        } else if (is(kAnKlientasPreke)) {
            const int client = headOf(*cur_).client;
            AnalysisRow head = heading;
            head.code = QString::number(client);
            head.name = dictionaryName(head.code);
            r_.rows.push_back(head);
            // An empty optional differs even from an empty department text, so the first
            // department of each client passes the test below.
            std::optional<QString> remembered;  // reset for each client
            while (has_ && headOf(*cur_).client == client) {
                const QString dept = headOf(*cur_).department;
                if (remembered != dept) {
                    remembered = dept;
                    // Lines without a department, or with one that has no record, get no heading
                    // but still get their goods rows and subtotal.
                    if (headOf(*cur_).departmentFound) {
                        AnalysisRow d = heading;
                        d.code = dept;
                        d.name = headOf(*cur_).departmentName;
                        r_.rows.push_back(d);
                    }
                }
                while (has_ && headOf(*cur_).client == client && headOf(*cur_).department == dept) {
                    const int goods = cur_->goods;
                    // The name comes from the goods read with the lines, so no dictionary is
                    // opened for it.
                    AnalysisRow g = label(QString::number(goods), goods_[size_t(cur_->goodsInfo)].name);
                    g.kind = AnalysisRow::Sub;
                    while (has_ && headOf(*cur_).client == client && headOf(*cur_).department == dept &&
                           cur_->goods == goods) {
                        if (cancelled()) return;
                        accumulate(*cur_, true);
                        fetch();
                    }
                    write(g, sub_, false);
                }
                AnalysisRow subtotal = unlabelled;
                subtotal.kind = AnalysisRow::Subtotal;
                // The subtotal closes each department and is what feeds the report totals; the
                // goods rows above it do not.
                write(subtotal, row_, true);
            }
        } else {
            const QString key = this->key(*cur_);
            const int keyId = cur_->keyId;
            const QString city = is(kAnMiestas) ? headOf(*cur_).city : QString();
            AnalysisRow row = label(key, dictionaryName(key));
            // A city of the client's department takes the place of the client card's city in the
            // label. Both are city codes, so the names come from the same table.
            if (!city.isEmpty()) {
                if (!cities_)
                    cities_ = std::make_unique<KeyedNames>(p_.dataFolder, QLatin1String(ddf::miestai::table_),
                                                           QStringLiteral("pavad"));
                const auto number = KeyedNames::number(city);
                row = label(city, number ? cities_->find({*number}).value_or(QString()) : QString());
            }
            const bool byCity = is(kAnMiestas);
            // Ids are compared first because that is cheap; the text comparison keeps two ids with
            // equal texts in one row. For cities the department's city has to match too, as it
            // leads the sort order.
            while (has_ && (cur_->keyId == keyId || this->key(*cur_) == key) && (!byCity || headOf(*cur_).city == city)) {
                if (cancelled()) return;
                accumulate(*cur_, false);
                fetch();
            }
            write(row, row_, true);
        }
    }
    AnalysisRow total = label(QString(), QStringLiteral("Iš viso:"));
    total.kind = AnalysisRow::Total;
    total.cells = totals_;
    // Starts from the amounts without a column, so the grand total equals the sum of the row
    // totals even when some dates found no column.
    total.total = totalNoColumn_;
    for (double t : totals_) total.total += t;
    r_.rows.push_back(total);
}

}  // namespace

// The result comes back even after a cancel, with its cancelled flag set and its rows missing or
// incomplete. The build object lives just for this call.
AnalysisResult BuildAnalysis(const AnalysisParams &p, core::WorkProgress *progress) {
    AnalysisResult r;
    AnalysisBuild(p, r, progress).run();
    return r;
}

// ---------------------------------------------------------------- the grid model

AnalysisModel::AnalysisModel(const AnalysisResult &result, QObject *parent)
    : QAbstractTableModel(parent), result_(result) {}

// The sizes are stored here and not read live, so the view sees a new result after reload() and is
// told of it in one reset.
void AnalysisModel::reload() {
    beginResetModel();
    rows_ = int(result_.rows.size());
    columns_ = int(result_.headings.size());
    endResetModel();
}

// A valid parent has no children, as a flat table model must answer.
int AnalysisModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int AnalysisModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

// The padding blanks are trimmed because the view aligns the numbers itself: columns from 2 on to
// the right, code and name to the left.
QVariant AnalysisModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
    if (role == Qt::DisplayRole)
        return analysisCell(result_, result_.rows[size_t(index.row())], index.column()).trimmed();
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

// Row headers, other roles and sections out of range are left to the base class.
QVariant AnalysisModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_)
        return QAbstractTableModel::headerData(section, orientation, role);
    return result_.headings.value(section).trimmed();
}

// ---------------------------------------------------------------- outputs

QString analysisCsvName(int kind) {
    return kind == 2 ? QStringLiteral("PirkimuAnalize.csv") : QStringLiteral("PardavimuAnalize.csv");
}

// The head lines come first, then the headings and the rows through one writer lambda, so each
// record has as many fields as there are headings.
QByteArray analysisCsv(const AnalysisResult &r, const QString &companyHeading, const QString &today) {
    delimited::Writer w;
    WriteCsvHead(w, companyHeading, today, r.caption, {{r.labelLaikotarpis}, {r.labelKlientas}, {r.labelPadalinys}});
    const int columns = r.headings.size();
    const auto line = [&](const QStringList &cells) {
        w.field(cells.value(0)).field(cells.value(1));
        // Numbers lose their padding, while code and name are written as they are. A missing cell
        // becomes an empty field, which keeps the columns in line.
        for (int c = 2; c < columns; ++c) w.field(cells.value(c).trimmed());
        w.endRecord();
    };
    line(r.headings);
    for (const AnalysisRow &row : r.rows) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) cells << analysisCell(r, row, c);
        line(cells);
    }
    return w.bytes();
}

// Fills a sheet with the titles in rows 1 to 5, the headings in row 6 and the data from row 7. The
// sheet counts columns from 1, so table column c goes to c + 1.
QString ExportAnalysisToExcel(const AnalysisResult &r) {
    using excel::Range;
    excel::Workbook wb = core::StartExcel(QStringLiteral("Pardavimai"));
    excel::Sheet &sheet = wb.activeSheet();
    for (int c = 1; c <= 26; ++c) sheet.setColumnWidth(c, 10);
    // Has to follow the loop, which would otherwise set the name column back to 10.
    sheet.setColumnWidth(2, 30);
    sheet.setText(1, 1, core::companySettings().companyTitle);
    sheet.setText(2, 3, r.caption);
    sheet.setHorizontalAlignment(Range(2, 3), excel::HorizontalAlignment::Right);
    sheet.setText(3, 1, r.labelLaikotarpis);
    sheet.setText(4, 1, r.labelKlientas);
    sheet.setText(5, 1, r.labelPadalinys);
    const QString format = core::decimalsMask(r.decimals);
    const int columns = r.headings.size();
    const auto put = [&](int row, const QStringList &cells) {
        for (int c = 0; c < 2; ++c) {
            sheet.setHorizontalAlignment(Range(row, c + 1), excel::HorizontalAlignment::Left);
            if (!cells.value(c).isEmpty()) sheet.setText(row, c + 1, cells.value(c));
        }
        for (int c = 2; c < columns; ++c) {
            sheet.setNumberFormat(Range(row, c + 1), format);
            // Empty cells are left unset, so heading rows show blanks and not zeros.
            const QString v = cells.value(c).trimmed();
            if (!v.isEmpty()) sheet.setValue(row, c + 1, v);
        }
    };
    // The headings pass through the same lambda and so get the same alignment and number format as
    // the data below.
    put(6, r.headings);
    int row = 7;
    for (const AnalysisRow &ar : r.rows) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) cells << analysisCell(r, ar, c);
        put(row++, cells);
    }
    return core::FinishExcel(wb, QStringLiteral("PARDANALIZE"));
}

}  // namespace trade
