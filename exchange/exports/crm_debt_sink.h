// The CRM web service the unpaid-invoice export passes the buyers' debts to,
// through its two calls. The shipped sink is a simulator: it journals every
// call (never the password) into a file of the work folder and answers as
// it is told, so the export runs and is tested without the service; a real
// client takes its place when the service's description is at hand.
#pragma once

#include <QString>
#include <QStringList>

namespace exchange {

struct CrmLogin {
    QString address;   // the service's address
    QString user;
    QString password;
};

struct CrmAnswer {
    bool reached = true;  // false: no service (the run ends, the text says why)
    QString text;         // the call's result text, shown in the log
};

class CrmDebtSink {
public:
    virtual ~CrmDebtSink() = default;
    // Clears the debt field of every CRM account.
    virtual CrmAnswer NullAccountCustomFieldValues(const CrmLogin &login, const QString &debtField) = 0;
    // Writes the debt into the account whose key field holds the company code.
    virtual CrmAnswer UpdateAccountCustomField(const CrmLogin &login, const QString &keyField, const QString &companyCode,
                                               const QString &debtField, const QString &debt) = 0;
    // The file the calls were written into instead of being sent; empty
    // when they reached the service.
    virtual QString recordedIn() const { return QString(); }
};

// The recording simulator.
class CrmDebtSimulator : public CrmDebtSink {
public:
    enum class Mode { Success, Failure, NoService };
    // The journal "CrmSimuliatorius.log" in the folder, appended to.
    explicit CrmDebtSimulator(const QString &journalFolder);

    void answer(Mode mode, const QString &text = QString()) {
        mode_ = mode;
        failureText_ = text;
    }
    QString journalPath() const { return journal_; }
    // The journal's lines, oldest first.
    QStringList journal() const;

    CrmAnswer NullAccountCustomFieldValues(const CrmLogin &login, const QString &debtField) override;
    CrmAnswer UpdateAccountCustomField(const CrmLogin &login, const QString &keyField, const QString &companyCode,
                                       const QString &debtField, const QString &debt) override;
    QString recordedIn() const override { return journal_; }

private:
    CrmAnswer record(const QStringList &call);

    QString journal_;
    Mode mode_ = Mode::Success;
    QString failureText_;
};

}  // namespace exchange
