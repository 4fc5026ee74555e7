// The list of revaluation documents: the side by module, the toolbar state
// and the requests that open the revaluation window.
#include "core/session_state.h"
#include "payments/revaluation_list.h"
#include "core/widgets/sort_grid.h"
#include "payments/ui/revaluation_list_window.h"
#include "support/table_rows.h"
#include "support/company_session.h"
#include "ledger/open_requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds the list over a test company's tables and catches its open requests in a vector, so a
// test can check what would be opened without a revaluation window.
class RevaluationList : public testsupport::SessionCompanyFixture {
protected:
    // The values are given by position, so their order must match the table's fields. Numbers run
    // separately for each tipas: 1/1, 1/2 and 2/1 can stand side by side.
    void header(int tipas, int nr, const char *date) {
        testsupport::AppendValues(dataFolder(), QStringLiteral("kursoitaka1.db"),
                                  {tipas, nr, QString::fromLatin1(date), QStringLiteral("T")});
    }
    std::unique_ptr<payments::TfSkolValiutPersk> list(const QString &module) {
        auto w = std::make_unique<payments::TfSkolValiutPersk>(dataFolder(), module);
        // The callback writes into the fixture, which outlives the window held in the test body.
        w->opener = [this](const core::OpenRequest &r) { requests.push_back(r); };
        return w;
    }
    std::vector<core::OpenRequest> requests;
};

TEST_F(RevaluationList, TheModuleChoosesTheSideAndTheCaption) {
    struct Case {
        const char *module;
        int side;
        const char *caption;
    } cases[] = {{"Pirkimai", 1, "Tiekėjų skolų valiuta perskaičiavimas"},
                 {"Pardavimai", 2, "Pirkėjų skolų valiuta perskaičiavimas"},
                 {"Didžioji knyga", 2, "Pirkėjų skolų valiuta perskaičiavimas"}};
    header(1, 1, "2025.01.31");
    header(1, 2, "2025.02.28");
    header(2, 1, "2025.01.31");
    for (const Case &c : cases) {
        auto w = list(QString::fromUtf8(c.module));
        EXPECT_EQ(w->side(), c.side) << c.module;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        // Side 1 has two documents and side 2 has one; a list that ignored the side would show
        // three.
        EXPECT_EQ(w->rowCount(), c.side == 1 ? 2 : 1) << c.module;
    }
}

TEST_F(RevaluationList, WithoutDocumentsOnlyNaujasIsEnabled) {
    // The only document belongs to the other side, so the list is empty although the table is not.
    header(2, 1, "2025.01.31");
    auto w = list(QStringLiteral("Pirkimai"));
    EXPECT_EQ(w->rowCount(), 0);
    EXPECT_EQ(w->toolbarState()[core::ActionGerai], 0);
    EXPECT_EQ(w->toolbarState()[core::ActionNaujas], 1);
    // Called directly, past the disabled toolbar action: with no current row it must send no
    // request.
    w->OpenDocument();
    EXPECT_TRUE(requests.empty());
}

TEST_F(RevaluationList, GeraiOpensTheCurrentDocumentAndNaujasANewOne) {
    header(1, 1, "2025.01.31");
    header(1, 2, "2025.02.28");
    auto w = list(QStringLiteral("Pirkimai"));
    EXPECT_EQ(w->toolbarState()[core::ActionGerai], 1);
    // Row 1 is the second row, which holds document 2, the number expected in the first request.
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 0));
    w->recordOk();
    w->recordNew();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].className, QStringLiteral("TfKLientSkolVal"));
    EXPECT_EQ(requests[0].payloadOr<ledger::RevaluationRequest>().RevaluationSide, 1);
    EXPECT_EQ(requests[0].DocumentToOpen, 2);
    EXPECT_EQ(requests[0].NewRecordRequested, 0);
    EXPECT_EQ(requests[0].payloadOr<ledger::RevaluationRequest>().RevaluationCaption, QStringLiteral("Tiekėjų skolų valiuta perskaičiavimas"));
    EXPECT_EQ(requests[1].NewRecordRequested, 1);
    // Document 2 is still the current row, but a request for a new record carries 0 and not its
    // number.
    EXPECT_EQ(requests[1].DocumentToOpen, 0);
}

}  // namespace
