// Three clients (no account, an own main account, no company code) and a
// workbook of accounts that meets every rule of the client accounts import.
#pragma once

#include "payments/payments_fixture.h"
#include "platform/excel/workbook.h"

namespace banktest {

class ClientAccountsFixture : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 401}, {"TPav", "Be sąskaitos"}, {"Ikodas", "111"}});
        add("Pirktiek.db", {{"Tpkodas", 402}, {"TPav", "Su sąskaita"}, {"Ikodas", "222"}, {"Sasknr1", "LT000000000000000222"}});
        add("Pirktiek.db", {{"Tpkodas", 403}, {"TPav", "Be kodo"}, {"Sasknr1", "LT-SENA"}});
    }
    QString workbook() {
        const QString path = work_.filePath(QStringLiteral("saskaitos.xlsx"));
        excel::Workbook book;
        excel::Sheet &s = book.addSheet();
        const QList<QPair<const char *, const char *>> rows{
            {"LT127044000000000001", "111"},  // 401: its first account becomes the main one
            {"LT127044000000000002", "222"},  // 402 has one: a further account
            {"LT127044000000000002", "222"},  // handled already
            {"LT000000000000000222", "222"},  // 402's own main account: nothing
            {"LT127044000000000003", "403"},  // by client code: the main account replaced
            {"LT127044000000000004", ""},
            {"LT127044000000000005", "999"},
            {"LT127044000000000002", "401"},  // handled already, for 402
            {"", "111"},                       // the end
            {"LT127044000000000009", "111"},
        };
        for (int i = 0; i < rows.size(); ++i) {
            s.setText(i + 1, 1, QString::fromLatin1(rows.at(i).first));
            s.setText(i + 1, 2, QString::fromLatin1(rows.at(i).second));
        }
        book.save(path);
        return path;
    }
    qint64 furtherAccounts(int client) {
        return count("tieksask.db", db::Condition::eq(QStringLiteral("Tiekejas"), client));
    }
};

}  // namespace banktest
