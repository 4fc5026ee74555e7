/*
 * Lays the selected rows out as the pages and named fields of form FR0471 and saves the result.
 * Form0471Xml() gives the text through Form0471Writer, which splits the rows into Lithuanian and
 * foreign ones, works out the page counts, gathers the fields of a page in a list and hands that
 * list to FfDataWriter. The two Write functions choose the version and pass the text to
 * WriteTaxFormFiles(). The order in which fields are added is the order in which they are written.
 */
#include "tax/forms/form0471_xml.h"

#include "tax/forms/tax_form_text.h"

#include <utility>

namespace tax {

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

// Row places per page: the first Lithuanian page, the later Lithuanian pages and the foreign
// pages. The loops in write() and the page counts both read these numbers, so they cannot drift
// apart.
struct Layout {
    int firstRows, laterRows, foreignRows;
};
constexpr Layout kFirst{2, 6, 4};
constexpr Layout kV05{2, 5, 3};

class Form0471Writer {
public:
    // Works on its own copy of the company, so the caller's header stays as it was. The cut to 45
    // comes last and thus counts characters of the cleaned text. The year is the first four
    // characters of the period start, which must therefore begin with the year.
    Form0471Writer(const Form0471Company &company, bool v05, const QLocale &locale)
        : c_(company), v05_(v05), locale_(locale) {
        c_.header.Pavadinimas = CleanTaxFormText(UpperCaseLtText(c_.header.Pavadinimas.trimmed())).left(45);
        c_.header.Vadovas = CleanTaxFormText(UpperCaseLtText(c_.header.Vadovas.trimmed())).left(45);
        year_ = c_.periodStart.left(4);
        filled_ = TaxFormDateText(c_.header.PildymoData);
    }

    QByteArray write(const std::vector<Form0471Row> &rows, const QByteArray &lineEnd) {
        std::vector<const Form0471Row *> local, foreign;
        // The lists hold pointers into the caller's rows, which must outlive this call. The order
        // within each part is kept.
        for (const Form0471Row &r : rows) (r.Valstybe.trimmed().isEmpty() ? local : foreign).push_back(&r);
        // Both page counts round up. In the first version 9 Lithuanian rows give 1 + (9 - 2 + 5) /
        // 6 = 3 pages, holding 2, 6 and 1 rows.
        const Layout l = v05_ ? kV05 : kFirst;
        // Pages of each part; page 1 is written even without Lithuanian rows.
        const int localPages = qsizetype(local.size()) <= l.firstRows
                                   ? 1
                                   : 1 + int((qsizetype(local.size()) - l.firstRows + l.laterRows - 1) / l.laterRows);
        // With no foreign rows this is (0 + 3) / 4 = 0, so the foreign part is left out; 5 rows
        // give 2 pages.
        const int foreignPages = int((qsizetype(foreign.size()) + l.foreignRows - 1) / l.foreignRows);
        FfDataWriter w(lineEnd);
        // The page total covers both parts and must be known before the first page is written.
        w.begin(v05_ ? QStringLiteral("{40F5E678-5C8A-455B-BC15-035BA2DCC5B8}")
                     : QStringLiteral("{507D5BA5-9B16-4C58-96F0-E6AB18C4ED0B}"),
                localPages + foreignPages);
        size_t next = 0;
        for (int page = 1; page <= localPages; ++page) {
            Fields f;
            if (page == 1) {
                f = {{QStringLiteral("B_MM_Pavad"), c_.header.Pavadinimas},
                     {QStringLiteral("B_MM_ID"), c_.header.PVMmokKodas},
                     {QStringLiteral("B_MM_Tel"), c_.phone},
                     {QStringLiteral("B_MM_Adresas"), c_.header.Vadovas}};
                if (!v05_) f.emplace_back(QStringLiteral("B_UzpildData"), filled_);
                f.emplace_back(QStringLiteral("B_ML_Metai"), year_);
                f.emplace_back(QStringLiteral("B_MM_Epastas"), QString());
                if (!v05_) f.emplace_back(QStringLiteral("B_MM_Faksas"), QString());
            }
            const int count = page == 1 ? l.firstRows : l.laterRows;
            const QString prefix = page == 1 ? QStringLiteral("E") : QStringLiteral("P");
            // next runs on across pages and past the end of the list; from there on localRow()
            // gets a null row and writes empty places.
            for (int pos = 1; pos <= count; ++pos, ++next)
                localRow(f, prefix, pos, next < local.size() ? local[next] : nullptr);
            if (page > 1) {
                f.emplace_back(QStringLiteral("B_MM_ID"), c_.header.PVMmokKodas);
                // Continuation sheets are numbered from 1, so page 2 carries LapoNr 1. The foreign
                // part below has no company page before it and uses the page number itself.
                f.emplace_back(QStringLiteral("LapoNr"), QString::number(page - 1));
                if (!v05_) f.emplace_back(QStringLiteral("B_UzpildData"), filled_);
                f.emplace_back(QStringLiteral("B_ML_Metai"), year_);
            }
            f.emplace_back(QStringLiteral("B_FormNr"), QString());
            f.emplace_back(QStringLiteral("B_FormVerNr"), QString());
            writePage(w, page == 1 ? QStringLiteral("FR0471") : QStringLiteral("FR0471P"), page, f);
        }
        // The foreign part starts again at its own first row, and its page numbers restart at 1 as
        // well.
        next = 0;
        for (int page = 1; page <= foreignPages; ++page) {
            Fields f;
            for (int pos = 1; pos <= l.foreignRows; ++pos, ++next)
                foreignRow(f, pos, next < foreign.size() ? foreign[next] : nullptr, int(next) + 1);
            f.emplace_back(QStringLiteral("B_MM_ID"), c_.header.PVMmokKodas);
            f.emplace_back(QStringLiteral("LapoNr"), QString::number(page));
            if (!v05_) f.emplace_back(QStringLiteral("B_UzpildData"), filled_);
            f.emplace_back(QStringLiteral("B_ML_Metai"), year_);
            f.emplace_back(QStringLiteral("B_FormNr"), QString());
            f.emplace_back(QStringLiteral("B_FormVerNr"), QString());
            writePage(w, page == 1 ? QStringLiteral("FR0471PU") : QStringLiteral("FR0471PUP"), page, f);
        }
        w.end();
        return w.bytes();
    }

private:
    // A tiny negative such as -0.001 would print as "-0.00" and is turned into "0.00".
    QString amount(double v) const {
        QString t = QString::number(v, 'f', 2);
        if (t == u"-0.00") t = QStringLiteral("0.00");
        // Version .05 always writes a decimal comma; the first the regional separator.
        t.replace(u'.', v05_ ? QChar(u',') : QChar(locale_.decimalPoint().at(0)));
        return t;
    }

    // Adds the fields of one row place, a null r meaning an empty place. add() blanks the value
    // when there is no row, so even the fixed "1" of field 12_1 appears only beside real data,
    // while the field name is written in both cases.
    void localRow(Fields &f, const QString &prefix, int pos, const Form0471Row *r) const {
        const auto add = [&](const char *n, const QString &v) {
            f.emplace_back(prefix + QLatin1String(n) + QStringLiteral("-%1").arg(pos), r ? v : QString());
        };
        add("11", r ? QString::number(r->EilNr) : QString());
        add("12", r ? r->TpKodas : QString());
        if (v05_) {
            add("12_1", QStringLiteral("1"));
            add("30", QString());
        }
        add("13", r ? r->TPav : QString());
        add("14", r ? r->PajKodas : QString());
        add("15", r ? amount(r->Suma) : QString());
        add("16", QString());
        if (v05_) {
            add("25", QString());
            add("26", QString());
            return;
        }
        // The first version's field 24 holds "0" on empty rows too.
        f.emplace_back(prefix + QStringLiteral("24-%1").arg(pos), QStringLiteral("0"));
        for (const char *n : {"25", "26", "27", "28", "29"}) add(n, QString());
    }

    // Works like localRow() for the foreign pages, with state and address added. The row number is
    // the place within the foreign part, not EilNr: if rows 1 to 3 are Lithuanian, the row with
    // EilNr 4 is written as 1.
    void foreignRow(Fields &f, int pos, const Form0471Row *r, int running) const {
        const auto add = [&](const char *n, const QString &v) {
            f.emplace_back(QStringLiteral("PU") + QLatin1String(n) + QStringLiteral("-%1").arg(pos), r ? v : QString());
        };
        add("11", QString::number(running));
        add("12", r ? r->TpKodas : QString());
        if (v05_) add("12_1", QStringLiteral("1"));
        add("13", r ? r->TPav : QString());
        add("14", r ? r->PajKodas : QString());
        add("15", r ? amount(r->Suma) : QString());
        add("16", QString());
        if (v05_) {
            for (const char *n : {"25", "26", "31"}) add(n, QString());
        } else {
            f.emplace_back(QStringLiteral("PU24-%1").arg(pos), QStringLiteral("0"));
            for (const char *n : {"25", "26", "27", "28", "29"}) add(n, QString());
        }
        add("22", r ? r->Valstybe : QString());
        add("21", QString());
        add("23", r ? r->Adresas : QString());
    }

    static void writePage(FfDataWriter &w, const QString &name, int number, const Fields &fields) {
        // The page is opened with its field count, which is why the fields are collected in a list
        // first.
        w.beginPage(name, number, int(fields.size()));
        for (const auto &[n, v] : fields) w.field(n, v);
        w.endPage();
    }

    Form0471Company c_;
    bool v05_;
    QLocale locale_;
    QString year_, filled_;
};

}  // namespace

QByteArray Form0471Xml(const Form0471Company &company, const std::vector<Form0471Row> &rows, bool v05,
                       const QLocale &locale, const QByteArray &lineEnd) {
    // The empty result makes WriteTaxFormFiles() report that there is no data, and no file is
    // touched.
    if (rows.empty()) return {};
    return Form0471Writer(company, v05, locale).write(rows, lineEnd);
}

TaxFormFiles WriteForm0471Xml(const QString &target, const Form0471Company &company,
                              const std::vector<Form0471Row> &rows, bool direct, const QLocale &locale) {
    return WriteTaxFormFiles(target, Form0471Xml(company, rows, false, locale), direct);
}

TaxFormFiles WriteForm0471XmlV05(const QString &target, const Form0471Company &company,
                                 const std::vector<Form0471Row> &rows, bool direct) {
    // No locale is passed, as version .05 writes a comma whatever the regional settings are.
    return WriteTaxFormFiles(target, Form0471Xml(company, rows, true), direct);
}

}  // namespace tax
