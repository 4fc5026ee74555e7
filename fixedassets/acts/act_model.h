// The put-into-service, write-off and sale acts without their windows: one
// act's header and lines held in memory, the move over the acts, the line
// numbers, the lines filled from the cards, the totals, the save of header
// and lines in one write transaction (the act number taken inside it), the
// deletion, and the write-off act's ledger operation of type 13. An act never
// changes a card.
#pragma once

#include "core/asks.h"
#include "core/dictionary/change_cache.h"
#include "printforms/container.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <array>

namespace fixedassets {

enum class ActKind { Service, WriteOff, Sale };

inline constexpr int kWriteOffOperationType = 13;

// The catalogue names of an act kind's tables and the fields that differ.
struct ActTables {
    const char *header;
    const char *lines;
    const char *person;  // the responsible person's field of the header
};
const ActTables &actTables(ActKind kind);

// The card values a line takes (write-off and sale): the card's value with
// all its value changes, its accumulated depreciation (the last depreciation
// row's AmIsViso, else PradNusdv).
struct CardValues {
    bool found = false;
    core::RowValues card;  // the card's fields
    double value = 0;
    double accumulated = 0;
};
CardValues ReadCardValues(const QString &folder, const QString &invNr);

// One row of an act list: the act's number and date, its line count and
// sums (write-off: value, depreciation, residual; put into service: value,
// liquidation value; sale: value, sale value), the responsible person's name
// and the comment (put into service). Two grouped reads.
struct ActListRow {
    int id = 0;
    QString date;
    int cards = 0;
    std::array<double, 3> sums{0, 0, 0};
    QString person;
    QString comment;
};
QList<ActListRow> ReadActList(const QString &folder, ActKind kind);
// The lines the list shows under the selected act: number, name, and the
// write-off, sale or purchase date.
QList<QStringList> ReadActListLines(const QString &folder, ActKind kind, int id);

class ActModel : public printforms::PrintSource {
public:
    enum class Move { First, Prior, Next, Last };

    ActModel(const QString &folder, ActKind kind, const QString &npsAccount = QStringLiteral("640"));

    ActKind kind() const { return kind_; }
    QString folder() const { return folder_; }

    // The acts in number order.
    QList<int> numbers() const;
    bool hasAct() const { return hasAct_; }
    bool isNew() const { return isNew_; }
    int storedNumber() const { return storedId_; }
    int number() const;
    bool isModified() const { return modified_; }

    // ShowAct: the act of the number; false (and no act) when there is none.
    bool load(int id);
    void clear();
    // StartNewAct: the number proposed is the last act's + 1 (taken at the save).
    void startNew();
    bool move(Move where);

    QVariant header(const char *field) const;
    QString headerText(const char *field) const;
    void setHeader(const char *field, const QVariant &v);
    const core::RowValues &headerValues() const { return header_; }

    int lineCount() const { return int(lines_.size()); }
    const core::RowValues &line(int i) const { return lines_.at(i); }
    QVariant lineValue(int i, const char *field) const;
    void setLineValue(int i, const char *field, const QVariant &v);
    // A new last line: Pos = the last line's + 1 (1 for the first).
    int addLine();
    void removeLine(int i);

    // Fills line i from its card ("+" in the number column and the write-off
    // and sale acts' picker answer). False when there is no such card.
    bool fillLineFromCard(int i, const QString &invNr);
    // A number typed into a put-into-service line: the card filled when it is
    // in use and in no put-into-service act; kept as typed, unfilled, when
    // there is no such card or it is written off, sold or of state 9. Refused
    // (false, with the message) when a line of any such act names it.
    bool typeServiceNumber(int i, const QString &invNr, QString *message);

    // "Iš viso:": the write-off act's value, depreciation and residual value;
    // the put-into-service act's value; the sale act's value, depreciation
    // (from the cards) and sale value.
    std::array<double, 3> totals() const;

    // The save: header and lines in one write transaction; a new act takes
    // its number there (the proposal, or the next free one). False with the
    // engine's message; the edits stay.
    bool save(QString *error = nullptr);
    // Lines, then the header, in one transaction.
    bool remove(QString *error = nullptr);
    // The stored act again (a new one is dropped).
    void discard();

    // Names shown beside the codes (empty when not found).
    QString personName(const QVariant &code) const;
    QString personPosition(const QVariant &code) const;
    QString departmentName(const QVariant &code) const;
    QString reasonName(const QVariant &code) const;  // the write-off or sale reason of a line

    // The write-off act's operation.
    bool hasOperation() const;
    // What stops the posting: no approval date, a journal closed before the
    // act date, lines whose card is gone, cards without a class.
    void postingChecks(core::Checks &checks) const;
    // The operation's lines from the act's lines as stored, one per
    // account, side and text, in that order.
    QList<core::OperationLine> operationLines() const;
    // "Nauja operacija": the checks answered, then in one write transaction
    // the act saved and linked, the operation numbered and posted. False when
    // refused (the refusal shown through answers) or failed (error set).
    bool PostOperation(const core::Answers &answers, QString *error = nullptr);
    // "Pašalinti operaciją": the operation out of the ledger and the link
    // cleared in one transaction; refused before the closing date.
    bool RemoveOperation(const core::Answers &answers, QString *error = nullptr);
    // The linked operation's header and lines as stored (empty when gone).
    struct OperationView {
        bool found = false;
        QString number, date, comment;
        struct Line {
            QString account, name;
            double debit = 0, credit = 0;
        };
        QList<Line> lines;
        double debit = 0, credit = 0;
    };
    OperationView operation() const;

private:
    void writeAct(bool linkOperation, int operationNumber);
    QString lookup(const char *table, const char *keyField, const char *nameField, const QVariant &key) const;

    QString folder_;
    ActKind kind_;
    QString nps_;
    bool hasAct_ = false;
    bool isNew_ = false;
    bool modified_ = false;
    int storedId_ = 0;
    core::RowValues header_;
    core::RowValues storedHeader_;
    QList<core::RowValues> lines_;
    QList<core::RowValues> storedLines_;
};

}  // namespace fixedassets
