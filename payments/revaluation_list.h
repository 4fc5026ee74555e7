// The list of currency revaluation documents of one side: which side the
// active module serves, the list's caption, its rows, and the request that
// opens the revaluation window on a document or a new one.
#pragma once

#include "core/open_request.h"

#include <QString>

#include <vector>

namespace payments {

// 1 (suppliers) in the purchases module ("Pirkimai"), else 2 (buyers).
int revaluationListSide(const QString &moduleName);
QString revaluationListCaption(int side);

struct RevaluationDocument {
    int Nr = 0;
    QString Data;
    QString Tpoz;
};
// The side's documents in number order (empty folder: the open database).
std::vector<RevaluationDocument> revaluationDocuments(int side, const QString &dataFolder = QString());

// Opens "TfKLientSkolVal" on the document number, or on a new document.
core::OpenRequest revaluationOpenRequest(int side, int number, bool newDocument, const QString &caption);

}  // namespace payments
