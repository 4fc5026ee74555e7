// What the opener of a window hands it: the class asked for, the values every
// window family shares under the system's names (document to open, new/copy
// flags, list kind and order, mode text, record key, pick target), and a
// typed payload with the values of one window family only. The subsystem
// that owns the windows declares its payloads beside its services
// (sales/open_requests.h, refdata/open_requests.h, ...). A window reads them
// from the request its factory receives, never from program-wide state set
// just before the open.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

namespace core {

// The base of the values one window family reads; a small struct of the
// owning subsystem derives from it.
struct OpenPayload {
    virtual ~OpenPayload();
};

struct OpenRequest {
    OpenRequest() = default;
    explicit OpenRequest(const QString &cls) : className(cls) {}

    QString className;

    // The window opens in this mode (menu items that open one class several ways).
    QString OpenModeText;
    // The definition list a list window shows.
    QString DefinitionListCode;
    // Start a new record, copying the current one with CopyRequested.
    int NewRecordRequested = 0;
    int CopyRequested = 0;
    // Lists: "", "@@@1A" or "@@@6A" for the invoice lists, the index the list
    // starts on ("FaktNr"), the kind of window to open.
    QString ListKindText;
    QString ListIndexText;
    int RequestedWindowKind = -1;
    // From the document lists and the modules panel: the document to show (0
    // or -1 a new one), the index fields of the list it came from.
    int DocumentToOpen = 0;
    QString ListIndexFields;
    // Where a pick window writes the chosen value, and the kind of list.
    QPointer<QObject> PickTarget;
    int PickKind = 0;
    // Dictionary cards: the key of the row to show (null: none); pick windows:
    // the record whose rows they list (a client, a goods item, a department).
    // Correction mode: a pick list asked to correct a row (close after a save).
    QVariant RecordKey;
    int CorrectionMode = 0;

    // The values of the window family; null when the opener gave none.
    std::shared_ptr<const OpenPayload> payload;

    // The payload as the family's type; null when it is absent or of another family.
    template <class T>
    const T *payloadAs() const & {
        return dynamic_cast<const T *>(payload.get());
    }
    // The payload lives as long as its request: none is handed out of a temporary.
    template <class T>
    const T *payloadAs() const && = delete;
    // The payload's values, or the family's defaults.
    template <class T>
    T payloadOr() const {
        if (const T *p = payloadAs<T>()) return *p;
        return T();
    }
    template <class T>
    OpenRequest &carry(T values) {
        payload = std::make_shared<const T>(std::move(values));
        return *this;
    }
};

}  // namespace core
