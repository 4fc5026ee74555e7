#include "documents/document_save.h"

#include "platform/db/db.h"

namespace documents {

void DocumentSave::run(const std::function<void()> &body, const std::function<void()> &beforeCommit) {
    countersWritten_ = false;
    {
        // The destructor rolls back when anything below throws.
        db::Transaction tx;
        if (body)
            body();
        if (beforeCommit)
            beforeCommit();
        tx.commit();
    }
    countersWritten_ = counters_.apply(pdbPath_);
}

}  // namespace documents
