/*
 * Fills a form with data, works out its pages and prints them one at a time. Create() loads the
 * form, and prepare() fills the slots and then counts pages, which must happen before PrintPage()
 * since drawing relies on the row counts and page ranges left by countPages(). Elements read their
 * texts from the shared slots: a row is copied in, its band is printed, and its slots are emptied
 * again. The container kind selects the paging: several copies on a sheet, one list of rows, or
 * masters with their own rows.
 */
#include "printforms/container.h"

#include "core/clock.h"
#include "printforms/canvas.h"
#include "printforms/form_storage.h"
#include "printforms/layout_math.h"
#include "printforms/print_elements.h"

#include <QDateTime>

#include <algorithm>

namespace printforms {

PrintSource::~PrintSource() = default;

// ---------------------------------------------------------------- rows

TEilute::TEilute() { pairs_.append({0, QString()}); }

void TEilute::AddValue(int slot, const QString &text) {
    if (count() >= kMaxRowPairs)
        return;
    // Text beyond kMaxRowText characters is cut, and a pair added to a full row is dropped without
    // notice.
    pairs_.append({slot, text.left(kMaxRowText)});
}

QString TEilute::GetValue(int slot) const {
    for (const auto &p : pairs_)
        if (p.first == slot)
            return p.second;
    return QString();
}

TEilute &TSarasas::AddRow() {
    // Rows are held by pointer, so the returned reference stays good while more rows are added.
    rows_.push_back(std::make_unique<TEilute>());
    return *rows_.back();
}

TMDEilute &TMDSarasas::AddRow() {
    rows_.push_back(std::make_unique<TMDEilute>());
    return *rows_.back();
}

QString &PrintJobTitle() {
    static QString title;
    return title;
}

QString TakePrintJobTitle() {
    QString t = PrintJobTitle();
    // The title serves one job: taking it clears it, and the next job gets the default unless a
    // new title is set.
    PrintJobTitle().clear();
    return t.isEmpty() ? QStringLiteral("Vartotojo ataskaita") : t;
}

// ---------------------------------------------------------------- container

Container::Container(Kind kind) : kind_(kind), form_(std::make_unique<Form>()) {
    width_ = form_->width();
    height_ = form_->height();
}

Container::~Container() = default;

void Container::setForm(std::unique_ptr<Form> form) {
    form_ = std::move(form);
    if (kind_ == Kind::Static)
        form_->documentClass = DocumentClass::Static;
    else if (kind_ == Kind::MasterDetail)
        form_->documentClass = DocumentClass::MasterDetail;
    // The pixel size depends on the form, so it is worked out again for the new one at the current
    // zoom.
    SetZoom(zoom_);
}

bool Container::Create(const QString &dataFolder, int type, int formNo, int count, const PrintSource *source) {
    dataFolder_ = dataFolder;
    auto form = std::make_unique<Form>();
    form->type = type;
    form->number = formNo;
    // When loading fails the container is still set up and prepared with this form; only the
    // result tells the caller.
    const bool found = LoadForm(dataFolder, *form);
    setForm(std::move(form));
    prepare(count, source);
    return found;
}

void Container::prepare(int count, const PrintSource *source) {
    form_->count = qMax(1, count);
    const QDateTime now = core::now();
    slots_[kPrintDateSlot] = now.date().toString(QStringLiteral("yyyy.MM.dd"));
    slots_[kPrintTimeSlot] = now.time().toString(QStringLiteral("hh:mm"));
    // Comes before countPages(), so that rows filled here are counted, and after the date and
    // time, so that it may replace them.
    Kopijuoti(source);
    countPages();
    currentPage_ = 1;
}

void Container::Kopijuoti(const PrintSource *) {}

QString Container::slot(int index) const {
    if (index < 0 || index >= kSlotCount)
        return QString();
    return slots_[size_t(index)];
}

void Container::setSlot(int index, const QString &value) {
    if (index >= 0 && index < kSlotCount)
        slots_[size_t(index)] = value;
}

void Container::ApplyRow(const TEilute &row) {
    for (const auto &p : row.pairs())
        setSlot(p.first, p.second);
}

void Container::ClearRow(const TEilute &row) {
    // Slots are emptied, not restored: one used by both a master and its detail rows is blank by
    // the time the master's footer prints.
    for (const auto &p : row.pairs())
        setSlot(p.first, QString());
}

void Container::SetZoom(double z) {
    zoom_ = z;
    // z is a divisor and must not be 0. Zoom 2 gives 48, and a form 800 wide becomes 1600.
    fontPpi_ = RoundHalf(96.0 / z);
    width_ = RoundHalf(form_->width() * z);
    height_ = RoundHalf(form_->height() * z);
}

void Container::setPrinterPage(int widthPx, int heightPx) {
    printerWidth_ = widthPx;
    printerHeight_ = heightPx;
}

double Container::printerFactorX() const { return double(printerWidth_) / qMax(1, form_->width() - 3); }
double Container::printerFactorY() const { return double(printerHeight_) / qMax(1, form_->height() - 3); }

int Container::bandHeight(int kind) const {
    const Element *b = form_->findBand(kind);
    return b ? b->height : 0;
}

void Container::SetRowsCharset(int charset) {
    rowsCharset_ = charset;
    if (Element *rows = form_->findBand(BandRows))
        for (auto &c : rows->children)
            c->font.charset = charset;
}

QString Container::refusal() const {
    if (kind_ == Kind::Static)
        return QString();
    const int h102 = bandHeight(BandRows);
    // The height left for rows on a page without document header or footer. With 50 left and rows
    // of 60 the whole-number quotient is 0, and the form is refused.
    const int A = form_->height() - form_->topMargin - form_->bottomMargin - bandHeight(BandPageHeader) -
                  bandHeight(BandPageFooter) - 3;
    if (h102 > 0 && A / h102 <= 0)
        return QStringLiteral("Detalizacijos juosta per aukšta: puslapyje netelpa nė viena eilutė.");
    return QString();
}

void Container::countPages() {
    ranges_.clear();
    f_ = l_ = m_ = s_ = 0;
    if (kind_ == Kind::Static) {
        const int P = qMax(1, form_->copiesPerPage);
        const int count = qMax(1, form_->count);
        // Ten copies at four a page make 3 pages with 2 on the last; eight make 2, where the
        // remainder 0 stands for a full page of 4.
        pageCount_ = count / P + (count % P ? 1 : 0);
        lastPageCopies_ = pageCount_ == 1 ? count : count % P;
        if (lastPageCopies_ == 0)
            lastPageCopies_ = P;
        return;
    }
    const int h100 = bandHeight(BandDocumentHeader);
    const int h102 = bandHeight(BandRows);
    const int h104 = bandHeight(BandDocumentFooter);
    const int A = form_->height() - form_->topMargin - form_->bottomMargin - bandHeight(BandPageHeader) -
                  bandHeight(BandPageFooter) - 3;
    // Room for rows on a first page, a last page and a single page, A being a middle one. With A =
    // 1000, document header 200, footer 150 and rows of 50, the counts are f_ = 16, l_ = 17, m_ =
    // 20 and s_ = 13.
    const int F = A - h100;
    const int L = A - h104;
    const int S = A - h100 - h104;
    if (h102 > 0) {
        f_ = F / h102;
        l_ = L / h102;
        m_ = A / h102;
        s_ = S / h102;
    }
    pageCount_ = 1;
    // Past this point a rows band with height has m_ of at least 1, which the division by m_ below
    // needs.
    if (!refusal().isEmpty())
        return;
    if (kind_ == Kind::Detail) {
        const int n = rows_.count();
        // The comparison is strict: with S = 650 and rows of 50, 12 rows stay on one page, while
        // 13 fill it exactly and give two.
        if (h102 <= 0 || S > n * h102)
            pageCount_ = 1;
        else if (n < f_ + l_)
            pageCount_ = 2;
        else {
            // Rows beyond a first and a last page go to middle pages. With the counts 16, 17 and
            // 20, 33 rows leave r = 0 and 2 pages, 34 leave 1 and make 3, and 53 leave 20 and
            // still make 3.
            const int r = n - f_ - l_;
            pageCount_ = r % m_ == 0 ? r / m_ + 2 : r / m_ + 3;
        }
        return;
    }
    // Master-detail: the items of each page.
    const int h105 = bandHeight(BandMasterHeader);
    const int h106 = bandHeight(BandMasterFooter);
    int details = 0;
    for (int i = 0; i < masters_.count(); ++i)
        details += masters_.at(i).details.count();
    int R = masters_.count() * (h105 + h106) + details * h102;
    int C = 0;
    int U = 0;
    auto openPage = [&]() {
        const bool first = ranges_.isEmpty();
        ranges_.append(TMDPageRange());
        U = 0;
        if (!first)
            R -= C;
        // Room for the document footer is kept only when the remaining height R fits with it. With
        // S = 650, F = 800 and L = 850, R = 900 opens a first page of 800; the 100 left then get a
        // last page of 850.
        C = R <= L ? L : A;
        if (first)
            C = R <= S ? S : F;
    };
    auto addItem = [&](int master, bool header, bool footer) -> TSpausdJuosta & {
        TSpausdJuosta item;
        item.master = master;
        item.header = header;
        item.footer = footer;
        ranges_.last().items.append(item);
        return ranges_.last().items.last();
    };
    openPage();
    for (int i = 0; i < masters_.count(); ++i) {
        if (form_->newPagePerRecord && i > 0)
            openPage();
        addItem(i, true, true);
        if (h105 > 0) {
            U += h105;
            if (U > C) {
                // The entry on the old page is silenced and the master starts again on the new
                // one.
                ranges_.last().items.last().header = false;
                ranges_.last().items.last().footer = false;
                openPage();
                addItem(i, true, true);
            }
        }
        const int n = masters_.at(i).details.count();
        if (h102 > 0 && n > 0) {
            int d = 0;
            while (d < n) {
                // With C = 650, U = 100 and rows of 50, 11 rows fit: 15 rows give 0 to 10 here,
                // then a new page continues from row 11. Each entry thus gets at most one range of
                // rows.
                int fit = qMax(0, (C - U) / h102);
                // A fresh page always takes a row, so paging moves on.
                if (fit == 0 && U == 0)
                    fit = 1;
                const int take = std::min(fit, n - d);
                U += take * h102;
                if (fit > 0) {
                    TSpausdJuosta &item = ranges_.last().items.last();
                    item.firstRow = d;
                    item.lastRow = d + take - 1;
                } else {
                    // The footer belongs after the master's last row, so the flag passes to the
                    // entry that continues it.
                    ranges_.last().items.last().footer = false;
                    openPage();
                    addItem(i, false, true);
                }
                d += take;
            }
        }
        if (h106 > 0) {
            U += h106;
            if (U > C) {
                ranges_.last().items.last().footer = false;
                openPage();
                addItem(i, false, true);
            }
        }
    }
    pageCount_ = qMax(1, int(ranges_.size()));
}

QList<int> Container::printSequence(int copies, int onePage) const {
    QList<int> pages;
    if (onePage != 0) {
        pages.append(onePage);
        return pages;
    }
    // Static forms already spread their copies over the pages by form_->count, so they run once.
    // Otherwise whole sets repeat: 2 copies of 3 pages give 1 2 3 1 2 3.
    const int times = kind_ == Kind::Static ? 1 : qMax(1, copies);
    for (int c = 0; c < times; ++c)
        for (int p = 1; p <= pageCount_; ++p)
            pages.append(p);
    return pages;
}

// ---------------------------------------------------------------- drawing

void Container::printBand(int kind, PrintContext &ctx, int &y, int x) {
    // y is passed on by reference so that successive bands stack down the page; a band the form
    // lacks leaves it unchanged.
    if (const Element *b = form_->findBand(kind))
        PrintElement(*b, ctx, x, y);
}

void Container::printLoose(PrintContext &ctx) {
    for (const auto &c : form_->root.children) {
        if (c->isBand())
            continue;
        // Loose elements start from the page origin, apart from the bands' running y.
        int y = 0;
        PrintElement(*c, ctx, 0, y);
    }
}

void Container::PrintPage(const PageTarget &target, int page) {
    currentPage_ = page;
    setSlot(kPageNumberSlot, QString::number(page));
    const bool printer = target.canvas->isPrinter();
    // Must precede printerFactorX() below, which divides this page width by the form's.
    if (printer)
        setPrinterPage(target.pageWidth, target.pageHeight);
    double sx = zoom_ * target.pageWidth / qMax(1, width_ - 3);
    double sy = zoom_ * target.pageHeight / qMax(1, height_ - 3);
    int x0 = RoundHalf(form_->leftMargin * sx);
    int y0 = RoundHalf(form_->topMargin * sy);
    int shiftY = 0;
    if (printer && target.printableWidthMm > 0 && target.printableHeightMm > 0) {
        const double hw = target.printableWidthMm;
        const double hh = target.printableHeightMm;
        // Form units are quarter millimetres here: a form 843 wide gives 210 mm. On a printable
        // width of 200 mm and 4800 pixels, x0 moves left by 5 mm, or 120 pixels, and sx grows by
        // 1.05 to 6 pixels a unit.
        const double dw = (form_->width() - 3) * 0.25;
        const double dh = (form_->height() - 3) * 0.25;
        x0 -= RoundHalf((dw - hw) * 0.5 * target.pageWidth / hw);
        shiftY = RoundHalf((dh - hh) * 0.5 * target.pageHeight / hh);
        sx *= dw / hw;
        sy *= dh / hh;
    }
    PrintContext ctx;
    ctx.canvas = target.canvas;
    ctx.scaleX = sx;
    ctx.scaleY = sy;
    ctx.zoom = zoom_;
    ctx.printerFactorX = printerFactorX();
    ctx.deviceDpi = target.deviceDpi;
    ctx.pageWidth = target.pageWidth;
    ctx.pageHeight = target.pageHeight;
    ctx.previewPixelsPerInch = fontPpi_;
    ctx.dataFolder = dataFolder_;
    // Looks the slot up at drawing time, so elements see the row applied just before their band
    // prints.
    ctx.slot = [this](int i) { return slot(i); };

    if (kind_ == Kind::Static) {
        if (form_->findBand(BandDocumentHeader)) {
            const int P = qMax(1, form_->copiesPerPage);
            const int c = page == pageCount_ ? lastPageCopies_ : P;
            for (int i = 1; i <= c; ++i) {
                // The sheet is divided as a double to avoid drift: three copies on a height of
                // 1000 start at 0, 333.33 and 666.67 units.
                int y = RoundHalf(form_->topMargin * sy) +
                        RoundHalf(double(form_->height()) / P * (i - 1) * sy) - shiftY;
                printBand(BandDocumentHeader, ctx, y, x0);
            }
        }
    } else if (kind_ == Kind::Detail) {
        printDetailPage(ctx, page, x0, y0 - shiftY);
    } else {
        printMasterPage(ctx, page, x0, y0 - shiftY);
    }
    printLoose(ctx);
}

void Container::printDetailPage(PrintContext &ctx, int page, int x, int y) {
    const int n = rows_.count();
    auto printRows = [&](int from, int to) {
        for (int i = from; i <= to && i < n; ++i) {
            const TEilute &row = rows_.at(i);
            ApplyRow(row);
            // Set after ApplyRow(), so the running number wins over a row value in the same slot.
            setSlot(kRowNumberSlot, QString::number(i + 1) + QLatin1Char('.'));
            printBand(BandRows, ctx, y, x);
            ClearRow(row);
        }
    };
    if (page == 1) {
        printBand(BandDocumentHeader, ctx, y, x);
        printBand(BandPageHeader, ctx, y, x);
        const int k = std::min(pageCount_ == 1 ? s_ : f_, n);
        printRows(0, k - 1);
        printBand(BandPageFooter, ctx, y, x);
    } else {
        // Must match countPages(). With f_ = 16 and m_ = 20, page 3 starts at row index 36; for 34
        // rows nothing is left there, so it carries only the document footer from the bands.
        const int start = f_ + (page - 2) * m_;
        if (start < n)
            printBand(BandPageHeader, ctx, y, x);
        printRows(start, start + m_ - 1);
        if (start < n)
            printBand(BandPageFooter, ctx, y, x);
    }
    if (page == pageCount_)
        printBand(BandDocumentFooter, ctx, y, x);
}

void Container::printMasterPage(PrintContext &ctx, int page, int x, int y) {
    if (page == 1)
        printBand(BandDocumentHeader, ctx, y, x);
    printBand(BandPageHeader, ctx, y, x);
    // ranges_ is empty after a refusal, and then only the document and page bands print.
    if (page >= 1 && page <= ranges_.size()) {
        for (const TSpausdJuosta &item : ranges_.at(page - 1).items) {
            const TMDEilute &master = masters_.at(item.master);
            // Applied again for each entry, so a master continued on another page keeps its values
            // and number there.
            ApplyRow(master);
            setSlot(kMasterNumberSlot, QString::number(item.master + 1) + QLatin1Char('.'));
            if (item.header)
                printBand(BandMasterHeader, ctx, y, x);
            for (int d = item.firstRow; d <= item.lastRow && d < master.details.count(); ++d) {
                const TEilute &row = master.details.at(d);
                ApplyRow(row);
                setSlot(kRowNumberSlot, QString::number(d + 1) + QLatin1Char('.'));
                printBand(BandRows, ctx, y, x);
                ClearRow(row);
            }
            if (item.footer)
                printBand(BandMasterFooter, ctx, y, x);
            ClearRow(master);
        }
    }
    printBand(BandPageFooter, ctx, y, x);
    if (page == pageCount_)
        printBand(BandDocumentFooter, ctx, y, x);
}

}  // namespace printforms
