// A data container: one stored form with the values of one document (271
// value slots, rows of slot/text pairs), its page count and the drawing of
// one page. Each printable document type derives one container of the three
// kinds and fills it in Kopijuoti from a source object the caller passes.
#pragma once

#include "printforms/elements.h"

#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <memory>

namespace printforms {

class Canvas;
struct PrintContext;

constexpr int kSlotCount = 271;
constexpr int kMasterNumberSlot = 76;
constexpr int kRowNumberSlot = 77;
constexpr int kPrintDateSlot = 78;
constexpr int kPrintTimeSlot = 79;
constexpr int kMaxRowPairs = 150;
constexpr int kMaxRowText = 250;

// What a container copies its values from: the model of the calling
// document or report. Containers cast it to their own model type.
class PrintSource {
public:
    virtual ~PrintSource();
};

// One row: (slot, text) pairs; position 0 holds slot 0 with an empty text.
class TEilute {
public:
    TEilute();
    // Appends a pair; the text is cut to 250 characters; past 150 pairs ignored.
    void AddValue(int slot, const QString &text);
    // The text of the first pair with that slot, or empty.
    QString GetValue(int slot) const;
    int count() const { return int(pairs_.size()) - 1; }
    const QList<QPair<int, QString>> &pairs() const { return pairs_; }

private:
    QList<QPair<int, QString>> pairs_;
};

class TSarasas {
public:
    TEilute &AddRow();
    int count() const { return int(rows_.size()); }
    const TEilute &at(int i) const { return *rows_.at(size_t(i)); }
    void clear() { rows_.clear(); }

private:
    std::vector<std::unique_ptr<TEilute>> rows_;
};

// A master row with its own detail rows.
class TMDEilute : public TEilute {
public:
    TSarasas details;
};

class TMDSarasas {
public:
    TMDEilute &AddRow();
    int count() const { return int(rows_.size()); }
    const TMDEilute &at(int i) const { return *rows_.at(size_t(i)); }

private:
    std::vector<std::unique_ptr<TMDEilute>> rows_;
};

// One master's part on a master-detail page.
struct TSpausdJuosta {
    int master = 0;
    int firstRow = 0;
    int lastRow = -1;  // below firstRow: no detail rows on this page
    bool header = true;
    bool footer = true;
};

struct TMDPageRange {
    QList<TSpausdJuosta> items;
};

// The page a container draws on.
struct PageTarget {
    Canvas *canvas = nullptr;
    int pageWidth = 0;  // device pixels (the printable area on a printer)
    int pageHeight = 0;
    int deviceDpi = 96;
    // Printers: the printable area in millimetres, for the centring.
    double printableWidthMm = 0;
    double printableHeightMm = 0;
};

class Container {
public:
    enum class Kind { Static, Detail, MasterDetail };
    explicit Container(Kind kind);
    virtual ~Container();
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;

    Kind kind() const { return kind_; }
    Form &form() { return *form_; }
    const Form &form() const { return *form_; }
    // Replaces the layout (tests and the designer's own forms).
    void setForm(std::unique_ptr<Form> form);

    // Loads the stored form of the type and number from the data folder,
    // then fills and counts as prepare() does. False when the form is missing
    // (an empty page stays).
    bool Create(const QString &dataFolder, int type, int formNo, int count, const PrintSource *source);
    // Print date and time, Kopijuoti, the page count; the current page is 1.
    void prepare(int count, const PrintSource *source);

    QString slot(int index) const;
    void setSlot(int index, const QString &value);
    void ApplyRow(const TEilute &row);
    void ClearRow(const TEilute &row);

    TSarasas &rows() { return rows_; }
    TMDSarasas &masters() { return masters_; }
    const QList<TMDPageRange> &pageRanges() const { return ranges_; }

    int pageCount() const { return pageCount_; }
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page) { currentPage_ = page; }
    int copiesOnLastPage() const { return lastPageCopies_; }
    // Detail kind: rows per first, last, middle and single page.
    int rowsFirst() const { return f_; }
    int rowsLast() const { return l_; }
    int rowsMiddle() const { return m_; }
    int rowsSingle() const { return s_; }

    double zoom() const { return zoom_; }
    // Stores the zoom, the font resolution Round(96 / z) and the size.
    void SetZoom(double z);
    int fontPixelsPerInch() const { return fontPpi_; }
    int currentWidth() const { return width_; }
    int currentHeight() const { return height_; }
    // The printer page in pixels, for the printer factors (the preview takes
    // its line widths from them).
    void setPrinterPage(int widthPx, int heightPx);
    double printerFactorX() const;
    double printerFactorY() const;

    // Detail kind: the character set of every direct child of the rows band
    // (0 for the bar-code font), remembered.
    void SetRowsCharset(int charset);
    int rowsCharset() const { return rowsCharset_; }

    // Why the form cannot be printed or previewed; empty when it can.
    QString refusal() const;

    // Draws one page (1-based) on the target; slot 80 gets its number.
    void PrintPage(const PageTarget &target, int page);
    // The pages PrintAll prints, in order, a new sheet between each two.
    QList<int> printSequence(int copies, int onePage) const;

    QString dataFolder() const { return dataFolder_; }
    void setDataFolder(const QString &folder) { dataFolder_ = folder; }

protected:
    // Copies the values of the source into slots and rows.
    virtual void Kopijuoti(const PrintSource *source);

private:
    void countPages();
    int bandHeight(int kind) const;
    void printBand(int kind, PrintContext &ctx, int &y, int x);
    void printLoose(PrintContext &ctx);
    void printDetailPage(PrintContext &ctx, int page, int x, int y);
    void printMasterPage(PrintContext &ctx, int page, int x, int y);

    Kind kind_;
    std::unique_ptr<Form> form_;
    std::array<QString, kSlotCount> slots_;
    TSarasas rows_;
    TMDSarasas masters_;
    QList<TMDPageRange> ranges_;
    QString dataFolder_;
    double zoom_ = 1.0;
    int fontPpi_ = 96;
    int width_ = 0;
    int height_ = 0;
    int printerWidth_ = 4960;  // A4 at 600 dpi until a printer is known
    int printerHeight_ = 7016;
    int currentPage_ = 1;
    int pageCount_ = 1;
    int lastPageCopies_ = 1;
    int rowsCharset_ = kBalticCharset;
    int f_ = 0, l_ = 0, m_ = 0, s_ = 0;
};

// The program-wide job title a caller may set just before printing; the next
// print takes it once and empties it.
QString &PrintJobTitle();
// The title of the next print job, emptying PrintJobTitle.
QString TakePrintJobTitle();

}  // namespace printforms
