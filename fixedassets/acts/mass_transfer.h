// The mass transfers without their windows (TfrmITPerkelAPAP, ...INAP,
// ...KLKL, ...PAPA): one model per open window, parametrised by the kind.
// The selection of cards and the cards to move are the window's own work
// tables; forming the act archives each card, writes its new person,
// department or class and the act with its lines in one write transaction.
#pragma once

#include "documents/forward.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace fixedassets {

enum class TransferKind { PersonDepartment = 1, NumberToPersonDepartment = 2, Class = 3, Department = 4 };

// The codes of the window's edits (person and department codes as numbers,
// classes as texts; null while not entered).
struct TransferCodes {
    QVariant fromPerson, fromDepartment, toPerson, toDepartment;
    QVariant fromClass, toClass;
};

// The family table: caption, class name and the menu's name of each kind.
QString TransferCaption(TransferKind kind);

// The codes last used by a kind: a new window of the kind starts from them.
TransferCodes &LastTransferCodes(TransferKind kind);

struct SelectedRow {
    int nr = 0;  // the work table's row number
    QString invNr, name, pirkData;
    double pradVerte = 0;
    bool ticked = false;
};

class MassTransfer {
public:
    MassTransfer(const QString &folder, const QString &workFolder, TransferKind kind);
    ~MassTransfer();

    TransferKind kind() const { return kind_; }
    TransferCodes codes;

    // "Atrinkti IT korteles": the kind's cards in use (state below 3 or 9)
    // with their value changes added, nothing ticked. The count.
    int Select();
    QList<SelectedRow> selection() const;
    // The selection's own table (the grid, its filter and search read it).
    QString workFolder() const { return workFolder_; }
    QString selectionTable() const;
    void setTicked(int nr, bool on);
    void tickAll(bool on);

    // "Perduoti pažymėtus": the ticked rows become the cards to move. The count.
    int Confirm();
    QList<SelectedRow> toMove() const;

    // "Suformuoti perdavimo aktą": the act number (0 when refused or failed,
    // error set; a card gone meanwhile is named and nothing is written).
    int FormAct(QString *error = nullptr);

private:
    QString folder_;
    QString workFolder_;
    TransferKind kind_;
    std::unique_ptr<documents::WorkTable> selection_;
    std::unique_ptr<documents::WorkTable> toMove_;
};

}  // namespace fixedassets
