// Deleting a ledger operation gives back what its source document's
// confirmation changed, through the undo step of the operation's document
// type. Each subsystem registers the steps of the document types it owns when
// the program starts (AppModule::registerUndoSteps); the deletion looks them
// up here, beside the one posting path that removes the operation.
#pragma once

#include <QString>

#include <functional>

namespace core {

// What an undo step knows of the operation being deleted.
struct UndoContext {
    QString dataFolder;
    int Dtip = 0;
    int Dnum = 0;
    bool returnDocument = false;  // set by a step that undid a return document
};

// Gives back what the source document changed; runs inside the deletion's
// transaction. A refusal shows its own message and returns false: the whole
// deletion rolls back. A source record held by another station after the
// lock wait throws db::DbError(RecordLocked, "Įrašas užblokuotas"); a source
// record that no longer exists is skipped.
using UndoStep = std::function<bool(UndoContext &)>;

// The undo step of a document type; a later registration replaces an
// earlier one. Types without a step only lose their operation.
void registerUndoStep(int dtip, UndoStep step);
// Null when the type has none.
const UndoStep *undoStepFor(int dtip);

}  // namespace core
