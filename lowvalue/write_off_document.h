// The write-off of low-value assets (TFrmTTNurDo1, "Nurašymas.Dokumentas")
// without a window: the header of TTNur1.Db (department, person, reason,
// the "Galioja" cut-off, comment, commission), its lines in the buffer
// TTVre6, and the save: the lines into TTNur2.Db and, when confirmed, the
// quantities taken from the batches with one movement row each (TTNur4.Db)
// and operation 18 posted, all in one write transaction.
#pragma once

#include "lowvalue/asset_document.h"

namespace lowvalue {

class WriteOffDocument : public AssetDocument {
public:
    // Empty folders follow the open database.
    explicit WriteOffDocument(const QString &dataFolder = QString(), const QString &workFolder = QString());

    int documentType() const override { return kWriteOffDocumentType; }
    QString headerTable() const override;
    QString linesTable() const override;
    QString movementTable() const override;

    QString reasonText, reasonName;  // the name shown: its Pavad, two blanks, its Bsask
    QString validUntil;              // "Galioja"
    QString comment;
    std::array<QString, 3> commission, commissionNames;

    bool reasonExit();
    bool validUntilExit();
    bool commissionExit(int member);
    // The expense account a confirmed save debits: the reason's, else the
    // class's of the first batch it takes; empty when none (the card then in
    // *card).
    QString debitAccount(QString *card = nullptr);

protected:
    Balance lineBalance(const AssetLine &l) override;
    QList<BalanceRow> balancesToFill() override;
    void clearOwnHeader() override;
    void readOwnHeader(db::Table &header) override;
    void alignLinesWithHeader() override;
    void checkSave(core::Checks &c) override;
    void writeDocument(int DokNr, int FaktNr) override;
};

// "Nenurodyta sąnaudų sąskaita. Kortelė: " and the card.
QString noExpenseAccountText(const QString &card);

}  // namespace lowvalue
