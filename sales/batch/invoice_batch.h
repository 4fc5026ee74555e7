// The batch of sales invoices a user gathers for printing or for e-mail
// (window TfFakturuSpausd): a work list of the period's invoices in a work
// table of its own, the marks, mode-0 printing of the marked invoices one
// job per copy, the list printout's layout and the e-mail settings of the
// .pdb. The window and the e-mail run plug in through hooks; nothing here
// needs a window.
#pragma once

#include "core/dictionary/list_print_layout.h"
#include "printforms/forward.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace sales {

// One row of the work list, its fields named as the table names them.
struct BatchInvoiceRow {
    int Faktnr = 0;
    QString Faktd;  // "yyyy.mm.dd"
    int TpKodas = 0;
    QString TPav;
    double Suma = 0;
    bool Tvirtinti = false;  // the mark ("Spausdinti")
    int Padalinys = 0;
    QString Vairuotojas;
    QString EPastas;
    QString Ikodas;
    bool BarKodas = false;
    int TpPadalinys = 0;
    int Kategorija = 0;
    QString DokumentoNr;
};

// The "PardavimaiEmail" keys of the .pdb (e-mail modes).
struct BatchEmailSettings {
    QString Adresas;  // folder of the files
    int Formatas = 0;  // 0..7: HTM, JPEG, BMP, JPG, GIF, EMF, WMF, XML
    bool Gervalda = false;
    bool SkolosSuma = false;
    bool SumaEUR = false;
    QString SaskaitaIsrase;
    QString Slaptazodis;  // read only; no built-in value
};

// What a load shows while it appends rows; the window passes its progress
// window, tests a recorder or nothing.
class BatchLoadProgress {
public:
    virtual ~BatchLoadProgress() = default;
    virtual void start(const QString &caption, qint64 total) {}
    virtual void step(qint64 done) {}
    virtual bool cancelRequested() { return false; }
    virtual void finish() {}
};

class InvoiceBatch {
public:
    enum Mode { PrintMode = 0, EmailInvoices = 1, EmailPrepayments = 2 };

    // Creates the work list in the work folder and reads the settings.
    // Empty folders and path: the open database's.
    explicit InvoiceBatch(int mode, const QString &dataFolder = QString(), const QString &workFolder = QString(),
                          const QString &pdbPath = QString());
    ~InvoiceBatch();
    InvoiceBatch(const InvoiceBatch &) = delete;
    InvoiceBatch &operator=(const InvoiceBatch &) = delete;

    int mode() const { return mode_; }
    bool emailMode() const { return mode_ != PrintMode; }
    QString dataFolder() const { return dataFolder_; }
    QString workFolder() const { return workFolder_; }
    QString pdbPath() const { return pdbPath_; }
    // The work list's table in the work folder, unique per instance.
    QString workListTable() const { return table_; }
    QString caption() const;

    // ---- settings (read at creation; writeSettings at close)
    BatchEmailSettings settings;
    std::array<QString, 5> endNotes;  // FAKTURA E1..E5
    bool endNotesPresent() const;
    bool barCodeOption = false;  // FAKTURA_NUO BarKodas
    QString barCodeService;      // FAKTURA_NUO BarKodoPaslauga
    // Writes the e-mail keys back under the file lock; false after a message.
    bool writeSettings() const;

    // ---- period
    QString periodText() const { return period_; }
    // An edit of the period field; a different text sets the changed flag.
    void setPeriodText(const QString &text);
    bool periodChanged() const { return periodChanged_; }
    // The period field is left: loads when the text changed. True when loaded.
    // A leave while a load runs (the progress window takes the focus) does nothing.
    bool leavePeriod(BatchLoadProgress *progress = nullptr);
    // Normalises the period and fills the work list anew with one query.
    // A cancel keeps the rows appended so far.
    void load(BatchLoadProgress *progress = nullptr);
    QString fromDate() const { return from_; }
    QString toDate() const { return to_; }

    // ---- rows and marks
    const QList<BatchInvoiceRow> &rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int markedCount() const { return marked_; }
    void setMarked(int row, bool marked);
    void markAll();    // "Pažymėti visas"
    void unmarkAll();  // "Atžymėti visas"
    void recount();    // the count becomes the number of rows, marked or not
    void setBarCode(int row, bool on);
    void markAllBarCodes();
    void unmarkAllBarCodes();

    // ---- printing (mode 0)
    // Prints one form of document type 3 for a source; the window passes the
    // print entry, tests a recorder. The job title is in PrintJobTitle.
    using DocumentPrinter = std::function<bool(int formNo, const printforms::PrintSource &source)>;
    // The copies edit's text as a count: 1 when it is not a number.
    static int copiesFromText(const QString &text);
    // Each marked row in list order, copies times one job each, with the
    // stored invoice as the kind-14 source. Nothing when the list is empty or
    // formNo is 0. Returns the jobs started.
    int printMarked(int formNo, int copies, const DocumentPrinter &print) const;
    // The job title of a row: DokumentoNr + "-" + date.
    static QString jobTitle(const BatchInvoiceRow &row);
    // The current row's invoice for the preview; false when the list is
    // empty, the row is out of range or formNo is 0.
    bool previewRow(int row, int formNo, const DocumentPrinter &preview) const;

    // ---- list printout
    core::TextListLayout listLayout() const;
    // The rows (only marked ones when onlyMarked), then the closing line
    // "Iš viso faktūrų sk." with the marked count three lines below.
    core::TextListRowSource listRows(bool onlyMarked) const;

    // ---- e-mail files ("Suformuoti failus siuntimui")
    using EmailRun = std::function<void(InvoiceBatch &)>;
    // Set by the e-mail files' module; until then the run says "not ready".
    static EmailRun &emailRunHook();
    void runEmail();
    // "Peržiūra" in the e-mail modes: the row's file; "not ready" until set.
    using EmailPreview = std::function<void(InvoiceBatch &, int row)>;
    static EmailPreview &emailPreviewHook();
    void previewEmail(int row);

private:
    void readSettings();
    void setMarkStored(int row, bool marked);
    int mode_;
    QString dataFolder_, workFolder_, pdbPath_;
    QString table_;
    QString period_, from_, to_;
    bool periodChanged_ = false;
    bool loading_ = false;
    QList<BatchInvoiceRow> rows_;
    int marked_ = 0;
};

}  // namespace sales
