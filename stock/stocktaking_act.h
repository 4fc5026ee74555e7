// The stocktaking act ("Atsargų inventorizacijos aprašas"): the rows of a
// balances-at-cost report of one department turned into a counting list,
// counted quantities typed, taken from the data collector's file or read
// back from the act's workbook, with the title-page data of the count. It
// lives in a work table of its own (`AtsarguInvent` + a time tag) and
// writes nothing to the company's tables; the title page is remembered in
// the .pdb section `AtsarguInventAktas`. Window-free.
#pragma once

#include "core/asks.h"
#include "stock/reports/stock_report_common.h"
#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace stock {

struct Lot;

// What the balances-at-cost window hands the act.
struct StocktakingHandover {
    QString dataFolder, workFolder, pdbPath;
    QString reportDate;
    double total = 0;
    QString totalText;
    QString departmentCode, departmentName;  // empty without a single department
    QStringList responsibleCodes;            // MatAts, MatAts2, MatAts3
    QList<QStringList> rows;                 // code, name, unit, price, quantity, amount
    ReportDecimals decimals;
    bool companyType1 = false;  // Itipas 1: the second and third persons are responsible persons
};

struct ActRow {
    int Nr = 0;
    std::optional<qint64> Kodas;
    QString Pavadinimas, Mvnt;
    std::optional<double> Kaina, Kiekis, Suma, FaktKiekis, FaktSuma;
    QString Pastaba;
    bool Poz = false;  // the last row taken over from the report
    bool isGoods() const { return Kodas.has_value(); }
};

// The title page: the texts of its edits by the .pdb key each is remembered under.
struct ActTitlePage {
    QString Nr;
    bool Tvirtinu = false;
    QString EditTvirtinu;
    QString KomPirmininkas;
    std::array<QString, 4> KomNaris;
    QString Pagrindas, Data;
    std::array<QString, 3> MatAts;
    QString PajamuDokNr, IslaiduDokNr, Pradeta, Baigta;
    bool Isiminti = false;
};

class StocktakingAct {
public:
    explicit StocktakingAct(StocktakingHandover handover);
    ~StocktakingAct();
    StocktakingAct(const StocktakingAct &) = delete;
    StocktakingAct &operator=(const StocktakingAct &) = delete;

    core::Answers answers;

    const StocktakingHandover &handover() const { return h_; }
    const std::vector<ActRow> &rows() const { return rows_; }
    // The rows the window's filter hides, a flag a row (empty: none); the
    // printouts and the workbook copy take the others.
    void setHiddenRows(std::vector<char> hidden) { hidden_ = std::move(hidden); }
    bool shown(size_t row) const { return row >= hidden_.size() || !hidden_[row]; }
    std::vector<ActRow> shownRows() const;
    QString tableName() const;
    ActTitlePage title;
    bool hasDepartment() const { return !h_.departmentCode.isEmpty(); }

    // A counted quantity typed: the counted amount follows (price x
    // quantity, 2 decimals); an empty text empties both.
    void setCounted(int row, std::optional<double> quantity);
    // A counted amount typed: it replaces the computed one.
    void setCountedAmount(int row, std::optional<double> amount);
    void setNote(int row, const QString &note);
    // Enter past the last row: an empty row appended; its index.
    int appendRow();
    // "Sulyginti": counted = book on every row; the counted total takes the book total.
    void Sulyginti();
    // The totals of the goods rows; the counted one is empty until computed.
    double bookTotal() const;
    double computeCountedTotal();
    std::optional<double> countedTotal() const { return counted_; }
    QString bookTotalText() const { return bookText_; }
    QString countedTotalText() const;
    void recomputeBookTotal();

    // The collector's file `Kaup_inv_datai.db`; the messages of codes whose
    // count went beyond their lots in importMessages. progress(done, total)
    // false stops before the next collector row.
    void ImportCollector(const std::function<bool(int, int)> &progress = {});
    // Spreads a count over the act rows of the goods item, newest lot first;
    // what goes beyond the lots lands on the row that took the last portion
    // (none taken: the code's first row). The quantity placed beyond the lots.
    double SpreadCountedQuantity(int department, int goods, double quantity);
    QStringList importMessages;

    // The workbook copy and its import ("Nurašymą į EXCEL", "Importuoti iš
    // EXCEL bylos").
    void writeSheet(excel::Sheet &sheet, const QString &caption) const;
    QString ExportToExcel(const QString &caption) const;
    // Reads the counted quantities and amounts of a workbook in the copy's
    // layout; false (and a message) when it cannot be read or a count in it
    // is no number (the act then unchanged).
    bool ImportFromExcel(const QString &path);

    // The title page remembered in the .pdb: read (when Isiminti is set) and
    // written on closing (all keys only when Isiminti is set) in one locked
    // update, waiting up to pdbWaitMs for another workstation; a write not
    // done is told as every .pdb write is, false then.
    void loadRemembered();
    bool saveRemembered() const;
    int pdbWaitMs = 3000;
    // "Pareigos Vardas" of an employee code; -9 for a text that is no
    // number; notFound set when there is no such employee.
    QString employeeLabel(const QString &code, bool *notFound) const;

private:
    void writeRow(int row);
    void writeAll();
    // Spreads a count over the code's rows by its open lots (oldest first),
    // newest lot first; returns what no lot took.
    double spread(double quantity, const QList<int> &codeRows, std::span<const Lot> oldestFirst);
    // An import changes many rows: they are written once at its end.
    bool deferWrites_ = false;
    StocktakingHandover h_;
    std::vector<ActRow> rows_;
    std::vector<char> hidden_;
    std::unique_ptr<ReportWorkTable> table_;
    std::optional<double> counted_;
    QString bookText_;
};

db::TableDef atsarguInventDef();

}  // namespace stock
