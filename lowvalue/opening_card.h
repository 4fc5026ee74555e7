// The card with an opening balance (TfrmLikKor, "TT Kortelė.") without a
// window: one card the company already holds, saved as three rows that
// belong together in one write transaction: the opening balance in
// TTLikuc.Db, the card in TTKortP.Db and the card's first batch in ttkort.db
// (copied from the balance by field name). The fields' dependent values
// (the class's accounts, the amount, the end of use), the moves through the
// opening balances in the order of KortPad, new cards, copies and deletions,
// with the protection of a card that has moved.
#pragma once

#include "core/asks.h"
#include "lowvalue/batches.h"

#include <QList>
#include <QString>

#include <memory>

namespace lowvalue {

class CodeNames;

class OpeningCard {
public:
    explicit OpeningCard(const QString &dataFolder = QString());
    ~OpeningCard();

    core::Answers answers;
    const Formats &formats() const { return f_; }

    // ---- the edits, as typed
    QString KortNr, Data, Pavad, Artikulas, Matvnt;
    QString Tpkodas, DNUM, Priezastis, Rusys, Klase, TSask, Fondas, PKodas, Matats;
    QString Kaina, Kiekis, Suma, PrData, Pabdata;
    // ---- the names shown beside the codes
    QString supplierName, reasonName, kindName, kindLife, className, departmentName, personName;

    bool isNew = false;
    bool changed = false;
    // A new card nobody typed into: every edit as "Naujas" filled it.
    // Leaving it is no change: nothing is asked, nothing stored.
    bool isUntouchedNew() const { return isNew && !started_.isEmpty() && edits() == started_; }
    bool atFirst = true, atLast = true;
    // The edit a refused save puts the focus on ("KortNr", "Priezastis", ...).
    QString focus;

    // Shows the card; false with its message when the card, its balance or
    // its batch is missing (the window closes). withBalance: opening from
    // the list, which needs the balance row and the batch as well.
    bool show(const QString &card, bool withBalance = true);
    // "Naujas", "Kopija" after the question about changes (false: stays).
    bool newCard();
    bool copyCard();
    // Moves through the balances (0 first, 1 prior, 2 next, 3 last).
    bool move(int where);
    // "Norite išsaugoti pakeitimus?"; goOnWithNo as the documents have it.
    bool offerSave(bool goOnWithNo = true);

    // ---- exits of the edits, after a change
    void numberExit();
    bool dateExit();
    bool classExit();
    void amountsExit();
    void lifeExit();  // "Rūšys" or "Pr.data": the end of use
    bool codeExit(const QString &field);  // the names of the codes

    // "Gerai": true when saved.
    bool save();
    // "Pašalinti": true when deleted (or a new card dropped); *close when no
    // balance is left to show.
    bool remove(bool *close);

private:
    QStringList edits() const;
    void clear();
    void updateEnds();
    void showNames();
    QString folder_;
    Formats f_;
    std::unique_ptr<CodeNames> names_;
    QString shownNumber_;  // the stored number of the shown card
    QStringList started_;  // the edits as "Naujas" filled them; empty for any other card
};

// A row of the opening-balance list (TfrmTLikS), in the order of KortPad.
struct OpeningListRow {
    QString KortNr, Pavad;
    int Pkodas = 0, MatAts = 0;
    double Kiekis = 0, Kaina = 0, Suma = 0;
};
QList<OpeningListRow> readOpeningList(const QString &dataFolder);

// DeleteCard of the list: asked first; a card that moved is refused with
// "Negalima anuliuoti. Buvo judejimas"; else its batches, balances and card
// row go in one transaction. True when deleted.
bool DeleteOpeningCard(const QString &dataFolder, const QString &card, core::Answers &answers);

}  // namespace lowvalue
