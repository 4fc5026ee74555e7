// One month's amount of one expense item of one department shared out over
// the department's tenants (TfNuomIslPaskirstymas): the header in Nuoma1.db,
// the lines in nuoma2.db, both written by one save.
#pragma once

#include "core/asks.h"

#include <QList>
#include <QString>

#include <functional>

namespace rent {

struct DistributionLine {
    int Tpkodas = 0;
    int Prkodas = 0;
    int Sutartis = 0;
    double Kiekis = 0, Tarifas = 0, Suma = 0, NuomPlotas = 0;
    int Dienos = 30;
    QString Data;
    QString KlientPava;
};

struct DistributionHeader {
    int Nr = 0;
    QString Data;        // "yyyy.mm"
    int IslKodas = -1;   // -1: the edit holds no whole number
    int Padalinys = -1;
    double Suma = 0;
    double Skirtumas = 0;
    bool Paskirstyta = false;
};

class RentDistribution {
public:
    explicit RentDistribution(const QString &dataFolder);

    core::Answers answers;
    // Runs inside the save's transaction before its commit (tests: a refused write).
    std::function<void()> beforeCommit;

    void NewDocument();
    // The stored document; false when there is none of that number.
    bool ShowDocument(int nr);
    // Where the navigation buttons go in number order from the document on
    // screen: the stored document's number, 0 when none (already at that end).
    enum class Move { First, Previous, Next, Last };
    int neighbourDocument(Move move) const;

    // The header edits. A department or item text that is no whole number is
    // -1 and distributes nothing.
    void setMonthText(const QString &text);
    void setDepartmentText(const QString &text);
    void setItemText(const QString &text);
    // The month entry's rewriting of what was typed ("202403" -> "2024.03").
    static QString monthEntry(const QString &typed);

    // Entering the line grid: builds the lines when the header changed.
    void Distribute();
    void RecalcTotals();

    // Line edits: a new quantity or tariff sets the amount.
    void setLineKiekis(int row, double v);
    void setLineTarifas(int row, double v);
    void setLineSuma(int row, double v);
    void setLineArea(int row, double v);
    // The document's total: an indirect area-shared item sets every quantity to it.
    void setSuma(double v);
    void setConfirmed(bool on);

    // "Perskaičiuoti tarifą", "Pakeisti tarifą" (the text as typed), the spread.
    void PerskaiciuotiTarifa();
    void PakeistiTarifa(const QString &text);
    void Isskirstyti();

    // One transaction; false when refused (message shown, edits kept): a
    // new document without lines is not stored, nor one confirmed without
    // lines.
    bool SaveDocument();
    // "Pašalinti" after question 3, header and lines in one transaction; a
    // confirmed document is not deleted.
    bool Pasalinti();

    const DistributionHeader &header() const { return h_; }
    const QList<DistributionLine> &lines() const { return lines_; }
    bool isModified() const { return modified_; }
    // A new document nobody typed into: its header as "Naujas" made it, no
    // line. Leaving it is no change: nothing is asked, nothing stored.
    bool isUntouchedNew() const;
    bool isLocked() const { return locked_; }
    bool headerEditable() const { return headerEditable_; }
    int kind() const { return kind_; }
    int method() const { return method_; }
    double amountTotal() const { return amount_; }
    double quantityTotal() const { return quantity_; }
    double areaTotal() const { return area_; }
    double difference() const { return difference_; }
    double departmentArea() const { return departmentArea_; }
    QString departmentName() const { return departmentName_; }
    QString itemName() const { return itemName_; }
    // Days of a month ("yyyy.mm") a contract from..to covers, 30 the whole month.
    static int ContractDays(const QString &month, const QString &from, const QString &to);
    // The message of a distribution without lines and of its refused save:
    // where the tenants come from.
    static QString noContractsText() {
        return QStringLiteral("Už nurodytą laikotarpį sutarčių nėra.\n"
                              "Nuomininkai imami iš padalinio pardavimo sutarčių (su nuomojamu plotu), "
                              "galiojančių tą mėnesį.");
    }

private:
    struct PurchaseRow {
        int code = 0;
        double quantity = 0, amount = 0, price = 0;
        QString month;
    };
    void readHeaderLookups();
    void AddLine(const DistributionLine &base, double area, double tariff, const QList<PurchaseRow> &purchases);
    bool hasLine(int client, int goods, int contract) const;
    void sortLines();
    void setLineAmount(DistributionLine &l);

    QString folder_;
    DistributionHeader h_;
    DistributionHeader started_;  // the header "Naujas" made
    QList<DistributionLine> lines_;
    QString lastMonth_;
    int lastDepartment_ = -1, lastItem_ = -1;
    bool headerChanged_ = false;
    bool headerEditable_ = true;
    bool modified_ = false;
    bool locked_ = false;
    bool isNew_ = false;
    int kind_ = 0, method_ = 0;
    double amount_ = 0, quantity_ = 0, area_ = 0, difference_ = 0;
    double departmentArea_ = 0;
    QString departmentName_, itemName_;
};

}  // namespace rent
