/*
 * Lays out the printout of asset movements over a period, either as single rows with group figures
 * or as ready-made lines of twelve figures. Both forms share the page heading and fill named
 * labels from callbacks that run while the report prints, so the data they need is held in shared
 * copies. In the detailed form the rows are sorted first, the names are read next, and each
 * printed row hands its ten sums to the report. The group footers and the summary read those sums
 * back and derive the end figures. The short form adds up nothing and prints the total it was
 * given.
 */
#include "lowvalue/reports/movement_printouts.h"

#include "core/company_settings.h"
#include "lowvalue/batches.h"
#include "lowvalue/code_names.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace lowvalue {

namespace {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportGroup;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::ReportShape;
using printforms::addLabel;
using printforms::addRule;

// The height of one text line; the bands and label positions are worked out from it.
constexpr int kRow = 16;
// The number of characters of a name that stay on the first line when the short form splits it.
constexpr int kNameLength = 40;

// Values print with cents wherever the quantities print in their own format.
QString mpAmount(double v) { return QString::number(Formats::amount(v), 'f', 2); }

// The page header of both forms: the company, the page, the title with the
// period and the filters under it.
void mpHeading(BandedReport &r, const MovementPrintout &p, int width) {
    ReportBand &h = r.pageHeader;
    addLabel(h, 0, 0, width - 80, core::companySettings().companyTitle, ReportLabel::Left, true, 9);
    addLabel(h, width - 80, 0, 80, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    // The page number is known only while printing, so the label is created empty under a name and
    // filled here.
    h.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("page"), QStringLiteral("Lapas ") + QString::number(run.page));
    };
    const QString period = p.params.from + QLatin1Char('-') + p.params.to;
    // The subtitle may open with the same period the title already shows; that part is cut off so
    // that it does not print twice.
    QString filters = p.result.subtitle;
    if (filters.startsWith(period)) filters = filters.mid(period.size()).trimmed();
    addLabel(h, 0, kRow + 4, width, QStringLiteral("TT.  Judėjimas už   ") + period, ReportLabel::Center, true, 10);
    addLabel(h, 0, 2 * kRow + 8, width, filters, ReportLabel::Center);
    h.height = 3 * kRow + 12;
}

// The ten sums a row adds: quantity and value of the five columns.
QList<double> mpSums(const MovementRow &row) {
    // Only the row's own column is filled: column 3 sets s[6] to the quantity and s[7] to the
    // value, and the other eight stay 0. mpFigures relies on this pairing of even and odd places.
    QList<double> s(10, 0.0);
    const int c = movementColumn(row);
    s[2 * c] = row.Kiekis;
    s[2 * c + 1] = row.Suma;
    return s;
}

// The six figures (five columns and the end) of a group or the report.
struct Figures {
    // Quantities sit at even places and values at odd ones; places 10 and 11 hold the end figures.
    double v[12] = {};
};
// The sum is passed in as a function of the place, so a group footer and the report summary share
// this arithmetic.
template <typename Sum>
Figures mpFigures(Sum sum) {
    Figures f;
    for (int i = 0; i < 10; ++i) f.v[i] = sum(i);
    // The end is a plain addition of the five columns, so outflow lowers it only when the rows
    // carry it with a minus: 10 at the start, 5 bought, 0 in, -3 out and -2 written off end at 10.
    f.v[10] = f.v[0] + f.v[2] + f.v[4] + f.v[6] + f.v[8];
    f.v[11] = f.v[1] + f.v[3] + f.v[5] + f.v[7] + f.v[9];
    return f;
}

// Cached names of persons and departments.
class Names {
public:
    // Keeps only the folder; the tables are not touched until the first name is asked for.
    explicit Names(const QString &folder) : folder_(folder) {}
    QString person(int code) { return lookup(persons_, code, false); }
    QString department(int code) { return lookup(departments_, code, true); }

private:
    // A code is looked up once and then answered from the cache. A code without a name is cached
    // as an empty text, so it is not searched for again either, and an empty folder gives empty
    // names throughout.
    QString lookup(QHash<int, QString> &cache, int code, bool department) {
        const auto it = cache.constFind(code);
        if (it != cache.constEnd()) return *it;
        if (!names_ && !folder_.isEmpty()) names_ = std::make_unique<CodeNames>(folder_);
        QString name;
        if (names_) name = (department ? names_->department(code) : names_->person(code)).value_or(QString());
        cache.insert(code, name);
        return name;
    }
    QString folder_;
    // Created by the first lookup the cache can't answer, and only when there is a folder.
    std::unique_ptr<CodeNames> names_;
    // Kept apart because the same number can be both a person's code and a department's.
    QHash<int, QString> persons_, departments_;
};

// The rows in the order of the grouping's index: person or department, card, kind, date.
std::shared_ptr<QList<MovementRow>> mpSorted(const MovementPrintout &p) {
    // A sorted copy, so the caller's result keeps its order. It is shared because the print
    // callbacks go on reading it after the builder has returned.
    auto rows = std::make_shared<QList<MovementRow>>(p.result.rows);
    const int grouping = p.params.grouping;
    // The order has to follow the group keys of mpDetailed, outer group first and card second, so
    // that the rows of one group stand together. Cards compare without regard to case, just as the
    // card group's key is upper-cased. With a grouping other than 1 or 2 the first key is 0 for
    // every row.
    std::stable_sort(rows->begin(), rows->end(), [grouping](const MovementRow &a, const MovementRow &b) {
        const int ga = grouping == 1 ? a.Matats : grouping == 2 ? a.PKodas : 0;
        const int gb = grouping == 1 ? b.Matats : grouping == 2 ? b.PKodas : 0;
        if (ga != gb) return ga < gb;
        const int c = a.KortNr.compare(b.KortNr, Qt::CaseInsensitive);
        if (c != 0) return c < 0;
        if (a.IrasoPoz != b.IrasoPoz) return a.IrasoPoz < b.IrasoPoz;
        return a.Data < b.Data;
    });
    return rows;
}

// TransferPartyText for every transfer of the rows: the sending department
// (for a batch a transfer brought in) and the receiving one (for the
// transfer's own rows), "code:name", read from the transfer headers by the
// documents' numbers in a few bound statements. Empty when the document or
// its department is missing.
struct TransferParties {
    // Both are keyed by the document number; a missing key reads back as an empty text.
    QHash<int, QString> sending, receiving;
};
// Collects the document numbers, reads their headers in blocks and turns each department code into
// text through the shared name cache.
TransferParties mpTransferParties(const QString &folder, const QList<MovementRow> &rows, Names &names) {
    TransferParties out;
    if (folder.isEmpty()) return out;
    QList<int> docs;
    QSet<int> seen;
    for (const MovementRow &m : rows) {
        const MovementColumn c = movementColumn(m);
        // Only transfer rows name a party, and one document often covers several rows, so each
        // number is asked for once.
        if ((c == ColumnIn || c == ColumnOut) && !seen.contains(m.DNum)) {
            seen.insert(m.DNum);
            docs << m.DNum;
        }
    }
    db::Query q(folder);
    const db::SqlTable h(folder, QString::fromLatin1(ddf::TTVid1::table_), QStringLiteral("h"));
    // Limits the marks in one statement: 1200 documents are read in three rounds of 500, 500 and
    // 200.
    constexpr int kChunk = 500;
    for (qsizetype at = 0; at < docs.size(); at += kChunk) {
        const QList<int> part = docs.mid(at, kChunk);
        QStringList marks;
        // Named, as the condition names each twice (key column and field).
        for (qsizetype i = 0; i < part.size(); ++i) marks << QStringLiteral(":d%1").arg(i);
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5")
                      .arg(h.field(QStringLiteral("DokNr")), h.field(QStringLiteral("Pkodas")),
                           h.field(QStringLiteral("GPKodas")), h.from(),
                           h.in(QStringLiteral("DokNr"), marks.join(u','))));
        // The names must match the marks built above; numbering restarts at d0 in each block.
        for (qsizetype i = 0; i < part.size(); ++i) q.bind(QStringLiteral("d%1").arg(i), part.at(i));
        q.exec();
        for (; !q.eof(); q.next()) {
            const int doc = q.value(0).toInt();
            // A null department adds no entry, so a missing department is not printed as code 0.
            if (!q.value(1).isNull())
                out.sending.insert(doc, QString::number(q.value(1).toInt()) + QLatin1Char(':') +
                                            names.department(q.value(1).toInt()));
            if (!q.value(2).isNull())
                out.receiving.insert(doc, QString::number(q.value(2).toInt()) + QLatin1Char(':') +
                                              names.department(q.value(2).toInt()));
        }
        q.close();
    }
    return out;
}

// Indexed by column number, with the end figures at 5. The texts hold Lithuanian letters and must
// be read as UTF-8.
const char *const kDetailedCaptions[] = {"Pr.likutis:", "Pirkimai :", "Vidinis(+):", "Vidinis(-):", "Nurašymas:",
                                         "Gal.likutis:"};

// A footer of the detailed form: its caption, then the six figures in two
// lines, each a caption with quantity and value in the quantity format.
void mpFigureFooter(ReportBand &b, const QString &caption) {
    // Three text lines high: the caption and the first figures at the top, the four movements a
    // line and a bit lower.
    b.height = 3 * kRow + 4;
    addRule(b, 0, 1, 718);
    addLabel(b, 0, 3, 216, caption, ReportLabel::Left, true, 8, QStringLiteral("caption"));
    // Start and end on the first line, the four movements on the second.
    struct Place {
        // The column picks the caption and the label names; x and y are the corner of its block.
        int column, x, y;
    };
    // The blocks are 180 apart and take 174 each: 62 for the caption, 48 for the quantity, a gap
    // of 2 and 62 for the value. Write-offs, column 4, come second on the lower line, so the
    // columns are listed by place and not by number.
    const Place places[] = {{0, 220, 3},          {5, 400, 3},          {1, 0, 3 + kRow + 4},
                            {4, 180, 3 + kRow + 4}, {2, 360, 3 + kRow + 4}, {3, 540, 3 + kRow + 4}};
    for (const Place &pl : places) {
        addLabel(b, pl.x, pl.y, 62, QString::fromUtf8(kDetailedCaptions[pl.column]), ReportLabel::Left, true);
        // The names q0 to q5 and v0 to v5 are what mpSetFigures looks for; a change here must be
        // made there too.
        addLabel(b, pl.x + 62, pl.y, 48, QString(), ReportLabel::Right, false, 8, QStringLiteral("q%1").arg(pl.column));
        addLabel(b, pl.x + 112, pl.y, 62, QString(), ReportLabel::Right, false, 8, QStringLiteral("v%1").arg(pl.column));
    }
}

// Column c takes its quantity from place 2c and its value from 2c + 1, so the end figures at 10
// and 11 go to q5 and v5.
void mpSetFigures(ReportBand &b, const Figures &f, const Formats &fm) {
    for (int c = 0; c < 6; ++c) {
        b.setText(QStringLiteral("q%1").arg(c), fm.quantityText(f.v[2 * c]));
        b.setText(QStringLiteral("v%1").arg(c), mpAmount(f.v[2 * c + 1]));
    }
}

BandedReport mpDetailed(const MovementPrintout &p) {
    const Formats fm = Formats::company();
    const auto rows = mpSorted(p);
    // One name cache serves both the group headers and the transfer parties, so a department used
    // in both is looked up once.
    const auto names = std::make_shared<Names>(p.dataFolder);
    const auto cardNames = std::make_shared<QHash<QString, QString>>(p.result.cardNames);
    const int grouping = p.params.grouping;
    BandedReport r;
    const int width = r.width() - 2 * r.margin;
    mpHeading(r, p, width);

    ReportBand &c = r.columnHeader;
    c.height = kRow + 6;
    addRule(c, 0, 0, width);
    // Left edges of the columns, used for the captions here and again for the row labels below,
    // which keeps them aligned.
    const int xDoc = 0, xDate = 50, xText = 124, xDep = 390, xPerson = 436, xPrice = 480, xQty = 558, xSum = 630;
    addLabel(c, xDoc, 3, 48, QStringLiteral("Dok.Nr"));
    addLabel(c, xDate, 3, 72, QStringLiteral("Data"));
    addLabel(c, xText, 3, 264, QStringLiteral("Kortelės Nr. ir pavadinimas"));
    addLabel(c, xDep, 3, 44, QStringLiteral("Padal."));
    addLabel(c, xPerson, 3, 42, QStringLiteral("Asmuo"));
    addLabel(c, xPrice, 3, 76, QStringLiteral("Kaina"), ReportLabel::Right);
    addLabel(c, xQty, 3, 70, QStringLiteral("Kiekis"), ReportLabel::Right);
    addLabel(c, xSum, 3, width - xSum, QStringLiteral("Suma"), ReportLabel::Right);
    addRule(c, 0, kRow + 4, width);

    // The person or department around the cards.
    if (grouping == 1 || grouping == 2) {
        ReportGroup g;
        // Must use the same field as the first key of mpSorted; otherwise one person or department
        // would break into several groups.
        g.key = [rows, grouping](int row) {
            const MovementRow &m = rows->at(row);
            return QString::number(grouping == 1 ? m.Matats : m.PKodas);
        };
        auto text = [rows, names, grouping](int row) {
            const MovementRow &m = rows->at(row);
            const int code = grouping == 1 ? m.Matats : m.PKodas;
            return QString::number(code) + QLatin1Char(' ') +
                   (grouping == 1 ? names->person(code) : names->department(code));
        };
        g.header.height = kRow + 2;
        addLabel(g.header, 0, 2, width, QString(), ReportLabel::Left, true, 8, QStringLiteral("value"));
        g.header.beforePrint = [text](ReportBand &b, ReportRun &run) { b.setText(QStringLiteral("value"), text(run.row)); };
        mpFigureFooter(g.footer, QString());
        // Chosen here and set when the footer prints, since the footer was laid out with an empty
        // caption.
        const QString caption = grouping == 1 ? QStringLiteral("Iš viso pagal asmenį :")
                                              : QStringLiteral("Iš viso pagal padalinį :");
        g.footer.beforePrint = [fm, caption](ReportBand &b, ReportRun &run) {
            b.setText(QStringLiteral("caption"), caption);
            // This group is added first, so its sums are at level 0.
            mpSetFigures(b, mpFigures([&run](int i) { return run.groupSum(0, i); }), fm);
        };
        r.groups << g;
    }
    // The card: its number and name over its lines, its figures under them
    // once anything moved in the period.
    {
        // Taken before the card group is added, so it equals that group's own place: 1 inside a
        // person or department group, 0 without one.
        const int level = int(r.groups.size());
        ReportGroup g;
        g.key = [rows](int row) { return rows->at(row).KortNr.toUpper(); };
        g.header.height = kRow + 2;
        addLabel(g.header, xText, 2, width - xText, QString(), ReportLabel::Left, true, 8, QStringLiteral("card"));
        // The header shows the card number as its first row spells it, and the name is looked up
        // by that spelling.
        g.header.beforePrint = [rows, cardNames](ReportBand &b, ReportRun &run) {
            const QString nr = rows->at(run.row).KortNr;
            b.setText(QStringLiteral("card"), nr + QLatin1Char(' ') + cardNames->value(nr));
        };
        mpFigureFooter(g.footer, QString());
        g.footer.beforePrint = [fm, level](ReportBand &b, ReportRun &run) {
            // The level is captured by value because this callback runs long after the block has
            // ended.
            const Figures f = mpFigures([&run, level](int i) { return run.groupSum(level, i); });
            // A card with only its balance at the start gets no footer.
            if (f.v[3] == 0 && f.v[9] == 0 && f.v[4] == 0 && f.v[7] == 0) {
                b.enabled = false;
                return;
            }
            mpSetFigures(b, f, fm);
        };
        r.groups << g;
    }

    r.rowCount = int(rows->size());
    ReportBand &d = r.detail;
    d.height = kRow;
    addLabel(d, xDoc, 0, 48, QString(), ReportLabel::Left, false, 8, QStringLiteral("DNum"));
    addLabel(d, xDate, 0, 72, QString(), ReportLabel::Left, false, 8, QStringLiteral("Data"));
    addLabel(d, xText, 0, 264, QString(), ReportLabel::Left, false, 8, QStringLiteral("text"));
    addLabel(d, xDep, 0, 44, QString(), ReportLabel::Left, false, 8, QStringLiteral("Pkodas"));
    addLabel(d, xPerson, 0, 42, QString(), ReportLabel::Left, false, 8, QStringLiteral("Matats"));
    addLabel(d, xPrice, 0, 76, QString(), ReportLabel::Right, false, 8, QStringLiteral("Kaina"));
    addLabel(d, xQty, 0, 70, QString(), ReportLabel::Right, false, 8, QStringLiteral("Kiekis"));
    addLabel(d, xSum, 0, width - xSum, QString(), ReportLabel::Right, false, 8, QStringLiteral("Suma"));
    const QString folder = p.dataFolder;
    // Supplier names are gathered before printing, once for each code, so the row callback only
    // reads from memory. A supplier that can't be found gets an empty name and prints as its code
    // and a colon.
    auto suppliers = std::make_shared<QHash<int, QString>>();
    if (!folder.isEmpty()) {
        CodeNames cn(folder);
        for (const MovementRow &m : *rows)
            if (m.IrasoPoz == 1 && !suppliers->contains(m.TPkodas))
                suppliers->insert(m.TPkodas, cn.supplier(m.TPkodas).value_or(QString()));
    }
    // Uses the sorted rows and the shared name cache, and like the suppliers is finished before
    // the first row prints.
    const auto parties = std::make_shared<TransferParties>(mpTransferParties(folder, *rows, *names));
    d.beforePrint = [rows, fm, suppliers, parties](ReportBand &b, ReportRun &run) {
        const MovementRow &m = rows->at(run.row);
        // Rows with IrasoPoz 0 print without a document number and date.
        b.setText(QStringLiteral("DNum"), m.IrasoPoz == 0 ? QString() : QString::number(m.DNum));
        b.setText(QStringLiteral("Data"), m.IrasoPoz == 0 ? QString() : m.Data);
        QString text;
        // The text depends on the column the row falls into, the same choice mpSums makes, so the
        // wording agrees with the figure it is added to.
        switch (movementColumn(m)) {
        case ColumnStart: text = QStringLiteral("Likutis"); break;
        case ColumnPurchases:
            text = QStringLiteral("PI: ") + QString::number(m.TPkodas) + QLatin1Char(':') + suppliers->value(m.TPkodas);
            break;
        case ColumnIn:
        case ColumnOut:
            // A received batch names who sent it, the transfer's row whom it went to.
            text = QStringLiteral("VJ: ") +
                   (m.IrasoPoz == 1 ? parties->sending.value(m.DNum) : parties->receiving.value(m.DNum));
            break;
        case ColumnWriteOffs: text = QStringLiteral("Nurašymas"); break;
        }
        b.setText(QStringLiteral("text"), text);
        b.setText(QStringLiteral("Pkodas"), QString::number(m.PKodas));
        b.setText(QStringLiteral("Matats"), QString::number(m.Matats));
        b.setText(QStringLiteral("Kaina"), fm.priceText(m.Kaina));
        b.setText(QStringLiteral("Kiekis"), fm.quantityText(m.Kiekis));
        b.setText(QStringLiteral("Suma"), mpAmount(m.Suma));
        // Hands the row's figures to the report. The group footers and the summary get their sums
        // from here; without this line they would have nothing to add.
        b.sums = mpSums(m);
    };
    mpFigureFooter(r.summary, QStringLiteral("Iš viso : "));
    r.summary.beforePrint = [fm](ReportBand &b, ReportRun &run) {
        // Takes the totals of the whole report where the group footers take group sums; the end
        // figures are derived in the same way.
        mpSetFigures(b, mpFigures([&run](int i) { return run.total(i); }), fm);
    };
    return r;
}

// The short form: the model's lines, twelve figures each.
BandedReport mpShort(const MovementPrintout &p) {
    const Formats fm = Formats::company();
    const auto lines = std::make_shared<QList<MovementLine>>(p.result.lines);
    const bool twoLines = p.nameOnTwoLines;
    BandedReport r;
    // Set before the width is read, as the heading and the rules are laid out from that width.
    r.landscape = true;
    const int width = r.width() - 2 * r.margin;
    mpHeading(r, p, width);

    // Twelve columns of 64 after the name end at 304 + 768 = 1072.
    const int nameW = 300, colW = 64, x0 = nameW + 4;
    // Write-offs come third here, ahead of the internal movements, unlike in the detailed form.
    // The order must match the list in figures below.
    const char *const titles[] = {"Pradinis likutis",        "Pirkimai", "Nurašymas", "Vidinis judėjimas ( + )",
                                  "Vidinis judėjimas ( - )", "Galutin.likutis"};
    ReportBand &c = r.columnHeader;
    c.height = 2 * kRow + 6;
    addRule(c, 0, 0, width);
    addLabel(c, 0, 3, nameW, QStringLiteral("Kodas ir pavadinimas"));
    for (int i = 0; i < 6; ++i) {
        // Each title spans a quantity and a value column: the third one starts at 304 + 2 * 128 =
        // 560.
        const int x = x0 + i * 2 * colW;
        addLabel(c, x, 3, 2 * colW, QString::fromUtf8(titles[i]), ReportLabel::Center);
        addLabel(c, x, 3 + kRow, colW, QStringLiteral("Kiekis"), ReportLabel::Right);
        addLabel(c, x + colW, 3 + kRow, colW, QStringLiteral("Suma"), ReportLabel::Right);
    }
    addRule(c, 0, 2 * kRow + 4, width);

    // The twelve values in the order of the titles, quantity before value. Swapping a pair here
    // without the titles would print figures under the wrong heading.
    auto figures = [](const MovementLine &l) {
        return QList<double>{l.startQty, l.start,      l.purchasedQty,  l.purchased, l.writtenOffQty, l.writtenOff,
                             l.inQty,    l.in,         l.outQty,        l.out,       l.endQty,        l.end};
    };
    // Adds the labels f0 to f11, which the detail row and the summary both use so that one fill
    // serves the two bands.
    auto place = [&](ReportBand &b, int y) {
        for (int i = 0; i < 12; ++i)
            addLabel(b, x0 + i * colW, y, colW, QString(), ReportLabel::Right, false, 8, QStringLiteral("f%1").arg(i));
    };
    // Even places are quantities in the company's format, odd ones are values with two decimals.
    auto fill = [fm, figures](ReportBand &b, const MovementLine &l) {
        const QList<double> f = figures(l);
        for (int i = 0; i < 12; ++i)
            b.setText(QStringLiteral("f%1").arg(i), i % 2 ? mpAmount(f[i]) : fm.quantityText(f[i]));
    };

    r.rowCount = int(lines->size());
    ReportBand &d = r.detail;
    d.height = kRow;
    addLabel(d, 0, 0, 56, QString(), ReportLabel::Left, false, 8, QStringLiteral("code"));
    addLabel(d, 58, 0, nameW - 58, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
    // Lies below the normal row height and comes into use only when the callback makes the band
    // two lines high.
    addLabel(d, 58, kRow, nameW - 58, QString(), ReportLabel::Left, false, 8, QStringLiteral("name2"));
    place(d, 0);
    d.beforePrint = [lines, twoLines, fill](ReportBand &b, ReportRun &run) {
        const MovementLine &l = lines->at(run.row);
        const QString name = l.name.trimmed();
        // The cut is by character count and may fall inside a word: a name of 55 characters prints
        // as 40 and 15, while one of exactly 40 stays on one line.
        const bool second = twoLines && name.size() > kNameLength;
        b.setText(QStringLiteral("code"), l.key);
        b.setText(QStringLiteral("name"), second ? name.left(kNameLength) : name);
        b.setText(QStringLiteral("name2"), second ? name.mid(kNameLength) : QString());
        // Set for short names as well, so that a row's height does not depend on the row printed
        // before it.
        b.height = second ? 2 * kRow : kRow;
        fill(b, l);
    };
    r.summary.height = kRow + 6;
    addRule(r.summary, 0, 1, width);
    addLabel(r.summary, 0, 4, nameW, QStringLiteral("Iš viso:"), ReportLabel::Left, true);
    place(r.summary, 4);
    // Copied so that the callback does not refer to the caller's data. The total comes ready from
    // the result, which is why the rows of this form pass no sums.
    const MovementLine total = p.result.total;
    r.summary.beforePrint = [fill, total](ReportBand &b, ReportRun &) { fill(b, total); };
    return r;
}

}  // namespace

BandedReport BuildMovementPrintout(const MovementPrintout &p) {
    // The report returned holds its own copies of the rows, lines and names, so p need not outlive
    // this call.
    return p.params.detailed ? mpDetailed(p) : mpShort(p);
}

}  // namespace lowvalue
