// What the receipt and payment models share: reading typed codes and
// amounts, the stored lines and account lines of a document, the rate of
// the document's currency and the question before leaving unsaved changes.
#pragma once

#include "payments/document_chooser.h"
#include "payments/paid_amounts.h"

#include <QList>
#include <QString>

#include <functional>

namespace core {
struct Answers;
}

namespace payments {
struct AccountRow;
}

namespace payments::detail {

// A typed code; `empty` when the text is no whole number.
int codeOf(const QString &text, int empty = 0);
bool accountInChart(const QString &folder, const QString &account);
// A typed amount or rate: an empty edit is no amount; text that is no
// number is message 5 and counts as 0.
bool readAmount(const QString &text, double *value);
// The date a new document takes: today, or the end of the open period when
// that is earlier.
QString newDocumentDate();

// The stored lines of a document in its lines table, in key order.
QList<PaidLine> storedPaidLines(const QString &folder, const char *table, qint64 number);
// The account lines stored for a document in its operation table, summed
// by account and dimensions.
QList<AccountRow> storedAccountRows(const QString &folder, const char *table, qint64 number);

// The rate and units of `currency` on `date` (1 and 1 for the base
// currency); a rate not found is asked for once, and only a reload takes it.
void showCurrencyRate(const QString &folder, int currency, const QString &date, bool reload,
                      const std::function<bool(int, const QString &)> &askRate, double &rate, int &units);

// Unsaved changes of a non-zero amount ask question 2 first: Yes saves,
// No leaves them; false stays on the document.
bool askSaveChanges(bool modified, double amount, const core::Answers &answers, const std::function<bool()> &save);

// A receipt or payment as the target of the other-currency chooser; Total
// is the model's sum of the listed debts.
template <class Model, double Model::*Total>
class ModelChooserTarget final : public DocumentChooserTarget {
public:
    explicit ModelChooserTarget(Model &m) : m_(m) {}
    PaidRowsBuffer &chooserBuffer() override { return m_.documents(); }
    double chooserRate() const override { return m_.units != 0 ? m_.rate / m_.units : 0; }
    bool acceptsChoice(int client, int currency) const override {
        return !m_.editLocked() && !m_.advance && !m_.refund && m_.client() == client && m_.currency == currency;
    }
    void addToChooserTotal(double amount) override {
        m_.*Total += amount;
        m_.SetModified();
    }

private:
    Model &m_;
};

}  // namespace payments::detail
