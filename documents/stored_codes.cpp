/*
 * Collects the codes a document carries and reports those their dictionaries do not hold. The
 * adding methods reduce numbers, typed texts and accounts to one kind of record, marked empty
 * where nothing is named. One private walk then takes the records in order, opening tables as it
 * needs them and remembering results for that walk alone. The public look-ups differ in whether
 * the walk stops at the first miss and whether a write transaction must be open.
 */
#include "documents/stored_codes.h"

#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>

#include <array>
#include <memory>
#include <stdexcept>

namespace documents {

void StoredCodes::add(CodeKind kind, int code, const CodePlace &place, const QString &typed, int mark,
                      const CodeTexts &texts) {
    // The number decides whether the record is empty: a code of 0 is, whatever `typed` holds,
    // since that text only serves the message.
    codes_.append({kind, code, typed.trimmed().isEmpty() ? QString::number(code) : typed.trimmed(), place, mark, texts,
                   code == 0});
}

std::optional<int> TypedCode(const QString &typed) {
    bool ok = false;
    // toInt fails on an empty text, on letters and on a number beyond int, so these give no
    // number; "007" gives 7.
    const int code = typed.trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

// An optional without a value does not equal 0, so "abc" is not taken for an empty field: it goes
// on to be refused as unknown.
bool NoCodeTyped(const QString &typed) { return typed.trimmed().isEmpty() || TypedCode(typed) == 0; }

QString CodeOrNone(const QString &typed) { return NoCodeTyped(typed) ? QString() : typed.trimmed(); }

void StoredCodes::addTyped(CodeKind kind, const QString &typed, const CodePlace &place, int mark,
                           const CodeTexts &texts) {
    codes_.append({kind, TypedCode(typed), typed.trimmed(), place, mark, texts, NoCodeTyped(typed)});
}

void StoredCodes::addAccount(const QString &account, const CodePlace &place, int mark, const CodeTexts &texts) {
    codes_.append({CodeKind::Account, std::nullopt, account.trimmed(), place, mark, texts, account.trimmed().isEmpty()});
}

namespace {

// The dictionaries on the key a code is found by, each opened on first use
// and kept open for the one check.
class CodeLookups {
public:
    explicit CodeLookups(const QString &folder) : folder_(folder) {}

    // An account passed here comes back as not found: accounts are texts and go through
    // accountKnown.
    bool known(CodeKind kind, int code) {
        switch (kind) {
        case CodeKind::Department: return table(kind, ddf::Padal::table_, ddf::Padal::Kodas).findKey({code});
        case CodeKind::Client: return table(kind, ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas).findKey({code});
        case CodeKind::Employee: return table(kind, ddf::asmenys::table_, ddf::asmenys::Kodas).findKey({code});
        // The keys of projects and objects are texts.
        case CodeKind::Project: return table(kind, ddf::projekt::table_, nullptr).findKey({QString::number(code)});
        case CodeKind::Object: return table(kind, ddf::objekt::table_, nullptr).findKey({QString::number(code)});
        case CodeKind::Account: break;
        }
        return false;
    }
    bool accountKnown(const QString &account) {
        return !account.isEmpty() && table(CodeKind::Account, ddf::SASK::table_, nullptr).findKey({account});
    }

private:
    // The slot depends on the kind alone, so a kind must come with the same table and key field at
    // each call: once the table is open, both arguments are ignored. A null keyField leaves the
    // index as the table opened with it.
    db::Table &table(CodeKind kind, const char *name, const char *keyField) {
        std::unique_ptr<db::Table> &t = tables_[size_t(kind)];
        if (!t) {
            t = std::make_unique<db::Table>(folder_, QString::fromLatin1(name));
            t->open(db::OpenMode::ReadOnly);
            if (keyField)
                t->setIndexFields(QString::fromLatin1(keyField));
        }
        return *t;
    }

    QString folder_;
    // Sized by the last enumerator: a kind added after Object needs this size changed, or its slot
    // falls past the end of the array.
    std::array<std::unique_ptr<db::Table>, size_t(CodeKind::Object) + 1> tables_;
};

}  // namespace

QList<UnknownCode> StoredCodes::unknown(const QString &dataFolder, bool all) const {
    QList<UnknownCode> out;
    if (codes_.isEmpty())
        return out;
    CodeLookups look(dataFolder);
    // Found or not, by kind and code: each distinct code is looked up once.
    QHash<QString, bool> seen;
    for (const Code &c : codes_) {
        // Nothing given, or 0: none, which only a code the document must
        // have refuses. An account is no number: one left empty is looked
        // up, and no chart holds it.
        if (c.empty && (c.kind != CodeKind::Account || !c.texts.none.isEmpty())) {
            if (c.texts.none.isEmpty())
                continue;
            out << UnknownCode{core::Ask::refusal(0, c.texts.none, c.mark), c.place};
            if (!all)
                return out;
            continue;
        }
        // Stays false for a typed text with no number, such as "abc", which is refused without
        // opening a dictionary.
        bool found = false;
        if (c.kind == CodeKind::Account || c.number) {
            // The kind leads the key, so department 5 and client 5 are separate entries, while "5"
            // and "05" typed for one kind share an entry through the number.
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
        if (found)
            continue;
        // Reached for a remembered miss too: a code unknown on three lines is looked up once but,
        // when all are wanted, reported three times, each with its own place and mark.
        out << UnknownCode{c.texts.unknown.isEmpty()
                               ? core::Ask::refusal(c.kind == CodeKind::Account ? 8 : 7, c.text, c.mark)
                               : core::Ask::refusal(0, c.texts.unknown, c.mark),
                           c.place};
        if (!all)
            return out;
    }
    return out;
}

std::optional<UnknownCode> StoredCodes::firstUnknown(const QString &dataFolder) const {
    const QList<UnknownCode> found = unknown(dataFolder, false);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<UnknownCode> StoredCodes::allUnknown(const QString &dataFolder) const { return unknown(dataFolder, true); }

std::optional<UnknownCode> StoredCodes::firstGoneInWrite(const QString &dataFolder) const {
    if (!db::inTransaction())
        throw std::logic_error("stored codes looked up again outside the save's write");
    return firstUnknown(dataFolder);
}

bool refuseUnknownCode(core::Checks &c, const std::optional<UnknownCode> &unknown, CodePlace *at) {
    // Written before the early return, so a place left by an earlier check is cleared once the
    // codes are found. The caller may pass null when it does not need the place.
    if (at)
        *at = unknown ? unknown->place : CodePlace();
    if (!unknown)
        return false;
    c.refuse(unknown->message);
    return true;
}

}  // namespace documents
