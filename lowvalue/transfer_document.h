// The internal transfer of low-value assets (TfrmTTVidDok, "TT.Vidinis
// perdavimas.") without a window: the header of TTVid1.Db (the sending and
// the receiving department and person), its lines in the buffer TTVre1 with
// their receiving columns, and the save: the lines into TTVid2.Db and, when
// confirmed, the quantities taken from the sending batches (TTVid4.Db), the
// received batches and operation 17, all in one write transaction.
#pragma once

#include "lowvalue/asset_document.h"

namespace lowvalue {

class TransferDocument : public AssetDocument {
public:
    explicit TransferDocument(const QString &dataFolder = QString(), const QString &workFolder = QString());

    int documentType() const override { return kTransferDocumentType; }
    QString headerTable() const override;
    QString linesTable() const override;
    QString movementTable() const override;

    // "Gavo": the receiving department and person.
    QString receivingDepartmentText, receivingDepartmentName;
    QString receivingPersonText, receivingPersonName;

    bool receivingDepartmentExit();
    bool receivingPersonExit();

protected:
    Balance lineBalance(const AssetLine &l) override;
    QList<BalanceRow> balancesToFill() override;
    void clearOwnHeader() override;
    void readOwnHeader(db::Table &header) override;
    void copyOwn() override;
    void afterLoadLines() override;
    void checkSave(core::Checks &c) override;
    void writeDocument(int DokNr, int FaktNr) override;
};

}  // namespace lowvalue
