// What the receipt and payment windows share: named edits with their
// captions (the caption's '&' marks the key that focuses the edit), the
// Enter and Escape steps between the header controls, the documents grid's
// columns and the chooser opened for the window.
#pragma once

#include "core/ui/record_toolbar.h"
#include "payments/ui/paid_rows_grid.h"
#include "core/ui/widgets_forward.h"

#include <functional>

#include <QList>
#include <QString>

class QCloseEvent;
class QKeyEvent;
class QObject;

namespace payments {

class MoneyDocumentModel;

inline QString utf8(const char *text) { return QString::fromUtf8(text); }
// An amount as the totals' edits show it.
QString paddedAmountText(double value);

QLineEdit *namedEdit(QWidget *parent, const char *name, bool readOnly = false);
// The caption (object name `name` when given) and the edit at row, column.
QLabel *putCaptioned(QGridLayout *grid, const char *caption, QWidget *edit, int row, int column,
                     const char *name = nullptr);
// Enter and Down to the next control of order that takes keys, Escape and Up
// to the previous one; after the last, onPastLast. True when the key moved.
bool stepThroughHeader(const QList<QWidget *> &order, QObject *from, const QKeyEvent *key,
                       const std::function<void()> &onPastLast);
// The documents grid's columns: date, number, the contract when sales
// contracts are shown, debt, amount, department, the expense item when
// shown, project, object, text, account and the base amount.
QList<PaidColumn> paidColumns(bool contracts, bool expenseItems, const QString &currencySign);
// The pick-list kind of a grid column on '+' (0: none).
int gridPickKind(const QString &field);
// The record toolbar of a receipt or payment: "Gerai" and "Nutraukti" by
// modified, "Kopija" and "Spausdinti" for a stored one, "Pašalinti" for a
// stored one that may go.
core::ToolbarState paidDocumentToolbar(bool isNew, bool modified, bool deletable);
// Closing a changed document with rows asks question 2: "Taip" closes after
// a save that succeeds, "Ne" closes, "Atsisakyti" stays. After "Nutraukti"
// (discard) the window closes as it is; a close refused shows the document
// again.
void closePaidDocument(QCloseEvent *e, bool discard, bool modified, int rows, const std::function<bool()> &save,
                       const std::function<void()> &show);
// The window's browse buttons "|<", "<", ">", ">|" (steps -2, -1, 1, 2) and
// "Gerai", then further buttons by name, caption and hint.
struct ButtonRow {
    QWidget *window;
    QHBoxLayout *row;
    QPushButton *add(const char *name, const char *text, const char *hint, const std::function<void()> &run) const;
};
void addRecordButtons(const ButtonRow &b, QPushButton *&first, QPushButton *&prior, QPushButton *&next,
                      QPushButton *&last, QPushButton *&save, const std::function<void(int)> &move,
                      const std::function<void()> &saveRun);
// The browse step of a receipt or payment window (-2 first, -1 previous, 1
// next, 2 last), unsaved changes asked about first.
void stepDocument(MoneyDocumentModel &model, int step);
// The rate of a currency asked in the currency dialog over the window.
std::function<bool(int currency, const QString &date)> rateAsker(QWidget *window);
// A rate typed in the rate edit: a positive number, else message 5 and the
// rate stays. True when taken.
bool takeTypedRate(const QString &text, double &rate);
// The documents grid's cell edits into the model: the amount (a number or
// nothing, else message 5 and the edit is refused) with the account lines
// after it, a row's code, its text or one of its dimensions. The window
// shows the model again once the edit is over.
using PaidRowEdit = std::function<bool(const PaidRow &row, const QString &field, const QString &text)>;
PaidRowEdit paidRowEditor(QWidget *window, MoneyDocumentModel &model, const std::function<void()> &show);
// Enter, Return or Tab in the documents grid at the field (an open cell
// editor written into the model first; refused, the cursor stays): after an amount
// the account lines are built and the next row takes the cursor (by code, a
// new row after the last, at its code); elsewhere the cursor goes to the
// row's amount, or by code to the code of a first row added to an empty grid.
void paidGridEnter(QAbstractItemView *grid, PaidRowsGrid *documents, MoneyDocumentModel &model, const QString &field,
                   const std::function<void()> &show);
// Shows the documents grid's rows again with the columns; the cursor stays on
// its cell where the rows still reach it (an edit shows the model again).
void showPaidRows(QAbstractItemView *grid, PaidRowsGrid *documents, const QList<PaidColumn> &columns);
// Opens the chooser of documents in other currencies for the window.
void openDocumentChooser(QWidget *window, int client, int kind, int currency, const QString &date);

}  // namespace payments
