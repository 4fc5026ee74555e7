// The cards the inventory-number picker (TfrmSelInvNr) offers to the act
// that opened it: one bound query per caller.
#pragma once

#include <QList>
#include <QString>

namespace fixedassets {

// Who asks: the write-off, sale, put-into-service or acceptance-transfer act.
enum class PickerCaller { WriteOff, Sale, Service, Transfer };

struct PickerCandidate {
    QString invNr;
    QString name;
    QString date;         // the write-off or sale date as stored on the card
    QString serviceDate;  // EksplData
};

// Write-off: written off and in no write-off act; sale: sold and in no sale
// act; put into service: in use or conserved and in no put-into-service act;
// acceptance-transfer: in use or conserved. In number order.
QList<PickerCandidate> PickerCandidates(const QString &folder, PickerCaller caller);

// The third column's title and whether it is shown.
QString PickerDateTitle(PickerCaller caller);
bool PickerDateShown(PickerCaller caller);

}  // namespace fixedassets
