/*
 * Deletes one ledger operation in two stages. mayDelete reads the header and stops on a closed
 * period, a negative answer or another user's operation, before anything is opened for writing.
 * deleteOperation then holds the line table, starts a transaction, runs the undo step found for
 * the type, if there is one, and removes the operation through LedgerPosting. The commit comes
 * last, so the undo and the removal take effect together or not at all.
 */
#include "ledger/operation_delete.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/ledger/undo_steps.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace ledger {

namespace {

// The checks that stop before anything is opened for writing.
bool mayDelete(const QString &folder, int dtip, int dnum) {
    QString odata;
    // Without a header the defaults stand: the closing check gets an empty date and the author
    // check is skipped.
    bool found = false;
    int author = 0;
    {
        // The block ends the table's life before the question, so the header is not kept open
        // while the user decides.
        db::Table h(folder, QString::fromLatin1(ddf::Buh1::table_));
        h.open(db::OpenMode::ReadOnly);
        found = h.findKey({dtip, dnum});
        if (found) {
            odata = h.field(ddf::Buh1::Odata).asString();
            author = int(h.field(ddf::Buh1::Dvieta).asInteger());
        }
    }
    if (const QString closing = core::journalClosedBefore(odata); !closing.isEmpty()) {
        core::ShowErrorByCode(1, closing);
        return false;
    }
    if (core::AskByCode(3) != core::Answer::Yes)
        return false;
    // User mode 0 may delete anyone's operation. This check follows the question, so a user can
    // answer yes and still be stopped.
    const core::SessionState &s = core::session();
    // With logon off there is no user to tell apart: anyone deletes.
    if (!s.automaticLogon && found && author != s.userId && s.userMode != 0) {
        core::ShowErrorByCode(0, QString::fromUtf8(kOnlyOwnerDeletesMessage) + QString::number(author));
        return false;
    }
    return true;
}

}  // namespace

DeleteResult deleteOperation(const QString &dataFolder, int dtip, int dnum) {
    const QString folder = dataFolder.isEmpty() ? core::session().dataFolder : dataFolder;
    if (!mayDelete(folder, dtip, dnum))
        return DeleteResult::Stopped;
    try {
        // Held for the whole deletion: other stations wait on the lines.
        db::Table lines(folder, QString::fromLatin1(ddf::buh2::table_));
        lines.open();
        if (core::WaitForTableUnlock(lines))
            throw db::DbError(db::ErrorCode::RecordLocked, QString::fromUtf8(core::kRecordLockedMessage));
        // Declared after lines and so destroyed before it: on an exception the rollback runs while
        // the line table is still open, and before a handler shows its message.
        db::Transaction tx;
        if (const core::UndoStep *step = core::undoStepFor(dtip)) {
            core::UndoContext c;
            c.dataFolder = folder;
            c.Dtip = dtip;
            c.Dnum = dnum;
            if (!(*step)(c)) {
                // A step may have written something before it returned false, so its work is
                // dropped too.
                tx.rollback();
                return DeleteResult::Refused;
            }
        }
        core::LedgerPosting posting(folder);
        posting.RemoveOperation(dtip, dnum);
        tx.commit();
    } catch (const db::DbError &e) {
        // The transaction's destructor has rolled everything back.
        core::showSourceWriteError(e);
        return DeleteResult::Refused;
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return DeleteResult::Refused;
    }
    return DeleteResult::Deleted;
}

}  // namespace ledger
