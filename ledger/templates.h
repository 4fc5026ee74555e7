// Operation templates: headers in buhop.db (code, comment) and their account
// lines in BUHOP2.DB (code, line number from 2, account, side, amount text).
// The card edits one template in a buffer of rows (account, debit text,
// credit text) kept in memory; the save writes header and lines in one
// transaction.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ledger {

// One row of the card's buffer: the account and the amount text under
// "Debetas" or "Kreditas".
struct TemplateRow {
    QString account;
    QString debit;
    QString credit;
    bool operator==(const TemplateRow &) const = default;
    bool isBlank() const { return account.isEmpty() && debit.isEmpty() && credit.isEmpty(); }
};

// The code a new template is offered: the highest header or line code + 1.
int proposeTemplateCode(const QString &dataFolder);
// True when a header or a line of the code exists.
bool templateCodeTaken(const QString &dataFolder, int code);
// The lines of a template as buffer rows, in line order.
QList<TemplateRow> readTemplateRows(const QString &dataFolder, int code);
// The comment of a template header; none when there is no header.
std::optional<QString> templateComment(const QString &dataFolder, int code);
// Deletes the header and every line of the code in one transaction.
void deleteTemplate(const QString &dataFolder, int code);
// Names of the accounts in SASK.DB by code, read in one query.
QHash<QString, QString> accountNames(const QString &dataFolder, const QStringList &accounts);

// The template card's model ("TOpForma"): what it shows, its buffer, the code
// check, the save and the moves between headers.
class TemplateCard {
public:
    static constexpr int kTextLength = 10;

    explicit TemplateCard(const QString &dataFolder);

    // Shows a stored template (its header's comment and its lines).
    void showTemplate(int code);
    // A new template: the proposed code, no comment, no lines.
    void startNew();
    // A copy of a stored template under the same code, to be re-coded.
    void startCopy(int code);

    bool isNew() const { return isNew_; }
    bool isCopy() const { return isCopy_; }
    // The caption of the card's state.
    QString caption() const;
    // The code edit is read-only except for a new template.
    bool codeEditable() const { return isNew_; }

    QString codeText() const { return codeText_; }
    void setCodeText(const QString &text) { codeText_ = text; }
    QString comment() const { return comment_; }
    void setComment(const QString &text) { comment_ = text.left(50); }
    // The code being shown (of the last template shown or saved).
    int shownCode() const { return shownCode_; }

    const QList<TemplateRow> &rows() const { return rows_; }
    void setRows(const QList<TemplateRow> &rows);
    // Sets one text of a row (column 0 account, 1 debit, 2 credit), cut to 10.
    void setRowText(int row, int column, const QString &text);
    void appendRow() { rows_.append(TemplateRow()); }
    void removeRow(int row);

    // Edited since shown or saved (a copy is edited from its start).
    bool isModified() const;

    // Leaving the code edit of a new template: a code already used shows
    // error 16 and empties the edit; false then.
    bool checkCode();
    // Saves when modified: a code that is no number is error 3, a new
    // template under a used code error 16; header and lines in one
    // transaction (an engine error is shown and rolled back). False when
    // refused, and then everything stays as edited. Afterwards the template
    // is no longer new.
    bool save();

    enum class Move { First, Prior, Next, Last };
    // Shows the header next to the shown one in code order; false when there
    // is none that way (nothing changes then).
    bool move(Move where);

private:
    void keepAsShown();
    QString folder_;
    bool isNew_ = false;
    bool isCopy_ = false;
    int shownCode_ = -1;
    QString codeText_;
    QString comment_;
    QList<TemplateRow> rows_;
    // What was shown or saved, to tell edits.
    QString shownCodeText_, shownComment_;
    QList<TemplateRow> shownRows_;
};

}  // namespace ledger
