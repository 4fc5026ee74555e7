/*
 * Carries the steps of a goods return that need neither its partner nor its totals. The
 * constructor settles the folders and creates the goods and account buffers. An edit sets both
 * flags through SetModified: toolbarState reads modified for the save button, AskSaveChanges reads
 * changed. Recalculating and saving go to the derived model through RecalcReturn and SaveReturn,
 * and readOnly stops row deletes and confirm clicks once the stored return is confirmed.
 */
#include "documents/open_return.h"

#include "core/session_state.h"
#include "documents/document_steps.h"
#include "documents/stored_document.h"
#include "documents/work_table.h"

namespace documents {

OpenReturn::OpenReturn(const OpenReturnKind &kind, const QString &caption, const QString &dataFolder,
                       const QString &workFolder, const QString &pdbPath)
    : caption(caption),
      dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      pdbPath_(pdbPath.isEmpty() ? core::session().pdbPath : pdbPath),
      headerTable_(kind.headerTable),
      numberField_(kind.numberField) {
    answers = core::promptAnswers();
    lines_ = std::make_unique<WorkTable>(workFolder_, QString::fromLatin1(kind.linesPrefix), kind.lines);
    accounts_ = std::make_unique<WorkTable>(workFolder_, QString::fromLatin1(kind.accountsPrefix), kind.accounts);
    // The member's initial "G" goes in as the argument and the answer replaces it.
    returnTerm = FirstReturnTermCode(dataFolder_, returnTerm);
}

// Defined here because the header only declares WorkTable, and unique_ptr needs the full type to
// delete it.
OpenReturn::~OpenReturn() = default;

QString OpenReturn::linesTable() const { return lines_->name(); }
QString OpenReturn::accountsTable() const { return accounts_->name(); }

void OpenReturn::clearBuffers() {
    lines_->clear();
    accounts_->clear();
}

std::array<int, 8> OpenReturn::toolbarState() const {
    // A stored return can be deleted, confirmed or not: the delete takes
    // back everything it wrote.
    return {modified ? 1 : 0, 1, 0, isNew ? 0 : 1, 1, 0, 0, 1};
}

void OpenReturn::SetModified() {
    modified = true;
    changed = true;
}

bool OpenReturn::AskSaveChanges() {
    // Changes without a goods row count as nothing to save, so the caller may go on.
    if (!changed || lines_->count() == 0) return true;
    return documents::AskSaveChanges(answers, [this] { return SaveReturn(answers); });
}

bool OpenReturn::CheckReturnNumber() {
    if (!isNew) return true;
    return CheckNewDocumentNumber(answers, dataFolder_, QString::fromLatin1(headerTable_),
                                  QString::fromLatin1(numberField_), numberText, number);
}

bool OpenReturn::DeleteLine(int nr) {
    if (readOnly()) return false;
    if (answers.answer(core::Ask::question(7)) != core::Answer::Yes) return false;
    lines_->remove(nr);
    SetModified();
    // Runs after the row has left the buffer, so the totals no longer hold it.
    RecalcReturn();
    return true;
}

void OpenReturn::ClickConfirm(bool checked) {
    if (readOnly()) return;
    confirmed = checked;
    SetModified();
}

}  // namespace documents
