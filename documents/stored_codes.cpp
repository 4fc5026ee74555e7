#include "documents/stored_codes.h"

#include "core/lookups/reference_lookups.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QHash>

#include <memory>

namespace documents {

void StoredCodes::add(CodeKind kind, int code, const CodePlace &place, const QString &typed, int mark) {
    codes_.append({kind, code, typed.trimmed().isEmpty() ? QString::number(code) : typed.trimmed(), place, mark});
}

void StoredCodes::addTyped(CodeKind kind, const QString &typed, const CodePlace &place, int mark) {
    bool ok = false;
    const int code = typed.trimmed().toInt(&ok);
    codes_.append({kind, ok ? std::optional<int>(code) : std::nullopt, typed.trimmed(), place, mark});
}

void StoredCodes::addAccount(const QString &account, const CodePlace &place, int mark) {
    codes_.append({CodeKind::Account, std::nullopt, account.trimmed(), place, mark});
}

namespace {

// The dictionaries, each opened on first use for one check.
class CodeLookups {
public:
    explicit CodeLookups(const QString &folder) : folder_(folder), refs_(folder) {}
    ~CodeLookups() { refs_.CloseLookupTables(); }

    bool known(CodeKind kind, int code) {
        switch (kind) {
        case CodeKind::Department: return refs_.findDepartment(code).has_value();
        case CodeKind::Client: return refs_.findClient(code).has_value();
        case CodeKind::Project: return refs_.projectExists(code);
        case CodeKind::Object: return refs_.objectExists(code);
        case CodeKind::Account: break;
        }
        return false;
    }
    bool accountKnown(const QString &account) {
        if (!chart_) {
            chart_ = std::make_unique<db::Table>(folder_, QString::fromLatin1(ddf::SASK::table_));
            chart_->open(db::OpenMode::ReadOnly);
        }
        return !account.isEmpty() && chart_->findKey({account});
    }

private:
    QString folder_;
    core::ReferenceLookups refs_;
    std::unique_ptr<db::Table> chart_;
};

}  // namespace

std::optional<UnknownCode> StoredCodes::firstUnknown(const QString &dataFolder) const {
    if (codes_.isEmpty())
        return std::nullopt;
    CodeLookups look(dataFolder);
    // Found or not, by kind and code: each distinct code is looked up once.
    QHash<QString, bool> seen;
    for (const Code &c : codes_) {
        bool found = false;
        if (c.kind == CodeKind::Account || c.number) {
            const QString key = QString::number(int(c.kind)) + u'\x1f' +
                                (c.kind == CodeKind::Account ? c.text : QString::number(*c.number));
            const auto at = seen.constFind(key);
            if (at != seen.constEnd()) {
                found = *at;
            } else {
                found = c.kind == CodeKind::Account ? look.accountKnown(c.text) : look.known(c.kind, *c.number);
                seen.insert(key, found);
            }
        }
        if (!found)
            return UnknownCode{core::Ask::refusal(c.kind == CodeKind::Account ? 8 : 7, c.text, c.mark), c.place};
    }
    return std::nullopt;
}

bool refuseUnknownCode(core::Checks &c, const std::optional<UnknownCode> &unknown, CodePlace *at) {
    if (at)
        *at = unknown ? unknown->place : CodePlace();
    if (!unknown)
        return false;
    c.refuse(unknown->message);
    return true;
}

}  // namespace documents
