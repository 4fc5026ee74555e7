// The ledger entries the fixed-asset program Velkora exports as text, posted
// as operations of type 10 (hub import items 18 and 30). The older form ("|")
// is one operation per file; the newer form (";", a heading line) groups its
// entries by date, document and debit department over the whole file, and an
// operation of an earlier import of the same document (same comment and
// reference) is replaced. The file is read and checked whole, then written in
// one transaction: a bad line writes nothing and is named.
#pragma once

#include <QString>

#include <functional>

namespace exchange {

inline constexpr int kAssetOperationType = 10;

enum class AssetOperationsForm { Older, Newer };

struct AssetOperationsResult {
    // The file not read (22: no file) or refused: nothing written.
    int fileErrorCode = 0;
    QString fileError;
    QString error;       // an engine error: everything rolled back
    int operations = 0;  // operations written
    int replaced = 0;    // earlier operations of the same documents taken out
    bool failed() const { return fileErrorCode != 0 || !fileError.isEmpty() || !error.isEmpty(); }
};

inline constexpr char kAssetOperationsDone[] = "Ilgalaikio turto operacijų importas baigtas.";

AssetOperationsResult ImportAssetOperations(const QString &dataFolder, const QString &path, AssetOperationsForm form,
                                            QChar decimalSeparator,
                                            const std::function<void()> &beforeCommit = {});

}  // namespace exchange
