// What the two production documents (the one that writes its materials off
// and the one that does not) keep and do alike: the header, the state of an
// opened document, the header's checks, the number, the product rows of the
// purchase receipt with their lots, the purchase header, the save's frame
// and the deletion of an unconfirmed one. Each side passes what differs as
// data or a named hook. Window free.
#pragma once

#include "core/asks.h"
#include "documents/stored_codes.h"
#include "platform/forward.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace stock {
class LotEngine;
}

namespace production {

struct ProductionHeader {
    QString numberText;  // "Dokum.Nr"
    QString date;        // yyyy.mm.dd
    int issuingDepartment = 0;
    int receivingDepartment = 0;
    int issuingPerson = 0;    // "Pagamino"
    int receivingPerson = 0;  // "Priėmė"
    bool confirm = false;     // "Patvirtinti"
    // "Medžiagu nurašymas pagal": 0 the document's recipe, 1 the base recipe.
    int recipeChoice = 0;

    bool operator==(const ProductionHeader &) const = default;
};

// A stored production receipt's header (pirkim1.db, GPoz "G").
struct StoredProductionHead {
    bool found = false;
    bool confirmed = false;
    int writeOffNumber = 0;  // PFaktNr
    double ASuma = 0, Suma = 0;
};

// Whether another production receipt carries the document number: among
// the receipts of the production supplier tiek and among the applied
// recipes. The document's own rows (its purchase number, its stored number
// and date) do not count.
bool numberTakenByOther(const QString &folder, int tiek, int number, int ownPurchase, int ownNumber,
                        const QString &ownDate);
// Removes the rows of the table whose key starts with key.
void removeRange(const QString &folder, const char *table, const QVariantList &key);
// The stored header into header. Not found: "Gamyb1.db nerastas dokumentas "
// and the number is shown.
StoredProductionHead ReadProductionHeader(const QString &folder, int purchaseNumber, ProductionHeader &header,
                                          const core::Answers &answers);
// Gamparam.db Tiek, the production supplier.
int tiekOf(const QString &folder);

// How a side deletes an unconfirmed document.
struct ProductionDeleteSide {
    bool upperCaseMark = false;  // TPoz compared upper-cased
    int confirmedMessage = 0;    // the production message a confirmed one is refused with
    // Removes the side's rows; the purchase header is still current.
    std::function<void(db::Table &head)> removeRows;
    std::vector<const char *> writtenTables;
};
// One transaction; false when nothing was deleted.
bool DeleteProductionPurchase(const QString &dataFolder, int purchaseNumber, const core::Answers &answers,
                              const ProductionDeleteSide &side);

class ProductionDocumentCore {
public:
    // The edit a refused save sends the focus to.
    enum Field { NoField, NumberField, DateField, IssuingDepartmentField, ReceivingDepartmentField,
                 IssuingPersonField, ReceivingPersonField };

    core::Answers answers;
    // Runs inside the save's transaction before it commits (tests).
    std::function<void()> beforeCommit;

    ProductionHeader header;

    bool isNew() const { return isNew_; }
    bool modified() const { return modified_; }
    void setModified() { modified_ = true; }
    bool confirmed() const { return confirmed_; }
    int purchaseNumber() const { return purchaseNumber_; }  // "Pirkimo Nr."
    double quantityTotal() const { return quantityTotal_; }
    double valueTotal() const { return valueTotal_; }  // "SUMA"
    Field failedField() const { return failed_; }

    // A department's name ("Padalinys"), a person's ("Mat.atsak."); found
    // false when the code is not there.
    QString departmentName(int code, bool &found) const;
    QString personName(int code, bool &found) const;

protected:
    ProductionDocumentCore(const QString &dataFolder, const QString &pdbPath);
    ~ProductionDocumentCore() = default;

    // A new document nobody typed into: its header as proposed, no line.
    bool untouched(bool noLines) const { return isNew_ && started_ == header && noLines; }
    void clearState();
    // The least number the side proposes (Gamparam.db DokNr and the side's
    // floor and step), moved on past the numbers in use.
    int proposeNumber(int floor, int step) const;
    // Today's date and the number; new, modified, the header remembered.
    void startNew(int number);
    // The opened document becomes a new unconfirmed one.
    void becomeCopy();
    // The stored header and the state it gives; false when there is none.
    bool loadHead(int purchaseNumber, StoredProductionHead &head);
    // The header's codes in the side's order, then the date and the number.
    bool checkHeader(bool departmentsFirst);
    // A typed quantity (empty counts as 0); "Blogas kiekis!" and none for no number.
    std::optional<double> typedQuantity(const QString &text) const;
    // The same for line row of lineCount, in the quantity format; none for
    // no such line.
    std::optional<double> typedLineQuantity(size_t row, size_t lineCount, const QString &text) const;
    // A product line edited: modified, then the side's rule over the lines.
    bool lineEdited() {
        modified_ = true;
        linesChanged();
        return true;
    }
    virtual void linesChanged() = 0;
    // ok, or the refusal shown.
    bool refuseUnless(bool ok, const QString &refusal) const;

    // A product row of the purchase receipt (pirkim2) and, confirming, its lot.
    struct ProductRow {
        int PrKodas = 0;
        double kaina = 0, kiekis = 0, suma = 0;
        std::optional<QString> GamData;  // written by the side that keeps it
    };
    void writeProductRow(db::Table &t, stock::LotEngine *engine, int purchase, int lineNo, const ProductRow &r,
                         bool confirm) const;
    // The purchase header's values.
    struct PurchaseHead {
        int purchase = 0, tiek = 0, number = 0;
        double quantityTotal = 0, valueTotal = 0;
        bool confirm = false;
        // The side that writes materials off: its write-off number, the sums
        // of an unconfirmed one 0 and the mark cleared, the supplier and the
        // entry date written again on every save.
        std::optional<int> writeOffNumber;
    };
    void writePurchaseHead(db::Table &head, const PurchaseHead &h) const;

    // The save's frame: runs body inside its catch; a stop shows its text
    // (after onStop) and keeps the edits. The side's result, or none when saved.
    struct SaveStop {
        QString text;
        int result;
    };
    // Inside the save's write, first: the header's codes looked up again (a
    // department or person another station deleted since the checks) and
    // the number carried by another production receipt stop it with the
    // side's refusal.
    void refuseInWrite(int tiek, int number, int refusedResult);
    std::optional<int> runSave(const std::function<void()> &body, int failedResult,
                               const std::function<void()> &onStop = {});
    // The state after a save.
    void markSaved(int purchase, int number, double quantityTotal, double valueTotal, bool confirm);

    QString folder_;
    QString pdbPath_;
    bool isNew_ = true;
    bool modified_ = false;
    std::optional<ProductionHeader> started_;  // the header a new document proposed
    bool confirmed_ = false;
    int purchaseNumber_ = 0;
    // The number and date its applied recipe is stored under.
    int storedNumber_ = 0;
    QString storedDate_;
    double quantityTotal_ = 0;
    double valueTotal_ = 0;
    Field failed_ = NoField;
    documents::StoredCodes checkedCodes_;  // the header's, as the checks passed them
};

}  // namespace production
