// The module's small dictionaries: the code lists (groups, reasons, states,
// locations, kinds), the amortisation codes and the calculation methods, each
// edited in one grid, and the accounting classes with their list and card.
#pragma once

#include "core/dictionary/dictionary_card_model.h"
#include "core/dictionary/grid_edit_model.h"

#include <QList>
#include <QString>

#include <memory>

namespace fixedassets {

struct CodeList {
    QString className;
    QString caption;
    QString formName;  // the name the window gives the main window
    QString table;
    QString keyField;
    QList<core::GridEditColumn> columns;
    int documentType = 0;
    bool offersNew = true;        // the state list binds "Naujas" but never enables it
    bool closeAsks = true;        // the amortisation codes close without the question
};

const QList<CodeList> &codeLists();
const CodeList *findCodeList(const QString &className);
// The three reason lists of TfrmNuPaPriez, in their tab order.
struct ReasonList {
    QString tab;
    QString table;
    QString keyField;
    QString heading;  // printed above its rows
};
const QList<ReasonList> &reasonLists();
QList<core::GridEditColumn> reasonColumns(const ReasonList &list);

// A code list in its grid: pending rows written when the grid leaves them,
// "Gerai" or closing after "Įrašyti pakeitimus į duomenų bazę ?".
class CodeListModel {
public:
    CodeListModel(const QString &folder, const QString &table, const QString &keyField,
                  const QList<core::GridEditColumn> &columns);
    ~CodeListModel();

    core::GridEditModel &grid() { return *grid_; }
    QString folder() const { return folder_; }
    QString table() const { return table_; }

    static QString pendingQuestion() { return QStringLiteral("Įrašyti pakeitimus į duomenų bazę ?"); }
    // The pending row after the question's answer: yes writes it (false when
    // refused), no drops it.
    bool resolvePending(bool write);
    // Deletes the row (stored or new); false on an empty list.
    bool deleteRow(int row);

private:
    QString folder_;
    QString table_;
    std::unique_ptr<core::GridEditModel> grid_;
};

// The accounting classes (KLASES.DB).
core::DictionaryDescription classDescription();
// The number of a new class: the greatest whole KlaseID + 1; with a KlaseID
// that is not a whole number, the greatest in key order followed by "1".
QString NextClassNumber(const QString &folder);
// True when a card names the class.
bool classInUse(const QString &folder, const QString &classId);
// The inventory numbers of the cards that name the class, in their order,
// at most `most`.
QStringList cardsOfClass(const QString &folder, const QString &classId, int most);

}  // namespace fixedassets
