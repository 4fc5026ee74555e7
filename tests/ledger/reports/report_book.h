// What the ledger reports' tests share: a stop at a step of the walk,
// operations posted through the one path, each in a transaction of its own,
// and a company whose folders are the session's while a window runs.
#pragma once

#include "core/ledger/ledger_posting.h"
#include "core/session_state.h"
#include "ledger/work_progress.h"
#include "platform/db/transaction.h"
#include "support/company_fixture.h"
#include "platform/db/engine.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace reportbook {

// Asks to stop once the walk reaches the given step.
struct StopAt : ledger::WorkProgress {
    explicit StopAt(qint64 at) : at(at) {}
    qint64 at, last = 0;
    void step(qint64 done) override { last = done; }
    bool cancelRequested() override { return last >= at; }
};

// A plain line: account, side (1 debit, 2 credit) and amount.
struct Line {
    const char *account;
    int side;
    double amount;
};

// The header of an operation of the type and number, entered and booked on the date.
inline core::OperationHeader header(int dtip, int dnum, const QString &date) {
    core::OperationHeader h;
    h.Dtip = dtip;
    h.Dnum = dnum;
    h.Odata = h.Rdata = date;
    return h;
}

inline core::OperationLine line(const Line &l) {
    core::OperationLine o;
    o.Bsask = QString::fromLatin1(l.account);
    o.Sapoz = l.side;
    o.Suma = l.amount;
    return o;
}

inline void post(const QString &dataFolder, const core::OperationHeader &h, const QList<core::OperationLine> &lines,
                 core::HeaderFields fields = core::HeaderFields::Posting) {
    db::Transaction tr;
    core::LedgerPosting(dataFolder).ReplaceOperation(h, lines, fields);
    tr.commit();
}

inline void post(const QString &dataFolder, const core::OperationHeader &h, const std::vector<Line> &lines) {
    QList<core::OperationLine> ls;
    for (const Line &l : lines)
        ls << line(l);
    post(dataFolder, h, ls);
}

// The session's data, work and settings folders on the company, cleared again.
class SessionCompany : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        ASSERT_TRUE(work_.isValid());
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        db::setScratchFolder(core::session().workFolder);
        core::session().pdbPath = pdbPath();
    }
    void TearDown() override {
        core::session().dataFolder.clear();
        core::session().workFolder.clear();
        core::session().pdbPath.clear();
        CompanyFixture::TearDown();
    }
    QTemporaryDir work_;
};

}  // namespace reportbook
