// What the imports write besides their documents, inside the transaction of
// the document (or file) that needs it.
#pragma once

#include <QString>

namespace exchange {

// A client new to the company, from the fields of an import file.
struct NewClient {
    QString companyCode, name, vatPayerCode, street, address, phone, fax, email;
};

// Appends the client: its code is the company code when that is a whole
// number no client has, else the highest code + 1. Returns the code.
int appendClient(const QString &dataFolder, const NewClient &client);

}  // namespace exchange
